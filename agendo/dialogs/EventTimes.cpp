/*
 * Clock and calendar arithmetic for the event sheet. It moves an end along with its start, places
 * a wall-clock time on a day in a named zone, and pushes an end that falls before its start to the
 * next day. It also clamps a week of the month.
 */
#include "agendo/dialogs/EventTimes.h"

#include <ctime>

#include "agendo/data/CalendarFunctions.h"
#include "outside/tuvoutility/ZoneTime.h"

namespace agendo {

KeptEnd KeepDuration(ClockTime oldStart, ClockTime newStart, ClockTime end, bool zonesOffered) {
  KeptEnd kept;
  // A start the entry cannot show leaves moves false, so the caller keeps its end.
  if (newStart.hour > 23 || newStart.minute > 55) return kept;
  int dH = end.hour - oldStart.hour;
  int dM = end.minute - oldStart.minute;
  if (dM < 0) {
    dM += 60;
    dH -= 1;
  }
  // An end earlier on the clock than the start belongs to the next day.
  if (dH < 0) dH += 24;
  // Carrying here keeps M below 60 later on; for example, 9:00–10:30 moved to 9:45 gives dH 2 and
  // dM -30, so the end becomes 11:15.
  if (dM + newStart.minute >= 60) {
    dM -= 60;
    dH += 1;
  }
  if (end.hour == 23 && dM == 55 && newStart.hour != 23) dM = 60;  // 23:55 is the day's end
  int H = dH + newStart.hour;
  int M = dM + newStart.minute;
  if (H < 24) {
    if (M >= 60) {
      H += 1;
      M -= 60;
    }
    if (H > 23) H = 23;
  } else if (H == 24) {
    if (M >= 60) {
      H = 25;
      M -= 60;
    }
    if (!zonesOffered) {
      H = 23;
      M = 55;
    }
  } else if (M >= 60) {
    H += 1;
    M -= 60;
  }
  kept.moves = true;
  kept.end = {H, M};
  return kept;
}

__int64 ComposeOnDay(__int64 base, LPCSTR zone, int dayOffset, int hour, int minute) {
  std::tm fields{};
  if (!localtime_tz(base, zone, &fields)) return base;
  fields.tm_mday += dayOffset;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = 0;
  // -1 lets the zone's rules decide daylight saving; if either conversion fails, base comes back
  // unchanged.
  fields.tm_isdst = -1;
  const __int64 composed = mktime_tz(&fields, zone);
  return composed == -1 ? base : composed;
}

__int64 EndNotBeforeStart(__int64 start, __int64 end, LPCSTR zone) {
  if (end >= start) return end;
  std::tm fields{};
  if (!localtime_tz(end, zone, &fields)) return end;
  return ComposeOnDay(end, zone, 1, fields.tm_hour, fields.tm_min);
}

int WeekIndexOfDate(const CTimeTz& date) {
  DWORD week = 1;
  GetWeekOfMonth(&week, &date);
  // Week numbers of 5 or more all map to index 4.
  return week >= 5 ? 4 : int(week) - 1;
}

}  // namespace agendo
