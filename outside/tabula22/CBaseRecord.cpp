/*
 * Implements record views over a table's flat field array, plus the sorted field list and the
 * iterator. A record holds only a base index, and each accessor reads slot base + position of the
 * table's array; GetAt makes a blank slot's empty field the first time it is asked for. Setters
 * find the field by its class through typed, write it through store, and then call changed, which
 * updates the status field and marks the table dirty. The iterator walks records in table order,
 * or in m_sorted's order once SortByField has filled and sorted that list; FindFirst restarts from
 * the first entry.
 */
#include "outside/tabula22/CBaseRecord.h"

#include <algorithm>

#include "platform/base/CException.h"

BOOL CBaseRecord::IsAttached() const {
  // The whole row must lie inside the array. For example, with 5 fields, base 10 and an array of
  // 14 slots, 10 + 5 > 14, so the record counts as detached even after alignTo.
  int count = m_pTable->GetFieldCount();
  return m_bAttached && count > 0 && m_baseIndex >= 0 &&
         m_baseIndex + count <= m_pTable->GetFieldArray().GetSize();
}

CBaseField* CBaseRecord::GetFieldPtr(int position) const {
  // The position is checked before attachment, so an out-of-range position throws even on a
  // detached record.
  if (position < 0 || position >= GetFieldCount()) AfxThrowInvalidArgException();
  return IsAttached() ? m_pTable->GetFieldArray().GetAt(m_baseIndex + position) : nullptr;
}

template <class Field>
Field* CBaseRecord::typed(int position) const {
  // This is null for a detached record, a null slot, or a slot holding another field class;
  // callers treat all three as TD_FIELD_UNAVAILABLE.
  return dynamic_cast<Field*>(GetFieldPtr(position));
}

void CBaseRecord::changed(long notify) {
  int statusPos = m_pTable->GetMySchema() ? m_pTable->GetMySchema()->GetRecordStatusPos() : -1;
  // Applies only in mode 1 with a status position. A record whose status has TD_STATUS_NEW is left
  // as it is; otherwise DELETED is cleared and MODIFIED is set, and other bits such as ARCHIVED
  // are kept.
  if (m_mode == 1 && statusPos >= 0)
    if (auto* status = typed<CIntegerField>(statusPos); status && !(status->GetValue() & TD_STATUS_NEW))
      status->SetValue((status->GetValue() & ~(TD_STATUS_NEW | TD_STATUS_DELETED)) | TD_STATUS_MODIFIED);
  m_pTable->OnDataChange(notify);
}

namespace {

template <class Field, class Value>
int store(Field* f, const Value& v) {
  // A null field leaves everything untouched, so the setters skip changed.
  if (!f) return TD_FIELD_UNAVAILABLE;
  f->SetValue(v);
  return 0;
}

int positionOf(const CBaseTable* t, int (CBaseSchema::*pos)() const) {
  return t->GetMySchema() ? (t->GetMySchema()->*pos)() : -1;
}

}  // namespace

int CBaseRecord::SetStringField(int position, LPCTSTR value, long notify) {
  // A null text is stored as an empty string.
  int rc = store(typed<CStringField>(position), value ? value : "");
  if (rc == 0) changed(notify);
  return rc;
}

int CBaseRecord::SetIntegerField(int position, long value, long notify) {
  int rc = store(typed<CIntegerField>(position), value);
  if (rc == 0) changed(notify);
  return rc;
}

int CBaseRecord::SetBoolField(int position, BOOL value, long notify) {
  int rc = store(typed<CBoolField>(position), value);
  if (rc == 0) changed(notify);
  return rc;
}

int CBaseRecord::SetDateField(int position, TdDateType value, long notify) {
  int rc = store(typed<CDateField>(position), value);
  if (rc == 0) changed(notify);
  return rc;
}

int CBaseRecord::GetStringField(int position, CString& value) const {
  auto* f = typed<CStringField>(position);
  // An empty field counts as unavailable, and value keeps whatever the caller passed in.
  if (!f || f->IsEmpty()) return TD_FIELD_UNAVAILABLE;
  value = f->GetValue();
  return 0;
}

int CBaseRecord::GetIntegerField(int position, int& value) const {
  auto* f = typed<CIntegerField>(position);
  if (!f || f->IsEmpty()) return TD_FIELD_UNAVAILABLE;
  value = int(f->GetValue());
  return 0;
}

