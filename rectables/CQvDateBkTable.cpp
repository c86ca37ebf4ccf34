/*
 * Implements the Date Book schema, record, table and iterators. Records reach fields by fixed
 * positions, and the exception and rule calls go through repeatingField, which refuses records
 * without a repeat rule. The table gives blank records alarm defaults and adds two default
 * categories after a failed load or an import. It converts to and from the classic date book file
 * through ClassicTableTransfer. The repeat-event iterator collects only repeating records and then
 * finds each one's first occurrence inside a requested range.
 */
#include "rectables/CQvDateBkTable.h"

#include "outside/tabula22/CDateBkTable.h"
#include "rectables/RecTablesModule.h"
#include "rectables/ClassicTableTransfer.h"

IMPLEMENT_SERIAL(CQvDateBkSchema, CQvBaseSchema, 1)
IMPLEMENT_SERIAL(CQvDateBkTable, CQvBaseTable, 1)

namespace {

// Export cuts classic notes to this many bytes with cutText.
constexpr int kClassicNoteMax = 4096;
// Bounds the search for an occurrence inside a range (each step moves forward).
constexpr int kMaxOccurrenceSteps = 100000;

// Backs the cut off any UTF-8 continuation byte so that no character is split. For example, with
// bytes 61 C3 A9 and max 2, index 2 holds A9, a continuation byte, so the cut moves to 1 and only
// the 61 is kept.
CString cutText(const CString& text, int max) {
  if (text.GetLength() <= max) return text;
  int cut = max;
  while (cut > 0 && (static_cast<unsigned char>(text.str()[static_cast<size_t>(cut)]) & 0xC0) == 0x80) --cut;
  return text.Left(cut);
}

}  // namespace

// Starting at eQvDateBkStart (13), these types line up with the enum: two dates, description
// string, an integer, note string, untimed and alarm booleans, advance and unit integers, the
// repeat rule at 22 and location at 23. The fourteenth type lands at 26, one below
// eQvDateBkFieldCount.
void CQvDateBkSchema::DiscoverSchema() {
  CQvBaseSchema::DiscoverSchema();
  for (WORD type : {kFieldDate, kFieldDate, kFieldString, kFieldInteger, kFieldString, kFieldBoolean,
                    kFieldBoolean, kFieldInteger, kFieldInteger, kFieldRepeat, kFieldString, kFieldInteger,
                    kFieldString, kFieldString}) {
    AddField(type);
  }
}

// ---- record

int CQvDateBkRecord::hasText(int position) const {
  // A failed read counts as no text, so the result is 1 only for a readable, non-empty string.
  CString text;
  return GetStringField(position, text) == 0 && !text.IsEmpty();
}

int CQvDateBkRecord::GetAlarmAdvUnit(eAlarmUnit& unit) const {
  int value = 0;
  const int rc = GetIntegerField(eQvDateBkAlarmUnit, value);
  // On a failed read, unit keeps the caller's value, which CalcNextAlarmTrigger uses as its
  // default of minutes.
  if (rc == 0) unit = static_cast<eAlarmUnit>(value);
  return rc;
}

int CQvDateBkRecord::GetRepeateInfo(const CRepeateDayInfo*& info) const {
  const CRepeateEvtField* field = GetRepeatEventField();
  if (!field) return QV_FIELD_UNAVAILABLE;
  return field->GetRepeateInfo(info);
}

const CRepeateDayInfo* CQvDateBkRecord::GetRepeatInfoStruct() const {
  const CRepeateDayInfo* info = nullptr;
  // Null for any failure, so callers can test the pointer instead of the code.
  return GetRepeateInfo(info) == 0 ? info : nullptr;
}

int CQvDateBkRecord::brand() const {
  const CRepeateDayInfo* info = GetRepeatInfoStruct();
  // A missing rule also gives brand 0, so IsRepeatingEvt and repeatingField treat it as not
  // repeating.
  return info ? info->GetMyBrand() : 0;
}

int CQvDateBkRecord::StopRepeatingEvt() {
  CRepeateEvtField* field = GetRepeatEventField();
  if (!field) return QV_FIELD_UNAVAILABLE;
  const bool wasRepeating = IsRepeatingEvt();
  field->StopRepeating();
  // Stopping an event that did not repeat leaves the record unmarked.
  if (wasRepeating) noteChange(0);
  return 0;
}

int CQvDateBkRecord::repeatingField(CRepeateEvtField*& field) const {
  field = GetRepeatEventField();
  if (!field) return QV_FIELD_UNAVAILABLE;
  // A field that exists but has brand 0 gives QV_NOT_REPEATING, so none of the exception calls
  // below touch a non-repeating rule.
  return brand() == 0 ? QV_NOT_REPEATING : 0;
}

