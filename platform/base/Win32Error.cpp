/*
 * Maps errno values to Win32 error codes. 0 gives ERROR_SUCCESS, several errnos share one code
 * (EACCES, EPERM, EROFS and EISDIR all give ERROR_ACCESS_DENIED), and any unlisted value gives the
 * caller's fallback.
 */
#include "platform/base/Win32Error.h"

#include <cerrno>

namespace skarn {

DWORD win32ErrorFromErrno(int err, DWORD fallback) {
  switch (err) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG:
      return ERROR_INVALID_NAME;
    case EBUSY:
    case ETXTBSY:
      return ERROR_SHARING_VIOLATION;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    default:
      return fallback;
  }
}

}  // namespace skarn
