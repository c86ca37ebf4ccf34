// Profile values of the UI library on the one settings store (outside/tuvocmn/SettingsStore.h):
// HKEY_CURRENT_USER\Software\Dornwell\Skarn Desktop\<section>, value <key>. The TUI and ZOV names
// are the same functions. The write functions take a trailing flag (callers pass 1); it is not
// used. A write returns TRUE when the value was stored.
#pragma once

#include "outside/tuvoutility/ProfileReaders.h"
#include "platform/base/WinTypes.h"

int TUIGetProfileInt(LPCSTR section, LPCSTR key, int defaultValue);
BOOL TUIWriteProfileInt(LPCSTR section, LPCSTR key, int value, BOOL flag = TRUE);
// A null value is stored as an empty text.
BOOL TUIWriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value, BOOL flag = TRUE);

int ZOVGetProfileInt(LPCSTR section, LPCSTR key, int defaultValue);
BOOL ZOVWriteProfileInt(LPCSTR section, LPCSTR key, int value, BOOL flag = TRUE);
BOOL ZOVWriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value, BOOL flag = TRUE);
