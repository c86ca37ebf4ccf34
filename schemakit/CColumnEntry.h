// One cell of a schema record: a value of one column. The entry's factory is its column
// definition; an entry is itself a datum, ordered by column ID and then by value.
#pragma once

#include <cstdint>
#include <string>

#include "objmodel/CBaseRecipe.h"
#include "objmodel/IRepresentable.h"
#include "schemakit/CDatumCreatorHolder.h"
#include "platform/base/WinTypes.h"

class CColumnDefinition;

class CColumnEntry : public IDatum, public CBaseComponent, public CIDatumCreatorHolder, public IDescribable {
 public:
  ULONG GetColumnID() const { return columnID; }
  SmartPtr<CColumnDefinition> GetColumnDefinition();
  SmartPtr<IDatum> GetValue() const { return value; }
  unsigned char GetColumnType();
  bool GetKeepOrder();

  bool GetBool() { return IDatumToBool(value.get()); }
  char GetChar() { return IDatumToChar(value.get()); }
  signed char GetInt8() { return IDatumToInt8(value.get()); }
  short GetInt16() { return IDatumToInt16(value.get()); }
  int GetInt32() { return IDatumToInt32(value.get()); }
  int64_t GetInt64() { return IDatumToInt64(value.get()); }
  unsigned char GetUInt8() { return IDatumToUInt8(value.get()); }
  unsigned short GetUInt16() { return IDatumToUInt16(value.get()); }
  unsigned int GetUInt32() { return IDatumToUInt32(value.get()); }
  uint64_t GetUInt64() { return IDatumToUInt64(value.get()); }
  float GetFloat() { return IDatumToFloat(value.get()); }
  unsigned short GetDate() { return IDatumToDate(value.get()); }
  unsigned int GetTime() { return IDatumToTime(value.get()); }
  unsigned int GetDateTime() { return IDatumToDateTime(value.get()); }
  std::string GetVarChar() { return IDatumToString(value.get()); }
  SmartPtr<CBlob> GetBlob() { return IDatumToBlob(value.get()); }

  // The value when it is a vector, else a new empty vector of no entry (null only when the
  // column has no datum creator).
  SmartPtr<CVectorDatum> GetVector();
  unsigned int GetVectoredDateTimeCount();
  unsigned int GetVectoredDateTime(unsigned int index);

  // -1 when other is null; then by unsigned column ID; then by value.
  int CompareColumnEntry(CColumnEntry* other);

  // The value as text, by the column type.
  std::string ValueDescription();
  // The column's view name, " = ", the value as text.
  std::string Description() override;

  unsigned int GetSubClassIdentity() override { return columnID; }
  unsigned int GetSubSubClassIdentity() override { return 0; }
  EDatumClassIdentity DatumClassIdentity() override { return ColumnEntry; }
  int CompareDatumSameClass(IDatum* other) override;

  void Composition(ICompose* c) override;
  SmartPtr<IDatumCreatorBase> GetIDatumCreator() override;
  void* FastCast() override { return this; }

 private:
  explicit CColumnEntry(CColumnDefinition* column);
  CColumnEntry(CColumnDefinition* column, IDatum* value);

  friend class CColumnDefinition;

  SmartPtr<IDatum> value;
  unsigned int columnID;
};

// Orders two values of entries. A null value comes before every value; two null values are equal.
int CompareEntryValues(IDatum* a, IDatum* b);