int CQvDateBkRecord::AddException(LONG date) {
  CRepeateEvtField* field = nullptr;
  int rc = repeatingField(field);
  if (rc != 0) return rc;
  rc = field->AddException(date);
  // The record is marked changed only when the rule accepted the change.
  if (rc == 0) noteChange(0);
  return rc;
}

int CQvDateBkRecord::RemoveException(LONG date) {
  CRepeateEvtField* field = nullptr;
  int rc = repeatingField(field);
  if (rc != 0) return rc;
  rc = field->RemoveException(date);
  if (rc == 0) noteChange(0);
  return rc;
}

int CQvDateBkRecord::IsException(LONG date) const {
  CRepeateEvtField* field = nullptr;
  // A non-repeating record or one without the field reports 0, meaning no exception.
  return repeatingField(field) == 0 ? field->IsException(date) : 0;
}

int CQvDateBkRecord::GetNumExceptions() const {
  CRepeateEvtField* field = nullptr;
  return repeatingField(field) == 0 ? field->GetNumExceptions() : 0;
}

int CQvDateBkRecord::FindFirstException(CDateException& out) {
  CRepeateEvtField* field = nullptr;
  const int rc = repeatingField(field);
  return rc != 0 ? rc : field->FindFirstException(out);
}

int CQvDateBkRecord::FindNextException(CDateException& out) {
  CRepeateEvtField* field = nullptr;
  const int rc = repeatingField(field);
  return rc != 0 ? rc : field->FindNextException(out);
}

int CQvDateBkRecord::DayOfMonthMultiple(LONG year, LONG month, LONG day) const {
  CRepeateEvtField* field = nullptr;
  const int rc = repeatingField(field);
  // A 0 from repeatingField means brand() was nonzero, which needs a repeat info, so the
  // dereference has an object.
  return rc != 0 ? rc : GetRepeatInfoStruct()->DayOfMonthMultiple(year, month, day);
}

int CQvDateBkRecord::ApptDayOfWeek(LONG year, LONG month, LONG day) const {
  CRepeateEvtField* field = nullptr;
  const int rc = repeatingField(field);
  return rc != 0 ? rc : GetRepeatInfoStruct()->ApptDayOfWeek(year, month, day);
}

int CQvDateBkRecord::CalcNextOccurrance(LONG from, LONG& next) const {
  if (!IsAttached()) return QV_FIELD_UNAVAILABLE;
  const CRepeateDayInfo* info = GetRepeatInfoStruct();
  LONG start = 0;
  if (!info || GetStartTime(start) != 0) return QV_FIELD_UNAVAILABLE;
  // next is written only on success, so it keeps its old value when there is no repeat or an
  // error.
  if (info->GetMyBrand() == 0) return QV_NOT_REPEATING;
  TdDateType found = 0;
  const int rc = info->CalcNextOccurrance(start, from, found);
  if (rc == 0) next = found;
  return rc;
}

int CQvDateBkRecord::CalcNextAlarmTrigger(LONG from, LONG& trigger) const {
  if (!IsAttached() || !IsAlarmSet()) return QV_FIELD_UNAVAILABLE;
  LONG minutes = 0;
  int advance = -1;
  // An advance of -1, the blank-record default, leaves minutes at 0, so the trigger is the event
  // time itself.
  if (GetAlarmAdvTime(advance) == 0 && advance > -1) {
    eAlarmUnit unit = eAlarmMinutes;
    const bool haveUnit = GetAlarmAdvUnit(unit) == 0;
    minutes = advance;
    // For example, advance 2 with unit hours gives 120 minutes, and the trigger falls 7200 before
    // the start, so times are counted in seconds.
    if (haveUnit && unit == eAlarmHours) minutes = advance * 60L;
    if (haveUnit && unit == eAlarmDays) minutes = advance * 1440L;
  }
  // A single event ignores from and triggers off its own start, even when that is already past.
  if (!IsRepeatingEvt()) {
    LONG start = 0;
    if (GetStartTime(start) != 0) return QV_FIELD_UNAVAILABLE;
    trigger = start - minutes * 60;
    return 0;
  }
  LONG next = 0;
  const int rc = CalcNextOccurrance(from, next);
  if (rc == 0) trigger = next - minutes * 60;
  return rc;
}

