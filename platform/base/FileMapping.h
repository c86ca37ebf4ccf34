// File mappings backed by the paging file: CreateFileMapping with INVALID_HANDLE_VALUE, named or
// not. A named mapping is a file of the runtime folder (see NamedObjectFile.h), so a mapping left
// by a process that crashed is recognised and started afresh. A view keeps its mapping alive
// after the mapping handle is closed, as on Windows.
#pragma once

#include "platform/base/WinTypes.h"

constexpr DWORD PAGE_NOACCESS = 0x01;
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD PAGE_WRITECOPY = 0x08;
constexpr DWORD PAGE_EXECUTE_READ = 0x20;
constexpr DWORD PAGE_EXECUTE_READWRITE = 0x40;
constexpr DWORD SEC_COMMIT = 0x8000000;

constexpr DWORD FILE_MAP_COPY = 0x0001;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0xF001F;

// Only INVALID_HANDLE_VALUE (the paging file) is accepted as `file`; anything else fails with
// ERROR_NOT_SUPPORTED. On success GetLastError() is ERROR_ALREADY_EXISTS when a mapping of that
// name existed (its handle is returned and its size kept), else ERROR_SUCCESS.
HANDLE CreateFileMapping(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximumSizeHigh,
                         DWORD maximumSizeLow, LPCSTR name);
HANDLE OpenFileMapping(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
                     SIZE_T numberOfBytesToMap);
BOOL UnmapViewOfFile(LPCVOID baseAddress);

inline HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect,
                                 DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name) {
  return CreateFileMapping(file, attributes, protect, maximumSizeHigh, maximumSizeLow, name);
}
inline HANDLE OpenFileMappingA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name) {
  return OpenFileMapping(desiredAccess, inheritHandle, name);
}
