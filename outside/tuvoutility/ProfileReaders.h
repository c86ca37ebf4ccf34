// Profile texts on the one settings store (outside/tuvocmn/SettingsStore.h): section, key and the
// caller's default when the value is missing (empty for a null default).
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

CString TUIGetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText);
CString ZOVGetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText);