int CQvDateBkRecord::CopyFromOldFormat(CBaseRecord& classic) {
  // classic must really be a CDateBkRecord; the cast does not check it.
  auto& from = static_cast<CDateBkRecord&>(classic);
  SetRecordId(from.GetRecordId());
  SetArchiveBit(from.IsArchived());
  SetPrivate(from.IsPrivate());
  SetPlacementPos(from.GetPlacementPos());
  CString s;
  LONG t = 0;
  int v = 0;
  if (from.GetDescription(s) == 0) SetDescription(s);
  if (from.GetStartTime(t) == 0) SetStartTime(t);
  if (from.GetEndTime(t) == 0) SetEndTime(t);
  // Boolean fields are copied as they read; other fields copy only when the classic read succeeds,
  // otherwise they keep this record's values.
  SetAlarmFlag(from.GetBoolField(eDateBkAlarm));
  if (from.GetIntegerField(eDateBkAlarmUnit, v) == 0) SetIntegerField(eQvDateBkAlarmUnit, v);
  if (from.GetIntegerField(eDateBkAlarmAdvance, v) == 0) SetAlarmAdvTime(v);
  SetUnTimedFlag(from.GetBoolField(eDateBkUntimed));
  if (from.GetNote(s) == 0) SetNote(s);
  CBaseField* rule = from.GetFieldPtr(eDateBkRepeat);
  CBaseField* mine = GetFieldPtr(eQvDateBkRepeat);
  // The repeat rule is copied only when both records have the field at their rule position.
  if (rule && mine) mine->Assign(*rule);
  SetStatus(from.GetStatus());
  // Imported records start in category 0, whatever category the classic record had.
  SetCategoryId(0);
  return 0;
}

int CQvDateBkRecord::CopyToOldFormat(CBaseRecord& classic) const {
  auto& to = static_cast<CDateBkRecord&>(classic);
  to.SetRecordId(GetRecordId());
  to.SetArchiveBit(IsArchived());
  to.SetPrivate(IsPrivate());
  to.SetPlacementPos(GetPlacementPos());
  to.SetCategoryId(GetCategoryId());
  CString s;
  LONG t = 0;
  int v = 0;
  if (GetDescription(s) == 0) to.SetDescription(s);
  if (GetStartTime(t) == 0) to.SetStartTime(t);
  if (GetEndTime(t) == 0) to.SetEndTime(t);
  to.SetBoolField(eDateBkAlarm, IsAlarmSet());
  if (GetIntegerField(eQvDateBkAlarmUnit, v) == 0) to.SetIntegerField(eDateBkAlarmUnit, v);
  if (GetAlarmAdvTime(v) == 0) to.SetIntegerField(eDateBkAlarmAdvance, v);
  to.SetBoolField(eDateBkUntimed, IsUnTimed());
  // Notes over kClassicNoteMax bytes lose their tail on a character boundary.
  if (GetNote(s) == 0) to.SetNote(cutText(s, kClassicNoteMax));
  CBaseField* rule = GetFieldPtr(eQvDateBkRepeat);
  CBaseField* theirs = to.GetFieldPtr(eDateBkRepeat);
  if (rule && theirs) theirs->Assign(*rule);
  to.SetStatus(GetStatus());
  return 0;
}

int CQvDateBkRecord::IsFieldValidForDevice(int position, DWORD device) const {
  // Location is the single field refused for device 1; every field is valid for every other
  // device.
  return device != 1 || position != eQvDateBkLocation;
}

// ---- table

CQvDateBkTable::CQvDateBkTable() : CQvBaseTable(kKindDateBook) {
  // Schema id 54 matches the default constructor. ResetSchema is needed so that m_classShape and
  // the layout exist before any load.
  SetMySchema(new CQvDateBkSchema(54));
  ResetSchema();
}

int CQvDateBkTable::AppendBlankRecord(CBaseRecord& record) {
  const int rc = CQvBaseTable::AppendBlankRecord(record);
  if (rc != 0) return rc;
  auto& event = static_cast<CQvDateBkRecord&>(record);
  event.SetAlarmFlag(0);
  // -1 marks no alarm advance, which CalcNextAlarmTrigger turns into zero minutes.
  event.SetAlarmAdvTime(-1);
  event.SetAlarmAdvUnit(eAlarmMinutes);
  event.SetUnTimedFlag(0);
  return 0;
}

void CQvDateBkTable::CreateDefaultCategories() {
  skarn::rectables::ResourceScope resources;
  // Index 0 is left to the unfiled records; the colours below name indexes 1 and 2.
  GetCategoryManager()->Add(skarn::rectables::loadString(243), 1);
  GetCategoryManager()->Add(skarn::rectables::loadString(244), 2);
  SetCategoryColor(1, 1, 1);
  SetCategoryColor(2, 2, 1);
}

int CQvDateBkTable::LoadTable(LPCTSTR path, int yield, LONG unused) {
  const int rc = CQvBaseTable::LoadTable(path, yield, unused);
  // When the load fails, the table gets the default categories so that it is still usable.
  if (rc != 0) CreateDefaultCategories();
  return rc;
}

namespace {
using Classic = skarn::rectables::ClassicTableTransfer<CDateBkTable, CDateBkIterator, CDateBkRecord,
                                                       CQvDateBkIterator, CQvDateBkRecord>;
}  // namespace

