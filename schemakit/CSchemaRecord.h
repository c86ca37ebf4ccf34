// One row of a table: a record of a schema that holds a column entry only for the values that
// differ from the column defaults (blobs, vectors and raw texts are kept without that test).
// Reading a column without an entry gives the schema's default.
#pragma once

#include <cstdint>
#include <string>

#include "objmodel/CBaseRecipe.h"
#include "objmodel/CManufacturableArray.h"
#include "objmodel/IManufacturableSink.h"
#include "objmodel/IRepresentable.h"
#include "schemakit/CColumnEntry.h"
#include "schemakit/CDatumCreatorHolder.h"
#include "schemakit/CSchemaDefinition.h"
#include "platform/base/WinTypes.h"

class CColumnEntry;
class CColumnEntryIterator;

// A raw column value as the agent engine passes it.
struct DbColumnValue {
  uint32_t columnID;
  uint32_t size;  // number of bytes at data
  const unsigned char* data;
};

class CSchemaRecord : public CBaseComponent,
                      public IManufacturableCompare,
                      public IDatum,
                      public CIDatumCreatorHolder,
                      public IDescribable {
 public:
  SmartPtr<CSchemaDefinition> GetSchemaDefinition() const { return schema; }
  std::string GetTableName() const { return tableName; }
  // Does not put the entries in order.
  unsigned int GetSize() const { return entries->GetSize(); }
  // In column-ID order; null at or past GetSize.
  SmartPtr<CColumnEntry> GetItem(unsigned int index);
  SmartPtr<CColumnEntry> FindItem(ULONG columnID);
  SmartPtr<CColumnEntryIterator> GetColumns();

  void AddBool(ULONG id, bool value);
  void AddChar(ULONG id, char value);
  void AddInt8(ULONG id, signed char value);
  void AddInt16(ULONG id, short value);
  void AddInt32(ULONG id, int value);
  void AddInt64(ULONG id, int64_t value);
  void AddUInt8(ULONG id, unsigned char value);
  void AddUInt16(ULONG id, unsigned short value);
  void AddUInt32(ULONG id, unsigned int value);
  void AddUInt64(ULONG id, uint64_t value);
  void AddFloat(ULONG id, float value);
  void AddDate(ULONG id, unsigned short value);
  void AddTime(ULONG id, unsigned int value);
  void AddDateTime(ULONG id, unsigned int value);
  void AddVarChar(ULONG id, const std::string& text, ULONG maxLength);
  void AddBlob(ULONG id, CBlob* blob);
  void AddVector(ULONG id, CVectorDatum* vector);
  SmartPtr<CVectorDatum> AddVector(ULONG id);
  void AddVectoredDateTime(ULONG id, unsigned int value);
  void AddVectoredVarChar(ULONG id, const std::string& text);
  void AddVectoredItem(ULONG id, SmartPtr<IDatum> item);
  void AddValue(ULONG id, IDatum* value);
  void AddColumnEntry(CColumnEntry* entry);
  void AddRawValue(DbColumnValue* raw);

  bool GetBool(ULONG id);
  char GetChar(ULONG id);
  signed char GetInt8(ULONG id);
  short GetInt16(ULONG id);
  int GetInt32(ULONG id);
  int64_t GetInt64(ULONG id);
  unsigned char GetUInt8(ULONG id);
  unsigned short GetUInt16(ULONG id);
  unsigned int GetUInt32(ULONG id);
  uint64_t GetUInt64(ULONG id);
  float GetFloat(ULONG id);
  unsigned short GetDate(ULONG id);
  unsigned int GetTime(ULONG id);
  unsigned int GetDateTime(ULONG id);
  std::string GetVarChar(ULONG id);
  SmartPtr<CBlob> GetBlob(ULONG id);
  unsigned int GetVectoredDateTimeCount(ULONG id);
  unsigned int GetVectoredDateTime(ULONG id, unsigned int index);
  // The entry's vector; null when there is no entry (never a default).
  SmartPtr<CVectorDatum> GetVector(ULONG id);

  // A new record of the same schema with the texts cut (and, with terminate, NUL-terminated) to
  // their columns' maximum sizes.
  SmartPtr<CSchemaRecord> MassageStrings(bool terminate);

  int Comparison(IManufacturable* a, IManufacturable* b) override;
  unsigned int GetSubClassIdentity() override { return 0; }
  unsigned int GetSubSubClassIdentity() override { return GetSize(); }
  EDatumClassIdentity DatumClassIdentity() override { return SchemaRecord; }
  int CompareDatumSameClass(IDatum* other) override;
  std::string Description() override;
  SmartPtr<IDatumCreatorBase> GetIDatumCreator() override;
  void Composition(ICompose* c) override;
  void* FastCast() override { return this; }

 private:
  explicit CSchemaRecord(CSchemaDefinition* schema);
  void addColumn(CColumnEntry* entry);
  void addValue(ULONG id, IDatum* value);
  void sort();

  friend class CSchemaDefinition;

  SmartPtr<CManufacturableArray> entries;
  bool sorted = true;
  std::string tableName;
  SmartPtr<CSchemaDefinition> schema;
  bool schemaHasDefaults;
};

class CColumnEntryIterator : public virtual CRefCount {
 public:
  explicit CColumnEntryIterator(CSchemaRecord* record) : record(record) {}
  bool HasMoreElements() { return index < record->GetSize(); }
  SmartPtr<CColumnEntry> GetNextElement() { return record->GetItem(index++); }

 private:
  SmartPtr<CSchemaRecord> record;
  unsigned int index = 0;
};
