// A record table: the base of the date, To Do, address and memo tables. It owns its records, its
// category manager and a few table values; records are reached through CDbRecord objects bound
// to it. Not thread-safe: one thread owns a table at a time.
#pragma once

#include <memory>

#include "outside/tabula/RecordStore.h"
#include "outside/tabula50/CDbCatMgr.h"
#include "outside/tabula50/TabulaTypes.h"
#include "platform/base/CString.h"

class CDbRecord;

class CDbTable {
 public:
  virtual ~CDbTable();
  CDbTable(const CDbTable&) = delete;
  CDbTable& operator=(const CDbTable&) = delete;

  // Kind word of the table ('date', 'todo', 'addr', 'memo').
  DWORD GetTableKind() const { return m_store.schema().kind(); }
  int GetFieldCount() const { return m_store.schema().fieldCount(); }
  int GetRecordCount() const { return int(m_store.size()); }
  BOOL IsDirty() const { return m_store.dirty(); }
  // Changes with every change of the table's records or categories (and differs between tables), so
  // a reader can tell whether what it worked out from the table may be stale.
  uint64_t GetGeneration() const { return m_store.generation(); }
  void SetDirty(BOOL dirty = TRUE);

  // Appends a row for record and binds record to it. A record not yet bound brings the fields set
  // on it; a bound one gets a blank row. recordId 0 gives a new id; markNew sets the status "new";
  // placement TABULA_NO_PLACEMENT means none. 0, or kTableFull / kBadArgument (id in use).
  virtual int AppendRecord(CDbRecord* record, DWORD recordId = 0, int markNew = 1,
                           int placement = TABULA_NO_PLACEMENT);
  int AppendRecord(CDbRecord& record, DWORD recordId = 0, int markNew = 1,
                   int placement = TABULA_NO_PLACEMENT) {
    return AppendRecord(&record, recordId, markNew, placement);
  }
  // A new record object of this table's kind, not yet bound; the caller deletes it.
  virtual CDbRecord* ConstructRecord() = 0;

  // Removes the records marked deleted; answers how many went.
  int PurgeDeletedRecords();
  // Appends copies of source's records (same kind): private ones only with withPrivate; deleted
  // and archived ones only with withDeletedAndArchived. 0, or the append's failure.
  int CopyRecords(CDbTable* source, BOOL withPrivate, BOOL withDeletedAndArchived = FALSE);
  // Removes every record.
  void DestroyFieldArray();
  // Sets every record's status to 0.
  void ClearAllStatus();

  // Null for a table without categories.
  CDbCatMgr* GetCategoryManager() { return m_catMgr.get(); }
  const CDbCatMgr* GetCategoryManager() const { return m_catMgr.get(); }

  // The user's data format, set before opening (0 = several categories and time zones); not saved.
  int GetDataFormat() const { return m_dataFormat; }
  void SetDataFormat(int format) { m_dataFormat = format; }
  // The table layout's version: 5.
  DWORD GetVersion() const { return 5; }
  // The handheld device kind the table is prepared for (kept for the conduits).
  void SetDeviceType(int type) { m_deviceType = type; }
  int GetDeviceType() const { return m_deviceType; }
  // True for a table in the earlier format (saved with the table).
  BOOL IsPreTundrel() const;
  void SetPreTundrel(BOOL earlier);
  // Prepares the table for a device kind; this library keeps one layout for all, so it only
  // records the kind. 0.
  virtual int MapTable(int deviceType);

  // Reads a table file into this table, as OpenTable does: 0, -2 no file (the table is then new
  // and empty), another negative code when the file could not be read (the table unchanged).
  int Open(LPCTSTR path);

  // Named text values saved with the table (labels and the like).
  CString GetTableString(LPCTSTR key) const;
  void SetTableString(LPCTSTR key, LPCTSTR value);

  skarn::tabula::RecordStore& store() { return m_store; }
  const skarn::tabula::RecordStore& store() const { return m_store; }

 protected:
  explicit CDbTable(skarn::tabula::Schema schema, bool withCategories = true);
  // An empty table with layout's schema, categories and table values.
  explicit CDbTable(const CDbTable& layout, int /*emptyCopy*/);

 private:
  skarn::tabula::RecordStore m_store;
  std::unique_ptr<CDbCatMgr> m_catMgr;
  int m_dataFormat = 0;
  int m_deviceType = 0;
};
