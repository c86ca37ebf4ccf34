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

class CColumnEntry;
class CColumnEntryIterator;
class CSchemaDefinition;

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
  SmartPtr<CColumnEntry> FindItem(unsigned long columnID);
  SmartPtr<CColumnEntryIterator> GetColumns();

  void AddBool(unsigned long id, bool value);
  void AddChar(unsigned long id, char value);
  void AddInt8(unsigned long id, signed char value);
  void AddInt16(unsigned long id, short value);
  void AddInt32(unsigned long id, int value);
  void AddInt64(unsigned long id, int64_t value);
  void AddUInt8(unsigned long id, unsigned char value);
  void AddUInt16(unsigned long id, unsigned short value);
  void AddUInt32(unsigned long id, unsigned int value);
  void AddUInt64(unsigned long id, uint64_t value);
  void AddFloat(unsigned long id, float value);
  void AddDate(unsigned long id, unsigned short value);
  void AddTime(unsigned long id, unsigned int value);
  void AddDateTime(unsigned long id, unsigned int value);
  void AddVarChar(unsigned long id, const std::string& text, unsigned long maxLength);
  void AddBlob(unsigned long id, CBlob* blob);
  void AddVector(unsigned long id, CVectorDatum* vector);
  SmartPtr<CVectorDatum> AddVector(unsigned long id);
  void AddVectoredDateTime(unsigned long id, unsigned int value);
  void AddVectoredVarChar(unsigned long id, const std::string& text);
  void AddVectoredItem(unsigned long id, SmartPtr<IDatum> item);
  void AddValue(unsigned long id, IDatum* value);
  void AddColumnEntry(CColumnEntry* entry);
  void AddRawValue(DbColumnValue* raw);

  bool GetBool(unsigned long id);
  char GetChar(unsigned long id);
  signed char GetInt8(unsigned long id);
  short GetInt16(unsigned long id);
  int GetInt32(unsigned long id);
  int64_t GetInt64(unsigned long id);
  unsigned char GetUInt8(unsigned long id);
  unsigned short GetUInt16(unsigned long id);
  unsigned int GetUInt32(unsigned long id);
  uint64_t GetUInt64(unsigned long id);
  float GetFloat(unsigned long id);
  unsigned short GetDate(unsigned long id);
  unsigned int GetTime(unsigned long id);
  unsigned int GetDateTime(unsigned long id);
  std::string GetVarChar(unsigned long id);
  SmartPtr<CBlob> GetBlob(unsigned long id);
  unsigned int GetVectoredDateTimeCount(unsigned long id);
  unsigned int GetVectoredDateTime(unsigned long id, unsigned int index);
  // The entry's vector; null when there is no entry (never a default).
  SmartPtr<CVectorDatum> GetVector(unsigned long id);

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
  void addValue(unsigned long id, IDatum* value);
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
