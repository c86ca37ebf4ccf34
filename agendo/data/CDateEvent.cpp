/*
 * Implements one grid occurrence of a date event. The getters read the wrapped CDateRecord when
 * there is one and otherwise fall back on cached members, and the setters write the record and,
 * for several values, the caches too. The first description set on an unstored event appends a
 * record through createRecord and copies the caches into it. Changes go inside
 * BeginModify/EndModify: the outermost Begin snapshots the old values and alarm keys, and the
 * outermost End has the alarm link add, remove or renew entries according to m_nRecordState. Time
 * changes to repeating records can ask for a scope and split the series.
 */
#include "agendo/data/CDateEvent.h"

#include <algorithm>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/DateAlarmLinkService.h"
#include "agendo/data/DateViewServices.h"
#include "outside/tabula/Recurrence.h"
#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoutility/ZoneTime.h"
#include "sharekit/CTuvoDesktopOptions.h"

namespace {

// States the modify bracket reads: New adds the alarm, Gone removes it, and Existing renews
// entries only when something changed; EndModify leaves Existing behind.
constexpr int kStateNew = 1;
constexpr int kStateExisting = 2;
constexpr int kStateGone = 3;

// Uses CTimeTz's one-argument constructor. The clock-time getters use it for timed events, while
// the date getters of untimed events pass "GMT" instead.
CTimeTz localOf(__int64 time) {
  return CTimeTz(time);
}

}  // namespace

// The alarm caches take the desktop defaults even when a record is given, but while a record
// exists the getters read the record, so the caches only show for unstored events.
CDateEvent::CDateEvent(__int64 occurrence, CDateTable* table, CDateRecord* record, BYTE endAnchored)
    : m_pRecord(record), m_pTable(table), m_bEndAnchored(endAnchored) {
  m_nStyle = solidLine | resizeOutside;
  m_rect.SetRectEmpty();
  m_nRecordState = 0;
  if (g_pActiveGrid) m_sizeMin.cy = g_pActiveGrid->GetHourRowHeight() / 2;
  if (const CTuvoDesktopOptions* options = GetDesktopOptions()) {
    m_bAlarm = options->IsAlarmSet();
    if (m_bAlarm) {
      m_nAlarmAdvance = options->GetAlarmAdvance();
      m_nAlarmUnit = options->GetAlarmAdvUnit();
    }
  }
  if (!record) return;
  // The stored start and end give the duration each occurrence keeps; for example, 9:00 to 10:30
  // is 5400 seconds, so an occurrence at 14:00 ends at 15:30.
  const __int64 length = record->GetEndTime() - record->GetStartTime();
  m_timeStart = occurrence;
  m_timeEnd = occurrence + length;
  if (endAnchored && record->IsRepeatingEvt()) {
    // The views pass the end of an occurrence that began the day before: the object shows that
    // occurrence, so its start lies one event length earlier.
    m_timeEnd = occurrence;
    m_timeStart = occurrence - length;
  }
  // An occurrence of a timed series lasts as its clock times say on its own day.
  if (record->IsRepeatingEvt() && !record->IsTrue(eDateUntimed))
    FindOccurrenceAt(*record, occurrence, endAnchored, &m_timeStart, &m_timeEnd);
}

// Looks on the day of `at` only, or by end on that day and the two before it, so an occurrence
// that began up to two days earlier is found. For example, day 100 tries 98, 99 and 100. The first
// match wins, and on false the outputs are left untouched.
bool CDateEvent::FindOccurrenceAt(const CDateRecord& record, __int64 at, BOOL byEnd, __int64* start,
                                  __int64* end) {
  if (!record.GetTable()) return false;
  const skarn::tabula::Recurrence* series = record.recurrence();
  if (!series) return false;
  const int day = series->dayOf(at);
  for (int d = byEnd ? day - 2 : day; d <= day; ++d) {
    const __int64 from = record.occurrenceStart(*series, d), to = record.occurrenceEnd(*series, d);
    if ((byEnd ? to : from) != at) continue;
    *start = from;
    *end = to;
    return true;
  }
  return false;
}

