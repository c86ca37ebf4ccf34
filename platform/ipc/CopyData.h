// The block WM_COPYDATA carries: shared by the window layer's headers and the bus, which copies
// it (and the data it points to) by value between processes.
#pragma once

#include "platform/base/WinTypes.h"

struct COPYDATASTRUCT {
  ULONG_PTR dwData;
  DWORD cbData;
  LPVOID lpData;
};
typedef COPYDATASTRUCT* PCOPYDATASTRUCT;