int CQvDateBkTable::ImportFromPreCobbinTable(LPCTSTR path, int yield, LONG) {
  // The callback gives the imported table the Date Book's default categories.
  return Classic::Import(*this, path, yield, [this] { CreateDefaultCategories(); });
}

int CQvDateBkTable::ExportAsPreCobbinTable(LPCTSTR path, int yield, LONG) {
  return Classic::Export(*this, path, yield);
}

// ---- iterators

int CQvDateBkIterator::ConstructStartDateFields() {
  // An empty table cannot be sorted, which gives -1 rather than 0.
  if (m_pTable->GetRecordCount() == 0) return -1;
  return LoopAndAssignFieldPtrs(eQvDateBkStart) < 0 ? -1 : 0;
}

int CQvDateBkIterator::SortByStartDate() {
  const int rc = ConstructStartDateFields();
  if (rc != 0) return rc;
  // A ReSort result of 1 is failure only when there is more than one record; one record is
  // trivially sorted.
  if (m_sorted.ReSort() == 1 && m_pTable->GetRecordCount() > 1) {
    UnSort();
    return QV_SORT_FAILED;
  }
  m_bSorted = true;
  return 0;
}

int CQvDateBkRepeatEventIterator::LoopAndAssignFieldPtrs(int first) {
  // The table keeps fields in one flat array, record by record. For example, with 27 fields the
  // repeat rule of record 2 is at 2 * 27 + 22 = 76.
  const int count = m_pTable->GetFieldCount();
  const int records = m_pTable->GetRecordCount();
  m_events = 0;
  if (count == 0 || records == 0) return -1;
  m_sorted.InitFieldPtrs(records);
  for (int r = 0; r < records; ++r) {
    auto* rule =
        dynamic_cast<CRepeateEvtField*>(m_pTable->GetFieldArray().GetAt(r * count + eQvDateBkRepeat));
    // Only records whose rule repeats are given pointers, so the iterator walks just those, and
    // m_events counts them.
    if (!rule || !rule->IsRepeating()) continue;
    m_sorted.AssignFieldPtr(m_pTable->GetFieldArray().GetAt(r * count + first), r * count);
    ++m_events;
  }
  m_sorted.SetTotalToAssigned();
  // -1 when no record repeats, as when the table is empty.
  return m_events ? m_events : -1;
}

bool CQvDateBkRepeatEventIterator::occursIn(const CQvDateBkRecord& record, LONG rangeStart, LONG rangeEnd,
                                            LONG& occurrence) {
  LONG start = 0;
  if (record.GetStartTime(start) != 0) return false;
  const CRepeateDayInfo* info = record.GetRepeatInfoStruct();
  const LONG endDate = info ? info->GetEndDate() : 0;
  // Quick rejection: the event starts after the range or its rule ends before it. With no rule
  // info, endDate is 0, so any positive rangeStart rejects.
  if (start > rangeEnd || endDate < rangeStart) return false;
  LONG next = 0;
  int rc = record.CalcNextOccurrance(rangeStart, next);
  // Steps forward while the occurrence still falls before the range and after the event's start;
  // the step bound stops a rule that never reaches the range.
  for (int step = 0; rc == 0 && next < rangeStart && next > start && step < kMaxOccurrenceSteps; ++step) {
    rc = record.CalcNextOccurrance(next, next);
  }
  // An error, a non-positive date or a first occurrence past rangeEnd means the event is not in
  // the range.
  if (rc != 0 || next <= 0 || next > rangeEnd) return false;
  occurrence = next;
  return true;
}

int CQvDateBkRepeatEventIterator::FindFirstRepEvent(CQvDateBkRecord& record, LONG rangeStart, LONG rangeEnd,
                                                    LONG& occurrence, int flag) {
  for (int found = FindFirst(record, flag); found == 0; found = FindNext(record, flag)) {
    if (occursIn(record, rangeStart, rangeEnd, occurrence)) {
      // Stops at the first qualifying record even when its occurrence is an exception date;
      // occurrence is still set, and QV_ON_EXCEPTION_DATE tells the caller.
      return record.IsException(occurrence) ? QV_ON_EXCEPTION_DATE : 0;
    }
  }
  return -1;
}

int CQvDateBkRepeatEventIterator::FindNextRepEvent(CQvDateBkRecord& record, LONG rangeStart, LONG rangeEnd,
                                                   LONG& occurrence, int flag) {
  for (int found = FindNext(record, 1); found == 0; found = FindNext(record, flag)) {
    if (occursIn(record, rangeStart, rangeEnd, occurrence)) {
      return record.IsException(occurrence) ? QV_ON_EXCEPTION_DATE : 0;
    }
  }
  return -1;
}
