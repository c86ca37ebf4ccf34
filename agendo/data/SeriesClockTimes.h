// The clock times a person gave an event (in the sheet, by a drag), as a series takes them: every
// occurrence at those clock times in the event's zone. Where a clock time is the one the edited
// occurrence showed, the series keeps its own: on the day the clocks go forward an occurrence of
// a 2:30 series shows 3:30, and a person who leaves it there means the series' time.
#pragma once

#include <memory>
#include <utility>

#include "outside/tabula/OccurrenceClock.h"
#include "outside/tabula/Zone.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class SeriesClockTimes {
 public:
  // The clock times of `start` to `end` read in `zone` ("" the desktop's).
  SeriesClockTimes(__int64 start, __int64 end, const CString& zone);
  // The clock times shown for them (minutes after midnight) in place of their own: on a day the
  // clocks skip a time, the time shown is not the instant's.
  void UseShownClocks(int startMinutes, int endMinutes);

  // The series' own clock times (its stored first occurrence, in `seriesZone`) for those that
  // equal what the occurrence from `shownStart` to `shownEnd` showed. Only within one zone.
  void KeepSeriesClocks(__int64 shownStart, __int64 shownEnd, __int64 seriesStart, __int64 seriesEnd,
                        const CString& seriesZone);

  // Start and end of the occurrence on a calendar day of the zone (days since 1970).
  std::pair<__int64, __int64> On(long day) const;
  // True when the occurrence on that day reads these clock times again: false on a day the clocks
  // skip one of them.
  bool HoldsOn(long day) const;

  // The event from `shownStart` to `shownEnd` (in `zone`) moved to start at `hour`:`minute` on the
  // date `year`-`month`-`day`: its end's clock time moves as far as its start's.
  static std::pair<__int64, __int64> MovedTo(__int64 shownStart, __int64 shownEnd, const CString& zone,
                                             int year, int month, int day, int hour, int minute);
  // The clock times (minutes after midnight) of that move: its start's, and its end's as far on.
  static std::pair<int, int> MovedClocks(__int64 shownStart, __int64 shownEnd, const CString& zone, int hour,
                                         int minute);

 private:
  CString m_zone;
  std::shared_ptr<const skarn::tabula::Zone> m_zoneRules;
  skarn::tabula::OccurrenceClock m_clock;
  __int64 m_length = 0;  // of the times given, in seconds
};
