/*
 * Implements the record-table record: typed access to blob, OLE-date and named-value fields,
 * serialization that can leave out the ids and the device blob, and field copying and comparison
 * over position ranges. The setters share one protocol: an absent field gives
 * QV_FIELD_UNAVAILABLE, equal data returns 0 without touching the status, and a real change stores
 * the value and then calls noteChange. The positions of the primary key, base index and device
 * blob come from the table's schema, where a negative position means the schema has no such field.
 */
#include "rectables/CQvBaseRecord.h"

#include "rectables/CQvBaseTable.h"
#include "rectables/QvTableFile.h"

CQvBaseRecord::CQvBaseRecord(CQvBaseTable& table, WORD mode) : CBaseRecord(table, mode) {}

CQvBaseTable* CQvBaseRecord::GetQvTable() const {
  return static_cast<CQvBaseTable*>(GetTable());
}

CQvBaseSchema* CQvBaseRecord::GetQvSchema() const {
  return GetQvTable()->GetQvSchemaPtr();
}

int CQvBaseRecord::GetBlobField(int position, DWORD* size, BYTE** data) const {
  auto* blob = fieldAt<CQvBlobField>(position);
  if (!blob) return QV_FIELD_UNAVAILABLE;
  return blob->GetData(size, data);
}

int CQvBaseRecord::SetBlobField(int position, DWORD size, const BYTE* data, LONG notify) {
  auto* blob = fieldAt<CQvBlobField>(position);
  if (!blob) return QV_FIELD_UNAVAILABLE;
  // Identical bytes leave the record unmodified, so writing back unchanged data does not mark the
  // record as changed.
  if (blob->CompareBytes(size, data) == 0) return 0;
  blob->SetData(size, data);
  noteChange(notify);
  return 0;
}

int CQvBaseRecord::SetOleDateField(int position, double value, LONG notify) {
  auto* date = fieldAt<CQvOleDateField>(position);
  if (!date) return QV_FIELD_UNAVAILABLE;
  // A temporary field built from the value lets the date field's own Compare decide what counts as
  // equal.
  CQvOleDateField probe(value);
  // An empty field is always written, so setting any date on an empty field counts as a change.
  if (!date->IsEmpty() && date->Compare(probe) == 0) return 0;
  date->SetValue(value);
  noteChange(notify);
  return 0;
}

int CQvBaseRecord::GetOleDateField(int position, double& value) const {
  auto* date = fieldAt<CQvOleDateField>(position);
  if (!date || date->IsEmpty()) return QV_FIELD_UNAVAILABLE;
  return date->GetValue(value);
}

int CQvBaseRecord::SerializeRecord(CArchive& ar, int withoutIds, int withDeviceBlob, LONG) {
  if (!IsAttached()) return 0;
  const int count = GetFieldCount();
  // Every position is included by default. The exclusions below only clear flags, so the fields
  // that are written keep their order.
  std::vector<bool> included(static_cast<size_t>(count), true);
  const CQvBaseSchema* schema = GetQvSchema();
  auto exclude = [&](int position) {
    // Negative positions (the schema lacks that field) and positions past the record's end are
    // ignored.
    if (position >= 0 && position < count) included[static_cast<size_t>(position)] = false;
  };
  // Example with the base positions: writing without the device blob and with withoutIds set skips
  // 7, 0, 1, 2 and 3, so a 73-field address record writes 68 fields.
  if (!withDeviceBlob) exclude(schema->GetDeviceBlobPos());
  if (withoutIds) {
    exclude(schema->GetRecordIdPos());
    exclude(schema->GetPrimaryKeyPos());
    exclude(schema->GetRecordStatusPos());
    exclude(schema->GetBaseIndexPos());
  }
  for (int p = 0; p < count; ++p) {
    if (!included[static_cast<size_t>(p)]) continue;
    if (CBaseField* field = GetFieldPtr(p)) field->Serialize(ar);
  }
  return 0;
}

int CQvBaseRecord::MarkRecordDeleted(int archive) {
  // Archiving and deleting are alternatives here: the archive path leaves the status unchanged.
  if (archive) {
    SetArchiveBit(TRUE);
  } else {
    SetStatus(TD_STATUS_DELETED);
  }
  return 0;
}

// ---- named values

namespace {

// The change protocol of the named-value setters: unavailable, unchanged, or store and note.
template <class Map, class Different, class Store>
int changeNamed(Map* map, Different different, Store store) {
  if (!map) return QV_FIELD_UNAVAILABLE;
  if (!different(*map)) return 0;
  store(*map);
  // -2 signals that a change was stored; each caller turns it into a noteChange call followed by
  // 0.
  return -2;  // changed: the caller notes it
}

}  // namespace

