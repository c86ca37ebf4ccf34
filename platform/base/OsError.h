// Win32 error codes for the errno values of this system, for GetLastError and the exceptions.
#pragma once

#include "platform/base/WinTypes.h"

namespace skarn {

class OsError {
 public:
  static DWORD fromErrno(int error);
};

}  // namespace skarn
