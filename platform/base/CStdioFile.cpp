/*
 * Implements CStdioFile's line I/O over CFile's Read, Write and Seek. readLine pulls 512-byte
 * chunks, keeps bytes through the first '\n' and seeks back over the rest, so the file position
 * always sits right after the returned line. The two ReadString forms strip or keep the line end
 * and handle "\r" in text mode, and WriteString expands "\n" only in text mode.
 */
#include "platform/base/CStdioFile.h"

#include <cstring>

#include "platform/base/Utf.h"

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

CStdioFile::CStdioFile(LPCTSTR fileName, UINT openFlags) {
  CFileException error;
  if (!Open(fileName, openFlags, &error))
    AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

BOOL CStdioFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error) {
  // Text mode is decided here, and the type bits are removed before CFile::Open sees them.
  m_text = (openFlags & typeBinary) == 0;
  return CFile::Open(fileName, openFlags & ~(typeText | typeBinary), error);
}

std::string CStdioFile::readLine(size_t limit) {
  std::string line;
  char chunk[512];
  while (line.size() < limit) {
    UINT want = static_cast<UINT>(std::min(sizeof chunk, limit - line.size()));
    UINT got = Read(chunk, want);
    if (got == 0) break;
    const void* nl = std::memchr(chunk, '\n', got);
    UINT take = nl ? static_cast<UINT>(static_cast<const char*>(nl) - chunk) + 1 : got;
    line.append(chunk, take);
    // Seeking back over the bytes after the newline lets the next read start at the following
    // line.
    if (take < got) Seek(-static_cast<LONGLONG>(got - take), current);  // give back what follows
    if (nl) break;
  }
  return line;
}

BOOL CStdioFile::ReadString(CString& line) {
  std::string text = readLine(SIZE_MAX);
  if (text.empty()) {
    line.Empty();
    return FALSE;
  }
  if (text.back() == '\n') {
    text.pop_back();
    if (m_text && !text.empty() && text.back() == '\r') text.pop_back();
  }
  line = text;
  return TRUE;
}

LPTSTR CStdioFile::ReadString(LPTSTR buffer, UINT maxChars) {
  if (!buffer || maxChars == 0) AfxThrowInvalidArgException();
  ULONGLONG start = GetPosition();
  // One byte is reserved for the terminator.
  std::string text = readLine(maxChars - 1);
  if (text.empty()) {
    buffer[0] = '\0';
    return nullptr;
  }
  if (text.back() != '\n') {
    // Cut at a character boundary and leave the rest of the character for the next call.
    size_t keep = skarn::Utf::floorBoundary(text, text.size());
    // A zero boundary would return nothing and never advance, so the bytes are kept as read.
    if (keep == 0) keep = text.size();
    if (keep < text.size()) Seek(static_cast<LONGLONG>(start + keep), begin);
    text.resize(keep);
  }
  // Text mode turns "\r\n" into "\n" here, while the CString form drops both.
  if (m_text && text.size() >= 2 && text.ends_with("\r\n")) text.erase(text.size() - 2, 1);
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return buffer;
}

void CStdioFile::WriteString(LPCTSTR text) {
  if (!text) AfxThrowInvalidArgException();
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p == '\n' && m_text) out += '\r';
    out += *p;
  }
  Write(out.data(), static_cast<UINT>(out.size()));
}
