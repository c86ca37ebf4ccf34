/*
 * Searches repeating date records for their first occurrence in a time window, either by start or
 * by end. findNext walks the iterator's positions, attaches the caller's record to each row in
 * turn and asks findIn about it; the first record with a result ends the call. findIn and
 * FindEndOccurranceFromRec use firstAtOrAfter, which scans occurrence days forward from a few days
 * before the window. The First calls restart the walk and the Next calls continue it.
 */
#include "outside/tabula50/CRepEvtIterator.h"

#include <optional>

using namespace skarn::tabula;

namespace {

// One occurrence found: its day number and the time compared against the window.
struct Occurrence {
  int day;
  __int64 time;  // its start, or its end when searched by end
};

// The first occurrence of record whose start (By::Start) or end (By::End) is at or after from.
std::optional<Occurrence> firstAtOrAfter(const CDateRecord& record, const Recurrence& r, __int64 from,
                                         bool byEnd) {
  // Begin far enough back that no occurrence reaching from is missed, whatever the zones.
  int64_t lengthDays = byEnd ? r.wallLength() / 86400 + 1 : 0;
  // The scan starts two days before from's day, plus the event's length in whole days plus one
  // when searching by end. A wall length of 90000 s gives 90000 / 86400 + 1 = 2, so the scan
  // starts 4 days before.
  int day = r.dayOf(from) - int(lengthDays) - 2;
  for (int d = record.nextOccurrenceDay(r, day); d != Recurrence::kNoDay;
       d = record.nextOccurrenceDay(r, d + 1)) {
    __int64 t = byEnd ? record.occurrenceEnd(r, d) : record.occurrenceStart(r, d);
    // Returns the first occurrence in scan order whose time reaches from; a series with none
    // returns nullopt.
    if (t >= from) return Occurrence{d, t};
  }
  return std::nullopt;
}

}  // namespace

int CRepEvtIterator::findNext(CDateRecord* record, __int64 from, __int64 to, __int64& out, By by) {
  if (!record || record->GetTable() != GetTable()) return kBadArgument;
  // A negative position means the records have run out.
  for (long index = nextPosition(); index >= 0; index = nextPosition()) {
    record->attach(size_t(index));
    const int rc = findIn(*record, from, to, out, by);
    // A record without an occurrence in the window is skipped; any other result ends the call with
    // the record still attached to that row.
    if (rc != TABULA_NO_MORE) return rc;
  }
  return TABULA_NO_MORE;
}

int CRepEvtIterator::findIn(CDateRecord& record, __int64 from, __int64 to, __int64& out, By by) {
  const Recurrence* r = record.recurrence();
  if (!r) return TABULA_NO_MORE;
  auto first = firstAtOrAfter(record, *r, from, by == By::End);
  // An occurrence past to counts as none; no later one is looked at for this record.
  if (!first || first->time > to) return TABULA_NO_MORE;
  // By start, the answer is the day's value rather than the exact start time; by end, it is the
  // end time itself.
  out = by == By::End ? first->time : r->dayValue(first->day);
  // The occurrence is still returned when it falls on an exception date; only the result code
  // tells it apart.
  return r->isException(first->day) ? TABULA_EXCEPTION_DATE : 0;
}

int CRepEvtIterator::FindRepEventOf(CDateRecord& record, __int64 from, __int64 to, __int64& occurrence) {
  return findIn(record, from, to, occurrence, By::Start);
}

int CRepEvtIterator::FindRepEventEndOf(CDateRecord& record, __int64 from, __int64 to,
                                       __int64& occurrenceEnd) {
  return findIn(record, from, to, occurrenceEnd, By::End);
}

int CRepEvtIterator::FindFirstRepEvent(CDateRecord* record, __int64 from, __int64 to, __int64& occurrence,
                                       int) {
  // Restarts the walk so the search begins again from the first record.
  restart();
  return findNext(record, from, to, occurrence, By::Start);
}

int CRepEvtIterator::FindNextRepEvent(CDateRecord* record, __int64 from, __int64 to, __int64& occurrence,
                                      int) {
  return findNext(record, from, to, occurrence, By::Start);
}

int CRepEvtIterator::FindFirstRepEventEnd(CDateRecord* record, __int64 from, __int64 to,
                                          __int64& occurrenceEnd, int) {
  restart();
  return findNext(record, from, to, occurrenceEnd, By::End);
}

int CRepEvtIterator::FindNextRepEventEnd(CDateRecord* record, __int64 from, __int64 to,
                                         __int64& occurrenceEnd, int) {
  return findNext(record, from, to, occurrenceEnd, By::End);
}

BOOL CRepEvtIterator::FindEndOccurranceFromRec(CDateRecord* record, __int64 from, __int64,
                                               __int64& occurrenceEnd) {
  if (!record) return FALSE;
  const Recurrence* r = record->recurrence();
  if (!r) return FALSE;
  // to is not used here; the search goes by from alone.
  auto first = firstAtOrAfter(*record, *r, from, true);
  if (!first) return FALSE;
  occurrenceEnd = first->time;
  return TRUE;
}
