/*
 * Builds two things from the pane's date table. The first is a list of one day's records, as heap
 * copies sorted by start clock and gathered in three passes: plain events overlapping the day,
 * repeating occurrences starting in it, and the tails of occurrences that began earlier. The text
 * builders turn such lists or single records into tool-tip text, and the caller must release the
 * copies with FreeDayRecords. The second is the day marks of date pickers: markDays walks every
 * record once, and DayMarker marks each day where an event starts or crosses midnight, keeping a
 * CDayCountArray of marked days so that repeating series jump to the next unmarked day.
 */
#include "agendo/data/DayEventLists.h"

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDayCountArray.h"
#include "agendo/data/CalendarFunctions.h"
#include "agendo/data/DateViewServices.h"
#include "agendo/data/OccurrenceExpansion.h"
#include "outside/tabula/Recurrence.h"
#include "outside/tabula/Zone.h"
#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "outside/tuvoutility/TextFunctions.h"
#include "outside/tuvoutility/Untimed.h"
#include "outside/tuvoutility/ZoneTime.h"
#include "sharekit/RecordFunctions.h"

namespace {

// The iterators' return that still yields an occurrence; every loop below keeps going on it as on
// 0.
constexpr int kRepeatException = -5;
// The day list text shows at most this many records; more gives a closing "(more)" line.
constexpr int kMaxListed = 16;
constexpr int kMaxNote = 512;

// The pane's filters: the category (-3 all) and private masking.
struct PaneFilter {
  BOOL byCategory = FALSE;
  int category = 0;
  BOOL maskPrivate = FALSE;

  // With no combo, or with -3 (all categories) selected, the category test stays off.
  explicit PaneFilter(IDatePane* pane) {
    int id = -3;
    if (pane->GetCurrentCategory(&id) && id != -3) {
      byCategory = TRUE;
      category = id;
    }
    maskPrivate = pane->IsMaskPrivate();
  }
  // The record takes part: valid, not hidden as private, in the category.
  bool accepts(CDateRecord& record) {
    if (!IsRecordValid(&record)) return false;
    if (maskPrivate && record.IsTrue(eDatePrivate)) return false;
    // The category test passes only when Find on the record's category field returns 0.
    return !byCategory || record.GetCatMemberField().Find(category) == 0;
  }
};

// Untimed records' stored times go through v6ToClassicUntimed before they are compared with local
// day bounds; timed ones are used as stored.
__int64 plainStart(CDateRecord& record) {
  const __int64 start = record.GetStartTime();
  return record.IsTrue(eDateUntimed) ? v6ToClassicUntimed(start) : start;
}

__int64 plainEnd(CDateRecord& record) {
  const __int64 end = record.GetEndTime();
  return record.IsTrue(eDateUntimed) ? v6ToClassicUntimed(end) : end;
}

// Local midnight of the date, rebuilt from its year, month and day so the time of day is dropped.
__int64 localMidnight(const CTimeTz& day) {
  return CTimeTz(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0).GetTime();
}

__int64 localLastSecond(const CTimeTz& day) {
  return CTimeTz(day.GetYear(), day.GetMonth(), day.GetDay(), 23, 59, 59).GetTime();
}

// "%H:%M" in 24-hour mode, else "%I:%M %p", with the locale's separator; with ':' a 14:05 start
// gives "02:05 PM".
CString clockText(__int64 time) {
  const CString separator = CIntlTime::GetTimeSeperator();
  const CString picture = CIntlTime::Is24HrFormat() ? "%H" + separator + "%M" : "%I" + separator + "%M %p";
  return CIntlTime(CTimeTz(time)).FormatDate(picture);
}

CString rangeText(CDateRecord* record) {
  return clockText(record->GetStartTime()) + " - " + clockText(record->GetEndTime());
}

BOOL isMasked(CDateRecord* record, BOOL maskPrivate) {
  return maskPrivate && record->IsTrue(eDatePrivate);
}

// The start of the occurrence that `day` identifies, as GetOccurrenceTimes computes it.
__int64 occurrenceStart(CDateRecord& record, __int64 day) {
  OccurrenceTimes times{};
  GetOccurrenceTimes(&record, day, &times);
  return __int64(times.start);
}

}  // namespace

