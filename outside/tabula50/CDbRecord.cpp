/*
 * Implements the record object's field reads and writes through RowCodec, against either its bound
 * table row or its own pending row. Binding is kept as an index plus the record id. locate checks
 * that the index still holds that id and otherwise searches again by id. Every accessor goes
 * through row(), so it falls back to the pending row when the bound row is gone. A successful
 * field setter calls touched, while the header setters mark the store dirty directly. The
 * clipboard methods wrap the raw field data in an 8-byte size-and-kind header.
 */
#include "outside/tabula50/CDbRecord.h"

#include <algorithm>
#include <string>
#include <utility>

#include "outside/tabula50/CDbTable.h"

using namespace skarn::tabula;

namespace {
constexpr double kOleDay1970 = 25569.0;  // 1970-01-01 as an automation date

// A clipboard entry: size:u32 kind:u32 data (README.md).
constexpr DWORD kClipHeader = 8;

// Little-endian, whatever the host's byte order.
void putU32(BYTE* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = BYTE(v >> (8 * i));
}

uint32_t getU32(const BYTE* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}
}  // namespace

CDbRecord::CDbRecord(CDbTable* table, int mode)
    : m_table(table), m_store(table ? &table->store() : nullptr), m_mode(mode) {}

CDbRecord::~CDbRecord() = default;

// Runs only when the cached index no longer holds m_id, which is why m_index is mutable. An index
// of -1 never relocates, so after detach the record stays unbound until the next attach.
bool CDbRecord::relocate() const {
  if (m_index < 0 || !m_table) return false;
  // The table moved its records (a purge): find ours again by id.
  m_index = m_store->indexOfId(m_id);
  return m_index >= 0;
}

BOOL CDbRecord::IsAttached() const {
  return locate();
}

DWORD CDbRecord::GetRecordID() const {
  return row().id;
}

// When unbound, the id goes into the pending row. When bound, the store may refuse it, and m_id
// follows only on success, so that locate keeps matching the row.
int CDbRecord::SetRecordID(DWORD id) {
  if (!locate()) {
    m_pending.id = id;
    return 0;
  }
  int rc = m_table->store().setRowId(size_t(m_index), id);
  if (rc == 0) m_id = id;
  return rc;
}

// The id is cached for relocation, and any pending fields are dropped; a caller must call
// takePending first to keep them.
void CDbRecord::attach(size_t index) {
  m_index = long(index);
  m_id = m_table->store().row(index).id;
  m_pending = Row{};
}

void CDbRecord::detach() {
  m_index = -1;
}

Row CDbRecord::takePending() {
  return std::exchange(m_pending, Row{});
}

Row& CDbRecord::row() {
  return locate() ? m_table->store().row(size_t(m_index)) : m_pending;
}

const Row& CDbRecord::row() const {
  return locate() ? m_table->store().row(size_t(m_index)) : m_pending;
}

LONG CDbRecord::GetClipboardSize() const {
  if (!m_table) return -1;
  // The size is the header plus the raw field bytes; a size over LONG's range answers -1.
  const size_t size = kClipHeader + row().data.size();
  return size > 0x7FFFFFFF ? -1 : LONG(size);
}

// Example: 20 data bytes give size 28; bytes 0–3 hold 28, bytes 4–7 hold the schema kind, and the
// data follows. When room is too small, nothing is written.
LONG CDbRecord::WriteClipboard(BYTE* dest, DWORD room) const {
  const LONG size = GetClipboardSize();
  if (size < 0 || !dest || room < DWORD(size)) return -1;
  const std::string_view data = row().data;
  putU32(dest, uint32_t(size));
  putU32(dest + 4, schema().kind());
  std::copy(data.begin(), data.end(), dest + kClipHeader);
  return size;
}

