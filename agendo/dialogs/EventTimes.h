// The clock arithmetic of the event sheet's General and Repeat pages, kept apart from the windows
// so that it can be checked on its own: an end that keeps the event's length after the start has
// moved, an end before the start read as the next day's, the week of the month a monthly rule
// names, and the weekly rule's day set the sheet accepts.
#pragma once

#include "platform/base/WinTypes.h"

class CTimeTz;

namespace agendo {

struct ClockTime {
  int hour = 0;
  int minute = 0;
};

// Where the end goes when the start moves from `oldStart` to `newStart` and the end was `end`
// (all wall-clock times of the event's zone). `end.hour` runs past 23 when the end falls on the
// day after the start's and is never below 0: an event over midnight keeps its length. An end at
// 23:55 counts as the end of the day. Without time zones (zonesOffered false) an end pushed to
// exactly midnight stays at 23:55 of the start's day. `moves` is false when the start is not a
// clock time the entry can show (the end is then left alone).
struct KeptEnd {
  bool moves = false;
  ClockTime end;
};
KeptEnd KeepDuration(ClockTime oldStart, ClockTime newStart, ClockTime end, bool zonesOffered);

// The time of the day `dayOffset` calendar days after the day of `base` in `zone`, at the given
// wall-clock hour and minute (hours past 23 roll into the following days); the zone decides
// daylight saving.
__int64 ComposeOnDay(__int64 base, LPCSTR zone, int dayOffset, int hour, int minute);

// `end` as the General page reports it: an end before the start is the same wall-clock time one
// calendar day later in the event's zone, so a change of daylight saving in between keeps it.
__int64 EndNotBeforeStart(__int64 start, __int64 end, LPCSTR zone);

// 0..3 for the 1st to 4th occurrence of the date's weekday in its month, 4 for a 5th ("last").
int WeekIndexOfDate(const CTimeTz& date);

// A weekly rule needs at least one day; every other kind takes any mask.
inline bool IsRepeatDaySetAccepted(int kind, BYTE dayMask) {
  return kind != 2 || (dayMask & 0x7F) != 0;
}

}  // namespace agendo
