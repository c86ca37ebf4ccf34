/*
 * Implements the record table on top of a RecordStore, which holds the schema, rows, categories,
 * named table values and the dirty flag. The constructors build the store from a schema,
 * optionally add a category manager over the store's categories, and leave the table clean.
 * AppendRecord puts a row in the store and binds the CDbRecord to that row's index with attach;
 * the other methods read or change the row set or the table values directly. The earlier-format
 * mark is kept as the table value under the "format" key, so it is saved with the table.
 */
#include "outside/tabula50/CDbTable.h"

#include "outside/tabula/TableFile.h"
#include "outside/tabula50/CDbRecord.h"
#include "platform/base/PathMap.h"

using namespace skarn::tabula;

namespace {
constexpr const char* kFormatKey = "format";
constexpr const char* kEarlierFormat = "earlier";
}  // namespace

CDbTable::CDbTable(Schema schema, bool withCategories) : m_store(std::move(schema)) {
  if (withCategories) m_catMgr = std::make_unique<CDbCatMgr>(&m_store.categories());
  // Clears the dirty flag last, so a freshly built table reads as unchanged whatever the steps
  // above marked.
  m_store.setDirty(false);
}

CDbTable::CDbTable(const CDbTable& layout, int)
    : CDbTable(layout.m_store.schema(), layout.m_catMgr != nullptr) {
  // Only the categories and table values are copied, not the rows, so the result is an empty table
  // with the same layout.
  m_store.categories().assign(layout.m_store.categories().items());
  m_store.values() = layout.m_store.values();
  m_dataFormat = layout.m_dataFormat;
  m_deviceType = layout.m_deviceType;
  // The assignments above mark the store dirty, so the copy is reset to clean at the end.
  m_store.setDirty(false);
}

CDbTable::~CDbTable() = default;

void CDbTable::SetDirty(BOOL dirty) {
  if (dirty)
    m_store.markDirty();
  else
    m_store.setDirty(false);
}

int CDbTable::AppendRecord(CDbRecord* record, DWORD recordId, int markNew, int placement) {
  if (!record || record->GetTable() != this) return kBadArgument;
  // An attached record already owns a row, so it brings a blank one; an unattached record hands
  // over the fields set on it.
  Row row = record->IsAttached() ? Row{} : record->takePending();
  row.id = recordId;
  row.status = markNew ? kStatusNew : 0;
  // TABULA_NO_PLACEMENT is stored as -1; any other value is kept as given.
  row.placement = placement == TABULA_NO_PLACEMENT ? -1 : placement;
  long index = m_store.append(std::move(row));
  // A negative index is the store's error code, returned unchanged; the record then stays unbound.
  if (index < 0) return int(index);
  record->attach(size_t(index));
  return 0;
}

int CDbTable::PurgeDeletedRecords() {
  size_t before = m_store.size();
  m_store.purgeDeleted();
  // The count is the size difference: 10 rows before and 7 after answers 3.
  return int(before - m_store.size());
}

int CDbTable::CopyRecords(CDbTable* source, BOOL withPrivate, BOOL withDeletedAndArchived) {
  if (!source || source->GetTableKind() != GetTableKind()) return kBadArgument;
  const Schema& s = source->m_store.schema();
  for (const Row& r : source->m_store.rows()) {
    // A row is skipped when it has the deleted status bit or is archived, unless
    // withDeletedAndArchived is set.
    if (!withDeletedAndArchived && ((r.status & kStatusDeleted) || r.archived)) continue;
    if (!withPrivate && RowCodec::getNumber(s, r, eDbPrivate).value_or(0)) continue;
    Row copy = r;
    // An id this table already holds is set to 0 rather than duplicated.
    if (m_store.indexOfId(copy.id) >= 0) copy.id = 0;
    long index = m_store.append(std::move(copy));
    // Stops at the first failing append; rows copied before it stay in the table.
    if (index < 0) return int(index);
  }
  return 0;
}

void CDbTable::DestroyFieldArray() {
  m_store.clearRows();
}

void CDbTable::ClearAllStatus() {
  for (Row& r : m_store.rows())
    if (r.status) {
      r.status = 0;
      // Marks dirty only when some status actually changes, so a table with all statuses at 0
      // stays clean.
      m_store.markDirty();
    }
}

int CDbTable::Open(LPCTSTR path) {
  if (!path || !*path) return kBadArgument;
  return TableFile::read(skarn::PathMap::toLinux(path), m_store);
}

BOOL CDbTable::IsPreTundrel() const {
  return m_store.value(kFormatKey) == kEarlierFormat;
}

void CDbTable::SetPreTundrel(BOOL earlier) {
  // Clearing stores an empty value, which IsPreTundrel then reads as false.
  m_store.setValue(kFormatKey, earlier ? kEarlierFormat : "");
}

int CDbTable::MapTable(int deviceType) {
  m_deviceType = deviceType;
  return 0;
}

CString CDbTable::GetTableString(LPCTSTR key) const {
  // A null key is read as the empty key, as in SetTableString.
  return CString(m_store.value(key ? key : ""));
}

void CDbTable::SetTableString(LPCTSTR key, LPCTSTR value) {
  m_store.setValue(key ? key : "", value ? value : "");
}
