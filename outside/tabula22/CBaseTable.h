// The base of the classic tables: a flat array of field objects (record r in slots r x F to
// r x F + F - 1, F the schema's field count), the schema, the categories, a table string and the
// classic table file (OpenFrom/SaveTo; format in README.md). Not thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "outside/tabula22/CBaseField.h"
#include "outside/tabula22/CBaseSchema.h"
#include "outside/tabula22/CCategoryMgr.h"
#include "platform/base/CArchive.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"

class CBaseRecord;

class CBaseTable : public CObject {
  DECLARE_SERIAL(CBaseTable)
 public:
  CBaseTable() = default;
  explicit CBaseTable(DWORD kind) : m_kind(kind) {}
  ~CBaseTable() override;

  DWORD GetTableKind() const { return m_kind; }
  CBaseSchema* GetMySchema() const { return m_schema.get(); }
  // Takes ownership of schema.
  void SetMySchema(CBaseSchema* schema) { m_schema.reset(schema); }
  CBaseFieldArray& GetFieldArray() { return m_fields; }
  int GetFieldCount() const { return m_schema ? m_schema->GetFieldCount() : 0; }
  int GetRecordCount() const { return GetFieldCount() ? m_fields.GetSize() / GetFieldCount() : 0; }
  CCategoryMgr* GetCategoryManager() { return &m_categories; }

  // Appends a row of empty fields (record id, status "new" and placement -1 set when the schema has
  // those positions) and attaches record to it: 0, TD_FIELD_UNAVAILABLE without a schema.
  virtual int AppendBlankRecord(CBaseRecord& record);
  // Attaches record to the row whose first slot is baseIndex: 0 or TD_FIELD_UNAVAILABLE.
  int AlignFieldPointers(int baseIndex, CBaseRecord& record);
  // Removes the rows whose status has the deleted bit: 0.
  int PurgeDeletedRecords();
  // Removes every row.
  void DestroyAllFields() { m_fields.RemoveAll(); }
  // Writes the table's records to the debug output (shown when SKARN_TRACE is set): a line for
  // the table, then for each record a line and one line for each slot that holds a field
  // (position, kind, and the value of the four plain kinds; "empty" for an empty field).
  virtual void DumpRecords();

  BOOL IsTableDirty() const { return m_bDirty || m_categories.IsDirty(); }
  void SetTableDirty(BOOL dirty);
  virtual void OnDataChange(LONG notify);
  const CString& GetTableString() const { return m_tableString; }
  void SetTableString(LPCTSTR text);
  const CString& GetFilePath() const { return m_filePath; }
  void SetFilePath(LPCTSTR path) { m_filePath = path; }

  // The classic table file. OpenFrom: 0; TD_FILE_MISSING (table unchanged); TD_BAD_FILE for a
  // file that is damaged, cut short or of another table kind (table unchanged). SaveTo: 0 or
  // TD_WRITE_FAILED (the old file kept).
  int OpenFrom(LPCTSTR path, int flag = 0);
  int SaveTo(LPCTSTR path);

  // Creates the field object for a type code: 0, or TD_FIELD_UNAVAILABLE for an unknown code.
  virtual int ConstructProperField(WORD type, CBaseField** field);
  // Reads the fields after the field array has read its slots: each slot the file held gets a
  // field made by ConstructProperField for its position's type, which then reads itself.
  void ReadInFields(CArchive& ar);
  // Writes every slot that holds a field, in array order.
  void WriteOutFields(CArchive& ar);
  // Categories, schema, field array and fields, in that order.
  void Serialize(CArchive& ar) override;

 protected:
  DWORD m_kind = 0;
  CString m_filePath;
  CString m_tableString;
  std::unique_ptr<CBaseSchema> m_schema;
  CBaseFieldArray m_fields{this};
  CCategoryMgr m_categories;
  BOOL m_bDirty = FALSE;
  DWORD m_nextRecordId = 1;

 private:
  // The bytes an empty field of each position writes (empty: no such form), taken when fields
  // are read; the blank slots of the field array are written with them.
  std::vector<std::string> m_blankForms;
  // The kind of each position whose fields are exactly the library's integer, date, string or
  // boolean class (those are made and read here without a virtual call); 0 for any other.
  std::vector<WORD> m_plainKinds;
  void makeBlankForms();
  // How ReadInFields reads each position: its blank form as a word (when at most eight bytes
  // long) and its plain kind.
  struct SlotPlan {
    uint64_t blank = 0;
    uint64_t blankMask = 0;
    UINT blankLength = 0;  // 0: no blank form
    WORD plain = 0;
    bool inPlace = true;  // false: a blank form too long for a word; read through readSlot
  };
  std::vector<SlotPlan> slotPlans() const;
  struct RecordScript;
  RecordScript scriptOf(uint32_t pattern) const;
  // Defined inline where used, so that the reader's loops have it inline.
  static inline size_t readPlainAt(skarn::tabula22::FieldArena& arena, WORD plain, const BYTE* at,
                                   size_t available, CBaseField*& slot);
  static void readPlainInPlace(CArchive& ar, skarn::tabula22::FieldArena& arena, uint64_t word, WORD plain,
                               CBaseField*& slot);
  void readSlot(CArchive& ar, WORD type, size_t position, CBaseField*& slot);
  void readSlots(CArchive& ar);
  size_t readByScript(CArchive& ar, skarn::tabula22::FieldArena& arena, const SlotPlan* plans,
                      const WORD* types, const RecordScript& script, CBaseField** stored, size_t& n);
  size_t readRecord(CArchive& ar, skarn::tabula22::FieldArena& arena, const SlotPlan* plans,
                    const WORD* types, size_t base, size_t from, size_t width, bool allPresent,
                    int32_t* ranks, CBaseField** stored, size_t n);
};