CDateEvent::~CDateEvent() {
  // The record is deleted only when it is not borrowed and either not shared or its share count
  // has fallen to zero or below.
  if (m_pRecord && !m_bBorrowed && (!m_bShared || m_nShareCount <= 0)) delete m_pRecord;
  m_pRecord = nullptr;
  m_pOwner = nullptr;
}

CString CDateEvent::recordZone() const {
  CString zone;
  if (m_pRecord) m_pRecord->GetTimeZone(zone);
  return zone;
}

// ---- getters

CString CDateEvent::GetDescription() {
  CString text;
  // m_nLastResult keeps the result of the most recent record call.
  if (m_pRecord) m_nLastResult = m_pRecord->GetField(eDateDescription, text);
  CString trimmed = text;
  // The trimmed copy only tests for blank text: a description of spaces reads as empty, while
  // other text is returned untrimmed.
  if (trimmed.Trim().IsEmpty()) return CString();
  return text;
}

CString CDateEvent::GetNote() {
  CString note;
  if (m_pRecord) m_nLastResult = m_pRecord->GetField(eDateNote, note);
  return note;
}

CString CDateEvent::GetLocation() {
  CString location;
  if (m_pRecord) m_nLastResult = m_pRecord->GetLocation(location);
  return location;
}

CString CDateEvent::GetTimeZone() {
  CString zone;
  if (m_pRecord) m_nLastResult = m_pRecord->GetTimeZone(zone);
  return zone;
}

BOOL CDateEvent::IsPrivate() {
  return m_pRecord ? m_pRecord->IsTrue(eDatePrivate) : FALSE;
}

BOOL CDateEvent::GetAlarmFlag() {
  return m_pRecord ? m_pRecord->IsTrue(eDateAlarm) : m_bAlarm;
}

int CDateEvent::GetAlarmAdvance() {
  int advance = m_nAlarmAdvance;
  if (m_pRecord) {
    // Presetting -1 lets a missing field show as negative; any negative advance, cached or read,
    // is answered as 1.
    advance = -1;
    m_nLastResult = m_pRecord->GetField(eDateAlarmAdvance, advance);
  }
  return advance < 0 ? 1 : advance;
}

int CDateEvent::GetAlarmUnit() {
  if (!m_pRecord) return m_nAlarmUnit;
  int unit = eAlarmDays;
  m_nLastResult = m_pRecord->GetAlarmAdvUnit(unit);
  return unit;
}

BOOL CDateEvent::IsUntimed() {
  return m_pRecord ? m_pRecord->IsUntimed() : m_bUntimed;
}

BOOL CDateEvent::IsRepeating() {
  return m_pRecord ? m_pRecord->IsRepeatingEvt() : FALSE;
}

__int64 CDateEvent::GetStartTime() {
  return m_pRecord ? m_pRecord->GetStartTime() : m_timeStart;
}

int CDateEvent::GetStartDay() {
  // Untimed events are kept as GMT midnights (SetDate stores them so), so reading them in GMT
  // keeps their calendar day.
  return CTimeTz(m_timeStart, IsUntimed() ? "GMT" : nullptr).GetDay();
}

int CDateEvent::GetStartMonth() {
  return CTimeTz(m_timeStart, IsUntimed() ? "GMT" : nullptr).GetMonth();
}

int CDateEvent::GetStartYear() {
  return CTimeTz(m_timeStart, IsUntimed() ? "GMT" : nullptr).GetYear();
}

// Untimed events answer 0 for every clock part; the same holds for the three getters below.
int CDateEvent::GetStartHour() {
  return IsUntimed() ? 0 : localOf(m_timeStart).GetHour();
}

int CDateEvent::GetStartMinute() {
  return IsUntimed() ? 0 : localOf(m_timeStart).GetMinute();
}

int CDateEvent::GetEndHour() {
  return IsUntimed() ? 0 : localOf(m_timeEnd).GetHour();
}

int CDateEvent::GetEndMinute() {
  return IsUntimed() ? 0 : localOf(m_timeEnd).GetMinute();
}

