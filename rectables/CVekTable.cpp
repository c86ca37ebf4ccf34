#include "rectables/CVekTable.h"

#include <cstring>

IMPLEMENT_SERIAL(CVekSchema, CQvBaseSchema, 1)
IMPLEMENT_SERIAL(CVekTable, CQvBaseTable, 1)

void CVekSchema::DiscoverSchema() {
  // Empties the schema instead of extending the base one, so positions start at 0. The next ten
  // types follow eVekPos: six integers (id, status, placement, base index, extra flags, filter
  // flag), then private, the two blobs and the category.
  Empty();
  for (WORD type : {kFieldInteger, kFieldInteger, kFieldInteger, kFieldInteger, kFieldInteger, kFieldInteger,
                    kFieldBoolean, kFieldBlob, kFieldBlob, kFieldString}) {
    AddField(type);
  }
  // Tells the base schema where id, status and placement sit in this layout, because they are not
  // at the base schema's usual positions.
  SetRecordIdPos(eVekRecordId);
  SetRecordStatusPos(eVekStatus);
  SetPlacementPos(eVekPlacement);
  m_baseIndexPos = eVekBaseIndex;
  m_deviceBlobPos = eVekDeviceBlob;
}

namespace {

int readDword(const CVekRecord& record, int position, DWORD& value) {
  int v = 0;
  const int rc = record.GetIntegerField(position, v);
  // Reinterprets the stored int: -1 becomes 0xFFFFFFFF. On failure value is not touched.
  if (rc == 0) value = static_cast<DWORD>(v);
  return rc;
}

}  // namespace

int CVekRecord::GetHandheldRecordId(DWORD& id) const {
  return readDword(*this, eVekRecordId, id);
}
int CVekRecord::GetFilterFlag(DWORD& flag) const {
  return readDword(*this, eVekFilterFlag, flag);
}
int CVekRecord::SetFilterFlag(DWORD flag) {
  return SetIntegerField(eVekFilterFlag, static_cast<LONG>(flag));
}
int CVekRecord::GetExtraFlags(DWORD& flags) const {
  return readDword(*this, eVekExtraFlags, flags);
}
int CVekRecord::SetExtraFlags(DWORD flags) {
  return SetIntegerField(eVekExtraFlags, static_cast<LONG>(flags));
}

int CVekRecord::GetCategory(char* buffer, DWORD size) const {
  if (!buffer || size == 0) return QV_FIELD_UNAVAILABLE;
  CString name;
  const int rc = GetStringField(eVekCategory, name);
  // Cuts to size - 1 bytes, then backs off continuation bytes. For example, "abé" (bytes a b C3
  // A9) with size 4 gives length 3. Byte 3 is a continuation byte, so the result is "ab".
  size_t length = std::min<size_t>(static_cast<size_t>(name.GetLength()), size - 1);
  while (length > 0 && length < static_cast<size_t>(name.GetLength()) &&
         (static_cast<unsigned char>(name.str()[length]) & 0xC0) == 0x80) {
    --length;
  }
  std::memcpy(buffer, name.GetString(), length);
  buffer[length] = '\0';
  return rc;
}

int CVekRecord::AssignFields(const CQvBaseRecord& source, int) {
  // withIds is ignored; every position from 0 to 9, ids included, is assigned.
  return AssignRecordFields(source, 0, eVekFieldCount - 1);
}

CVekTable::CVekTable() : CQvBaseTable(kKindVek) {
  SetMySchema(new CVekSchema(99));
  ResetSchema();
}

void CVekTable::RebuildMap() {
  ClearMap();
  CVekIterator it(*this);
  CVekRecord record(*this);
  for (int found = it.FindFirst(record, 1); found == 0; found = it.FindNext(record, 1)) {
    DWORD id = 0;
    DWORD baseIndex = 0;
    // Records whose id or base index cannot be read stay out of the map. If two records share an
    // id, the later one wins.
    if (record.GetHandheldRecordId(id) == 0 && record.GetRecordBaseIndex(baseIndex) == 0)
      m_idMap[id] = baseIndex;
  }
}

int CVekTable::LoadTable(LPCTSTR path, int yield, LONG unused) {
  // Clearing first means a failed load leaves the map empty instead of pointing at the old rows.
  ClearMap();
  const int rc = CQvBaseTable::LoadTable(path, yield, unused);
  if (rc != 0) return rc;
  RebuildMap();
  return 0;
}

int CVekTable::SaveTable(LPCTSTR path, DWORD format, int yield, int force, LONG unused) {
  PurgeDeletedRecordsEx();
  // The purge moved rows: the ids must name their new base indices.
  RebuildMap();
  return CQvBaseTable::SaveTable(path, format, yield, force, unused);
}

int CVekTable::AddRecord(CVekRecord& record, DWORD handheldId) {
  // One record per handheld id: an id already mapped is refused before anything is appended.
  if (m_idMap.count(handheldId)) return VEK_ID_EXISTS;
  const int rc = AppendBlankRecord(record);
  if (rc != 0) return rc;
  record.SetRecordId(handheldId);
  DWORD baseIndex = 0;
  // If the base index cannot be read, the id maps to 0.
  record.GetRecordBaseIndex(baseIndex);
  m_idMap[handheldId] = baseIndex;
  return 0;
}

int CVekTable::GetRecord(DWORD handheldId, CVekRecord& record) {
  auto it = m_idMap.find(handheldId);
  if (it == m_idMap.end()) return VEK_NO_SUCH_ID;
  return AlignRecordToIndex(record, it->second);
}

int CVekTable::DeleteRecord(DWORD handheldId) {
  auto it = m_idMap.find(handheldId);
  if (it == m_idMap.end()) return VEK_NO_SUCH_ID;
  CVekRecord record(*this);
  // The row is only marked deleted; SaveTable's purge removes it. The map entry is dropped in any
  // case, so later look-ups of this id give VEK_NO_SUCH_ID.
  if (AlignRecordToIndex(record, it->second) == 0) record.SetStatus(TD_STATUS_DELETED);
  m_idMap.erase(it);
  return 0;
}
