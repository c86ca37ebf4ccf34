// A record table: the older base table with primary keys, base indices, category colours, a
// header object, the QV table file and the classic file through conversion.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "outside/tabula22/CBaseRecord.h"
#include "outside/tabula22/CBaseTable.h"
#include "rectables/CQvBaseSchema.h"
#include "rectables/CQvBaseTableHeader.h"
#include "rectables/QvTableFile.h"

class CBaseRecord;
class CQvBaseRecord;

class CQvBaseTable : public CBaseTable {
  DECLARE_SERIAL(CQvBaseTable)

 public:
  static constexpr DWORD kFirstPrimaryKey = 4096;

  CQvBaseTable() = default;
  explicit CQvBaseTable(DWORD kind) : CBaseTable(kind) {}
  ~CQvBaseTable() override = default;

  CQvBaseSchema* GetQvSchemaPtr() const { return static_cast<CQvBaseSchema*>(GetMySchema()); }
  CQvBaseTableHeader* GetTableHeaderPtr() const { return m_header.get(); }

  int ConstructProperField(WORD type, CBaseField** field) override;
  int AppendBlankRecord(CBaseRecord& record) override;
  virtual int AppendDuplicateRecord(CQvBaseRecord& source, CQvBaseRecord& target, int withIds);
  virtual int PurgeDeletedRecordsEx();
  virtual void UpdateRecordBaseIndices();
  int AlignRecordToIndex(CQvBaseRecord& record, DWORD baseIndex);
  int AlignRecordToAnother(CQvBaseRecord& source, CQvBaseRecord& target);

  BYTE GetCategoryColor(UINT index) const { return index < 16 ? m_colours[index] : 0; }
  void SetCategoryColor(UINT index, BYTE colour, int markDirty);
  int GetCategoryColorDirty(UINT index) const { return index < 16 ? m_colourDirty[index] : 0; }
  void SetCategoryColorDirty(UINT index, int flag);

  DWORD GetLoadedTableFormat() const { return m_loadedFormat; }
  DWORD GetMinorVersion() const { return m_minorVersion; }
  void SetMinorVersion(DWORD version) { m_minorVersion = version; }
  void GetLastWriteTime(FILETIME& time) const { time = m_lastWrite; }
  void SetLastWriteTime(const FILETIME& time) { m_lastWrite = time; }
  DWORD GetNextPrimaryKey() const { return m_nextPrimaryKey; }

  // Files.
  virtual DWORD GetDatFileFormat(LPCTSTR path);
  static BOOL IsNewDataFormat(LPCTSTR path) { return skarn::rectables::isNewDataFormat(path); }
  virtual int LoadTable(LPCTSTR path, int yield = 0, LONG unused = 0);
  virtual int SaveTable(LPCTSTR path, DWORD format, int yield = 0, int force = 0, LONG unused = 0);
  // Writes a copy of the table to another file; the table's own file, format and dirty state
  // are left as they were. error receives the user's text on failure.
  virtual int ExportTable(LPCTSTR path, DWORD format, CString& error, LONG unused = 0);
  BOOL BackupFileIfDiffFormat(LPCTSTR path, DWORD format, int* copied);
  static BOOL GenerateBackupDatFileName(LPCTSTR path, CString& backup) {
    return skarn::rectables::generateBackupName(path, backup);
  }
  void SerializeNew(CArchive& ar, int yield);
  void SerializeCobbinFormat1_Internal(CArchive& ar, int yield);
  virtual int ImportFromPreCobbinTable(LPCTSTR path, int yield, LONG unused);
  virtual int ExportAsPreCobbinTable(LPCTSTR path, int yield, LONG unused);
  int OpenFromInternal(LPCTSTR path, int yield);
  int SaveTableInternal(LPCTSTR path, int yield);

 protected:
  // The class's schema, laid out afresh (used after a failed load and to check a file's schema).
  void ResetSchema();
  // Whether the schema read from a file is the one this class lays out.
  bool SchemaMatchesClass() const;
  // Writes the table to a file in a format without changing its file, format or dirty state.
  int WriteTableFile(LPCTSTR path, DWORD format, int yield);
  void SetHeader(std::unique_ptr<CQvBaseTableHeader> header) { m_header = std::move(header); }
  skarn::rectables::TableFileHeader FileHeader() const;

  struct SchemaShape {
    std::vector<WORD> types;
    std::array<int, 4> positions{-1, -1, -1, -1};
    bool operator==(const SchemaShape&) const = default;
  };
  static SchemaShape ShapeOf(const CBaseSchema& schema);

  SchemaShape m_classShape;
  std::unique_ptr<CQvBaseTableHeader> m_header;
  std::array<BYTE, 16> m_colours{};
  std::array<BYTE, 16> m_colourDirty{};
  DWORD m_loadedFormat = 0;
  DWORD m_nextPrimaryKey = kFirstPrimaryKey;
  FILETIME m_lastWrite{};
  DWORD m_minorVersion = 0;
};

class CQvBaseIterator : public CBaseIterator {
 public:
  explicit CQvBaseIterator(CQvBaseTable& table) : CBaseIterator(table) {}
  // The base iterator finds nothing by key.
  virtual int FindByPrimaryKey(DWORD key, CQvBaseRecord& record, int flag);
};