void CDateEvent::GetClockTimes(int* startHour, int* startMinute, int* endHour, int* endMinute) {
  if (IsUntimed()) {
    *startHour = *startMinute = *endHour = *endMinute = 0;
    return;
  }
  const CTimeTz start = localOf(m_timeStart);
  const CTimeTz end = localOf(m_timeEnd);
  *startHour = start.GetHour();
  *startMinute = start.GetMinute();
  *endHour = end.GetHour();
  *endMinute = end.GetMinute();
}

__int64 CDateEvent::GetDisplayStartTime() {
  if (IsUntimed()) return m_timeStart;
  // Recomposes the start from its parts, which drops the seconds: 9:30:45 becomes 9:30:00. Untimed
  // starts are returned unchanged.
  return CTimeTz(GetStartYear(), GetStartMonth(), GetStartDay(), GetStartHour(), GetStartMinute(), 0)
      .GetTime();
}

BOOL CDateEvent::HasContent() {
  if (!GetDescription().IsEmpty() || !GetNote().IsEmpty()) return TRUE;
  // Text typed into the visible edit control counts as content only while this event is selected.
  return m_bSelected && g_pEventEdit && g_pEventEdit->IsVisible() && !g_pEventEdit->GetText().IsEmpty();
}

BOOL CDateEvent::IsOvernight() {
  // Reads the record's stored start and end, not this occurrence's cached times.
  if (!m_pRecord || m_pRecord->IsTrue(eDateUntimed)) return FALSE;
  const CString zone = recordZone();
  const CTimeTz start(m_pRecord->GetStartTime(), zone);
  const CTimeTz end(m_pRecord->GetEndTime(), zone);
  const int startClock = start.tm_hour * 3600 + start.tm_min * 60 + start.tm_sec;
  const int endClock = end.tm_hour * 3600 + end.tm_min * 60 + end.tm_sec;
  // An end earlier on the clock on the same date is the clocks going back, not the next day.
  return endClock < startClock && end.DateToDays() > start.DateToDays();
}

// ---- setters

BOOL CDateEvent::appendNewRecord(CDateRecord** out) {
  *out = nullptr;
  if (!m_pTable) return FALSE;
  auto* record = new CDateRecord(m_pTable, 1);
  if (m_pTable->AppendRecord(record, 0, 1, 0x7FFFFFFF) != 0) {
    // An unstored record would make every later change vanish with the object: the event keeps
    // its caches and the caller hears of the failure.
    delete record;
    return FALSE;
  }
  *out = record;
  return TRUE;
}

int CDateEvent::createRecord() {
  CDateRecord* record = nullptr;
  // On a failed append the event stays without a record and -1 is returned.
  if (!appendNewRecord(&record)) return -1;
  m_pRecord = record;
  m_nRecordState = kStateNew;
  record->SetBool(eDatePrivate, FALSE, 0);
  ReportIfInvalidDate(m_timeStart, "SetDescription: SetStartTime", __LINE__);
  ReportIfInvalidDate(m_timeEnd, "SetDescription: SetEndTime", __LINE__);
  int category = 0;
  // The owner pane's current category is applied only when no categories are pending and the id is
  // valid in the table's category manager.
  if (m_pendingCategories.empty() && m_pOwner && m_pOwner->GetPane() &&
      m_pOwner->GetPane()->GetCurrentCategory(&category) && m_pTable->GetCategoryManager() &&
      m_pTable->GetCategoryManager()->IsValidID(category)) {
    record->ReplaceCatID(0, category, TRUE);
  }
  record->SetLocation("");
  record->SetTimeZone("");
  // The cached times, untimed flag and alarm settings move into the new record; its zone ends up
  // as the system's, replacing the empty one set above.
  record->SetField(eDateStart, m_timeStart, 0);
  record->SetField(eDateEnd, m_timeEnd, 0);
  record->SetBool(eDateUntimed, m_bUntimed, 0);
  if (m_bAlarm) {
    record->SetBool(eDateAlarm, TRUE, 0);
    record->SetField(eDateAlarmAdvance, m_nAlarmAdvance, 0);
    record->SetField(eDateAlarmUnit, m_nAlarmUnit, 0);
  }
  record->SetTimeZone(tzuGetSystemTimezone());
  return 0;
}

