// The system's parameters a program may ask for: SPI_GETWORKAREA only, the desktop's area for
// windows (the screen without panels, where a window manager gives one).
#pragma once

#include "platform/ui/WinUser.h"

constexpr UINT SPI_GETWORKAREA = 0x0030;

// SPI_GETWORKAREA: `param` is the RECT filled. Other actions fail (ERROR_INVALID_PARAMETER).
BOOL SystemParametersInfo(UINT action, UINT uiParam, LPVOID param, UINT winIni);
