/*
 * Implements column entries. Each entry keeps its value and a copy of its column's ID, taken when
 * it is built. It reaches its column definition through its factory link to learn the type, the
 * keep-order flag and the datum creator. Comparisons order entries by that stored ID and then by
 * value through CompareEntryValues. Text forms pick a format by the column type, and Composition
 * exposes only the value to the object stream.
 */
#include "schemakit/CColumnEntry.h"

#include "objmodel/CRefMaker.h"
#include "objmodel/HexText.h"
#include "objsync/SyncDatums.h"
#include "schemakit/CColumnDefinition.h"

CColumnEntry::CColumnEntry(CColumnDefinition* column)
    : CBaseComponent(column), columnID(column ? column->GetColumnID() : 0) {}

CColumnEntry::CColumnEntry(CColumnDefinition* column, IDatum* value)
    : CBaseComponent(column), value(value), columnID(column ? column->GetColumnID() : 0) {}

SmartPtr<CColumnDefinition> CColumnEntry::GetColumnDefinition() {
  SmartPtr<IFactory> factory = GetFactory();
  // Null when the entry has no factory or its factory is not a column definition.
  return SmartPtr<CColumnDefinition>(dynamic_cast<CColumnDefinition*>(factory.get()));
}

unsigned char CColumnEntry::GetColumnType() {
  SmartPtr<CColumnDefinition> column = GetColumnDefinition();
  // With no column the type is 0, which matches no EColumnType code, so ValueDescription falls
  // through to "?".
  return column.Exists() ? column->GetColumnType() : 0;
}

bool CColumnEntry::GetKeepOrder() {
  SmartPtr<CColumnDefinition> column = GetColumnDefinition();
  return column.Exists() && column->GetKeepOrder();
}

SmartPtr<IDatumCreatorBase> CColumnEntry::GetIDatumCreator() {
  SmartPtr<CColumnDefinition> column = GetColumnDefinition();
  return column.Exists() ? column->GetIDatumCreator() : SmartPtr<IDatumCreatorBase>();
}

SmartPtr<CVectorDatum> CColumnEntry::GetVector() {
  return IDatumToVector(value.get());
}

unsigned int CColumnEntry::GetVectoredDateTimeCount() {
  SmartPtr<CVectorDatum> vector = GetVector();
  return vector.Exists() ? vector->GetSize() : 0;
}

unsigned int CColumnEntry::GetVectoredDateTime(unsigned int index) {
  SmartPtr<CVectorDatum> vector = GetVector();
  // A value that is not a vector, or an index at or past the size, gives 0, matching a count of 0.
  if (vector.IsNull() || index >= vector->GetSize()) return 0;
  return IDatumToDateTime(vector->GetItem(index).get());
}

int CompareEntryValues(IDatum* a, IDatum* b) {
  // Of one null and one non-null value, the non-null side is greater: (x, null) gives 1 and (null,
  // x) gives -1.
  if (!a || !b) return a ? 1 : (b ? -1 : 0);
  return a->CompareDatum(b);
}

int CColumnEntry::CompareColumnEntry(CColumnEntry* other) {
  if (!other) return -1;
  // IDs compare as unsigned before values are looked at, so an entry of column 3 sorts before one
  // of column 7 whatever their values.
  if (columnID != other->columnID) return columnID < other->columnID ? -1 : 1;
  return CompareEntryValues(value.get(), other->value.get());
}

int CColumnEntry::CompareDatumSameClass(IDatum* other) {
  auto* entry = dynamic_cast<CColumnEntry*>(other);
  // Unlike CompareColumnEntry, this compares values only and ignores the two column IDs.
  if (!entry) return 1;
  return CompareEntryValues(value.get(), entry->value.get());
}

std::string CColumnEntry::ValueDescription() {
  using skarn::HexValue;
  // Signed types are cast to the unsigned type of the same width, so an Int8 of -1 is passed as
  // 255 with width 1. Float, UInt64, None, both blob codes and DateTimeVector fall to "?".
  switch (GetColumnType()) {
    case kColumnUInt8:
      return HexValue(GetUInt8(), 1);
    case kColumnChar:
      return HexValue(static_cast<unsigned char>(GetChar()), 1);
    case kColumnUInt16:
      return HexValue(GetUInt16(), 2);
    case kColumnUInt32:
      return HexValue(GetUInt32(), 4);
    case kColumnInt8:
      return HexValue(static_cast<unsigned char>(GetInt8()), 1);
    case kColumnInt16:
      return HexValue(static_cast<unsigned short>(GetInt16()), 2);
    case kColumnInt32:
      return HexValue(static_cast<unsigned int>(GetInt32()), 4);
    case kColumnInt64:
      return HexValue(static_cast<uint64_t>(GetInt64()), 8);
    case kColumnBool:
      return GetBool() ? "true" : "false";
    case kColumnDateTime:
      return std::to_string(GetDateTime());
    case kColumnDate:
      return std::to_string(GetDate());
    case kColumnTime:
      return std::to_string(GetTime());
    case kColumnVarChar:
      return GetVarChar();
    case kColumnTextVector: {
      std::string text = "[";
      SmartPtr<CVectorDatum> vector = GetVector();
      bool first = true;
      // Null items are skipped and add no comma. A null vector gives "[]".
      for (unsigned int i = 0; vector.Exists() && i < vector->GetSize(); ++i) {
        SmartPtr<IDatum> item = vector->GetItem(i);
        if (item.IsNull()) continue;
        if (!first) text += ",";
        text += IDatumToString(item.get());
        first = false;
      }
      return text + "]";
    }
    default:
      return "?";
  }
}

std::string CColumnEntry::Description() {
  SmartPtr<CColumnDefinition> column = GetColumnDefinition();
  // With no column the text starts with " = ".
  return (column.Exists() ? column->Description() : std::string()) + " = " + ValueDescription();
}

void CColumnEntry::Composition(ICompose* c) {
  // The maker is bound to the address of the value field, so the stream fills the entry's own
  // value.
  SmartPtr<TRefMaker<SmartPtr<IDatum>, IDatum>> maker(new TRefMaker<SmartPtr<IDatum>, IDatum>(this, &value));
  AddManufacturable(c, maker.get(), "value");
}
