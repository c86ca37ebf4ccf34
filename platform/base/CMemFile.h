// A CFile in memory. It grows in steps of the grow size as it is written; a memory file over a
// caller's buffer with a grow size of 0 has the buffer's size and cannot grow (writing past its
// end raises CMemoryException). Detach hands the buffer to the caller, who frees it with free().
#pragma once

#include "platform/base/CFile.h"

class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)

 public:
  explicit CMemFile(UINT growBytes = 1024);
  CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
  ~CMemFile() override;

  void Attach(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
  BYTE* Detach();

  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  void Flush() override {}
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetPosition() const override { return m_position; }
  ULONGLONG GetLength() const override { return m_fileSize; }
  void SetLength(ULONGLONG newLength) override;
  void Close() override;
  void Abort() override { Close(); }
  BOOL Open(LPCTSTR, UINT, CFileException* = nullptr) override;

 private:
  void grow(size_t newSize);
  void release();

  BYTE* m_buffer = nullptr;
  size_t m_bufferSize = 0;
  size_t m_fileSize = 0;
  size_t m_position = 0;
  UINT m_growBytes;
  bool m_owned = true;  // false for a caller's buffer that was attached and never regrown
};
