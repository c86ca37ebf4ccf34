// The Win32 ini-file functions with the Windows rules: section and key names without regard to
// case; blanks around keys and values and one pair of enclosing quotes dropped from values; a
// missing value gives the default (trailing blanks removed); text that does not fit is cut (never
// inside a UTF-8 character) and terminated; a NULL section or key lists the section or key names,
// each terminated, the list ending with a second NUL. A file name without a folder lies in the
// Windows folder ("C:\Windows"). Writes keep every other line of the file as it was and replace the
// file atomically; text that would break the file's lines (line breaks anywhere, "]" in a section
// name, "=" in a key) is refused with ERROR_INVALID_PARAMETER.
#pragma once

#include "platform/base/WinTypes.h"

DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                              DWORD nSize, LPCSTR lpFileName);
UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
// A NULL lpString deletes the key, a NULL lpKeyName the whole section.
BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);

inline constexpr auto* GetPrivateProfileStringA = &GetPrivateProfileString;
inline constexpr auto* GetPrivateProfileIntA = &GetPrivateProfileInt;
inline constexpr auto* WritePrivateProfileStringA = &WritePrivateProfileString;