// All checks run before any change: the declared size must be at least the header and fit in what
// is available, the kind must match, and RowCodec::validate must accept a copy of the data. Only
// data is replaced. Bytes past the declared size are ignored, and the answered size lets a caller
// step to the next entry.
LONG CDbRecord::ReadClipboard(const BYTE* source, DWORD available) {
  if (!m_table || !source || available < kClipHeader) return -1;
  const uint32_t size = getU32(source);
  if (size < kClipHeader || size > available || size > 0x7FFFFFFF) return -1;
  if (getU32(source + 4) != schema().kind()) return -1;
  std::string data(reinterpret_cast<const char*>(source) + kClipHeader, size - kClipHeader);
  if (!RowCodec::validate(schema(), data)) return -1;
  row().data = std::move(data);
  touched();
  return LONG(size);
}

const Schema& CDbRecord::schema() const {
  return m_table->store().schema();
}

// An unbound record has no stored status to mark. The new flag takes precedence, so a new record
// never gains the modified flag.
void CDbRecord::touched() {
  if (!locate()) return;
  Row& r = row();
  if (!(r.status & kStatusNew)) r.status |= kStatusModified;
  m_table->store().markDirty();
}

int CDbRecord::getNumber(int field, __int64& value) const {
  FieldType t = schema().type(field);
  if (t == FieldType::None) return kBadField;
  // Only Integer, Time and Boolean fields read as numbers.
  if (t != FieldType::Integer && t != FieldType::Time && t != FieldType::Boolean) return kWrongType;
  auto v = RowCodec::getNumber(schema(), row(), field);
  if (!v) return kNotFound;
  value = *v;
  return 0;
}

int CDbRecord::setNumber(int field, __int64 value) {
  // The record id lives in the row header, not in the field data, so it goes through SetRecordID
  // instead of RowCodec.
  if (field == eDbRecordID) return SetRecordID(DWORD(value));
  int rc = RowCodec::setNumber(schema(), row(), field, value);
  if (rc == 0) touched();
  return rc;
}

int CDbRecord::GetField(int field, CString& text) const {
  if (schema().type(field) != FieldType::String)
    return schema().type(field) == FieldType::None ? kBadField : kWrongType;
  auto v = RowCodec::getBytes(schema(), row(), field);
  // An absent text reads as an empty string and still answers 0.
  text = v ? CString(*v) : CString();
  return 0;
}

int CDbRecord::GetField(int field, DWORD& size, BYTE*& data) const {
  if (schema().type(field) != FieldType::Blob)
    return schema().type(field) == FieldType::None ? kBadField : kWrongType;
  auto v = RowCodec::getBytes(schema(), row(), field);
  if (!v) {
    size = 0;
    data = nullptr;
    return kNotFound;
  }
  size = DWORD(v->size());
  data = reinterpret_cast<BYTE*>(const_cast<char*>(v->data()));
  return 0;
}

int CDbRecord::SetField(int field, LPCTSTR text, int) {
  if (schema().type(field) != FieldType::String)
    return schema().type(field) == FieldType::None ? kBadField : kWrongType;
  int rc = RowCodec::setBytes(schema(), row(), field, text ? text : "");
  if (rc == 0) touched();
  return rc;
}

int CDbRecord::SetField(int field, DWORD size, const BYTE* data) {
  if (schema().type(field) != FieldType::Blob)
    return schema().type(field) == FieldType::None ? kBadField : kWrongType;
  // A size of 0 with null data is accepted and writes a zero-length value; SetEmptyBlobField
  // relies on this.
  if (size && !data) return kBadArgument;
  int rc = RowCodec::setBytes(schema(), row(), field,
                              std::string_view(reinterpret_cast<const char*>(data), data ? size : 0));
  if (rc == 0) touched();
  return rc;
}

int CDbRecord::SetBool(int field, BOOL value, int) {
  if (schema().type(field) != FieldType::Boolean)
    return schema().type(field) == FieldType::None ? kBadField : kWrongType;
  // The value is stored as 1 or 0 through setNumber, so it marks the record like any other number.
  return setNumber(field, value ? 1 : 0);
}

BOOL CDbRecord::IsTrue(int field) const {
  __int64 v = 0;
  return getNumber(field, v) == 0 && v != 0;
}