int CQvBaseRecord::SetNamedStringFieldHelper(int position, LPCTSTR name, LPCTSTR value, LONG notify) {
  // namedMapAt yields null when the position lies past this record's field count or holds a
  // different field class.
  const int rc = changeNamed(
      namedMapAt<CQvStringMapField>(position), [&](auto& m) { return m.IsDataDifferent(name, value); },
      [&](auto& m) { m.SetData(name, value); });
  if (rc != -2) return rc;
  noteChange(notify);
  return 0;
}

int CQvBaseRecord::GetNamedStringFieldHelper(int position, LPCTSTR name, CString& value) const {
  auto* map = namedMapAt<CQvStringMapField>(position);
  return map ? map->GetData(name, value) : QV_FIELD_UNAVAILABLE;
}

int CQvBaseRecord::RemoveNamedStringFieldHelper(int position, LPCTSTR name) {
  auto* map = namedMapAt<CQvStringMapField>(position);
  if (!map) return QV_FIELD_UNAVAILABLE;
  // A removal passes on the map's own result code. Only a successful removal marks the record, and
  // it always uses notify 0.
  const int rc = map->RemoveData(name);
  if (rc != 0) return rc;
  noteChange(0);
  return 0;
}

int CQvBaseRecord::SetNamedDwordFieldHelper(int position, LPCTSTR name, DWORD value, LONG notify) {
  const int rc = changeNamed(
      namedMapAt<CQvDwordMapField>(position), [&](auto& m) { return m.IsDataDifferent(name, value); },
      [&](auto& m) { m.SetData(name, value); });
  if (rc != -2) return rc;
  noteChange(notify);
  return 0;
}

int CQvBaseRecord::GetNamedDwordFieldHelper(int position, LPCTSTR name, DWORD* value) const {
  auto* map = namedMapAt<CQvDwordMapField>(position);
  return map ? map->GetData(name, value) : QV_FIELD_UNAVAILABLE;
}

int CQvBaseRecord::RemoveNamedDwordFieldHelper(int position, LPCTSTR name) {
  auto* map = namedMapAt<CQvDwordMapField>(position);
  if (!map) return QV_FIELD_UNAVAILABLE;
  const int rc = map->RemoveData(name);
  if (rc != 0) return rc;
  noteChange(0);
  return 0;
}

int CQvBaseRecord::SetNamedBlobFieldHelper(int position, LPCTSTR name, DWORD size, const BYTE* data,
                                           LONG notify) {
  const int rc = changeNamed(
      namedMapAt<CQvBlobMapField>(position), [&](auto& m) { return m.IsDataDifferent(name, size, data); },
      [&](auto& m) { m.SetData(name, size, data); });
  if (rc != -2) return rc;
  noteChange(notify);
  return 0;
}

int CQvBaseRecord::GetNamedBlobFieldHelper(int position, LPCTSTR name, DWORD* size, BYTE** data) const {
  auto* map = namedMapAt<CQvBlobMapField>(position);
  return map ? map->GetData(name, size, data) : QV_FIELD_UNAVAILABLE;
}

int CQvBaseRecord::RemoveNamedBlobFieldHelper(int position, LPCTSTR name) {
  auto* map = namedMapAt<CQvBlobMapField>(position);
  if (!map) return QV_FIELD_UNAVAILABLE;
  const int rc = map->RemoveData(name);
  if (rc != 0) return rc;
  noteChange(0);
  return 0;
}

// Each public named-value call uses the record's own map position and notify 0.
int CQvBaseRecord::SetNamedStringField(LPCTSTR name, LPCTSTR value) {
  return SetNamedStringFieldHelper(eQvNamedStrings, name, value, 0);
}
int CQvBaseRecord::GetNamedStringField(LPCTSTR name, CString& value) const {
  return GetNamedStringFieldHelper(eQvNamedStrings, name, value);
}
int CQvBaseRecord::RemoveNamedStringField(LPCTSTR name) {
  return RemoveNamedStringFieldHelper(eQvNamedStrings, name);
}
int CQvBaseRecord::SetNamedDwordField(LPCTSTR name, DWORD value) {
  return SetNamedDwordFieldHelper(eQvNamedDwords, name, value, 0);
}
int CQvBaseRecord::GetNamedDwordField(LPCTSTR name, DWORD* value) const {
  return GetNamedDwordFieldHelper(eQvNamedDwords, name, value);
}
int CQvBaseRecord::RemoveNamedDwordField(LPCTSTR name) {
  return RemoveNamedDwordFieldHelper(eQvNamedDwords, name);
}
int CQvBaseRecord::SetNamedBlobField(LPCTSTR name, DWORD size, const BYTE* data) {
  return SetNamedBlobFieldHelper(eQvNamedBlobs, name, size, data, 0);
}
int CQvBaseRecord::GetNamedBlobField(LPCTSTR name, DWORD* size, BYTE** data) const {
  return GetNamedBlobFieldHelper(eQvNamedBlobs, name, size, data);
}
int CQvBaseRecord::RemoveNamedBlobField(LPCTSTR name) {
  return RemoveNamedBlobFieldHelper(eQvNamedBlobs, name);
}

