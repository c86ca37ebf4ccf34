// A series moved by whole days keeps its shape: each occurrence has its place in the moved series,
// what was left out stays left out, and the series ends after as many occurrences as before.
//
// The first day moves by the days; a weekly series' weekdays all turn by them; a monthly series by
// weekday keeps its week of the month (the third, the last) and takes the moved weekday, each
// occurrence staying in its month; monthly and yearly series by date repeat on the moved first
// day's date. An occurrence's place is the occurrence as many after the first (daily and weekly
// series), or the one in the month or year as many months or years after the first's (monthly and
// yearly ones). An occurrence left out is left out at its place; one whose place does not exist
// (the 30th in February) is gone. The end date moves by the days too, but never so far that the
// series loses or gains an occurrence at its end; it stays within 2031.
#pragma once

#include <vector>

#include "outside/tabula/RepeatRule.h"
#include "outside/tabula50/CRepInfo.h"
#include "platform/base/CString.h"

class CDateRecord;

class SeriesMove {
 public:
  // The series `record` holds now (its days in the record's zone), moved by `distance` days.
  SeriesMove(CDateRecord& record, int distance);

  // The moved series' first day, as calendar days since 1970.
  long FirstDay() const { return m_firstDay; }
  // Its rule, with its end date given as midnight of its day in `zone`.
  CRepInfo Rule(const CString& zone) const;
  // The days left out of it.
  const std::vector<long>& LeftOut() const { return m_leftOut; }

 private:
  // Where an occurrence stands in its series: its count from the first (daily and weekly rules),
  // or its month or year counted from the first's.
  int placeOf(int day, int first, int count) const;

  skarn::tabula::RepeatRule m_rule;
  long m_firstDay = 0;
  long m_endDay = -1;  // -1 without an end date
  std::vector<long> m_leftOut;
};
