// A column of a table schema: ID, name and display name, type code, maximum size, attributes,
// error code, optional default value, mandatory flag, optional conditional column and keep-order
// flag. A column definition makes the entries (cells) of its column. Columns are made by a
// CColumnDefinitionFactory, which holds the datum creator of every conversion of its columns.
#pragma once

#include <cstdint>
#include <string>

#include "objmodel/CBaseRecipe.h"
#include "objmodel/IRepresentable.h"
#include "schemakit/CDatumCreatorHolder.h"
#include "platform/base/WinTypes.h"

class CColumnEntry;
class CColumnDefinitionFactory;

// Type codes of columns.
enum EColumnType : unsigned char {
  kColumnUInt8 = 1,
  kColumnUInt16 = 2,
  kColumnUInt32 = 3,
  kColumnUInt64 = 4,
  kColumnInt8 = 5,
  kColumnInt16 = 6,
  kColumnInt32 = 7,
  kColumnInt64 = 8,
  kColumnFloat = 9,
  kColumnNone = 10,
  kColumnBool = 11,
  kColumnDateTime = 12,
  kColumnDate = 13,
  kColumnTime = 14,
  kColumnChar = 15,
  kColumnVarChar = 16,
  kColumnBlob = 17,
  kColumnBlob2 = 128,
  kColumnDateTimeVector = 140,
  kColumnTextVector = 192,
};

#pragma pack(push, 1)
// The column description the agent engine passes in; its fields lie without gaps.
struct DbColumnDefn {
  uint32_t columnID;
  uint32_t maxSize;
  uint8_t type;
  uint8_t attributes;
  char name[32];  // NUL-terminated when shorter
  uint32_t errorCode;
};
#pragma pack(pop)

static_assert(sizeof(DbColumnDefn) == 46, "DbColumnDefn has no gaps");

class CColumnDefinition : public CBaseComponent,
                          public IFactory,
                          public CIDatumCreatorHolder,
                          public IDescribable {
 public:
  unsigned int GetColumnID() const { return columnID; }
  unsigned char GetColumnType() const { return type; }
  unsigned char GetColumnAttributes() const { return attributes; }
  void SetColumnAttributes(unsigned char value) { attributes = value; }
  bool GetKeepOrder() const { return keepOrder; }
  void SetKeepOrder(bool value) { keepOrder = value; }
  bool IsMandatory() const { return mandatory; }
  void SetMandatory(bool value) { mandatory = value; }
  bool IsConditional() const { return conditionalID != 0; }
  unsigned int GetConditionalColumnID() const { return conditionalID; }
  void SetConditional(ULONG id) { conditionalID = static_cast<unsigned int>(id); }

  // Copy the first min(count, 32) bytes of the name (no NUL added) and return that number.
  unsigned int GetName(char* buffer, ULONG count) const;
  // The same for the view name; bytes past the end of a shorter view name are NULs.
  unsigned int GetViewName(char* buffer, ULONG count) const;
  // Null sets the view name back to the name.
  void SetViewName(const char* viewName);
  std::string Description() override { return viewName; }
  // 1 when other is null, else by unsigned column ID.
  int CompareColumnDefinition(CColumnDefinition* other) const;

  void SetDefaultValue(IDatum* value) { defaultValue = value; }
  SmartPtr<IDatum> GetDefaultValue() const { return defaultValue; }
  void SetDefaultBool(bool value);
  void SetDefaultChar(char value);
  void SetDefaultDate(unsigned short value);
  void SetDefaultDateTime(ULONG value);
  void SetDefaultTime(ULONG value);
  void SetDefaultFloat(float value);
  void SetDefaultInt8(signed char value);
  void SetDefaultInt16(short value);
  void SetDefaultInt32(int value);
  void SetDefaultInt64(int64_t value);
  void SetDefaultUInt8(unsigned char value);
  void SetDefaultUInt16(unsigned short value);
  void SetDefaultUInt32(unsigned int value);
  void SetDefaultUInt64(uint64_t value);
  void SetDefaultBlob(const unsigned char* bytes, ULONG length);
  // The entry's value becomes the default; a null entry changes nothing.
  void SetDefaultEntryValue(CColumnEntry* entry);

  SmartPtr<CColumnEntry> CreateColumnEntry(IDatum* value);
  SmartPtr<CColumnEntry> GetDefaultColumnEntry();

  // A new empty entry of this column, for the object stream to fill.
  SmartPtr<IRecipe> CreateRecipe() override;
  // The creator of the CColumnDefinitionFactory that made the column; null for another factory.
  SmartPtr<IDatumCreatorBase> GetIDatumCreator() override;
  void Composition(ICompose* c) override;
  void* FastCast() override { return this; }

  // Read only inside the schema model.
  unsigned int MaxSize() const { return maxSize; }

 private:
  explicit CColumnDefinition(CColumnDefinitionFactory* factory);
  CColumnDefinition(CColumnDefinitionFactory* factory, const DbColumnDefn& description, bool keepOrder);

  friend class CColumnDefinitionFactory;

  unsigned int columnID = 0;
  unsigned int maxSize = 0;
  unsigned char type = 0;
  unsigned char attributes = 0;
  char name[32] = {};
  unsigned int errorCode = 0;
  bool keepOrder = false;
  std::string viewName;
  SmartPtr<IDatum> defaultValue;
  bool mandatory = false;
  unsigned int conditionalID = 0;
};

class CColumnDefinitionFactory : public CBaseComponent, public IFactory, public CDatumCreatorHolder {
 public:
  SmartPtr<CColumnDefinition> CreateColumnDefinition(const DbColumnDefn& description, bool keepOrder);
  // A new blank column definition of this factory, for the object stream to fill.
  SmartPtr<IRecipe> CreateRecipe() override;
  void Composition(ICompose* c) override;

 private:
  CColumnDefinitionFactory(IFactory* own, IDatumCreator* creator);
  void SetDatumCreator(IDatumCreator* creator) { SetHeldCreator(creator); }

  friend class CConduitEngine;
};