int CDateEvent::SetDescription(const CString& text) {
  // The first description stores the event. Repeating records answer kDescriptionOfRepeating
  // instead of 1.
  if (!m_pRecord && createRecord() != 0) return -1;
  m_nLastResult = m_pRecord->SetSummary(text);
  return m_pRecord->IsRepeatingEvt() ? kDescriptionOfRepeating : 1;
}

int CDateEvent::SetNote(const CString& note) {
  if (m_pRecord) m_nLastResult = m_pRecord->SetNote(note);
  // An empty note also clears the note icon's area, and an alarm turned off does the same below.
  if (note.IsEmpty()) m_rectNoteIcon.SetRectEmpty();
  return 1;
}

int CDateEvent::SetLocation(const CString& location) {
  if (m_pRecord) m_nLastResult = m_pRecord->SetLocation(location);
  return 1;
}

int CDateEvent::SetTimeZone(const CString& zone) {
  if (m_pRecord) m_nLastResult = m_pRecord->SetTimeZone(zone);
  return 1;
}

void CDateEvent::SetPrivate(BOOL on) {
  if (m_pRecord) m_pRecord->SetBool(eDatePrivate, on, 0);
}

void CDateEvent::SetAlarmFlag(BOOL on) {
  m_bAlarm = on;
  if (m_pRecord) m_pRecord->SetBool(eDateAlarm, on, 0);
  if (!on) m_rectAlarmIcon.SetRectEmpty();
}

void CDateEvent::SetAlarmAdvance(int advance) {
  m_nAlarmAdvance = advance;
  if (m_pRecord) m_pRecord->SetField(eDateAlarmAdvance, advance, 0);
}

void CDateEvent::SetAlarmUnit(int unit) {
  m_nAlarmUnit = unit;
  if (m_pRecord) m_pRecord->SetField(eDateAlarmUnit, unit, 0);
}

void CDateEvent::SetUntimed(BOOL on) {
  m_bUntimed = on;
  if (m_pRecord) m_pRecord->SetBool(eDateUntimed, on, 0);
}

// Shared by SetStartTime and SetEndTime; `shown` is the cached instant of the chosen end. Without
// a record only that cache changes. Returns 0 on cancel, 2 when a split part took the change, and
// 1 otherwise.
int CDateEvent::applyScopedTime(__int64 time, BOOL askScope, BOOL isStart) {
  const int field = isStart ? eDateStart : eDateEnd;
  __int64& shown = isStart ? m_timeStart : m_timeEnd;
  if (!m_pRecord) {
    shown = time;
    return 1;
  }
  int scope = eScopeNotRepeating;
  // Without askScope the scope stays eScopeNotRepeating, which reaches the default case and writes
  // the field directly.
  if (askScope) scope = QueryRepeatScope(GetRepeatType(), 6547, 0);
  switch (scope) {
    case eScopeCancel:
      return 0;  // the user kept everything as it was
    case eScopeThisOccurrence:
    case eScopeThisAndFuture: {
      // For a start change, `moved` keeps the shown occurrence's date with the new clock time.
      // tm_isdst -1 lets mktime_tz decide daylight time, and if either breakdown fails, `moved`
      // stays `time`.
      __int64 moved = time;
      if (isStart) {
        const CString zone = recordZone();
        std::tm day{}, clock{};
        if (localtime_tz(m_timeStart, zone, &day) && localtime_tz(time, zone, &clock)) {
          day.tm_hour = clock.tm_hour;
          day.tm_min = clock.tm_min;
          day.tm_sec = clock.tm_sec;
          day.tm_isdst = -1;
          moved = mktime_tz(&day, zone);
        }
      }
      CDateEvent* split = SplitRepeating(scope);
      shown = time;
      // Without a split part only the cached time has changed; the record is left as it was.
      if (!split) return 1;
      // The split part takes the time without asking again, since askScope is FALSE.
      if (isStart)
        split->SetStartTime(moved, FALSE);
      else
        split->SetEndTime(moved, FALSE);
      if (!g_pActiveGrid) delete split;  // no grid list took it over; its record stays stored
      return 2;
    }
    case eScopeAll:
      if (m_pRecord->IsRepeatingEvt()) {
        // The series keeps its first day: the shown occurrence's change moves its clock times.
        const CString zone = recordZone();
        CTimeTz first(m_pRecord->GetStartTime(), zone);
        const CTimeTz occurrence(m_timeStart, zone);
        const CTimeTz target(time, zone);
        // Moves the series' first day by the days the occurrence moved and takes the target's
        // clock time. For example, first on day D, shown on D+7 and dropped on D+8 at 10:00 gives
        // a shift of 1, so D+1 at 10:00 is stored.
        const long dayShift = target.GetDateOnly().DateToDays() - occurrence.GetDateOnly().DateToDays();
        first = first.GetDateOnly();
        first.AdjustDays(int(dayShift));
        const CTimeTz placed(first.GetYear(), first.GetMonth(), first.GetDay(), target.GetHour(),
                             target.GetMinute(), target.GetSecond(), zone);
        m_pRecord->SetField(field, placed.GetTime(), 0);
        break;
      }
      // A record that does not repeat treats All as a plain write.
      [[fallthrough]];
    default:
      m_pRecord->SetField(field, time, 0);
      break;
  }
  shown = time;
  return 1;
}