int CBaseRecord::GetDateField(int position, long& value) const {
  auto* f = typed<CDateField>(position);
  if (!f || f->IsEmpty()) return TD_FIELD_UNAVAILABLE;
  value = f->GetValue();
  return 0;
}

BOOL CBaseRecord::GetBoolField(int position) const {
  auto* f = typed<CBoolField>(position);
  return f && f->IsTrue();
}

int CBaseRecord::GetStatus() const {
  int pos = positionOf(m_pTable, &CBaseSchema::GetRecordStatusPos), status = 0;
  // Status stays 0 when there is no status position or the field is unavailable.
  if (pos >= 0) GetIntegerField(pos, status);
  return status;
}

int CBaseRecord::SetStatus(int status) {
  int pos = positionOf(m_pTable, &CBaseSchema::GetRecordStatusPos);
  auto* f = pos >= 0 ? typed<CIntegerField>(pos) : nullptr;
  if (!f) return TD_FIELD_UNAVAILABLE;
  // ARCHIVED comes from the current value and every other bit from status. Because changed is not
  // called, no MODIFIED bit is added.
  f->SetValue((f->GetValue() & TD_STATUS_ARCHIVED) | (status & ~TD_STATUS_ARCHIVED));
  m_pTable->OnDataChange(0);
  return 0;
}

int CBaseRecord::SetArchiveBit(BOOL archived) {
  int pos = positionOf(m_pTable, &CBaseSchema::GetRecordStatusPos);
  auto* f = pos >= 0 ? typed<CIntegerField>(pos) : nullptr;
  if (!f) return TD_FIELD_UNAVAILABLE;
  f->SetValue(archived ? (f->GetValue() | TD_STATUS_ARCHIVED) : (f->GetValue() & ~TD_STATUS_ARCHIVED));
  m_pTable->OnDataChange(0);
  return 0;
}

DWORD CBaseRecord::GetRecordId() const {
  int pos = positionOf(m_pTable, &CBaseSchema::GetRecordIdPos), id = 0;
  if (pos >= 0) GetIntegerField(pos, id);
  return DWORD(id);
}

int CBaseRecord::SetRecordId(DWORD id) {
  int pos = positionOf(m_pTable, &CBaseSchema::GetRecordIdPos);
  // Answers TD_END when the schema has no id position. No table notification is made, so the table
  // is not marked dirty.
  return pos < 0 ? TD_END : store(typed<CIntegerField>(pos), long(id));
}

int CBaseRecord::GetCategoryId() const {
  int pos = positionOf(m_pTable, &CBaseSchema::GetCategoryPos), id = 0;
  if (pos >= 0) GetIntegerField(pos, id);
  return id;
}

int CBaseRecord::SetCategoryId(int id) {
  int pos = positionOf(m_pTable, &CBaseSchema::GetCategoryPos);
  // Goes through SetIntegerField, so it also marks the record modified and the table dirty.
  return pos < 0 ? TD_END : SetIntegerField(pos, id);
}

int CBaseRecord::GetPlacementPos() const {
  // Answers -1 when there is no placement position or no value.
  int pos = positionOf(m_pTable, &CBaseSchema::GetPlacementPos), placement = -1;
  if (pos >= 0) GetIntegerField(pos, placement);
  return placement;
}

int CBaseRecord::SetPlacementPos(int placement) {
  int pos = positionOf(m_pTable, &CBaseSchema::GetPlacementPos);
  if (pos < 0) return TD_END;
  int rc = store(typed<CIntegerField>(pos), long(placement));
  if (rc == 0) m_pTable->OnDataChange(0);
  return rc;
}

BOOL CBaseRecord::operator==(const CBaseRecord& other) const {
  if (!IsAttached() || !other.IsAttached() || GetFieldCount() != other.GetFieldCount()) return FALSE;
  const CBaseSchema* s = m_pTable->GetMySchema();
  for (int p = 0; p < GetFieldCount(); ++p) {
    // Skipping id and status makes a copy that differs only in these compare equal. A null field
    // on either side makes the records unequal.
    if (p == s->GetRecordIdPos() || p == s->GetRecordStatusPos()) continue;
    CBaseField *a = GetFieldPtr(p), *b = other.GetFieldPtr(p);
    if (!a || !b || a->Compare(*b) != 0) return FALSE;
  }
  return TRUE;
}

