// The calling thread's last-error value, as the Win32 functions of this layer set it.
#pragma once

#include "platform/base/WinTypes.h"

DWORD GetLastError();
void SetLastError(DWORD error);
