// A series moved by one of its meetings: the meeting lands on the day it was put, the rule becomes
// the one the Repeat page reads for that day, and every other meeting keeps its place beside it.
//
// Daily and weekly series move whole: every meeting moves by the same days, a weekly series' weekdays
// all turn by them (and its week's first day with them where that keeps its weeks together). A monthly or
// yearly series takes its rule from the moved meeting's new day (its date, or its weekday and week of the
// month); every other meeting becomes the new rule's meeting of the month or year as many months or years
// from the moved one as it was before. A month or year in which the new rule has no date (the 31st in April,
// 29 February in 2030) has no meeting.
//
// A meeting left out stays left out at its place; one whose place has no meeting any more is gone.
// The end date moves by the same days, but never so far that the series loses its last meeting or
// gains one after it; it stays within 2031.
#pragma once

#include <vector>

#include "outside/tabula/RepeatRule.h"
#include "outside/tabula50/CRepInfo.h"
#include "platform/base/CString.h"

class CDateRecord;

class SeriesMove {
 public:
  // The series `record` holds now (its days in the record's zone), its meeting of `movedDay`
  // (calendar days since 1970) put `distance` days away.
  SeriesMove(CDateRecord& record, long movedDay, int distance);

  // The moved series' first day, as calendar days since 1970.
  long FirstDay() const { return m_firstDay; }
  // Its rule, with its end date given as midnight of its day in `zone`.
  CRepInfo Rule(const CString& zone) const;
  // The days left out of it.
  const std::vector<long>& LeftOut() const { return m_leftOut; }

 private:
  // A weekly rule's weekdays turned by `distance` days. Where that would carry some of them into
  // another week than the rest, the week's first day turns with them, so that a rule of every
  // other week keeps its weeks.
  void turnWeekly(int distance);
  // True for the rules whose meetings are counted by months or years.
  bool byCalendar() const;
  // The months (monthly rules) or years (yearly rules) from `anchor`'s to `day`'s.
  int periodsBetween(int anchor, int day) const;
  // The new rule's meeting in the month or year `place` periods from the moved meeting's new day,
  // or Recurrence::kNoDay when that month or year has none.
  int meetingAt(int place) const;
  // The first day of the moved series: the new place of the old first meeting, or the first place
  // after it that has a meeting.
  int firstMeeting(int oldFirst) const;

  skarn::tabula::RepeatRule m_rule;
  int m_from = 0, m_to = 0;  // the moved meeting's day before and after the move
  long m_firstDay = 0;
  long m_endDay = -1;  // -1 without an end date
  std::vector<long> m_leftOut;
};
