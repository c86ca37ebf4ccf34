// Walks a table's records, in table order or in a sorted order, reading each into a record
// object. A sorted order is a snapshot: records appended later are not in it; records removed
// since are passed over. Sorts are stable (ties keep table order).
#pragma once

#include <functional>
#include <vector>

#include "outside/tabula50/CDbRecord.h"
#include "outside/tabula50/CDbTable.h"

class CDbIterator {
 public:
  explicit CDbIterator(CDbTable* table);
  virtual ~CDbIterator();

  // Orders the walk by a field: numbers and dates by value (absent values first), texts without
  // regard to letter case, field 1 by status with archived records above all. 0 when sorted,
  // -2 when the table has no records (the walk is simply empty), kBadField for a bad field.
  int SortByField(int field, BOOL descending = FALSE);
  // Back to table order.
  void UnSort();

  // Reads the first or next record into record: 0, or -1 when there is none. The flag is kept
  // for the callers' sake; every record is visited, deleted and archived ones included.
  int FindFirst(CDbRecord* record, int flag = 1);
  int FindFirst(CDbRecord& record, int flag = 1) { return FindFirst(&record, flag); }
  int FindNext(CDbRecord* record, int flag = 1);
  int FindNext(CDbRecord& record, int flag = 1) { return FindNext(&record, flag); }
  // Reads the record at a table position (CDbRecord::GetOffset): 0 or -1.
  int GetAt(CDbRecord* record, long offset);
  int GetAt(CDbRecord& record, long offset) { return GetAt(&record, offset); }
  // Reads the record with that id: 0 or -1.
  int FindByRecordID(DWORD id, CDbRecord* record);
  int FindByRecordID(DWORD id, CDbRecord& record) { return FindByRecordID(id, &record); }
  int GetCount() const { return m_table ? m_table->GetRecordCount() : 0; }

  CDbTable* GetTable() const { return m_table; }

 protected:
  using Less = std::function<bool(const skarn::tabula::Row&, const skarn::tabula::Row&)>;
  // Sorts by a comparison of rows; 0 or -2 (no records).
  int sortBy(const Less& less);
  // Sorts by a key read once per row (stable, ascending); 0 or -2 (no records).
  using Key = std::function<std::pair<int64_t, int64_t>(const skarn::tabula::Row&)>;
  int sortByKey(const Key& key);
  // The table position of the walk's next record, advancing the walk; -1 at the end.
  long nextPosition();
  void restart() { m_cursor = 0; }

 private:
  CDbTable* m_table;
  bool m_sorted = false;
  std::vector<DWORD> m_order;  // record ids in sorted order
  size_t m_cursor = 0;
};

class CDateIterator : public CDbIterator {
 public:
  explicit CDateIterator(CDbTable* table) : CDbIterator(table) {}
};

class CTodoIterator : public CDbIterator {
 public:
  explicit CTodoIterator(CDbTable* table) : CDbIterator(table) {}
  // Priority (1 first), then due date (no due date last). 0 or -2.
  int SortByPriorityDueDate();
  // Due date (no due date last), then priority. 0 or -2.
  int SortByDueDatePriority();
};

class CAddrIterator : public CDbIterator {
 public:
  explicit CAddrIterator(CDbTable* table) : CDbIterator(table) {}
};

class CMemIterator : public CDbIterator {
 public:
  explicit CMemIterator(CDbTable* table) : CDbIterator(table) {}
};