int CDbRecord::ResetField(int field) {
  // Header fields cannot be reset. Resetting an absent field answers 0 without touching the
  // record, so it is not marked modified.
  if (field < kHeaderFields) return kBadArgument;
  if (schema().type(field) == FieldType::None) return kBadField;
  if (!RowCodec::has(schema(), row(), field)) return 0;
  RowCodec::reset(schema(), row(), field);
  touched();
  return 0;
}

BOOL CDbRecord::IsStringFieldEmpty(int field) const {
  auto v = RowCodec::getBytes(schema(), row(), field);
  return !v || v->empty();
}

int CDbRecord::GetOleDateTime(int field, DATE& date) const {
  __int64 t = 0;
  int rc = getNumber(field, t);
  // An absent date answers 0 with date 0. Example: t = 86400 seconds gives 25569 + 1 = 25570.
  if (rc == kNotFound) {
    date = 0;
    return 0;
  }
  if (rc == 0) date = kOleDay1970 + double(t) / 86400.0;
  return rc;
}

int CDbRecord::SetOleDateTime(int field, DATE date) {
  // Date 0 removes the field. Seconds are rounded half away from zero. Example: date 25570.5 gives
  // 1.5 × 86400 = 129600 seconds.
  if (date == 0) return ResetField(field);
  double seconds = (date - kOleDay1970) * 86400.0;
  return setNumber(field, __int64(seconds < 0 ? seconds - 0.5 : seconds + 0.5));
}

int CDbRecord::GetStatus() const {
  return row().status;
}

int CDbRecord::SetStatus(int status) {
  // Only the new, modified and deleted bits are kept. touched is not called, so setting the status
  // does not add the modified flag itself.
  row().status = uint8_t(status & (kStatusNew | kStatusModified | kStatusDeleted));
  if (locate()) m_table->store().markDirty();
  return 0;
}

int CDbRecord::SetArchiveBit(BOOL archived) {
  row().archived = archived != FALSE;
  if (locate()) m_table->store().markDirty();
  return 0;
}

BOOL CDbRecord::IsArchived() const {
  return row().archived;
}

int CDbRecord::GetPlacement() const {
  return row().placement;
}

int CDbRecord::SetPlacement(int placement) {
  // TABULA_NO_PLACEMENT is stored as -1.
  row().placement = placement == TABULA_NO_PLACEMENT ? -1 : placement;
  if (locate()) m_table->store().markDirty();
  return 0;
}

std::vector<int> CDbRecord::catIds() const {
  std::vector<int> ids;
  for (uint8_t id : RowCodec::getCategories(schema(), row(), eDbCategories)) ids.push_back(id);
  return ids;
}

int CDbRecord::setCatIds(const std::vector<int>& ids) {
  CategoryIds stored;
  // Ids outside 1..255 are dropped without error, id 0 included, so a record is unfiled simply by
  // having no ids.
  for (int id : ids)
    if (id > 0 && id <= 255) stored.push_back(uint8_t(id));
  int rc = RowCodec::setCategories(schema(), row(), eDbCategories, stored);
  if (rc == 0) touched();
  return rc;
}

int CDbRecord::GetCatIDCount() const {
  return int(catIds().size());
}

int CDbRecord::GetCatNameByID(int id, CString& name) const {
  const CDbCatMgr* mgr = m_table->GetCategoryManager();
  if (!mgr) return kNotFound;
  return mgr->GetNameByID(id, name);
}

int CDbRecord::ReplaceCatID(int oldId, int newId, int) {
  CDbCatMemberField f(catIds());
  // The member field works on a copy of the ids; its error codes are returned before anything is
  // written.
  int rc = f.Replace(oldId, newId);
  if (rc != 0) return rc;
  return setCatIds(f.ids());
}

int CDbRecord::SetCatMemberField(const CDbCatMemberField& field) {
  return setCatIds(field.ids());
}

