#include "outside/xport50/CTodoClipboardData.h"

#include <limits>

#include "platform/ipc/Atoms.h"

UINT CTodoClipboardData::m_nFormatID = 0;

UINT CTodoClipboardData::RegisterClipboardFormatA() {
  // RegisterClipboardFormat answers 0 on failure, so a failed registration is tried again on the
  // next call.
  if (m_nFormatID == 0) m_nFormatID = ::RegisterClipboardFormat(kFormatName);
  return m_nFormatID;
}

LONG CTodoClipboardData::GetBlockSize(CTodoRecord* const* records, int count) {
  if (count < 0 || (count > 0 && !records)) return -1;
  // The sum is kept in 64 bits so a total past the LONG range is caught instead of wrapping; the 4
  // is the count field, so zero records need 4 bytes.
  int64_t total = 4;
  for (int i = 0; i < count; ++i) {
    LONG size = records[i] ? records[i]->GetClipboardSize() : -1;
    if (size < 0) return -1;
    total += size;
    if (total > std::numeric_limits<LONG>::max()) return -1;
  }
  return LONG(total);
}

CTodoClipboardData::CTodoClipboardData(CClipboardData& data) : m_data(data) {}

LONG CTodoClipboardData::GetRecordCount() const {
  DWORD count = 0;
  if (!m_data.PeekDWORD(0, count)) return 0;
  // Each entry takes at least 8 bytes, so a 20-byte block holds at most (20 - 4) / 8 = 2 records,
  // and a claimed count of 3 answers -1.
  if (count > (m_data.GetSize() - 4) / 8) return -1;
  return LONG(count);
}

BOOL CTodoClipboardData::WriteRecord(const CTodoRecord* record) {
  if (!record) return FALSE;
  if (!m_started) {
    if (!m_data.Seek(0) || !m_data.WriteDWORD(0)) return FALSE;
    m_started = true;
  }
  DWORD count = 0;
  if (!m_data.PeekDWORD(0, count)) return FALSE;
  LONG written = record->WriteClipboard(m_data.GetCurrent(), m_data.GetRemaining());
  if (written < 0 || !m_data.Skip(DWORD(written))) return FALSE;
  // The count is raised only after the entry fits, so a failed write leaves the count unchanged.
  return m_data.PokeDWORD(0, count + 1);
}

BOOL CTodoClipboardData::ReadRecord(CTodoRecord* record) {
  if (!record) return FALSE;
  LONG count = GetRecordCount();
  // This one test covers an empty block, an impossible count (-1) and reading past the last
  // counted record.
  if (count <= 0 || m_read >= DWORD(count)) return FALSE;
  if (!m_started) {
    if (!m_data.Seek(4)) return FALSE;
    m_started = true;
  }
  LONG taken = record->ReadClipboard(m_data.GetCurrent(), m_data.GetRemaining());
  if (taken < 0 || !m_data.Skip(DWORD(taken))) return FALSE;
  ++m_read;
  return TRUE;
}
