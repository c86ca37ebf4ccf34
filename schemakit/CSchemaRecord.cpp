/*
 * Keeps one table row as column entries in a sortable array. Adders turn typed, text, blob, vector
 * and raw engine values into datums; the typed, text and generic adders drop a value equal to the
 * schema's column default. Every adder ends in addValue, which asks the schema for the column
 * definition and lets it build the entry, or in addColumn, which appends and marks the array
 * unsorted. Readers sort lazily on their first indexed access, look an entry up by column ID and
 * fall back to the schema's default when there is none. Copying, comparison, description and
 * composition all walk the entries in column-ID order.
 */
#include "schemakit/CSchemaRecord.h"

#include <cstring>

#include "objsync/SyncDatums.h"
#include "schemakit/CColumnDefinition.h"
#include "schemakit/CColumnEntry.h"
#include "schemakit/CSchemaDefinition.h"

namespace {

// A record shows its other values only while its whole text stays below this length.
constexpr size_t kDescriptionLimit = 128;

// Copies sizeof(T) bytes with memcpy, so the raw buffer needs no alignment for T. Bytes are read
// in the host's byte order.
template <class T>
T ReadRaw(const unsigned char* data) {
  T value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

}  // namespace

// The table name and the defaults flag are taken once here. With a null schema the name is empty,
// no column is ever found, and every public adder drops its value.
CSchemaRecord::CSchemaRecord(CSchemaDefinition* schema)
    : CBaseComponent(schema),
      entries(new CManufacturableArray),
      tableName(schema ? schema->GetName() : std::string()),
      schema(schema),
      schemaHasDefaults(schema && schema->HasDefaults()) {}

// Sorting waits until an indexed read. entries->Sort orders by this record's Comparison, which is
// by column ID, and each addColumn clears the flag again.
void CSchemaRecord::sort() {
  if (sorted) return;
  entries->Sort(this);
  sorted = true;
}

// Sorts first, so index i is the i-th entry in column-ID order. An item that is not a CColumnEntry
// comes back as a null pointer.
SmartPtr<CColumnEntry> CSchemaRecord::GetItem(unsigned int index) {
  sort();
  if (index >= entries->GetSize()) return {};
  SmartPtr<IManufacturable> item = entries->GetItem(index);
  return SmartPtr<CColumnEntry>(dynamic_cast<CColumnEntry*>(item.get()));
}

// Linear scan in sorted order that returns the first match. A missing ID gives null, so the
// getters can fall back to the schema defaults.
SmartPtr<CColumnEntry> CSchemaRecord::FindItem(ULONG columnID) {
  const unsigned int n = GetSize();
  for (unsigned int i = 0; i < n; ++i) {
    SmartPtr<CColumnEntry> entry = GetItem(i);
    if (entry.Exists() && entry->GetColumnID() == columnID) return entry;
  }
  return {};
}

SmartPtr<CColumnEntryIterator> CSchemaRecord::GetColumns() {
  return SmartPtr<CColumnEntryIterator>(new CColumnEntryIterator(this));
}

// Null entries are ignored. Appending unsorts the array, so the next GetItem sorts it again.
void CSchemaRecord::addColumn(CColumnEntry* entry) {
  if (!entry) return;
  sorted = false;
  entries->AppendItem(entry);
}

// An ID the schema does not define, or having no schema at all, drops the value silently.
// Otherwise the column builds the entry from the datum.
void CSchemaRecord::addValue(ULONG id, IDatum* value) {
  SmartPtr<CColumnDefinition> column = schema.Exists() ? schema->FindItem(id) : nullptr;
  if (column.IsNull()) return;
  SmartPtr<CColumnEntry> entry = column->CreateColumnEntry(value);
  addColumn(entry.get());
}

// Typed adders: nothing is stored for a value equal to the schema's default of the column.
#define SKARN_TYPED_ADDER(Name, Type, Getter, Convert)          \
  void CSchemaRecord::Name(ULONG id, Type value) {              \
    if (schema.IsNull() || value == schema->Getter(id)) return; \
    addValue(id, Convert(value).get());                         \
  }

SKARN_TYPED_ADDER(AddBool, bool, GetBool, BoolToIDatum)
SKARN_TYPED_ADDER(AddChar, char, GetChar, CharToIDatum)
SKARN_TYPED_ADDER(AddInt8, signed char, GetInt8, Int8ToIDatum)
SKARN_TYPED_ADDER(AddInt16, short, GetInt16, Int16ToIDatum)
SKARN_TYPED_ADDER(AddInt32, int, GetInt32, Int32ToIDatum)
SKARN_TYPED_ADDER(AddInt64, int64_t, GetInt64, Int64ToIDatum)
SKARN_TYPED_ADDER(AddUInt8, unsigned char, GetUInt8, UInt8ToIDatum)
SKARN_TYPED_ADDER(AddUInt16, unsigned short, GetUInt16, UInt16ToIDatum)
SKARN_TYPED_ADDER(AddUInt32, unsigned int, GetUInt32, UInt32ToIDatum)
SKARN_TYPED_ADDER(AddUInt64, uint64_t, GetUInt64, UInt64ToIDatum)
SKARN_TYPED_ADDER(AddFloat, float, GetFloat, FloatToIDatum)
SKARN_TYPED_ADDER(AddDate, unsigned short, GetDate, DateToIDatum)
SKARN_TYPED_ADDER(AddTime, unsigned int, GetTime, TimeToIDatum)
SKARN_TYPED_ADDER(AddDateTime, unsigned int, GetDateTime, DateTimeToIDatum)

#undef SKARN_TYPED_ADDER

void CSchemaRecord::AddVarChar(ULONG id, const std::string& text, ULONG maxLength) {
  // Without schema defaults an empty text is dropped before any comparison. With defaults it is
  // dropped only if the column's default text is also empty.
  if (!schemaHasDefaults && text.empty()) return;
  if (schema.IsNull() || text == schema->GetVarChar(id)) return;
  // A longer text is cut to maxLength characters: "abcdef" with maxLength 3 is stored as "abc".
  // The default test above uses the uncut text.
  const std::string stored = text.size() <= maxLength ? text : text.substr(0, maxLength);
  addValue(id, StringToIDatum(stored).get());
}

// Blobs skip the default test. A null or zero-length blob stores nothing.
void CSchemaRecord::AddBlob(ULONG id, CBlob* blob) {
  if (!blob || blob->GetBlobLength() == 0) return;
  addValue(id, BlobToIDatum(blob).get());
}

void CSchemaRecord::AddVector(ULONG id, CVectorDatum* vector) {
  if (!vector) return;
  addValue(id, VectorToIDatum(vector).get());
}

// Creates an empty vector with the column's keep-order setting, stores it, and returns it so that
// AddVectoredItem can append to it after it is stored. An unknown column returns null.
SmartPtr<CVectorDatum> CSchemaRecord::AddVector(ULONG id) {
  SmartPtr<CColumnDefinition> column = schema.Exists() ? schema->FindItem(id) : nullptr;
  if (column.IsNull()) return {};
  SmartPtr<CVectorDatum> vector = CreateVector(column->GetKeepOrder());
  if (vector.IsNull()) return {};
  addValue(id, vector.get());
  return vector;
}

// Reuses the column's existing vector, or creates one on first use, so repeated calls append to a
// single entry per column.
void CSchemaRecord::AddVectoredItem(ULONG id, SmartPtr<IDatum> item) {
  SmartPtr<CVectorDatum> vector = GetVector(id);
  if (vector.IsNull()) vector = AddVector(id);
  if (vector.Exists()) vector->AppendItem(item.get());
}

void CSchemaRecord::AddVectoredDateTime(ULONG id, unsigned int value) {
  AddVectoredItem(id, DateTimeToIDatum(value));
}

void CSchemaRecord::AddVectoredVarChar(ULONG id, const std::string& text) {
  AddVectoredItem(id, StringToIDatum(text));
}

// Generic path: a value that CompareDatum finds equal to the schema default is dropped. A null
// value, or a column without a default, goes on to addValue unchecked.
void CSchemaRecord::AddValue(ULONG id, IDatum* value) {
  SmartPtr<IDatum> fallback = schema.Exists() ? schema->GetDefaultValue(id) : nullptr;
  if (fallback.Exists() && value && fallback->CompareDatum(value) == 0) return;
  addValue(id, value);
}

// Only the entry's column ID and value are used. What gets stored is a new entry built by the
// schema's column, not the given object.
void CSchemaRecord::AddColumnEntry(CColumnEntry* entry) {
  if (entry) AddValue(entry->GetColumnID(), entry->GetValue().get());
}

// Fixed-width values need their whole width within the given size; a shorter value is dropped.
void CSchemaRecord::AddRawValue(DbColumnValue* raw) {
  // Null, empty or schema-less input and unknown columns are dropped before the switch.
  if (!raw || !raw->data || raw->size == 0 || schema.IsNull()) return;
  SmartPtr<CColumnDefinition> column = schema->FindItem(raw->columnID);
  if (column.IsNull()) return;
  const ULONG id = raw->columnID;
  const unsigned char* data = raw->data;
  const uint32_t size = raw->size;
  // A kColumnUInt32 value with size 2 fails fits(4) and stores nothing. Bytes past the width are
  // ignored.
  auto fits = [size](size_t width) { return size >= width; };
  switch (column->GetColumnType()) {
    case kColumnUInt8:
      if (fits(1)) AddUInt8(id, data[0]);
      break;
    case kColumnUInt16:
      if (fits(2)) AddUInt16(id, ReadRaw<unsigned short>(data));
      break;
    case kColumnUInt32:
      if (fits(4)) AddUInt32(id, ReadRaw<unsigned int>(data));
      break;
    case kColumnUInt64:
      if (fits(8)) AddUInt64(id, ReadRaw<uint64_t>(data));
      break;
    case kColumnInt8:
      if (fits(1)) AddInt8(id, static_cast<signed char>(data[0]));
      break;
    case kColumnInt16:
      if (fits(2)) AddInt16(id, ReadRaw<short>(data));
      break;
    case kColumnInt32:
      if (fits(4)) AddInt32(id, ReadRaw<int>(data));
      break;
    case kColumnInt64:
      if (fits(8)) AddInt64(id, ReadRaw<int64_t>(data));
      break;
    case kColumnFloat:
      if (fits(4)) AddFloat(id, ReadRaw<float>(data));
      break;
    case kColumnBool:
      if (fits(1)) AddBool(id, data[0] != 0);
      break;
    case kColumnDateTime:
      if (fits(4)) AddDateTime(id, ReadRaw<unsigned int>(data));
      break;
    case kColumnDate:
      if (fits(2)) AddDate(id, ReadRaw<unsigned short>(data));
      break;
    case kColumnTime:
      if (fits(2)) AddTime(id, ReadRaw<unsigned short>(data));
      break;
    case kColumnChar:
      if (fits(1)) AddChar(id, static_cast<char>(data[0]));
      break;
    // Text stops at the first zero byte, so data "ab\0cd" with size 5 gives length 2. It goes
    // straight to addColumn as a blob, with no default test and no length limit.
    case kColumnVarChar: {
      const void* nul = std::memchr(data, 0, size);
      const uint32_t length =
          nul ? static_cast<uint32_t>(static_cast<const unsigned char*>(nul) - data) : size;
      // A text whose first byte is zero stores nothing.
      if (length == 0) break;
      SmartPtr<CBlob> blob(new CBlob(data, length));
      addColumn(column->CreateColumnEntry(BlobToIDatum(blob.get()).get()).get());
      break;
    }
    case kColumnBlob:
    case kColumnBlob2:
    case kColumnTextVector: {
      // Blob-like columns keep all size bytes, zero bytes included, and also bypass the default
      // test.
      SmartPtr<CBlob> blob(new CBlob(data, size));
      addColumn(column->CreateColumnEntry(BlobToIDatum(blob.get()).get()).get());
      break;
    }
    case kColumnDateTimeVector:
      // Each whole 4-byte group becomes one vector item. Size 10 yields items at offsets 0 and 4,
      // and the last 2 bytes are ignored.
      for (uint32_t offset = 0; offset + 4 <= size; offset += 4)
        AddVectoredDateTime(id, ReadRaw<unsigned int>(data + offset));
      break;
    default:
      break;
  }
}

// --- Reading by column ID: the entry's value, else the schema's default.

#define SKARN_TYPED_GETTER(Type, Name)           \
  Type CSchemaRecord::Name(ULONG id) {           \
    SmartPtr<CColumnEntry> entry = FindItem(id); \
    if (entry.Exists()) return entry->Name();    \
    if (schema.IsNull()) return {};              \
    return schema->Name(id);                     \
  }

// Without a schema these return a value-initialized result: 0, false, an empty string or a null
// blob. The FindItem lookup sorts the entries as a side effect.
SKARN_TYPED_GETTER(bool, GetBool)
SKARN_TYPED_GETTER(char, GetChar)
SKARN_TYPED_GETTER(int, GetInt32)
SKARN_TYPED_GETTER(short, GetInt16)
SKARN_TYPED_GETTER(int64_t, GetInt64)
SKARN_TYPED_GETTER(uint64_t, GetUInt64)
SKARN_TYPED_GETTER(float, GetFloat)
SKARN_TYPED_GETTER(std::string, GetVarChar)
SKARN_TYPED_GETTER(SmartPtr<CBlob>, GetBlob)
SKARN_TYPED_GETTER(unsigned int, GetVectoredDateTimeCount)

#undef SKARN_TYPED_GETTER

#define SKARN_TYPED_GETTER_U(Type, Name)         \
  Type CSchemaRecord::Name(ULONG id) {           \
    SmartPtr<CColumnEntry> entry = FindItem(id); \
    if (entry.Exists()) return entry->Name();    \
    if (schema.IsNull()) return {};              \
    return schema->Name(id);                     \
  }

SKARN_TYPED_GETTER_U(signed char, GetInt8)
SKARN_TYPED_GETTER_U(unsigned char, GetUInt8)
SKARN_TYPED_GETTER_U(unsigned short, GetUInt16)
SKARN_TYPED_GETTER_U(unsigned int, GetUInt32)
SKARN_TYPED_GETTER_U(unsigned short, GetDate)
SKARN_TYPED_GETTER_U(unsigned int, GetTime)
SKARN_TYPED_GETTER_U(unsigned int, GetDateTime)

#undef SKARN_TYPED_GETTER_U

unsigned int CSchemaRecord::GetVectoredDateTime(ULONG id, unsigned int index) {
  // Uses the same fallback as the typed getters, but passes the index on; without an entry or a
  // schema the result is 0.
  SmartPtr<CColumnEntry> entry = FindItem(id);
  if (entry.Exists()) return entry->GetVectoredDateTime(index);
  return schema.Exists() ? schema->GetVectoredDateTime(id, index) : 0;
}

SmartPtr<CVectorDatum> CSchemaRecord::GetVector(ULONG id) {
  SmartPtr<CColumnEntry> entry = FindItem(id);
  return entry.Exists() ? entry->GetVector() : SmartPtr<CVectorDatum>();
}

// --- Other

SmartPtr<CSchemaRecord> CSchemaRecord::MassageStrings(bool terminate) {
  // The copy comes from the schema's CreateRecord, so it shares the schema. Without a schema the
  // result is null.
  SmartPtr<CSchemaRecord> result = schema.Exists() ? schema->CreateRecord() : nullptr;
  if (result.IsNull()) return {};
  const unsigned int n = GetSize();
  for (unsigned int i = 0; i < n; ++i) {
    SmartPtr<CColumnEntry> entry = GetItem(i);
    if (entry.IsNull()) continue;
    if (entry->GetColumnType() != kColumnVarChar) {
      // A non-text entry is appended to the new record as the same entry object.
      result->addColumn(entry.get());
      continue;
    }
    SmartPtr<CColumnDefinition> column = entry->GetColumnDefinition();
    // A column definition that cannot be found counts as maxSize 0.
    const size_t maxSize = column.Exists() ? column->MaxSize() : 0;
    std::string text = entry->GetVarChar();
    size_t length = text.size();
    while (length > 0 && text[length - 1] == '\0') --length;
    bool cut = false;
    // With maxSize 5, "hi" becomes "hi\0" at length 3. "hello" reaches the limit, so it stays at
    // length 5 and its last byte is overwritten, giving "hell\0". Without terminate, the stripped
    // text is only cut later, by AddVarChar.
    if (terminate) {
      if (length >= maxSize) {
        // A column without room keeps nothing (there is no place for the NUL).
        length = maxSize;
        cut = maxSize > 0;
      } else {
        ++length;
      }
    }
    text.resize(length, '\0');
    if (cut) text[length - 1] = '\0';
    // AddVarChar applies maxSize again and drops texts equal to the column default, so the copy
    // can hold fewer entries than this record.
    result->AddVarChar(entry->GetColumnID(), text, maxSize);
  }
  // Leaves the copy ordered before it is returned.
  result->sort();
  return result;
}

// Orders by column ID only, so two entries of one column compare equal. Objects that are not
// entries also compare equal.
int CSchemaRecord::Comparison(IManufacturable* a, IManufacturable* b) {
  auto* first = dynamic_cast<CColumnEntry*>(a);
  auto* second = dynamic_cast<CColumnEntry*>(b);
  if (!first || !second) return 0;
  if (first->GetColumnID() == second->GetColumnID()) return 0;
  return first->GetColumnID() < second->GetColumnID() ? -1 : 1;
}

// Walks in column order. A non-record gives 1, this record having more entries than the other
// gives 1, and otherwise the first differing entry decides.
int CSchemaRecord::CompareDatumSameClass(IDatum* other) {
  auto* record = dynamic_cast<CSchemaRecord*>(other);
  if (!record) return 1;
  const unsigned int n = GetSize();
  for (unsigned int i = 0; i < n; ++i) {
    if (i >= record->GetSize()) return 1;
    SmartPtr<CColumnEntry> mine = GetItem(i), theirs = record->GetItem(i);
    if (mine.IsNull()) return theirs.IsNull() ? 0 : -1;
    if (int result = mine->CompareColumnEntry(theirs.get())) return result;
  }
  return 0;
}

std::string CSchemaRecord::Description() {
  std::string texts, others;
  const unsigned int n = GetSize();
  for (unsigned int i = 0; i < n; ++i) {
    SmartPtr<CColumnEntry> entry = GetItem(i);
    if (entry.IsNull()) continue;
    // Texts are gathered apart from the other values so that they are always shown; each value is
    // preceded by a space.
    std::string& target = entry->GetColumnType() == kColumnVarChar ? texts : others;
    target += " " + entry->ValueDescription();
  }
  std::string result = "schema record: " + texts;
  // Example: a prefix plus texts of 24 characters and other values of 110 gives 134, which is not
  // below 128, so the other values are left out entirely rather than cut.
  if (result.size() + others.size() < kDescriptionLimit) result += others;
  return result;
}

// The record creates datums through its schema's creator; without a schema it has none.
SmartPtr<IDatumCreatorBase> CSchemaRecord::GetIDatumCreator() {
  return schema.Exists() ? schema->GetIDatumCreator() : SmartPtr<IDatumCreatorBase>();
}

void CSchemaRecord::Composition(ICompose* c) {
  // Sorts first so the "Columns" traversal lists the entries in column-ID order.
  sort();
  AddTraversable(c, entries.get(), "Columns");
}