CDbCatMemberField& CDbRecord::GetCatMemberField() {
  // The reference is to a member rebuilt on every call. Edits to it change nothing until they are
  // passed to SetCatMemberField.
  m_catField = CDbCatMemberField(catIds());
  return m_catField;
}

BOOL CDbRecord::IsInCategory(int id) const {
  if (id == CDbCatMgr::ALL_CATEGORIES) return TRUE;
  auto ids = catIds();
  if (id == 0) return ids.empty();
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

int CDbRecord::GetFirstCatName(CString& name) const {
  auto ids = catIds();
  return GetCatNameByID(ids.empty() ? 0 : ids.front(), name);
}

int CDbRecord::GetAllCatName(CString& names) const {
  names.Empty();
  auto ids = catIds();
  // With no ids, the unfiled name is looked up as id 0. Otherwise unknown ids are skipped, and the
  // answer is 0 even when none of them resolved.
  if (ids.empty()) return GetCatNameByID(0, names);
  for (int id : ids) {
    CString one;
    if (GetCatNameByID(id, one) != 0) continue;
    if (!names.IsEmpty()) names += ", ";
    names += one;
  }
  return 0;
}

// Without withHeader, only data and the archive bit are copied, and touched marks the record. With
// withHeader, the id is set before status and placement, and a failure there stops the copy. This
// path marks the store dirty without calling touched, so the copied status stands as copied.
int CDbRecord::Assign(const CDbRecord& source, BOOL withHeader) {
  if (&source == this) return 0;
  if (source.m_table->GetTableKind() != m_table->GetTableKind()) return kBadArgument;
  const Row& from = source.row();
  Row& to = row();
  to.data = from.data;
  to.archived = from.archived;
  if (!withHeader) {
    touched();
    return 0;
  }
  if (int rc = SetRecordID(from.id); rc != 0) return rc;
  // row() is read again because SetRecordID changed m_id, which locate matches on.
  row().status = from.status;
  row().placement = from.placement;
  if (locate()) m_table->store().markDirty();
  return 0;
}

int CDbRecord::CopyField(const CDbRecord& source, int field) {
  if (source.m_table->GetTableKind() != m_table->GetTableKind() || field < kHeaderFields) return kBadArgument;
  const Schema& s = schema();
  if (s.type(field) == FieldType::None) return kBadField;
  const Row& from = source.row();
  std::optional<std::string_view> theirs, ours;
  RowCodec::payloads(s, from, {field}, &theirs);
  RowCodec::payloads(s, row(), {field}, &ours);
  // Equal payloads, both absent included, return here without marking the record modified.
  if (theirs == ours) return 0;  // nothing to change
  int rc = 0;
  switch (s.type(field)) {
    case FieldType::String:
    case FieldType::Blob:
      if (auto bytes = RowCodec::getBytes(s, from, field)) {
        const std::string copy(*bytes);  // source may be this record
        rc = RowCodec::setBytes(s, row(), field, copy);
      } else {
        RowCodec::reset(s, row(), field);
      }
      break;
    case FieldType::Categories:
      rc = RowCodec::setCategories(s, row(), field, RowCodec::getCategories(s, from, field));
      break;
    case FieldType::Repeat:
      if (auto rule = RowCodec::getRepeat(s, from, field))
        rc = RowCodec::setRepeat(s, row(), field, *rule);
      else
        RowCodec::reset(s, row(), field);
      break;
    // Every other type is copied as a number.
    default:
      if (auto number = RowCodec::getNumber(s, from, field))
        rc = RowCodec::setNumber(s, row(), field, *number);
      else
        RowCodec::reset(s, row(), field);
      break;
  }
  if (rc == 0) touched();
  return rc;
}

// Compares the table kind, the field data and the archive bit; id, status and placement are
// ignored.
BOOL CDbRecord::IsEqual(const CDbRecord& other) const {
  return m_table->GetTableKind() == other.m_table->GetTableKind() && row().data == other.row().data &&
         row().archived == other.row().archived;
}
