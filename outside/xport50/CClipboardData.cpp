/*
 * Implements the bounds-checked cursor over a clipboard block or caller memory. Every move, read
 * and write first passes fits: there must be data, the offset must not exceed the size, and the
 * byte count must fit in the room left. Failures set a sticky m_failed that IsOK reports. Values
 * are encoded little-endian whatever the host order. A block passed as an HGLOBAL stays locked
 * from construction until destruction.
 */
#include "outside/xport50/CClipboardData.h"

#include <cstring>
#include <limits>

#include "platform/base/GlobalMemory.h"

// With a null block or a failed lock, m_data stays null, so IsOK is FALSE and every call fails.
CClipboardData::CClipboardData(HGLOBAL block) : m_block(block) {
  if (!block) return;
  SIZE_T size = GlobalSize(block);
  void* data = GlobalLock(block);
  if (!data) {
    // Clearing the block keeps the destructor from unlocking a block that was never locked.
    m_block = nullptr;
    return;
  }
  m_data = static_cast<BYTE*>(data);
  // A block beyond 4 GiB is never ours; only its first 4 GiB could be addressed.
  m_size = size > std::numeric_limits<DWORD>::max() ? std::numeric_limits<DWORD>::max() : DWORD(size);
}

// Null data forces size 0, so no range fits.
CClipboardData::CClipboardData(BYTE* data, DWORD size) : m_data(data), m_size(data ? size : 0) {}

CClipboardData::~CClipboardData() {
  if (m_block) GlobalUnlock(m_block);
}

// A position equal to the size is allowed; it is the end, where only zero-byte operations fit.
BOOL CClipboardData::Seek(DWORD position) {
  if (!fits(position, 0)) return m_failed = true, FALSE;
  m_position = position;
  return TRUE;
}

BOOL CClipboardData::Skip(DWORD bytes) {
  // fits checks bytes against size minus position, so large counts cannot wrap past the end: with
  // size 10 and position 8, a skip of 4 fails because 4 > 2.
  if (!fits(m_position, bytes)) return m_failed = true, FALSE;
  m_position += bytes;
  return TRUE;
}

BOOL CClipboardData::Write(const void* source, DWORD bytes) {
  // A zero-byte write with a null source succeeds and changes nothing.
  if (!fits(m_position, bytes) || (bytes && !source)) return m_failed = true, FALSE;
  if (bytes) std::memcpy(m_data + m_position, source, bytes);
  m_position += bytes;
  return TRUE;
}

BOOL CClipboardData::Read(void* dest, DWORD bytes) {
  if (!fits(m_position, bytes) || (bytes && !dest)) return m_failed = true, FALSE;
  if (bytes) std::memcpy(dest, m_data + m_position, bytes);
  m_position += bytes;
  return TRUE;
}

BOOL CClipboardData::WriteDWORD(DWORD value) {
  // 0x12345678 is stored as 78 56 34 12, whatever the host's byte order.
  BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
  return Write(bytes, 4);
}

BOOL CClipboardData::ReadDWORD(DWORD& value) {
  if (!PeekDWORD(m_position, value)) return m_failed = true, FALSE;
  m_position += 4;
  return TRUE;
}

// Being const, a failed peek does not mark the object failed; ReadDWORD does that itself.
BOOL CClipboardData::PeekDWORD(DWORD position, DWORD& value) const {
  if (!fits(position, 4)) return FALSE;
  const BYTE* p = m_data + position;
  value = DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
  return TRUE;
}

BOOL CClipboardData::PokeDWORD(DWORD position, DWORD value) {
  if (!fits(position, 4)) return m_failed = true, FALSE;
  BYTE* p = m_data + position;
  for (int i = 0; i < 4; ++i) p[i] = BYTE(value >> (8 * i));
  return TRUE;
}