int CDateEvent::SetStartTime(__int64 time, BOOL askScope) {
  ReportIfInvalidDate(time, "SetStartTime: tStartTime", __LINE__);
  return applyScopedTime(time, askScope, TRUE);
}

int CDateEvent::SetEndTime(__int64 time, BOOL askScope) {
  ReportIfInvalidDate(time, "SetEndTime: tEndTime", __LINE__);
  return applyScopedTime(time, askScope, FALSE);
}

// Writes only the two cached instants; the record is not touched here. Untimed events become
// zero-length GMT midnights.
void CDateEvent::SetDate(int year, int month, int day) {
  __int64 start;
  __int64 end;
  if (IsUntimed()) {
    start = end = CTimeTz(year, month, day, 0, 0, 0, "GMT").GetTime();
  } else {
    // An occurrence that lies on the day already stays as it is, however many days it spans.
    const __int64 dayStart = CTimeTz(year, month, day, 0, 0, 0).GetTime();
    const __int64 dayEnd = CTimeTz(year, month, day + 1, 0, 0, 0).GetTime();
    // The test keeps an occurrence that overlaps the day, so 23:00 to 01:00 asked onto its second
    // day stays put; a zero-length one counts when it starts inside the day.
    if (m_timeEnd >= m_timeStart && m_timeStart < dayEnd && (m_timeEnd > dayStart || m_timeStart >= dayStart))
      return;
    // Otherwise it moves by whole days: its start (its end when end-anchored) onto the day, its
    // clock times and the days between them kept.
    const long days = std::max(0L, long(localOf(m_timeEnd).DateToDays() - localOf(m_timeStart).DateToDays()));
    const int startDay = m_bEndAnchored ? day - int(days) : day;
    start = CTimeTz(year, month, startDay, GetStartHour(), GetStartMinute(), 0).GetTime();
    end = CTimeTz(year, month, startDay + int(days), GetEndHour(), GetEndMinute(), 0).GetTime();
    // A recomposed end before the start gains a day, or the start loses one when end-anchored.
    if (end < start) {
      if (m_bEndAnchored)
        IncreaseDate(start, -1);
      else
        IncreaseDate(end, 1);
    }
  }
  m_timeStart = start;
  m_timeEnd = end;
  ReportIfInvalidDate(m_timeStart, "SetDate: m_timeStart", __LINE__);
  ReportIfInvalidDate(m_timeEnd, "SetDate: m_timeEnd", __LINE__);
}

void CDateEvent::ChangeDate(int year, int month, int day) {
  if (!m_pOwner) return;
  // The owner hears of the change while the old times are still cached.
  m_pOwner->ForwardDateChange(this, year, month, day);
  SetDate(year, month, day);
}

void CDateEvent::StoreCategories() {
  if (!m_pRecord) return;
  for (DWORD id : m_pendingCategories) m_pRecord->ReplaceCatID(0, int(id), TRUE);
}