// Unsorted lists just append. Sorted ones insert before the first record with a greater hour x 100
// + minute key, so equal keys keep arrival order. For example, with keys 900 and 1030 in the list,
// a new 930 goes between them.
void InsertRecordSorted(CPtrList* list, CDateRecord* record, BOOL sorted) {
  if (!sorted) {
    list->AddTail(record);
    return;
  }
  const int key = GetStartHhmm(record);
  for (POSITION p = list->GetHeadPosition(); p;) {
    const POSITION here = p;
    auto* other = static_cast<CDateRecord*>(list->GetNext(p));
    if (GetStartHhmm(other) > key) {
      list->InsertBefore(here, record);
      return;
    }
  }
  // Reached for an untimed record only when no listed record has a key above -1. It is placed
  // after the last untimed record whose id is not greater than its own, else at the head: with ids
  // 3 and 7 listed, id 5 lands between them.
  if (key == -1 && list->GetCount() > 0) {
    // Among the untimed records (all of them, as none has a greater key): by record id.
    POSITION after = nullptr;
    for (POSITION p = list->GetHeadPosition(); p;) {
      const POSITION here = p;
      auto* other = static_cast<CDateRecord*>(list->GetNext(p));
      if (GetStartHhmm(other) == -1 && other->GetRecordID() <= record->GetRecordID()) after = here;
    }
    if (after)
      list->InsertAfter(after, record);
    else
      list->AddHead(record);
    return;
  }
  list->AddTail(record);
}

// A scratch record is reused until one matches. On a match its ownership passes to the list and a
// fresh scratch is made; the last unmatched one is freed by unique_ptr.
void CollectDayRecords(IDatePane* pane, const CTimeTz* day, CPtrList* out) {
  CDateTable* table = pane->GetDateTable();
  if (!table) return;
  PaneFilter filter(pane);
  const __int64 d0 = localMidnight(*day);
  const __int64 d1 = localLastSecond(*day);
  auto scratch = std::make_unique<CDateRecord>(table, 1);

  CDateIterator plain(table);
  int rc = plain.SortByField(eDateStart, FALSE);
  // A sort result of 0 or -2 lets the pass run; any other result skips this pass only.
  if (rc == 0 || rc == -2) {
    for (rc = plain.FindFirst(scratch.get(), 1); rc == 0; rc = plain.FindNext(scratch.get(), 1)) {
      if (scratch->IsRepeatingEvt() || !filter.accepts(*scratch)) continue;
      const __int64 start = plainStart(*scratch);
      const __int64 end = plainEnd(*scratch);
      // Overlap test: starts by the day's last second and ends after its midnight. The second case
      // keeps a zero-length record set exactly at midnight, which fails end > d0.
      if ((start <= d1 && end > d0) || (start == d0 && end == d0)) {
        InsertRecordSorted(out, scratch.release(), TRUE);
        scratch = std::make_unique<CDateRecord>(table, 1);
      }
    }
  }

  // o receives each found occurrence's time from the iterator.
  __int64 o = 0;
  CRepEvtIterator starting(table);
  rc = starting.SortByField(eDateStart, FALSE);
  if (rc == 0 || rc == -2) {
    for (rc = starting.FindFirstRepEvent(scratch.get(), d0, d1, o); rc == 0 || rc == kRepeatException;
         rc = starting.FindNextRepEvent(scratch.get(), d0, d1, o)) {
      // Exception dates and the kNoEndDate sentinel are not listed.
      if (scratch->IsException(o) || o == kNoEndDate || !filter.accepts(*scratch)) continue;
      InsertRecordSorted(out, scratch.release(), TRUE);
      scratch = std::make_unique<CDateRecord>(table, 1);
    }
  }

  CRepEvtIterator ending(table);
  rc = ending.SortByField(eDateStart, FALSE);
  if (rc == 0 || rc == -2) {
    for (rc = ending.FindFirstRepEventEnd(scratch.get(), d0, d1, o); rc == 0 || rc == kRepeatException;
         rc = ending.FindNextRepEventEnd(scratch.get(), d0, d1, o)) {
      if (rc == kRepeatException || o == kNoEndDate || !filter.accepts(*scratch)) continue;
      // Only the tail of an occurrence that began the day before: one that began today is listed
      // by its start already.
      if (o - (scratch->GetEndTime() - scratch->GetStartTime()) >= d0) continue;
      InsertRecordSorted(out, scratch.release(), TRUE);
      scratch = std::make_unique<CDateRecord>(table, 1);
    }
  }
}

