/*
 * Maps POSIX errno values to the closest Win32 error code. Where Windows has a single code for
 * several errno values, they are folded together: EACCES, EPERM, EROFS and EISDIR all become
 * ERROR_ACCESS_DENIED.
 */
#include "platform/base/OsError.h"

#include <cerrno>

namespace skarn {

DWORD OsError::fromErrno(int error, DWORD fallback) {
  switch (error) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP:
      return ERROR_PATH_NOT_FOUND;
    case ENAMETOOLONG:
      return ERROR_INVALID_NAME;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ERROR_DISK_FULL;
    case EBUSY:
    case ETXTBSY:
      return ERROR_SHARING_VIOLATION;
    case EAGAIN:
      return ERROR_LOCK_VIOLATION;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case EINVAL:
    case ESPIPE:
      return ERROR_INVALID_PARAMETER;
    case ENOSYS:
    case EOPNOTSUPP:
      return ERROR_NOT_SUPPORTED;
    // Any errno not listed here, EIO included, gives the caller's fallback.
    default:
      return fallback;
  }
}

}  // namespace skarn
