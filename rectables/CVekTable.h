// The generic synchronised table: records that mirror handheld records one to one, found by
// their handheld record id.
#pragma once

#include <map>

#include "rectables/CQvBaseRecord.h"
#include "rectables/CQvBaseTable.h"

enum eVekPos {
  eVekRecordId = 0,
  eVekStatus = 1,
  eVekPlacement = 2,
  eVekBaseIndex = 3,
  eVekExtraFlags = 4,
  eVekFilterFlag = 5,
  eVekPrivate = 6,
  eVekDeviceBlob = 7,
  eVekExtraBlob = 8,
  eVekCategory = 9,
  eVekFieldCount = 10,
};

// Results of the id look-ups.
constexpr int VEK_NO_SUCH_ID = -245;
constexpr int VEK_ID_EXISTS = -246;

class CVekSchema : public CQvBaseSchema {
  DECLARE_SERIAL(CVekSchema)

 public:
  CVekSchema() : CQvBaseSchema(99) {}
  explicit CVekSchema(int schemaId) : CQvBaseSchema(schemaId) {}
  void DiscoverSchema() override;
};

class CVekRecord : public CQvBaseRecord {
 public:
  explicit CVekRecord(CQvBaseTable& table, WORD mode = 1) : CQvBaseRecord(table, mode) {}

  int GetHandheldRecordId(DWORD& id) const;
  int GetFilterFlag(DWORD& flag) const;
  int SetFilterFlag(DWORD flag);
  int GetExtraFlags(DWORD& flags) const;
  int SetExtraFlags(DWORD flags);
  int GetExtraBlobInfo(DWORD* size, BYTE** data) const { return GetBlobField(eVekExtraBlob, size, data); }
  int SetExtraBlobInfo(DWORD size, const BYTE* data) { return SetBlobField(eVekExtraBlob, size, data); }
  // Copies the name into buffer, cut to size - 1 bytes (never inside a character) and terminated.
  int GetCategory(char* buffer, DWORD size) const;
  int SetCategory(const char* name) { return SetStringField(eVekCategory, name ? name : ""); }
  int SetPrivate(int isPrivate) override { return SetBoolField(eVekPrivate, isPrivate ? TRUE : FALSE); }
  int IsPrivate() const override { return GetBoolField(eVekPrivate); }
  int AssignFields(const CQvBaseRecord& source, int withIds) override;
  int Assign(const CBaseRecord& source) override {
    return AssignFields(static_cast<const CQvBaseRecord&>(source), 1);
  }
};

class CVekTable : public CQvBaseTable {
  DECLARE_SERIAL(CVekTable)

 public:
  CVekTable();

  int LoadTable(LPCTSTR path, int yield = 0, LONG unused = 0) override;
  // Purges the deleted records, then saves as any table does.
  int SaveTable(LPCTSTR path, DWORD format, int yield = 0, int force = 0, LONG unused = 0) override;
  int AddRecord(CVekRecord& record, DWORD handheldId);
  int GetRecord(DWORD handheldId, CVekRecord& record);
  int DeleteRecord(DWORD handheldId);
  int OpenSecondaryStorage(LPCTSTR path) { return LoadTable(path, 0, 0); }
  int CloseSecondaryStorage(LPCTSTR path) { return SaveTable(path, kDatQv, 0, 0, 0); }

 protected:
  void ClearMap() { m_idMap.clear(); }
  // Maps every record's handheld id to its base index.
  void RebuildMap();

 private:
  std::map<DWORD, DWORD> m_idMap;
};

class CVekIterator : public CQvBaseIterator {
 public:
  using CQvBaseIterator::CQvBaseIterator;
};
