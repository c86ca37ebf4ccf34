// The settings functions of TuvoCmn, all on the one settings store (SettingsStore.h).
//
// Results: 0 when the value was read or written; kSettingMissing (-500) when a read found no value
// (the default is then given back); another negative value when a write failed or an argument is
// unusable (kSettingBadArgument).
#pragma once

#include "platform/base/WinTypes.h"

constexpr int kSettingMissing = -500;
constexpr int kSettingBadArgument = -501;
constexpr int kSettingWriteFailed = -502;

extern "C" {

// Ordinal 1000. `size` holds the buffer's size in bytes; the text (or the default) is copied up to
// size - 1 bytes, never cutting a character, and NUL-terminated; *size becomes the bytes copied.
int GetSettingString(LPCSTR section, LPCSTR name, LPSTR buffer, DWORD* size, LPCSTR defaultText);
// Ordinal 1001. *value receives the value, or the default when it is missing.
int GetSettingInt(LPCSTR section, LPCSTR name, int* value, int defaultValue);
// Ordinal 1002.
int WriteSettingString(LPCSTR section, LPCSTR name, LPCSTR value);
// Ordinal 1003.
int WriteSettingInt(LPCSTR section, LPCSTR name, int value);

// The shell's forms: 1024 and 1026 read like 1000, 1014 writes like 1002. All reach the same store,
// so a value written through one is read through every other.
int GetDesktopSettingString(LPCSTR section, LPCSTR name, LPSTR buffer, DWORD* size, LPCSTR defaultText);
int GetInstallSettingString(LPCSTR section, LPCSTR name, LPSTR buffer, DWORD* size, LPCSTR defaultText);
int WriteInstallSettingString(LPCSTR section, LPCSTR name, LPCSTR value);

}  // extern "C"
