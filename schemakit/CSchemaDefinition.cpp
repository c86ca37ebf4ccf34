/*
 * Implements table schemas and their factory. Columns are appended unordered, which clears the
 * sorted flag. sort() orders the array with the schema as comparator before each indexed read and
 * before streaming. Default lookups use FindItem, a linear scan, and are cut short when no column
 * was added with a default. Records are made with the schema as their factory, and the datum
 * creator comes from the schema factory that made the schema.
 */
#include "schemakit/CSchemaDefinition.h"

#include <algorithm>
#include <cstring>

#include "objmodel/CRefMaker.h"
#include "objsync/SyncDatums.h"
#include "schemakit/CColumnDefinition.h"
#include "schemakit/CSchemaRecord.h"

CSchemaDefinition::CSchemaDefinition(CSchemaDefinitionFactory* factory)
    : CBaseComponent(factory), columns(new CManufacturableArray) {}

CSchemaDefinition::CSchemaDefinition(CSchemaDefinitionFactory* factory, const DbTableInfo& info)
    : CBaseComponent(factory), tableValue(info.value), columns(new CManufacturableArray) {
  // All 32 bytes are copied, including any bytes after the NUL.
  std::memcpy(name, info.name, sizeof name);
}

void CSchemaDefinition::AddColumn(CColumnDefinition* column) {
  if (!column) return;
  columns->AppendItem(column);
  sorted = false;
  // The count is taken only at append time. If the only column is added without a default and a
  // default is set on it later, the count stays 0 and GetDefaultValue still gives null.
  if (column->GetDefaultValue().Exists()) ++defaultValueCount;
}

void CSchemaDefinition::sort() {
  // After a batch of appends, only the first read pays for sorting.
  if (sorted) return;
  columns->Sort(this);
  sorted = true;
}

SmartPtr<CColumnDefinition> CSchemaDefinition::GetItem(unsigned int index) {
  sort();
  // Sorting does not change the size, so checking the index after sorting is the same as checking
  // it before.
  if (index >= columns->GetSize()) return {};
  SmartPtr<IManufacturable> item = columns->GetItem(index);
  return SmartPtr<CColumnDefinition>(dynamic_cast<CColumnDefinition*>(item.get()));
}

SmartPtr<CColumnDefinition> CSchemaDefinition::FindItem(ULONG columnID) {
  const unsigned int n = GetSize();
  for (unsigned int i = 0; i < n; ++i) {
    // Each GetItem calls sort, but only the first call does any work. The scan is linear in the
    // number of columns.
    SmartPtr<CColumnDefinition> column = GetItem(i);
    if (column.Exists() && column->GetColumnID() == columnID) return column;
  }
  return {};
}

SmartPtr<CColumnDefinitionIterator> CSchemaDefinition::GetColumnDefinitions() {
  return SmartPtr<CColumnDefinitionIterator>(new CColumnDefinitionIterator(this));
}

ULONG CSchemaDefinition::GetName(char* buffer, ULONG count) const {
  // No NUL is added. A count of 40 copies 32 bytes and returns 32, and a count of 0 copies
  // nothing.
  const ULONG n = std::min<ULONG>(count, sizeof name);
  if (n) std::memcpy(buffer, name, n);
  return n;
}

std::string CSchemaDefinition::GetName() const {
  // strnlen stops at 32, so a name that fills all 32 bytes without a NUL is still read correctly.
  return std::string(name, strnlen(name, sizeof name));
}

SmartPtr<IDatum> CSchemaDefinition::GetDefaultValue(ULONG columnID) {
  if (defaultValueCount == 0) return {};
  SmartPtr<CColumnDefinition> column = FindItem(columnID);
  return column.Exists() ? column->GetDefaultValue() : SmartPtr<IDatum>();
}

unsigned int CSchemaDefinition::GetVectoredDateTimeCount(ULONG id) {
  SmartPtr<CVectorDatum> vector = IDatumToVector(GetDefaultValue(id).get());
  return vector.Exists() ? vector->GetSize() : 0;
}

unsigned int CSchemaDefinition::GetVectoredDateTime(ULONG id, unsigned int index) {
  SmartPtr<CVectorDatum> vector = IDatumToVector(GetDefaultValue(id).get());
  // Same rule as the column entry: a non-vector default or an out-of-range index gives 0.
  if (vector.IsNull() || index >= vector->GetSize()) return 0;
  return IDatumToDateTime(vector->GetItem(index).get());
}

SmartPtr<CSchemaRecord> CSchemaDefinition::CreateRecord() {
  return SmartPtr<CSchemaRecord>(new CSchemaRecord(this));
}

SmartPtr<IRecipe> CSchemaDefinition::CreateRecipe() {
  // The schema is the factory of its records, so the stream's blank recipe is a record of this
  // schema.
  return SmartPtr<IRecipe>(new CSchemaRecord(this));
}

int CSchemaDefinition::Comparison(IManufacturable* a, IManufacturable* b) {
  auto* first = dynamic_cast<CColumnDefinition*>(a);
  // A first argument that is not a column counts as equal. A second that is not a column reaches
  // CompareColumnDefinition as null, which gives 1.
  if (!first) return 0;
  return first->CompareColumnDefinition(dynamic_cast<CColumnDefinition*>(b));
}

SmartPtr<IDatumCreatorBase> CSchemaDefinition::GetIDatumCreator() {
  SmartPtr<IFactory> factory = GetFactory();
  auto* schemas = dynamic_cast<CSchemaDefinitionFactory*>(factory.get());
  // Only a schema made by a CSchemaDefinitionFactory has a creator; any other factory gives null.
  return schemas ? schemas->GetIDatumCreator() : SmartPtr<IDatumCreatorBase>();
}

void CSchemaDefinition::Composition(ICompose* c) {
  // Sorting first means the stream always holds the columns in ascending ID order. The default
  // count is written as stored.
  sort();
  AddCharArray(c, name, sizeof name, "Name");
  AddTraversable(c, columns.get(), "Columns");
  AddUINT32(c, defaultValueCount, "DefaultValueCount");
}

// --- CSchemaDefinitionFactory

CSchemaDefinitionFactory::CSchemaDefinitionFactory(IFactory* own, IDatumCreator* creator)
    : CBaseComponent(own), CDatumCreatorHolder(creator) {}

SmartPtr<CSchemaDefinition> CSchemaDefinitionFactory::CreateSchemaDefinition(const DbTableInfo& info) {
  return SmartPtr<CSchemaDefinition>(new CSchemaDefinition(this, info));
}

SmartPtr<IRecipe> CSchemaDefinitionFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new CSchemaDefinition(this));
}

void CSchemaDefinitionFactory::Composition(ICompose* c) {
  using Maker = TRefMaker<SmartPtr<IDatumCreator>, IDatumCreator>;
  // The maker is bound to the held creator field itself, so reading a stream replaces the creator
  // in place.
  SmartPtr<Maker> maker(new Maker(this, &HeldCreator()));
  AddManufacturable(c, maker.get(), "DatumCreator");
}