int CBaseRecord::Assign(const CBaseRecord& source) {
  if (!IsAttached() || !source.IsAttached() || GetFieldCount() != source.GetFieldCount())
    return TD_FIELD_UNAVAILABLE;
  int idPos = m_pTable->GetMySchema()->GetRecordIdPos();
  for (int p = 0; p < GetFieldCount(); ++p) {
    CBaseField *to = GetFieldPtr(p), *from = source.GetFieldPtr(p);
    // The destination keeps its own record id, while status is copied like any other field. A
    // position with a null field on either side is skipped.
    if (p != idPos && to && from) to->Assign(*from);
  }
  m_pTable->OnDataChange(0);
  return 0;
}

DWORD CBaseRecord::GetRawDataSize() const {
  DWORD size = 0;
  for (int p = 0; IsAttached() && p < GetFieldCount(); ++p) {
    CBaseField* f = GetFieldPtr(p);
    // Null and empty fields add nothing; every other non-text field counts 4 bytes.
    if (!f || f->IsEmpty()) continue;
    if (auto* t = dynamic_cast<CStringField*>(f))
      size += DWORD(t->GetValue().GetLength());
    else
      size += 4;
  }
  return size;
}

void CSortedTDFields::InitFieldPtrs(int count) {
  m_entries.clear();
  m_entries.reserve(size_t(std::max(count, 0)));
  m_total = 0;
}

void CSortedTDFields::AssignFieldPtr(CBaseField* field, int baseIndex) {
  m_entries.push_back({field, baseIndex});
}

int CSortedTDFields::ReSort() {
  if (m_entries.empty()) return 1;
  std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
    // Null fields sort after all real fields, and the stable sort keeps table order among equal
    // fields.
    if (!a.field || !b.field) return a.field != nullptr && b.field == nullptr;
    return a.field->Compare(*b.field) < 0;
  });
  m_total = int(m_entries.size());
  return 0;
}

int CSortedTDFields::ReSort(const std::function<bool(int, int)>& less) {
  if (m_entries.empty()) return 1;
  std::stable_sort(m_entries.begin(), m_entries.end(),
                   [&](const Entry& a, const Entry& b) { return less(a.baseIndex, b.baseIndex); });
  m_total = int(m_entries.size());
  return 0;
}

int CBaseIterator::LoopAndAssignFieldPtrs(int position) {
  int count = m_pTable->GetFieldCount();
  int records = m_pTable->GetRecordCount();
  // Answers -1 when there are no fields or records, or the position is outside the record.
  if (count == 0 || records == 0 || position < 0 || position >= count) return -1;
  m_sorted.InitFieldPtrs(records);
  for (int r = 0; r < records; ++r)
    m_sorted.AssignFieldPtr(m_pTable->GetFieldArray().GetAt(r * count + position), r * count);
  m_sorted.SetTotalToAssigned();
  return m_sorted.GetTotal();
}

int CBaseIterator::SortByField(int position) {
  if (LoopAndAssignFieldPtrs(position) < 0) return -1;
  m_sorted.ReSort();
  m_bSorted = true;
  m_cursor = 0;
  return 0;
}

int CBaseIterator::FindFirst(CBaseRecord& record, int flag) {
  m_cursor = 0;
  return FindNext(record, flag);
}

int CBaseIterator::FindNext(CBaseRecord& record, int flag) {
  const int count = m_pTable->GetFieldCount();
  while (true) {
    int base;
    if (m_bSorted) {
      if (m_cursor >= m_sorted.GetTotal()) return TD_END;
      base = m_sorted.GetBaseIndex(m_cursor++);
    } else {
      // Unsorted, the cursor counts records, so record 2 of 5-field rows starts at base 10.
      if (count == 0 || m_cursor >= m_pTable->GetRecordCount()) return TD_END;
      base = m_cursor++ * count;
    }
    // A base that no longer fits ends the iteration, for example after the table shrank since
    // sorting.
    if (m_pTable->AlignFieldPointers(base, record) != 0) return TD_END;
    // When the flag is set, a deleted record is passed over and the loop reads the next one.
    if (!flag || !record.IsDeleted()) return 0;
  }
}