void CDateEvent::MarkDeleted() {
  if (!m_pRecord) return;
  // The state must be set after BeginModify, because its snapshot resets any state but New to
  // Existing; EndModify then sees Gone and removes the alarm. Archive below uses the same order.
  BeginModify(-1);
  m_nRecordState = kStateGone;
  m_pRecord->SetStatus(eStatusDeleted);
  EndModify(FALSE);
}

void CDateEvent::Archive() {
  if (!m_pRecord) return;
  BeginModify(-1);
  m_nRecordState = kStateGone;
  m_pRecord->SetArchiveBit(TRUE);
  EndModify(FALSE);
}

BOOL CDateEvent::Duplicate(CDateEvent** out) {
  *out = nullptr;
  CDateRecord* record = nullptr;
  if (!appendNewRecord(&record)) return FALSE;
  // The copy's state becomes Existing at its snapshot, so its alarm goes through the refresh path,
  // not AddAlarm.
  auto* copy = new CDateEvent(m_timeStart, m_pTable, record, FALSE);
  *out = copy;
  copy->BeginModify(-1);
  copy->SetDescription(GetDescription());
  copy->SetLocation(GetLocation());
  copy->SetTimeZone(GetTimeZone());
  copy->m_nLastOffset = m_nLastOffset;
  copy->SetPrivate(IsPrivate());
  copy->SetAlarmFlag(GetAlarmFlag());
  copy->SetAlarmUnit(GetAlarmUnit());
  copy->SetAlarmAdvance(GetAlarmAdvance());
  copy->SetStartTime(m_timeStart, FALSE);
  ReportIfInvalidDate(m_timeEnd, "SetEndTime: tEndTime", __LINE__);
  // The end is written straight into the new record and the copy's cache.
  record->SetField(eDateEnd, m_timeEnd, 0);
  copy->m_timeEnd = m_timeEnd;
  copy->SetUntimed(IsUntimed());
  copy->SetNote(GetNote());
  copy->m_pOwner = m_pOwner;
  copy->m_bEndAnchored = m_bEndAnchored;
  if (m_pRecord) {
    CDbCatMemberField categories;
    CDbCatMemberField& source = m_pRecord->GetCatMemberField();
    // Category ids are copied until the first 0.
    for (int id = source.GetFirst(); id != 0; id = source.GetNext()) categories.Replace(0, id);
    record->SetCatMemberField(categories);
  }
  copy->EndModify(FALSE);
  // Without an active grid the caller owns *out.
  if (g_pActiveGrid) g_pActiveGrid->AppendEvent(copy);
  return TRUE;
}

// ---- the modify bracket

void CDateEvent::BeginModify(int flags) {
  // Flags accumulate over nested calls, and -1 sets every bit; only the outermost call takes the
  // snapshot.
  m_nModifyFlags |= flags;
  if (m_nModifyDepth++ == 0) TakeSnapshot();
}

void CDateEvent::EndModify(BOOL force) {
  // An unmatched EndModify is ignored.
  if (m_nModifyDepth <= 0) return;
  if (--m_nModifyDepth > 0) return;
  CommitAlarm(m_nModifyFlags, force);
  m_nModifyFlags = 0;
}

void CDateEvent::TakeSnapshot() {
  // New survives only when a record exists. Old values are captured only while the alarm link is
  // connected; otherwise CommitAlarm returns before using them.
  if (m_nRecordState != kStateNew || !m_pRecord) m_nRecordState = kStateExisting;
  m_oldAlarmKeys.clear();
  if (!g_pAlarmLink || !g_pAlarmLink->IsConnected()) return;
  m_strOldDescription = GetDescription();
  // Only the low 32 bits are kept, so two instants exactly 2^32 seconds apart compare equal.
  m_nOldStart = int32_t(GetStartTime() & 0xFFFFFFFF);
  m_nOldEnd = int32_t(m_timeEnd & 0xFFFFFFFF);
  m_bOldPrivate = IsPrivate();
  m_bOldAlarm = GetAlarmFlag();
  m_nOldAlarmUnit = GetAlarmUnit();
  m_nOldAlarmAdvance = GetAlarmAdvance();
  if (m_pRecord && m_pRecord->IsTrue(eDateAlarm))
    g_pAlarmLink->CollectRecordAlarmKeys(m_pRecord, m_oldAlarmKeys);
}

