/*
 * Builds the message for each archive error cause and throws archive errors as heap objects.
 * errorText names the archive's file, or "the data" when no name was given, and picks one sentence
 * per cause. AfxThrowArchiveException allocates with new and uses the default auto-delete setting,
 * so a catcher's Delete() frees it.
 */
#include "platform/base/CArchiveException.h"

IMPLEMENT_DYNAMIC(CArchiveException, CException)

CArchiveException::CArchiveException(int cause, LPCTSTR archiveName)
    : m_cause(cause), m_strFileName(archiveName) {}

CString CArchiveException::errorText() const {
  CString name = m_strFileName.IsEmpty() ? CString("the data") : m_strFileName;
  CString text;
  switch (m_cause) {
    case none:
      text = "No error occurred.";
      break;
    case readOnly:
      text.Format("Tried to write to %s, which is open for reading only.", name);
      break;
    case endOfFile:
      text.Format("Unexpected end of file while reading %s.", name);
      break;
    case writeOnly:
      text.Format("Tried to read from %s, which is open for writing only.", name);
      break;
    case badIndex:
      text.Format("%s is damaged: it refers to an object that it does not hold.", name);
      break;
    case badClass:
      text.Format("%s is damaged or holds an object of an unknown kind.", name);
      break;
    case badSchema:
      text.Format("%s holds a version of the data that this program cannot read.", name);
      break;
    // genericException (1) and any number outside the enum get this general sentence.
    default:
      text.Format("An unexpected error occurred while reading or writing %s.", name);
      break;
  }
  return text;
}

void AfxThrowArchiveException(int cause, LPCTSTR archiveName) {
  throw new CArchiveException(cause, archiveName);
}