// The list must hold only CDateRecord copies it owns; each is deleted before the list is emptied.
void FreeDayRecords(CPtrList* list) {
  for (POSITION p = list->GetHeadPosition(); p;) delete static_cast<CDateRecord*>(list->GetNext(p));
  list->RemoveAll();
}

// A masked record shows string 6744 in place of its summary and never shows its note. Timed
// records add the range and a duration line labelled with string 32857.
CString GetEventTipText(CDateRecord* record, BOOL maskPrivate) {
  const BOOL masked = isMasked(record, maskPrivate);
  CString text;
  if (masked)
    text = LoadDateString(6744);
  else
    record->GetSummary(text);
  if (!record->IsTrue(eDateUntimed)) {
    if (!text.IsEmpty()) text += "\n";
    text += rangeText(record);
    CString duration;
    FormatDuration(record->GetEndTime() - record->GetStartTime(), &duration);
    text += "\n" + LoadDateString(32857) + ":  " + duration;
  }
  if (masked) return text;
  CString note;
  record->GetNote(note);
  if (note.IsEmpty()) return text;
  if (!text.IsEmpty()) text += "\n\n";
  // Longer notes are cut to 512 characters through LeftAndValidateDec, then "..." is appended.
  if (note.GetLength() > kMaxNote) {
    LeftAndValidateDec(note, kMaxNote);
    note += "...";
  }
  return text + note;
}

// Untimed lines start with "* " and timed ones with their range. A description is cut at its first
// carriage return, with "..." appended.
CString GetDayListText(const CTimeTz* day, CPtrList* records, BOOL maskPrivate) {
  CString text = GetLongDateString(CIntlTime(*day), 1);
  int listed = 0;
  // listed counts in the loop header, so masked records that take the continue are still counted
  // toward the 16.
  for (POSITION p = records->GetHeadPosition(); p && listed < kMaxListed; ++listed) {
    auto* record = static_cast<CDateRecord*>(records->GetNext(p));
    text += "\n";
    text += record->IsTrue(eDateUntimed) ? CString("* ") : rangeText(record) + "  ";
    if (isMasked(record, maskPrivate)) {
      text += LoadDateString(6744);
      continue;
    }
    CString description;
    record->GetSummary(description);
    const int cut = description.Find('\r');
    text += cut >= 0 ? description.Left(cut) + "..." : description;
  }
  if (records->GetCount() > kMaxListed) text += "\n" + LoadDateString(32851);
  return text;
}

// A day without records returns empty before any text is built; otherwise the copies are freed
// after the text is made.
CString GetDayEventsText(IDatePane* pane, const CTimeTz* day, BOOL maskPrivate) {
  CPtrList records;
  CollectDayRecords(pane, day, &records);
  if (records.GetCount() == 0) return CString();
  const CString text = GetDayListText(day, &records, maskPrivate);
  FreeDayRecords(&records);
  return text;
}

