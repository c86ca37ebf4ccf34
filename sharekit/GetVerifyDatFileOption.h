// Whether the Date Book checks its data file after opening it: the verify-data-files flag of the
// option set the desktop main window holds.
#pragma once

#include "platform/base/Base.h"

// Sent to the desktop main window: wParam 0, lParam the address of a CTuvoDesktopOptions* that
// receives the window's option set.
constexpr UINT WM_DESKTOP_GET_OPTIONS = 0xBECA;

// The flag of the current thread's main window's option set; 0 when there is no main window or
// it gives no option set.
int GetVerifyDatFileOption();
