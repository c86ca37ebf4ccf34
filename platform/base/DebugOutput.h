// OutputDebugString: the text goes to standard error when the environment variable SKARN_TRACE is
// set (to anything but an empty value), else nowhere.
#pragma once

#include "platform/base/WinTypes.h"

void OutputDebugString(LPCSTR text);
inline void OutputDebugStringA(LPCSTR text) {
  OutputDebugString(text);
}
