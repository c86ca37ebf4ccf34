/*
 * Implements the bit array. Initialize allocates a zeroed byte block, SetValue and GetValue
 * address bits below the element count, and Serialize writes or reads the count, the byte size and
 * the bytes. Loading checks the header before it drops the old contents, then reads the bytes
 * through readBytes.
 */
#include "sharekit/CBitArrayHelper.h"

#include <algorithm>
#include <cstring>
#include <vector>

IMPLEMENT_SERIAL(CBitArrayHelper, CObject, 1)

namespace {

// Reads size bytes in steps, so a damaged size never allocates more than the file holds.
std::unique_ptr<BYTE[]> readBytes(CArchive& ar, DWORD size) {
  constexpr DWORD kStep = 64 * 1024;
  std::vector<BYTE> bytes;
  while (bytes.size() < size) {
    const DWORD step = std::min<DWORD>(kStep, size - static_cast<DWORD>(bytes.size()));
    const size_t at = bytes.size();
    bytes.resize(at + step);
    // A short read throws endOfFile. A byte size larger than the rest of the archive therefore
    // fails after at most one extra 64 KiB step, instead of one huge allocation.
    if (ar.Read(bytes.data() + at, step) != step) AfxThrowArchiveException(CArchiveException::endOfFile);
  }
  auto owned = std::make_unique<BYTE[]>(size);
  std::copy(bytes.begin(), bytes.end(), owned.get());
  return owned;
}

}  // namespace

BOOL CBitArrayHelper::Initialize(DWORD count) {
  m_pBytes.reset();
  m_nElements = count;
  m_nByteSize = bytesFor(count);
  if (m_nByteSize != 0) m_pBytes = std::make_unique<BYTE[]>(m_nByteSize);  // zero-filled
  return TRUE;
}

BOOL CBitArrayHelper::SetValue(DWORD index, BOOL value) {
  if (index >= m_nElements) return FALSE;
  // Example: index 10 is bit 2 of byte 1, with mask 0x04.
  const BYTE mask = static_cast<BYTE>(1u << (index % 8));
  if (value)
    m_pBytes[index / 8] |= mask;
  else
    m_pBytes[index / 8] &= static_cast<BYTE>(~mask);
  return TRUE;
}

BOOL CBitArrayHelper::GetValue(DWORD index, BOOL* outOfRange) {
  if (outOfRange) *outOfRange = 0;
  if (index >= m_nElements) {
    if (outOfRange) *outOfRange = 1;
    return 0;
  }
  return (m_pBytes[index / 8] >> (index % 8)) & 1;
}

BOOL CBitArrayHelper::GetByteArray(BYTE* out) {
  if (!m_pBytes) return FALSE;
  std::memcpy(out, m_pBytes.get(), m_nByteSize);
  return TRUE;
}

void CBitArrayHelper::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_nElements << m_nByteSize;
    if (m_pBytes) ar.Write(m_pBytes.get(), m_nByteSize);
    return;
  }
  DWORD elements = 0, byteSize = 0;
  ar >> elements >> byteSize;
  if (byteSize < bytesFor(elements)) AfxThrowArchiveException(CArchiveException::genericException);
  // The old contents are dropped before readBytes, so a throw while reading leaves an empty array
  // rather than old bytes with new counts.
  m_pBytes.reset();
  m_nElements = 0;
  m_nByteSize = 0;
  if (byteSize != 0) m_pBytes = readBytes(ar, byteSize);
  m_nElements = elements;
  m_nByteSize = byteSize;
}
