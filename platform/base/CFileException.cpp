/*
 * Maps system errors to CFileException causes, builds the message for each cause and raises the
 * exception. Win32 codes go through OsErrorToException and errno values through ErrnoToException,
 * and both give genericException for any code they do not list. The Throw helpers pass the chosen
 * cause to AfxThrowFileException, which allocates the exception with new and throws the pointer.
 * errorText turns m_cause and the file name into a single sentence.
 */
#include "platform/base/CFileException.h"

#include <cerrno>

IMPLEMENT_DYNAMIC(CFileException, CException)

namespace {

// An empty name still yields a sentence: fileNotFound with no name reads "an unnamed file was not
// found."
CString nameOrDefault(const CString& name) {
  return name.IsEmpty() ? CString("an unnamed file") : name;
}

}  // namespace

CFileException::CFileException(int cause, LONG osError, LPCTSTR fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

// Several codes share one cause: the file-exists codes report accessDenied, and the three name and
// path codes report badPath. The code is compared as a DWORD.
int CFileException::OsErrorToException(LONG osError) {
  switch (static_cast<DWORD>(osError)) {
    case ERROR_SUCCESS:
      return none;
    case ERROR_FILE_NOT_FOUND:
      return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
      return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return accessDenied;
    case ERROR_INVALID_HANDLE:
      return invalidFile;
    case ERROR_DIR_NOT_EMPTY:
      return removeCurrentDir;
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
      return hardIO;
    case ERROR_SHARING_VIOLATION:
      return sharingViolation;
    case ERROR_LOCK_VIOLATION:
      return lockViolation;
    case ERROR_DISK_FULL:
      return diskFull;
    case ERROR_HANDLE_EOF:
      return endOfFile;
    default:
      return genericException;
  }
}

// EEXIST counts as accessDenied, EAGAIN as lockViolation and EFBIG as diskFull; any value not
// listed becomes genericException.
int CFileException::ErrnoToException(int error) {
  switch (error) {
    case 0:
      return none;
    case ENOENT:
      return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return badPath;
    case EMFILE:
    case ENFILE:
      return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
      return accessDenied;
    case EBADF:
      return invalidFile;
    case ENOTEMPTY:
      return removeCurrentDir;
    case ESPIPE:
      return badSeek;
    case EIO:
      return hardIO;
    case EBUSY:
    case ETXTBSY:
      return sharingViolation;
    case EAGAIN:
      return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return diskFull;
    default:
      return genericException;
  }
}

// The Win32 code is kept in m_lOsError next to the cause derived from it.
void CFileException::ThrowOsError(LONG osError, LPCTSTR fileName) {
  AfxThrowFileException(OsErrorToException(osError), osError, fileName);
}

// The errno value itself is not kept: m_lOsError is set to -1, so only the cause tells what went
// wrong.
void CFileException::ThrowErrno(int error, LPCTSTR fileName) {
  AfxThrowFileException(ErrnoToException(error), -1, fileName);
}

CString CFileException::errorText() const {
  CString name = nameOrDefault(m_strFileName);
  CString text;
  // Causes that neither mapping produces, such as directoryFull, still get their own text, because
  // any caller can pass any cause to AfxThrowFileException. genericException and unknown values
  // take the default sentence.
  switch (m_cause) {
    case none:
      text = "No error occurred.";
      break;
    case fileNotFound:
      text.Format("%s was not found.", name);
      break;
    case badPath:
      text.Format("The path of %s is not valid.", name);
      break;
    case tooManyOpenFiles:
      text.Format("%s could not be opened: too many files are open.", name);
      break;
    case accessDenied:
      text.Format("Access to %s was denied.", name);
      break;
    case invalidFile:
      text.Format("%s is not open.", name);
      break;
    case removeCurrentDir:
      text.Format("%s cannot be removed while it is in use.", name);
      break;
    case directoryFull:
      text.Format("%s could not be created: the folder is full.", name);
      break;
    case badSeek:
      text.Format("Could not move to the requested position in %s.", name);
      break;
    case hardIO:
      text.Format("A device input/output error occurred on %s.", name);
      break;
    case sharingViolation:
      text.Format("%s is in use by another program.", name);
      break;
    case lockViolation:
      text.Format("%s is locked by another program.", name);
      break;
    case diskFull:
      text.Format("The disk is full: %s could not be written.", name);
      break;
    case endOfFile:
      text.Format("Tried to read past the end of %s.", name);
      break;
    default:
      text.Format("An unexpected error occurred on %s.", name);
      break;
  }
  return text;
}

// The exception is thrown as a pointer, so a handler must catch CFileException* or a base-class
// pointer, not an object.
void AfxThrowFileException(int cause, LONG osError, LPCTSTR fileName) {
  throw new CFileException(cause, osError, fileName);
}
