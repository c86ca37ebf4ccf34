// The class library's exceptions. They are thrown as pointers to heap objects, as the class
// library does, and caught as pointers:
//
//   try { ... } catch (CFileException* e) { cause = e->m_cause; e->Delete(); }
//
// Delete() frees an exception thrown by the AfxThrow... helpers; the memory exception is a
// shared object that Delete() leaves alone, so it can be thrown when nothing can be allocated.
// The TRY/CATCH/END_CATCH macros delete the exception at the end of the handler unless it is
// re-thrown with THROW_LAST().
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CException : public CObject {
  DECLARE_DYNAMIC(CException)

 public:
  explicit CException(BOOL autoDelete = TRUE) : m_bAutoDelete(autoDelete) {}

  // Frees the exception when it was allocated for a throw; does nothing otherwise.
  void Delete();

  // Copies the message, cut to maxError - 1 bytes (never inside a character), into buffer.
  // FALSE when there is no message.
  virtual BOOL GetErrorMessage(LPTSTR buffer, UINT maxError, UINT* helpContext = nullptr) const;
  // The message as a string (empty when there is none).
  CString GetErrorMessage() const;
  // Shows the message (through the handler the user interface installs; on standard error
  // without one) and returns the button pressed. String messageId stands in when the exception
  // has no message of its own.
  virtual int ReportError(UINT type = 0, UINT messageId = 0) const;

  BOOL m_bAutoDelete;

 protected:
  // The message text; empty when the exception has none.
  virtual CString errorText() const { return CString(); }
};

class CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)

 public:
  CMemoryException() : CException(FALSE) {}
  explicit CMemoryException(BOOL autoDelete) : CException(autoDelete) {}

 protected:
  CString errorText() const override;
};

class CInvalidArgException : public CException {
  DECLARE_DYNAMIC(CInvalidArgException)

 public:
  CInvalidArgException() = default;
  explicit CInvalidArgException(BOOL autoDelete) : CException(autoDelete) {}

 protected:
  CString errorText() const override;
};

class CNotSupportedException : public CException {
  DECLARE_DYNAMIC(CNotSupportedException)

 public:
  CNotSupportedException() = default;
  explicit CNotSupportedException(BOOL autoDelete) : CException(autoDelete) {}

 protected:
  CString errorText() const override;
};

// Thrown after the user has already been told what went wrong (a cancelled operation).
class CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)

 public:
  CUserException() = default;
  explicit CUserException(BOOL autoDelete) : CException(autoDelete) {}
};

class CResourceException : public CException {
  DECLARE_DYNAMIC(CResourceException)

 public:
  CResourceException() = default;
  explicit CResourceException(BOOL autoDelete) : CException(autoDelete) {}

 protected:
  CString errorText() const override;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowResourceException();

namespace skarn {

// Shows an exception's message for ReportError; returns the button pressed (IDOK = 1). text is
// empty when the exception has no message: the handler then shows string messageId.
using ExceptionReportHandler = int (*)(const char* text, UINT type, UINT messageId);
// Installs the handler (the user interface installs one that shows a message box); returns
// the previous one. nullptr restores the default, which writes to standard error.
ExceptionReportHandler setExceptionReportHandler(ExceptionReportHandler handler);

// Deletes a caught exception when the handler ends, unless it was released for a re-throw.
class ExceptionLink {
 public:
  explicit ExceptionLink(CException* e) : m_exception(e) {}
  ~ExceptionLink() {
    if (m_exception) m_exception->Delete();
  }
  ExceptionLink(const ExceptionLink&) = delete;
  ExceptionLink& operator=(const ExceptionLink&) = delete;
  void release() { m_exception = nullptr; }

 private:
  CException* m_exception;
};

}  // namespace skarn

#define TRY try
#define CATCH(exceptionClass, e) \
  catch (exceptionClass * e) {   \
    ::skarn::ExceptionLink skarnExceptionLink_(e);
#define AND_CATCH(exceptionClass, e) \
  }                                  \
  catch (exceptionClass * e) {       \
    ::skarn::ExceptionLink skarnExceptionLink_(e);
#define CATCH_ALL(e)       \
  catch (CException * e) { \
    ::skarn::ExceptionLink skarnExceptionLink_(e);
#define AND_CATCH_ALL(e)   \
  }                        \
  catch (CException * e) { \
    ::skarn::ExceptionLink skarnExceptionLink_(e);
#define END_CATCH }
#define END_CATCH_ALL }
#define THROW(e) throw e
#define THROW_LAST()               \
  do {                             \
    skarnExceptionLink_.release(); \
    throw;                         \
  } while (0)
