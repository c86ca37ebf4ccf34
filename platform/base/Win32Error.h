// Win32 error codes for the errno values the file layer meets.
#pragma once

#include "platform/base/WinTypes.h"

namespace skarn {

// fallback is the code for errors without a closer match (EIO and the like).
DWORD win32ErrorFromErrno(int err, DWORD fallback = ERROR_WRITE_FAULT);

}  // namespace skarn
