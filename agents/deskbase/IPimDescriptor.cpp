/*
 * Helpers shared by PIM descriptors. They convert category lists to and from a vector column on a
 * schema record, and convert line endings between LF and CRLF. They pack and unpack column values
 * into a blob as tagged items. They add the category column to a schema once. They convert due
 * dates between seconds since 1970 and a 16-bit packed date. PackBlob writes the item layout that
 * UnPackBlob reads back, so both must change together.
 */
#include "agents/deskbase/IPimDescriptor.h"

#include <chrono>
#include <cstring>
#include <vector>

#include "agents/condworks/IConduitEngine.h"
#include "objsync/SyncDatums.h"

// Null items are skipped, and the names are joined with a bare ",". A null record or a missing
// vector gives an empty string.
CString IPimDescriptor::GetSchemaCategories(CSchemaRecord* record) {
  std::string names;
  SmartPtr<CVectorDatum> vector = record ? record->GetVector(kCategoryColumn) : nullptr;
  for (unsigned int i = 0; vector.Exists() && i < vector->GetSize(); ++i) {
    SmartPtr<IDatum> item = vector->GetItem(i);
    if (item.IsNull()) continue;
    if (!names.empty()) names += ",";
    names += IDatumCreatorBase::IDatumToString(item.get());
  }
  return CString(names);
}

// The text is split at each comma. Leading spaces of each part are dropped, but trailing ones are
// kept, and empty parts are skipped. For "Work, Home", the first pass takes "Work" (comma at 4).
// The next starts at 5, finds no comma (end 10), skips to 6 and takes "Home". Then pos becomes 11
// and the loop stops. An empty string adds nothing.
void IPimDescriptor::SetSchemaCategories(CSchemaRecord* record, const CString& categories) {
  if (!record) return;
  const std::string text(categories.GetString(), static_cast<size_t>(categories.GetLength()));
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t comma = text.find(',', pos);
    if (comma == std::string::npos) comma = text.size();
    size_t start = text.find_first_not_of(' ', pos);
    if (start != std::string::npos && start < comma)
      record->AddVectoredVarChar(kCategoryColumn, text.substr(start, comma - start));
    pos = comma + 1;
  }
}

CString IPimDescriptor::CRLFtoLF(const CString& text) {
  CString result(text);
  result.Replace("\r\n", "\n");
  return result;
}

CString IPimDescriptor::LFtoCRLF(const CString& text) {
  // CRLF is collapsed first, so "a\r\nb\nc" becomes "a\r\nb\r\nc" rather than getting "\r\r\n".
  CString result = CRLFtoLF(text);
  result.Replace("\n", "\r\n");
  return result;
}

namespace {

template <class T>
void AppendRaw(std::vector<unsigned char>& out, T value) {
  // Copies the value's bytes in host order.
  unsigned char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  out.insert(out.end(), bytes, bytes + sizeof value);
}

// The entry's value in the raw form its column type is read back from.
std::vector<unsigned char> RawValue(CColumnEntry* entry) {
  std::vector<unsigned char> raw;
  // A bool is stored as one byte and a time as an unsigned short. Text, blob and text-vector
  // values are copied byte for byte. Date-time vectors are concatenated. Any other type gives no
  // bytes, so its item has size 0.
  switch (entry->GetColumnType()) {
    case kColumnUInt8:
      AppendRaw(raw, entry->GetUInt8());
      break;
    case kColumnUInt16:
      AppendRaw(raw, entry->GetUInt16());
      break;
    case kColumnUInt32:
      AppendRaw(raw, entry->GetUInt32());
      break;
    case kColumnUInt64:
      AppendRaw(raw, entry->GetUInt64());
      break;
    case kColumnInt8:
      AppendRaw(raw, entry->GetInt8());
      break;
    case kColumnInt16:
      AppendRaw(raw, entry->GetInt16());
      break;
    case kColumnInt32:
      AppendRaw(raw, entry->GetInt32());
      break;
    case kColumnInt64:
      AppendRaw(raw, entry->GetInt64());
      break;
    case kColumnFloat:
      AppendRaw(raw, entry->GetFloat());
      break;
    case kColumnBool:
      AppendRaw(raw, static_cast<unsigned char>(entry->GetBool()));
      break;
    case kColumnDateTime:
      AppendRaw(raw, entry->GetDateTime());
      break;
    case kColumnDate:
      AppendRaw(raw, entry->GetDate());
      break;
    case kColumnTime:
      AppendRaw(raw, static_cast<unsigned short>(entry->GetTime()));
      break;
    case kColumnChar:
      AppendRaw(raw, entry->GetChar());
      break;
    case kColumnVarChar:
    case kColumnBlob:
    case kColumnBlob2:
    case kColumnTextVector: {
      SmartPtr<CBlob> blob = entry->GetBlob();
      for (unsigned int i = 0; i < blob->GetBlobLength(); ++i) raw.push_back((*blob)[i]);
      break;
    }
    case kColumnDateTimeVector:
      for (unsigned int i = 0; i < entry->GetVectoredDateTimeCount(); ++i)
        AppendRaw(raw, entry->GetVectoredDateTime(i));
      break;
    default:
      break;
  }
  return raw;
}

}  // namespace