// ---- fixed positions

int CQvBaseRecord::SetPrivate(int isPrivate) {
  return SetBoolField(eQvPrivate, isPrivate ? TRUE : FALSE);
}

int CQvBaseRecord::IsPrivate() const {
  return GetBoolField(eQvPrivate);
}

int CQvBaseRecord::SetDeviceBlobInfo(DWORD size, const BYTE* data) {
  const int position = GetQvSchema()->GetDeviceBlobPos();
  return position < 0 ? -1 : SetBlobField(position, size, data);
}

int CQvBaseRecord::GetDeviceBlobInfo(DWORD* size, BYTE** data) const {
  const int position = GetQvSchema()->GetDeviceBlobPos();
  return position < 0 ? -1 : GetBlobField(position, size, data);
}

int CQvBaseRecord::GetRecordBaseIndex(DWORD& baseIndex) const {
  const int position = GetQvSchema()->GetBaseIndexPos();
  if (position < 0) return -1;
  int value = 0;
  // The field is read as a signed int and reinterpreted as a DWORD; baseIndex is written only on
  // success.
  const int rc = GetIntegerField(position, value);
  if (rc == 0) baseIndex = static_cast<DWORD>(value);
  return rc;
}

int CQvBaseRecord::GetPrimaryKey(DWORD& key) const {
  const int position = GetQvSchema()->GetPrimaryKeyPos();
  if (position < 0) return -1;
  int value = 0;
  const int rc = GetIntegerField(position, value);
  if (rc == 0) key = static_cast<DWORD>(value);
  return rc;
}

// The base version copies nothing and reports success; CQvAppRecord supplies the range that is
// actually copied.
int CQvBaseRecord::AssignFields(const CQvBaseRecord&, int) {
  return 0;
}

int CQvBaseRecord::AssignRecordFields(const CBaseRecord& source, int first, int last) {
  if (!IsAttached()) return -1;
  const CQvBaseSchema* schema = GetQvSchema();
  for (int p = first; p <= last; ++p) {
    // The target keeps its own base index and primary key even when the ids are copied, so a copy
    // keeps its place in the table and its own key. Example: AssignFields with withIds copies
    // positions 0-72 of an address record except 1 and 3.
    if (p == schema->GetBaseIndexPos() || p == schema->GetPrimaryKeyPos()) continue;
    CBaseField* mine = GetFieldPtr(p);
    CBaseField* theirs = source.GetFieldPtr(p);
    if (mine && theirs) mine->Assign(*theirs);
  }
  // Notifies the table once after the whole range, whether or not any field differed.
  GetTable()->OnDataChange(0);
  return 0;
}

int CQvBaseRecord::CompareByDevice(const CQvBaseRecord& other, DWORD) const {
  // Falls back to the older record's equality and ignores the device.
  return CBaseRecord::operator==(other);
}

int CQvBaseRecord::CompareFieldsByDeviceHelper(const CQvBaseRecord& other, DWORD device, int first,
                                               int last) const {
  // A detached record compares unequal (0), but an empty range (first > last) compares equal (1).
  if (!IsAttached()) return 0;
  if (first > last) return 1;
  for (int p = first; p <= last; ++p) {
    // Positions the device does not carry are skipped; the base IsFieldValidForDevice accepts
    // every position.
    if (!IsFieldValidForDevice(p, device)) continue;
    CBaseField* mine = GetFieldPtr(p);
    CBaseField* theirs = other.GetFieldPtr(p);
    if (!mine || !theirs || mine->Compare(*theirs) != 0) return 0;
  }
  return 1;
}

int CQvBaseRecord::IsFieldValidForDevice(int, DWORD) const {
  return 1;
}
