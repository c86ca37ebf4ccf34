// Walks the repeating records of a date table (in the iterator's order) and finds, for each, its
// first occurrence in a window. An occurrence's start and end are those CDateRecord gives
// (untimed events lie at local midnight of their date).
#pragma once

#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/CDbIterator.h"

class CRepEvtIterator : public CDateIterator {
 public:
  explicit CRepEvtIterator(CDbTable* table) : CDateIterator(table) {}

  // Moves to the first (next) repeating record that has an occurrence starting in [from, to] and
  // gives that occurrence's day (00:00 in the record's zone): 0, TABULA_EXCEPTION_DATE (-5) when
  // the day is one of the record's exception dates, -1 when the records run out. Each record
  // gives at most its first occurrence in the window.
  int FindFirstRepEvent(CDateRecord* record, __int64 from, __int64 to, __int64& occurrence, int flag = 1);
  int FindNextRepEvent(CDateRecord* record, __int64 from, __int64 to, __int64& occurrence, int flag = 1);
  // The same for occurrences ending in [from, to]; occurrence is then the occurrence's end.
  int FindFirstRepEventEnd(CDateRecord* record, __int64 from, __int64 to, __int64& occurrenceEnd,
                           int flag = 1);
  int FindNextRepEventEnd(CDateRecord* record, __int64 from, __int64 to, __int64& occurrenceEnd,
                          int flag = 1);
  // The end of record's first occurrence ending at or after from: TRUE and the end, or FALSE when
  // the series has no such occurrence. to is not a limit here; the caller compares the end.
  BOOL FindEndOccurranceFromRec(CDateRecord* record, __int64 from, __int64 to, __int64& occurrenceEnd);
  // What the walks above give for one record, read by the caller's own walk: its first occurrence
  // starting (ending) in [from, to] and the same results, TABULA_NO_MORE when it has none there
  // (or no rule).
  static int FindRepEventOf(CDateRecord& record, __int64 from, __int64 to, __int64& occurrence);
  static int FindRepEventEndOf(CDateRecord& record, __int64 from, __int64 to, __int64& occurrenceEnd);

 private:
  enum class By { Start, End };
  int findNext(CDateRecord* record, __int64 from, __int64 to, __int64& out, By by);
  static int findIn(CDateRecord& record, __int64 from, __int64 to, __int64& out, By by);
};