int CDateEvent::GetChangeFlags() {
  int flags = 0;
  if (GetDescription() != m_strOldDescription) flags |= 1;
  if (int32_t(GetStartTime() & 0xFFFFFFFF) != m_nOldStart) flags |= 2;
  if (int32_t(m_timeEnd & 0xFFFFFFFF) != m_nOldEnd) flags |= 4;
  // Only whether the result is nonzero matters to RefreshAlarmEntries; the bits are not read
  // apart.
  if (IsPrivate() != m_bOldPrivate) flags |= 0x14;
  if (GetAlarmFlag() != m_bOldAlarm) flags |= 8;
  if (GetAlarmUnit() != m_nOldAlarmUnit) flags |= 0x10;
  if (GetAlarmAdvance() != m_nOldAlarmAdvance) flags |= 0x12;
  return flags;
}

void CDateEvent::CommitAlarm(int, BOOL force) {
  // With no record the state simply becomes Existing.
  if (!m_pRecord) {
    m_nRecordState = kStateExisting;
    return;
  }
  // With the link down the state is left as it is, so a New state lasts into the next bracket.
  if (!g_pAlarmLink || !g_pAlarmLink->IsConnected()) return;
  switch (m_nRecordState) {
    case kStateNew:
      if (GetAlarmFlag()) {
        DateAlarmTrace("Agendo: Add Alarm record.\n");
        g_pAlarmLink->AddAlarm(m_pRecord);
      }
      break;
    case kStateGone:
      // Gone removes by record, not by the keys collected at the snapshot.
      if (GetAlarmFlag()) {
        DateAlarmTrace("Agendo: Delete Alarm record.\n");
        g_pAlarmLink->RemoveAlarm(m_pRecord);
      }
      break;
    default:
      RefreshAlarmEntries(force);
      break;
  }
  m_nRecordState = kStateExisting;
}

void CDateEvent::RefreshAlarmEntries(BOOL force) {
  // force skips the comparison; otherwise an unchanged event keeps its entries.
  if (!force && GetChangeFlags() == 0) return;
  DateAlarmTrace("Agendo: Begin Modify Alarm record.\n");
  // The keys collected at the snapshot are removed before the entries are added again from the
  // current record.
  if (!m_oldAlarmKeys.empty()) {
    DateAlarmTrace("Agendo: Modifying: removing old record.\n");
    g_pAlarmLink->RemoveAlarmKeys(m_oldAlarmKeys);
  }
  if (GetAlarmFlag()) {
    DateAlarmTrace("Agendo: Modifying: adding new record.\n");
    g_pAlarmLink->AddAlarm(m_pRecord);
  }
  DateAlarmTrace("Agendo: End Modify Alarm record.\n");
}

// ---- editing in place

int CDateEvent::SetSelected(BOOL on) {
  m_bSelected = on;
  // Selecting only records the flag; deselecting with the edit control visible hides it and
  // commits its text.
  if (on) return 1;
  if (!g_pEventEdit || !g_pEventEdit->IsVisible()) return 1;
  const CString text = g_pEventEdit->GetText();
  g_pEventEdit->Show(FALSE);
  int result = 1;
  if (text.IsEmpty() && GetNote().IsEmpty()) {
    // Empty text and an empty note answer kEventHasNoContent, and the owner is not notified.
    return kEventHasNoContent;
  } else if (text.IsEmpty()) {
    // Empty text with a note clears the description outside a bracket; changed text goes inside a
    // bracket with flag 1, and unchanged text answers 1.
    result = SetDescription(CString());
  } else if (text != GetDescription()) {
    BeginModify(1);
    result = SetDescription(text);
    EndModify(FALSE);
  }
  if (m_pOwner) m_pOwner->NotifyEventsChanged();
  return result;
}

void CDateEvent::CommitEditText() {
  if (!g_pEventEdit) return;
  const CString text = g_pEventEdit->GetText();
  BeginModify(-1);
  // The text is written when the control is visible, or when nonempty text would create the first
  // record.
  if ((!m_pRecord && !text.IsEmpty()) || g_pEventEdit->IsVisible()) SetDescription(text);
  EndModify(FALSE);
}
