// A CFile for line-oriented text. Lines end in "\r\n" as the files of this system are written;
// ReadString also accepts a bare "\n". In text mode (the default; typeBinary turns it off)
// WriteString writes each "\n" as "\r\n" and ReadString removes the "\r" before a "\n".
// Read and Write move bytes unchanged in both modes.
#pragma once

#include "platform/base/CFile.h"

class CStdioFile : public CFile {
  DECLARE_DYNAMIC(CStdioFile)

 public:
  CStdioFile() = default;
  CStdioFile(LPCTSTR fileName, UINT openFlags);

  BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr) override;

  // The next line without its line end; FALSE at the end of the file (nothing read).
  virtual BOOL ReadString(CString& line);
  // Up to maxChars - 1 bytes of the next line, including its "\n", terminated; never splits a
  // character. nullptr at the end of the file.
  virtual LPTSTR ReadString(LPTSTR buffer, UINT maxChars);
  virtual void WriteString(LPCTSTR text);

 private:
  // Reads up to and including the next '\n' (at most limit bytes); leaves the file positioned
  // right after what it returns. Empty at the end of the file.
  std::string readLine(size_t limit);

  bool m_text = true;
};
