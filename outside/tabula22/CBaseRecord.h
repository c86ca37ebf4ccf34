// A record view of a classic table: the table and the base index of the row it is aligned on.
// Field accessors take a position 0 ... F-1; a position outside raises the invalid-argument
// exception. A change through a setter marks the record modified (unless new) when the mode is 1.
#pragma once

#include <functional>

#include "outside/tabula22/CBaseTable.h"

class CBaseRecord {
 public:
  CBaseRecord(CBaseTable& table, WORD mode = 1) : m_pTable(&table), m_mode(mode) {}
  CBaseRecord(CBaseTable* table, WORD mode = 1) : m_pTable(table), m_mode(mode) {}
  CBaseRecord(const CBaseRecord&) = delete;
  CBaseRecord& operator=(const CBaseRecord&) = delete;
  virtual ~CBaseRecord() = default;

  CBaseTable* GetTable() const { return m_pTable; }
  BOOL IsAttached() const;
  WORD GetMode() const { return m_mode; }
  int GetBaseIndex() const { return IsAttached() ? m_baseIndex : -1; }
  int GetFieldCount() const { return m_pTable->GetFieldCount(); }
  // The field at a position; null when not attached.
  CBaseField* GetFieldPtr(int position) const;

  int GetStatus() const;
  int SetStatus(int status);
  DWORD GetRecordId() const;
  int SetRecordId(DWORD id);
  int GetCategoryId() const;
  int SetCategoryId(int id);
  int GetPlacementPos() const;
  int SetPlacementPos(int placement);
  BOOL IsArchived() const { return (GetStatus() & TD_STATUS_ARCHIVED) != 0; }
  int SetArchiveBit(BOOL archived);
  BOOL IsDeleted() const { return (GetStatus() & TD_STATUS_DELETED) != 0; }

  // 0, or TD_FIELD_UNAVAILABLE (not attached, empty slot, another field type).
  int SetStringField(int position, LPCTSTR value, long notify = 0);
  int SetIntegerField(int position, long value, long notify = 0);
  int SetBoolField(int position, BOOL value, long notify = 0);
  int SetDateField(int position, TdDateType value, long notify = 0);
  int GetStringField(int position, CString& value) const;
  int GetIntegerField(int position, int& value) const;
  int GetDateField(int position, long& value) const;
  BOOL GetBoolField(int position) const;

  // Every field equal (positions of id and status aside).
  virtual BOOL operator==(const CBaseRecord& other) const;
  // Takes every field but the record id from source (same schema): 0 or TD_FIELD_UNAVAILABLE.
  virtual int Assign(const CBaseRecord& source);
  // Bytes the record's values take (texts counted by length).
  virtual DWORD GetRawDataSize() const;

  // Alignment, for the table and its iterators.
  void alignTo(int baseIndex) {
    m_baseIndex = baseIndex;
    m_bAttached = TRUE;
  }
  void detach() { m_bAttached = FALSE; }

 protected:
  // Marks the change: status modified (mode 1, not new) and the table's data change.
  void changed(long notify);
  template <class Field>
  Field* typed(int position) const;

  CBaseTable* m_pTable;
  WORD m_mode;
  BOOL m_bAttached = FALSE;
  int m_baseIndex = -1;
};

// A sorted list of field pointers with the base index of each one's row.
class CSortedTDFields {
 public:
  void InitFieldPtrs(int count);
  void AssignFieldPtr(CBaseField* field, int baseIndex);
  void SetTotalToAssigned() { m_total = int(m_entries.size()); }
  int GetTotal() const { return m_total; }
  int GetBaseIndex(int i) const { return m_entries[size_t(i)].baseIndex; }
  // Sorts by the fields' Compare (stable): 0, or 1 when there is nothing to sort.
  int ReSort();
  // Sorts the rows by their base indexes with `less` (stable): 0, or 1 when there is nothing to sort.
  int ReSort(const std::function<bool(int baseA, int baseB)>& less);

 private:
  struct Entry {
    CBaseField* field;
    int baseIndex;
  };
  std::vector<Entry> m_entries;
  int m_total = 0;
};

class CBaseIterator {
 public:
  explicit CBaseIterator(CBaseTable& table) : m_pTable(&table) {}
  explicit CBaseIterator(CBaseTable* table) : m_pTable(table) {}
  virtual ~CBaseIterator() = default;

  // Aligns record on the first / next row: 0, or TD_END. A non-zero flag passes over records
  // marked deleted.
  int FindFirst(CBaseRecord& record, int flag = 0);
  int FindNext(CBaseRecord& record, int flag = 0);
  // Back to table order.
  void UnSort() { m_bSorted = false; }
  // Fills the sorted list with the field at position of every row and sorts it: the number of
  // fields listed, or -1 when there is none.
  virtual int LoopAndAssignFieldPtrs(int position);
  int SortByField(int position);

 protected:
  CBaseTable* m_pTable;
  CSortedTDFields m_sorted;
  bool m_bSorted = false;
  int m_cursor = 0;
};