namespace {

// The marking walk of one picker range.
class DayMarker {
 public:
  // m_days is initialised over [r0, r1] to record which days are already marked.
  DayMarker(IEventDayPicker* picker, __int64 r0, __int64 r1)
      : m_picker(picker), m_r0(r0), m_r1(r1), m_zone(skarn::tabula::Zone::named(tzuGetSystemTimezone())) {
    m_days.Init(r0, r1);
  }
  // The day is taken in the desktop's zone and set both in the picker and in m_days.
  void mark(__int64 time) {
    int year = 0, month = 0, day = 0;
    skarn::tabula::Recurrence::civil(m_zone->dayOf(time), year, month, day);
    m_picker->AddEvent(year, month, day);
    m_days.Set(time, 1);
  }
  // Marks the start day when the start lies in the range, then every later local midnight before
  // the end that is not past r1. For example, an event from Monday 22:00 to Wednesday 02:00 marks
  // Monday, Tuesday and Wednesday.
  void markPlain(CDateRecord& record) {
    const bool untimed = record.IsTrue(eDateUntimed);
    const __int64 start = untimed ? v6ToClassicUntimed(record.GetStartTime()) : record.GetStartTime();
    const __int64 end = untimed ? v6ToClassicUntimed(record.GetEndTime()) : record.GetEndTime();
    if (m_r0 <= start && start < m_r1) mark(start);
    // Records ending before the range or starting after it cross no shown midnight.
    if (end < m_r0 || start > m_r1) return;
    int day = m_zone->dayOf(start) + 1;
    // Days before the range are not shown: start the day walk at the range.
    if (m_zone->dayStart(day) < m_r0) day = m_zone->dayOf(m_r0);
    for (__int64 midnight = m_zone->dayStart(day); midnight < end && midnight <= m_r1;
         midnight = m_zone->dayStart(++day))
      mark(midnight);
  }
  // An exception found with any result other than -5 ends the walk. An exception found with -5 is
  // not marked, but the walk continues. Each step searches from the first unmarked day after the
  // current start, so days already marked are not walked occurrence by occurrence.
  void markSeriesByStart(CDateRecord& record, __int64 o, int rc) {
    if (record.IsException(o) && rc != kRepeatException) return;
    if (!record.IsException(o)) mark(occurrenceStart(record, o));
    for (;;) {
      __int64 next = 0;
      if (!m_days.FindNextUnset(occurrenceStart(record, o), &next)) return;
      __int64 following = 0;
      if (record.CalcNextOccurrance(next, following) != 0) return;
      // An occurrence that starts on the desktop's day before its own day (an event of a zone
      // further east) is found again from the next unmarked day: the walk moves past it.
      if (following <= o && record.CalcOccurranceAfter(o, following) != 0) return;
      o = following;
      if (o > m_r1 || o >= kNoEndDate) return;
      if (!record.IsException(o)) mark(occurrenceStart(record, o));
    }
  }
  // Marks the end day of each occurrence ending in the range. A found end not later than the
  // previous one stops the loop, so it cannot run backwards.
  void markSeriesByEnd(CDateRecord& record, CRepEvtIterator& iterator, __int64 o, int rc) {
    const __int64 length = record.GetEndTime() - record.GetStartTime();
    if (rc != kRepeatException) mark(o);
    for (;;) {
      __int64 next = 0;
      if (!m_days.FindNextUnset(o, &next)) return;
      const __int64 previous = o;
      if (!iterator.FindEndOccurranceFromRec(&record, next, m_r1, o)) return;
      if (o > m_r1 || o <= previous) return;
      if (endsAnException(record, o, length)) continue;
      mark(o);
    }
  }

