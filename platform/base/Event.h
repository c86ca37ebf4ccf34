// Event objects: manual-reset and auto-reset, unnamed or named. A named event is a file of the
// runtime folder (see NamedObjectFile.h) holding its state, so processes that open the same name
// share it; waits notice a change made by another process within a few milliseconds.
#pragma once

#include "platform/base/WinTypes.h"

constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD EVENT_ALL_ACCESS = 0x1F0003;

// On success GetLastError() is ERROR_ALREADY_EXISTS when an event of that name existed (its handle
// is returned; its reset mode and state are kept), else ERROR_SUCCESS.
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
HANDLE OpenEvent(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

inline HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState,
                           LPCSTR name) {
  return CreateEvent(attributes, manualReset, initialState, name);
}
inline HANDLE OpenEventA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name) {
  return OpenEvent(desiredAccess, inheritHandle, name);
}
