// A table schema: a name of up to 32 characters and its columns, kept in ascending column-ID
// order (ordered lazily, when a reader needs the order). It answers every column's default and
// makes the records of its table.
#pragma once

#include <cstdint>
#include <string>

#include "objmodel/CBaseRecipe.h"
#include "objmodel/CManufacturableArray.h"
#include "objmodel/IManufacturableSink.h"
#include "schemakit/CColumnDefinition.h"
#include "schemakit/CDatumCreatorHolder.h"
#include "platform/base/WinTypes.h"

class CColumnDefinition;
class CColumnDefinitionIterator;
class CSchemaRecord;
class CSchemaDefinitionFactory;

#pragma pack(push, 1)
// The table description the agent engine passes in.
struct DbTableInfo {
  uint32_t value;  // kept, neither read nor stored in the stream
  char name[32];   // NUL-terminated when shorter
};
#pragma pack(pop)

class CSchemaDefinition : public CBaseComponent,
                          public IFactory,
                          public IManufacturableCompare,
                          public CIDatumCreatorHolder {
 public:
  // Appends the column (not null). A column that has a default now is counted as one with a default.
  void AddColumn(CColumnDefinition* column);
  unsigned int GetSize() const { return columns->GetSize(); }
  // In column-ID order; null at or past GetSize.
  SmartPtr<CColumnDefinition> GetItem(unsigned int index);
  SmartPtr<CColumnDefinition> FindItem(ULONG columnID);
  SmartPtr<CColumnDefinitionIterator> GetColumnDefinitions();
  ULONG GetName(char* buffer, ULONG count) const;
  std::string GetName() const;
  bool HasDefaults() const { return defaultValueCount > 0; }
  unsigned int GetDefaultValueCount() const { return defaultValueCount; }

  // Null when no column was added with a default, or the column has none.
  SmartPtr<IDatum> GetDefaultValue(ULONG columnID);
  bool GetBool(ULONG id) { return IDatumToBool(GetDefaultValue(id).get()); }
  char GetChar(ULONG id) { return IDatumToChar(GetDefaultValue(id).get()); }
  signed char GetInt8(ULONG id) { return IDatumToInt8(GetDefaultValue(id).get()); }
  short GetInt16(ULONG id) { return IDatumToInt16(GetDefaultValue(id).get()); }
  int GetInt32(ULONG id) { return IDatumToInt32(GetDefaultValue(id).get()); }
  int64_t GetInt64(ULONG id) { return IDatumToInt64(GetDefaultValue(id).get()); }
  unsigned char GetUInt8(ULONG id) { return IDatumToUInt8(GetDefaultValue(id).get()); }
  unsigned short GetUInt16(ULONG id) { return IDatumToUInt16(GetDefaultValue(id).get()); }
  unsigned int GetUInt32(ULONG id) { return IDatumToUInt32(GetDefaultValue(id).get()); }
  uint64_t GetUInt64(ULONG id) { return IDatumToUInt64(GetDefaultValue(id).get()); }
  float GetFloat(ULONG id) { return IDatumToFloat(GetDefaultValue(id).get()); }
  unsigned short GetDate(ULONG id) { return IDatumToDate(GetDefaultValue(id).get()); }
  unsigned int GetTime(ULONG id) { return IDatumToTime(GetDefaultValue(id).get()); }
  unsigned int GetDateTime(ULONG id) { return IDatumToDateTime(GetDefaultValue(id).get()); }
  std::string GetVarChar(ULONG id) { return IDatumToString(GetDefaultValue(id).get()); }
  SmartPtr<CBlob> GetBlob(ULONG id) { return IDatumToBlob(GetDefaultValue(id).get()); }
  unsigned int GetVectoredDateTimeCount(ULONG id);
  unsigned int GetVectoredDateTime(ULONG id, unsigned int index);

  SmartPtr<CSchemaRecord> CreateRecord();
  SmartPtr<IRecipe> CreateRecipe() override;
  int Comparison(IManufacturable* a, IManufacturable* b) override;
  SmartPtr<IDatumCreatorBase> GetIDatumCreator() override;
  void Composition(ICompose* c) override;
  void* FastCast() override { return this; }

 private:
  explicit CSchemaDefinition(CSchemaDefinitionFactory* factory);
  CSchemaDefinition(CSchemaDefinitionFactory* factory, const DbTableInfo& info);
  void sort();

  friend class CSchemaDefinitionFactory;

  [[maybe_unused]] unsigned int tableValue = 0;
  char name[32] = {};
  SmartPtr<CManufacturableArray> columns;
  bool sorted = true;
  unsigned int defaultValueCount = 0;
};

class CSchemaDefinitionFactory : public CBaseComponent, public IFactory, public CDatumCreatorHolder {
 public:
  SmartPtr<CSchemaDefinition> CreateSchemaDefinition(const DbTableInfo& info);
  SmartPtr<IRecipe> CreateRecipe() override;
  void Composition(ICompose* c) override;

 private:
  CSchemaDefinitionFactory(IFactory* own, IDatumCreator* creator);
  void SetDatumCreator(IDatumCreator* creator) { SetHeldCreator(creator); }

  friend class CConduitEngine;
};

class CColumnDefinitionIterator : public virtual CRefCount {
 public:
  explicit CColumnDefinitionIterator(CSchemaDefinition* schema) : schema(schema) {}
  bool HasMoreElements() { return index < schema->GetSize(); }
  SmartPtr<CColumnDefinition> GetNextElement() { return schema->GetItem(index++); }

 private:
  SmartPtr<CSchemaDefinition> schema;
  unsigned int index = 0;
};