 private:
  // Whether the occurrence that ends at `end` is left out: its day is found by its end, as the walk
  // found it, since across a clock change the start is not always the end less the length.
  static bool endsAnException(CDateRecord& record, __int64 end, __int64 length) {
    // Steps through occurrence days from two days before the start's day until one ends at or
    // after `end`. It counts as an exception only when that end matches exactly and its day is an
    // exception.
    const skarn::tabula::Recurrence* r = record.recurrence();
    if (!r) return false;
    for (int d = record.nextOccurrenceDay(*r, r->dayOf(end - length) - 2);
         d != skarn::tabula::Recurrence::kNoDay; d = record.nextOccurrenceDay(*r, d + 1)) {
      const __int64 e = record.occurrenceEnd(*r, d);
      if (e >= end) return e == end && r->isException(d);
    }
    return false;
  }
  IEventDayPicker* m_picker;
  __int64 m_r0;
  __int64 m_r1;
  std::shared_ptr<const skarn::tabula::Zone> m_zone;  // the desktop's, for the days of marks
  CDayCountArray m_days;
};

}  // namespace

namespace {

// Marks the days with events from (fy, fm, fd) to (ly, lm, ld); the picker's other marks stay.
void markDays(IDatePane* pane, IEventDayPicker* picker, int fy, int fm, int fd, int ly, int lm, int ld) {
  // A range before the Date Book's dates has nothing to mark.
  CDateTable* table = pane->GetDateTable();
  // Ranges ending before 1970 or starting before December 1969 are skipped. One starting in
  // December 1969 is clamped: 1969-12-28 to 1970-02-07 marks from 1 January 1970.
  if (ly < 1970 || (fy < 1970 && (fy != 1969 || fm != 12)) || !table) return;
  if (fy < 1970) {
    fy = 1970;
    fm = fd = 1;
  }
  const __int64 r0 = CTimeTz(fy, fm, fd, 0, 0, 0).GetTime();
  const __int64 r1 = CTimeTz(ly, lm, ld, 23, 59, 59).GetTime();
  PaneFilter filter(pane);
  DayMarker marker(picker, r0, r1);
  // One walk in table order: each record marks its own days, so the order does not matter.
  CDateRecord record(table, 1);
  CDateIterator walk(table);
  CRepEvtIterator ends(table);
  for (int rc = walk.FindFirst(&record, 1); rc == 0; rc = walk.FindNext(&record, 1)) {
    if (!filter.accepts(record)) continue;
    if (!record.IsRepeatingEvt()) {
      marker.markPlain(record);
      continue;
    }
    __int64 o = 0;
    // The start pass finds the first occurrence starting in the range; the end pass then catches
    // days reached only by the ends of occurrences.
    int found = CRepEvtIterator::FindRepEventOf(record, r0, r1, o);
    if ((found == 0 || found == kRepeatException) && o != kNoEndDate)
      marker.markSeriesByStart(record, o, found);
    found = CRepEvtIterator::FindRepEventEndOf(record, r0, r1, o);
    if ((found == 0 || found == kRepeatException) && o != kNoEndDate)
      marker.markSeriesByEnd(record, ends, o, found);
  }
}

}  // namespace

// With oneDay, only that day's mark is removed and re-marked. Otherwise all marks are cleared and
// the picker's shown range is marked anew.
void MarkEventDays(IDatePane* pane, IEventDayPicker* picker, const CTimeTz* oneDay, BOOL redraw) {
  int fy, fm, fd, ly, lm, ld;
  if (oneDay) {
    picker->RemoveEvent(oneDay->GetYear(), oneDay->GetMonth(), oneDay->GetDay());
    fy = ly = oneDay->GetYear();
    fm = lm = oneDay->GetMonth();
    fd = ld = oneDay->GetDay();
  } else {
    picker->ResetEventArray();
    picker->GetDateRange(&fy, &fm, &fd, &ly, &lm, &ld);
  }
  markDays(pane, picker, fy, fm, fd, ly, lm, ld);
  // A range with nothing to mark is still drawn: its old marks went.
  if (redraw) picker->Redraw();
}

// Neither clears marks nor redraws; the caller redraws the picker.
void MarkEventDaysBetween(IDatePane* pane, IEventDayPicker* picker, const CTuvoUIDate& first,
                          const CTuvoUIDate& last) {
  markDays(pane, picker, first.GetYear(), first.GetMonth(), first.GetDay(), last.GetYear(), last.GetMonth(),
           last.GetDay());
}
