// Stand-in for the agent framework's descriptor base (DeskBase): the in-memory form of one record
// that passes between a desktop table, the handheld and the sync engine, with the framework's
// text, date and blob helpers.
#pragma once

#include "objmodel/CBlob.h"
#include "platform/base/CString.h"
#include "schemakit/SchemaKit.h"

class IConduitEngine;

class IPimDescriptor : public virtual CRefCount {
 public:
  // The column that holds a record's category names (a vector of texts).
  static constexpr unsigned long kCategoryColumn = 51838;

  virtual SmartPtr<CSchemaRecord> ConvertToSchema(CSchemaDefinition* schema) = 0;
  virtual void ConvertFromSchema(CSchemaRecord* record) = 0;
  // The category names of the record's category column, separated by ",".
  virtual CString GetSchemaCategories(CSchemaRecord* record);
  // Puts the names (separated by ","; blanks before a name are skipped, empty names ignored) into
  // the record's category column, when its schema has one.
  virtual void SetSchemaCategories(CSchemaRecord* record, const CString& categories);
  // The category names, separated by ",".
  virtual CString GetCategories() = 0;
  virtual void SetCategories(const CString& categories) = 0;

  static CString CRLFtoLF(const CString& text);
  static CString LFtoCRLF(const CString& text);
  // Saves the entry (column ID and its value in raw form) at the end of the blob.
  static void PackBlob(CColumnEntry* entry, CBlobPrimitive* blob);
  // Adds every value saved in the blob to the record (as raw values).
  static void UnPackBlob(CBlobPrimitive* blob, CSchemaRecord* record);
  // Due dates: a To Do table's due date (seconds since 1970, GMT, at the start of the day) to the
  // handheld's packed date (bits 15-9 year - 1904, 8-5 month, 4-0 day) and back; no due date is
  // kNoDueDate on the desktop and 0xFFFF on the handheld.
  static constexpr long long kNoDueDate = 0x749EAFFF;
  static unsigned short DateToDoDTToHH(long long due);
  static long long DateHHToToDoDT(unsigned short packed);
  // Adds the category column (type 192) to a schema.
  static void AddCategoryColumn(IConduitEngine* engine, CSchemaDefinition* schema);

 protected:
  IPimDescriptor() = default;
};
