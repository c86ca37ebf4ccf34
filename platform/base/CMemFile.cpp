/*
 * Keeps a memory file in one buffer, either malloc'd or supplied by the caller. m_bufferSize is
 * the capacity, m_fileSize the bytes in use and m_position the read/write offset. Write and
 * SetLength call grow, which enlarges the buffer in steps and moves a caller's buffer into owned
 * memory. release frees only owned memory and resets every size. A Seek may leave the position
 * past the end, and the next Write zero-fills the gap.
 */
#include "platform/base/CMemFile.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

namespace {

// Memory files hold at most what a UINT length can describe.
constexpr size_t kMaxSize = 0xFFFFFFFFu;

}  // namespace

CMemFile::CMemFile(UINT growBytes) : m_growBytes(growBytes) {}

CMemFile::CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes) : m_growBytes(growBytes) {
  Attach(buffer, bufferSize, growBytes);
}

CMemFile::~CMemFile() {
  release();
}

void CMemFile::release() {
  if (m_owned) std::free(m_buffer);
  m_buffer = nullptr;
  m_bufferSize = m_fileSize = m_position = 0;
  m_owned = true;
}

void CMemFile::Attach(BYTE* buffer, UINT bufferSize, UINT growBytes) {
  release();
  m_buffer = buffer;
  m_bufferSize = buffer ? bufferSize : 0;
  m_growBytes = growBytes;
  // A fixed buffer holds data to read; a growable one starts empty.
  m_fileSize = growBytes == 0 ? m_bufferSize : 0;
  m_owned = false;
}

BYTE* CMemFile::Detach() {
  BYTE* buffer = m_buffer;
  m_buffer = nullptr;
  m_bufferSize = m_fileSize = m_position = 0;
  m_owned = true;
  return buffer;
}

void CMemFile::grow(size_t newSize) {
  if (newSize <= m_bufferSize) return;
  // A fixed buffer (grow size 0) cannot grow, and no file may pass the UINT limit.
  if (m_growBytes == 0 || newSize > kMaxSize) AfxThrowMemoryException();
  size_t step = m_growBytes;
  // Size starts at the larger of the capacity and the step, then grows by the step or by half
  // itself, whichever is more, until it covers newSize. With step 1024, capacity 0 and newSize
  // 3000 it goes 1024, 2048, 3072.
  size_t size = std::max(m_bufferSize, step);
  while (size < newSize) size = std::min(kMaxSize, size + std::max(step, size / 2));
  BYTE* bigger;
  if (m_owned) {
    bigger = static_cast<BYTE*>(std::realloc(m_buffer, size));
  } else {
    // A caller's growable buffer is copied into memory of our own.
    bigger = static_cast<BYTE*>(std::malloc(size));
    if (bigger && m_bufferSize) std::memcpy(bigger, m_buffer, m_bufferSize);
  }
  if (!bigger) AfxThrowMemoryException();
  m_buffer = bigger;
  m_bufferSize = size;
  m_owned = true;
}

UINT CMemFile::Read(void* buffer, UINT count) {
  // A position at or past the end reads nothing and is not an error.
  if (count == 0 || m_position >= m_fileSize) return 0;
  if (!buffer) AfxThrowInvalidArgException();
  size_t n = std::min<size_t>(count, m_fileSize - m_position);
  std::memcpy(buffer, m_buffer + m_position, n);
  m_position += n;
  return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  if (!buffer) AfxThrowInvalidArgException();
  size_t end = m_position + count;
  grow(end);
  // After a Seek past the end, the bytes between the old end and the position are zeroed, so
  // leftover buffer content never becomes file data.
  if (m_position > m_fileSize) std::memset(m_buffer + m_fileSize, 0, m_position - m_fileSize);
  std::memmove(m_buffer + m_position, buffer, count);
  m_position = end;
  m_fileSize = std::max(m_fileSize, end);
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
  LONGLONG base = from == current ? static_cast<LONGLONG>(m_position)
                  : from == end   ? static_cast<LONGLONG>(m_fileSize)
                                  : 0;
  LONGLONG pos = base + offset;
  // A position past the length is allowed; only a negative one or one beyond the UINT limit raises
  // badSeek.
  if (pos < 0 || static_cast<ULONGLONG>(pos) > kMaxSize) AfxThrowFileException(CFileException::badSeek);
  m_position = static_cast<size_t>(pos);
  return m_position;
}

void CMemFile::SetLength(ULONGLONG newLength) {
  if (newLength > kMaxSize) AfxThrowMemoryException();
  auto size = static_cast<size_t>(newLength);
  grow(size);
  if (size > m_fileSize) std::memset(m_buffer + m_fileSize, 0, size - m_fileSize);
  m_fileSize = size;
  // Shrinking below the position pulls the position back to the new end.
  if (m_position > m_fileSize) m_position = m_fileSize;
}

void CMemFile::Close() {
  release();
}

BOOL CMemFile::Open(LPCTSTR, UINT, CFileException*) {
  AfxThrowNotSupportedException();
}
