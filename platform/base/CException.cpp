/*
 * Implements the exception messages, disposal and reporting. Both GetErrorMessage forms and
 * ReportError take their text from the virtual errorText, so a subclass only overrides that.
 * ReportError hands the text to the handler installed through setExceptionReportHandler, or to
 * defaultReport when none is set. The AfxThrow helpers throw new heap objects that Delete frees;
 * the memory exception is a single static object with auto-delete off.
 */
#include "platform/base/CException.h"

#include <cstdio>
#include <cstring>

#include "platform/base/Utf.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)

namespace {

// Prints the message, or a line naming messageId when the text is empty, and always answers as if
// OK had been pressed.
int defaultReport(const char* text, UINT, UINT messageId) {
  if (*text)
    std::fprintf(stderr, "%s\n", text);
  else
    std::fprintf(stderr, "An unexpected error occurred (message %u).\n", messageId);
  return 1;  // IDOK
}

skarn::ExceptionReportHandler g_reportHandler = nullptr;

}  // namespace

// Only auto-delete objects are freed. The shared memory exception is built with FALSE, so calling
// Delete on it is harmless.
void CException::Delete() {
  if (m_bAutoDelete) delete this;
}

// The copy is cut on a character boundary. With maxError 8 and a 10-byte message, at most 7 bytes
// are copied and then terminated. The result says whether a message exists, not whether it fit. A
// null buffer or zero size only skips the copy.
BOOL CException::GetErrorMessage(LPTSTR buffer, UINT maxError, UINT* helpContext) const {
  if (helpContext) *helpContext = 0;
  CString text = errorText();
  if (buffer && maxError > 0) {
    size_t n = 0;
    if (text.GetLength() >= static_cast<int>(maxError))
      n = skarn::Utf::floorBoundary(text.str(), maxError - 1);
    else
      n = static_cast<size_t>(text.GetLength());
    std::memcpy(buffer, text.GetString(), n);
    buffer[n] = '\0';
  }
  return text.IsEmpty() ? FALSE : TRUE;
}

CString CException::GetErrorMessage() const {
  return errorText();
}

int CException::ReportError(UINT type, UINT messageId) const {
  // A null global means no handler has been installed, or the default was restored.
  skarn::ExceptionReportHandler handler = g_reportHandler ? g_reportHandler : defaultReport;
  return handler(errorText(), type, messageId);
}

CString CMemoryException::errorText() const {
  return "Out of memory.";
}

CString CInvalidArgException::errorText() const {
  return "An invalid argument was encountered.";
}

CString CNotSupportedException::errorText() const {
  return "The requested operation is not supported.";
}

CString CResourceException::errorText() const {
  return "A required resource was unavailable.";
}

void AfxThrowMemoryException() {
  // Shared and never deleted, so it can be thrown when nothing can be allocated.
  static CMemoryException instance(FALSE);
  throw &instance;
}

void AfxThrowInvalidArgException() {
  throw new CInvalidArgException;
}

void AfxThrowNotSupportedException() {
  throw new CNotSupportedException;
}

void AfxThrowUserException() {
  throw new CUserException;
}

void AfxThrowResourceException() {
  throw new CResourceException;
}

namespace skarn {

ExceptionReportHandler setExceptionReportHandler(ExceptionReportHandler handler) {
  ExceptionReportHandler previous = g_reportHandler;
  g_reportHandler = handler;
  return previous;
}

}  // namespace skarn
