// Global atoms and registered clipboard formats: the Windows functions over the session's atom
// table (AtomTable.h). Integer atoms ("#123" or MAKEINTATOM(123), 1..0xBFFF) are their own value
// and are not stored.
#pragma once

#include "platform/base/WinTypes.h"

ATOM GlobalAddAtom(LPCSTR name);
ATOM GlobalFindAtom(LPCSTR name);
// Copies the name (cut to size - 1 bytes, never inside a UTF-8 character) and returns the number
// of bytes copied; 0 for an unknown atom (ERROR_INVALID_HANDLE).
UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size);
// 0 on success, else the atom (ERROR_INVALID_HANDLE).
ATOM GlobalDeleteAtom(ATOM atom);
// The same number (0xC000..0xFFFF) for a name in every process of the session.
UINT RegisterClipboardFormat(LPCSTR name);

inline ATOM GlobalAddAtomA(LPCSTR name) {
  return GlobalAddAtom(name);
}
inline ATOM GlobalFindAtomA(LPCSTR name) {
  return GlobalFindAtom(name);
}
inline UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size) {
  return GlobalGetAtomName(atom, buffer, size);
}
inline UINT RegisterClipboardFormatA(LPCSTR name) {
  return RegisterClipboardFormat(name);
}
