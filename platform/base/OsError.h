// Win32 error codes for the errno values of this system, for GetLastError and the exceptions.
#pragma once

#include "platform/base/WinTypes.h"

namespace skarn {

class OsError {
 public:
  // fallback is the code for input/output errors and errors without a closer match.
  static DWORD fromErrno(int error, DWORD fallback = ERROR_WRITE_FAULT);
};

}  // namespace skarn
