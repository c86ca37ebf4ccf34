// Errors of CArchive: a short file (endOfFile), a malformed class or object record (badClass,
// badIndex), an object version this program cannot read (badSchema), or an operation that
// does not fit the archive's direction (readOnly, writeOnly). The numbers are part of the
// contract: callers return them as result codes.
#pragma once

#include "platform/base/CException.h"

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)

 public:
  enum {
    none = 0,
    genericException = 1,
    readOnly = 2,
    endOfFile = 3,
    writeOnly = 4,
    badIndex = 5,
    badClass = 6,
    badSchema = 7,
  };

  explicit CArchiveException(int cause = none, LPCTSTR archiveName = nullptr);

  int m_cause;
  CString m_strFileName;

 protected:
  CString errorText() const override;
};

[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR archiveName = nullptr);
