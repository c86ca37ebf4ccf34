// The record ids of one run: desktop numbers for records that have not reached the handheld
// (from kLocalRecordIdBase up; the handheld's ids are 24-bit) and the "pending" mark (to leave the
// desktop without a handheld delete), which the run keeps beside the table's statuses.
#pragma once

#include <unordered_set>

#include "conduits/common/CRecordConverter.h"
#include "outside/tabula50/CDbRecord.h"
#include "outside/tabula50/CDbTable.h"

constexpr int kStatusPending = 8;

class CRecordIdIndex {
 public:
  // The table status, or kStatusPending for a marked record.
  int Status(const CDbRecord& record) const;
  // Sets the table status; kStatusPending marks the record and clears its table status.
  void SetStatus(CDbRecord& record, int status);
  bool IsPending(const CDbRecord& record) const { return m_pending.count(record.GetRecordID()) != 0; }
  void Unmark(const CDbRecord& record) { m_pending.erase(record.GetRecordID()); }
  void UnmarkAll() { m_pending.clear(); }

  // Gives the record a desktop number of its own (it is to reach the handheld as a new record).
  void GiveLocalId(CDbRecord& record);
  // Gives the record the id the handheld chose, moving any other record that holds it.
  void AdoptHandheldId(CDbRecord& record, DWORD id);
  // Starts the desktop numbers above the table's highest id and renumbers the table's added
  // records that still carry a number the handheld might use.
  void NumberAddedRecords(CDbTable& table);

 private:
  // Moves the record to another id, the mark with it.
  void Renumber(CDbRecord& record, DWORD id);

  std::unordered_set<DWORD> m_pending;
  DWORD m_nextLocalId = kLocalRecordIdBase;
};