// Each saved value: column ID (4 bytes), size (4 bytes), then the raw bytes; little-endian.
void IPimDescriptor::PackBlob(CColumnEntry* entry, CBlobPrimitive* blob) {
  // Each call appends one item to the end of the blob, so several entries accumulate in call
  // order. An Int32 value, for example, adds 4 + 4 + 4 = 12 bytes.
  if (!entry || !blob) return;
  std::vector<unsigned char> raw = RawValue(entry);
  std::vector<unsigned char> item;
  AppendRaw(item, static_cast<uint32_t>(entry->GetColumnID()));
  AppendRaw(item, static_cast<uint32_t>(raw.size()));
  item.insert(item.end(), raw.begin(), raw.end());
  blob->Append(static_cast<unsigned int>(item.size()), item.data());
}

void IPimDescriptor::UnPackBlob(CBlobPrimitive* blob, CSchemaRecord* record) {
  if (!blob || !record) return;
  const unsigned int length = blob->GetBlobLength();
  const auto* bytes = reinterpret_cast<const unsigned char*>(blob->CharBuffer());
  unsigned int pos = 0;
  // pos never passes length, because each item's size is checked against the remaining bytes
  // first; a tail shorter than a header is ignored.
  while (length - pos >= 8) {
    uint32_t id, size;
    std::memcpy(&id, bytes + pos, 4);
    std::memcpy(&size, bytes + pos + 4, 4);
    pos += 8;
    if (size > length - pos) return;  // a damaged blob: the rest is dropped
    // The value points into the blob's buffer.
    DbColumnValue value{id, size, bytes + pos};
    record->AddRawValue(&value);
    pos += size;
  }
}

void IPimDescriptor::AddCategoryColumn(IConduitEngine* engine, CSchemaDefinition* schema) {
  // Does nothing if the column already exists, so repeated calls add it only once.
  if (!engine || !schema || schema->FindItem(kCategoryColumn).Exists()) return;
  SmartPtr<CColumnDefinition> column = engine->CreateColumnDefinition(kCategoryColumn, 0, kColumnTextVector,
                                                                      4, "Categories", "Categories", true);
  schema->AddColumn(column.get());
}

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
long long DaysFromCivil(int y, unsigned m, unsigned d) {
  using namespace std::chrono;
  return sys_days(year{y} / month{m} / day{d}).time_since_epoch().count();
}

}  // namespace

unsigned short IPimDescriptor::DateToDoDTToHH(long long due) {
  if (due == kNoDueDate) return 0xFFFF;
  using namespace std::chrono;
  // Floors toward negative infinity, so -1 second falls on day -1 (1969-12-31) rather than day 0.
  const long long days = due >= 0 ? due / 86400 : -((-due + 86399) / 86400);
  const year_month_day date{sys_days{std::chrono::days{days}}};
  const int y = static_cast<int>(date.year());
  // The year offset must fit in 7 bits, so only 1904 through 2031 can be packed; other years get
  // the no-date marker 0xFFFF.
  if (y < 1904 || y > 1904 + 127) return 0xFFFF;
  // Bits 9 and up hold the year minus 1904, bits 5–8 the month and bits 0–4 the day. For example,
  // 1904-01-01 packs to (0<<9)|(1<<5)|1 = 33.
  return static_cast<unsigned short>(((y - 1904) << 9) | (static_cast<unsigned>(date.month()) << 5) |
                                     static_cast<unsigned>(date.day()));
}

long long IPimDescriptor::DateHHToToDoDT(unsigned short packed) {
  if (packed == 0xFFFF) return kNoDueDate;
  const unsigned d = packed & 0x1F, m = (packed >> 5) & 0x0F;
  // A zero day, a zero month or a month above 12 cannot come from packing, so these return the
  // no-due-date value.
  if (d == 0 || m == 0 || m > 12) return kNoDueDate;
  // The result is midnight of that day in seconds; 33 unpacks to 1904-01-01.
  return DaysFromCivil(1904 + (packed >> 9), m, d) * 86400;
}
