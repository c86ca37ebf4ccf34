// Special folders of the shell, mapped to the XDG folders of the user and handed back in Windows
// form ("Z:\home\ann\.config\autostart"):
//   CSIDL_STARTUP        $XDG_CONFIG_HOME/autostart ($SKARN_HOME/autostart when SKARN_HOME is set)
//   CSIDL_APPDATA        $XDG_CONFIG_HOME
//   CSIDL_LOCAL_APPDATA  $XDG_DATA_HOME
//   CSIDL_PERSONAL       the documents folder ($SKARN_HOME/Documents when SKARN_HOME is set)
//   CSIDL_WINDOWS        "C:\Windows"
// A folder that does not exist is created (mode 0700) when asked for, else the call fails.
#pragma once

#include "platform/base/WinTypes.h"

constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_STARTUP = 0x0007;
constexpr int CSIDL_APPDATA = 0x001a;
constexpr int CSIDL_LOCAL_APPDATA = 0x001c;
constexpr int CSIDL_WINDOWS = 0x0024;
constexpr int CSIDL_FLAG_CREATE = 0x8000;

constexpr DWORD SHGFP_TYPE_CURRENT = 0;

// pszPath holds MAX_PATH characters.
BOOL SHGetSpecialFolderPath(HWND hwnd, LPSTR pszPath, int csidl, BOOL fCreate);
HRESULT SHGetFolderPath(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPSTR pszPath);

inline constexpr auto* SHGetSpecialFolderPathA = &SHGetSpecialFolderPath;
inline constexpr auto* SHGetFolderPathA = &SHGetFolderPath;
