/*
 * Tracks the record ids of one run. A set of pending record ids is kept beside the table's own
 * statuses, and Renumber carries that mark whenever a record's id changes. Desktop numbers are
 * handed out from m_nextLocalId. NumberAddedRecords is the call that lifts this counter above the
 * table's highest id, so it belongs before any GiveLocalId.
 */
#include "conduits/common/CRecordIdIndex.h"

#include <memory>

#include "outside/tabula50/CDbIterator.h"

int CRecordIdIndex::Status(const CDbRecord& record) const {
  return IsPending(record) ? kStatusPending : record.GetStatus();
}

void CRecordIdIndex::SetStatus(CDbRecord& record, int status) {
  // Marking a record pending sets its table status to 0; Status then reports kStatusPending from
  // the set instead.
  if (status == kStatusPending) {
    m_pending.insert(record.GetRecordID());
    record.SetStatus(0);
    return;
  }
  m_pending.erase(record.GetRecordID());
  record.SetStatus(status);
}

void CRecordIdIndex::Renumber(CDbRecord& record, DWORD id) {
  bool pending = m_pending.erase(record.GetRecordID()) != 0;
  record.SetRecordID(id);
  if (pending) m_pending.insert(id);
}

void CRecordIdIndex::GiveLocalId(CDbRecord& record) {
  const auto& store = record.GetTable()->store();
  while (store.indexOfId(m_nextLocalId) >= 0) ++m_nextLocalId;
  Renumber(record, m_nextLocalId++);
}

void CRecordIdIndex::AdoptHandheldId(CDbRecord& record, DWORD id) {
  if (record.GetRecordID() == id) return;
  CDbTable* table = record.GetTable();
  // Any record already holding the handheld's id is moved to a fresh desktop number first, so the
  // ids stay unique.
  if (table->store().indexOfId(id) >= 0) {
    std::unique_ptr<CDbRecord> other(table->ConstructRecord());
    CDbIterator it(table);
    if (it.FindByRecordID(id, other.get()) == 0) GiveLocalId(*other);
  }
  Renumber(record, id);
}

void CRecordIdIndex::NumberAddedRecords(CDbTable& table) {
  for (const auto& row : table.store().rows())
    if (row.id >= m_nextLocalId) m_nextLocalId = row.id + 1;
  std::unique_ptr<CDbRecord> record(table.ConstructRecord());
  CDbIterator it(&table);
  for (int rc = it.FindFirst(record.get()); rc == 0; rc = it.FindNext(record.get()))
    if (!IsLocalRecordId(record->GetRecordID()) && record->GetStatus() == eStatusNew) GiveLocalId(*record);
}
