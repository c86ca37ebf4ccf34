/*
 * Memo-specific run on top of CPimSyncRunner. It supplies the memo converter, a memo table, the
 * ".MPA" archive extension, the title, and the log line of a record. After a run,
 * ApplyDisplayOrder reads the handheld's id order in chunks and copies each position onto the
 * matching desktop record's placement.
 */
#include "conduits/common/CMemoSyncRunner.h"

#include <cstring>

#include "conduits/common/CMemoRecordConverter.h"
#include "outside/tabula50/CMemTable.h"
#include "outside/tuvocmn/TextChecks.h"

CMemoSyncRunner::CMemoSyncRunner(ConduitCallback callback, const ConduitSessionProperties& properties,
                                 HINSTANCE language)
    : CPimSyncRunner(callback, properties, language, std::make_unique<CMemoRecordConverter>(0)) {}

CMemoSyncRunner::~CMemoSyncRunner() = default;

void CMemoSyncRunner::GetConduitTitle(char* buffer, int size) {
  if (!buffer || size <= 0) return;
  CString title = m_log.String(IDS_MEMO_PAD);
  // Copies the count validate_number_dec gives for a limit of size - 1 bytes, leaving room for the
  // closing NUL.
  size_t n = size_t(validate_number_dec(title.GetString(), size - 1));
  std::memcpy(buffer, title.GetString(), n);
  buffer[n] = 0;
}

int CMemoSyncRunner::CreateDesktopTable(std::unique_ptr<CDbTable>* table) {
  if (!table) return -1;
  *table = std::make_unique<CMemTable>();
  return CPimSyncRunner::CreateDesktopTable(table);
}

void CMemoSyncRunner::SetArchiveExtension() {
  m_archiveExtension = ".MPA";
}

CString CMemoSyncRunner::FormatRecordForLog(CDbRecord& record) {
  CString text;
  record.GetNote(text);
  return CString("       ") + text.Left(validate_number_dec(text.GetString(), 70));
}

int CMemoSyncRunner::ApplyDisplayOrder() {
  // The handheld holds every desktop record but those kept back from it.
  int n = m_main ? m_main->GetRecordCount() - m_recordsKeptBack : 0;
  if (n <= 0) return 0;
  std::vector<DWORD> ids(size_t(n), 0);
  HandheldPositionMapBlock block{};
  block.handle = m_handle;
  LONG rc = 0;
  int first = 0, delivered = 0;
  do {
    first += delivered;
    // Example: with n = 20000 and 16383 ids per call, the first call asks for indices 0-16382, and
    // the second asks for 3617 from 16383.
    int wanted = std::min(n - first, int(kMaxIdsPerCall));
    block.firstIndex = WORD(first);
    block.wanted = WORD(wanted);
    block.delivered = 0;
    // Each id is a 4-byte DWORD.
    block.byteSize = WORD(wanted * 4);
    block.ids = ids.data() + first;
    rc = SyncReadPositionXMap(&block);
    // Never more ids than were asked for; a call that delivers none ends the reading.
    delivered = std::min(int(block.delivered), wanted);
  } while (rc == 0 && delivered > 0 && first + delivered < n &&
           first + delivered <= 0xFFFF - int(kMaxIdsPerCall));
  // Counts only the ids actually delivered, which may be fewer than n.
  int total = first + delivered;
  block.ids = ids.data();
  // Describes the whole list from index 0 for SwapPositionMap; delivered is a WORD, hence the cap.
  block.delivered = WORD(std::min(total, 0xFFFF));
  block.firstIndex = 0;
  if (rc == 0 && m_converter->SwapPositionMap(block) == 0) {
    std::unique_ptr<CDbRecord> record(m_main->ConstructRecord());
    CDbIterator it(m_main.get());
    // Position p in the handheld's order becomes the placement of the record with id ids[p]; ids
    // with no desktop record are passed over.
    for (int p = 0; p < total; ++p)
      if (it.FindByRecordID(ids[size_t(p)], record.get()) == 0) record->SetPlacement(p);
  }
  // A nonzero result is logged by SyncDatabases as kNotSorted.
  return rc;
}
