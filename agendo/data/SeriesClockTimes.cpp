/*
 * Holds one series' clock times as a zone's rules plus an OccurrenceClock, and gives each day's
 * start and end from them. The constructor reads the clock times of the given instants in the
 * zone. UseShownClocks and KeepSeriesClocks then replace those clock times; KeepSeriesClocks
 * compares against the current m_clock, so it sees whatever UseShownClocks put there. On and
 * HoldsOn read the result. MovedTo and MovedClocks build a temporary instance from the shown
 * event.
 */
#include "agendo/data/SeriesClockTimes.h"

#include <algorithm>

#include "platform/base/CivilDate.h"

SeriesClockTimes::SeriesClockTimes(__int64 start, __int64 end, const CString& zone)
    : m_zone(zone),
      m_zoneRules(skarn::tabula::Zone::named(zone.GetString())),
      m_clock(*m_zoneRules, start, end),
      m_length(end - start) {}

void SeriesClockTimes::UseShownClocks(int startMinutes, int endMinutes) {
  // The whole days are those the times last beyond what the clock times shown say (within the
  // hour a clock change adds or takes): the instants may read other clock times on a day the clocks
  // skip one of them.
  const int64_t withinADay = ((endMinutes - startMinutes) % 1440 + 1440) % 1440 * int64_t(60);
  // Adding 43200 rounds to the nearest whole day, so an hour gained or lost changes nothing. For a
  // 26-hour event, (93600-7200+43200)/86400 = 1 extra day; for a 2-hour event it is 0.
  const int extraDays = int(std::max<int64_t>(0, (m_length - withinADay + 43200) / 86400));
  m_clock = skarn::tabula::OccurrenceClock(*m_zoneRules, int64_t(startMinutes) * 60, int64_t(endMinutes) * 60,
                                           extraDays);
}

void SeriesClockTimes::KeepSeriesClocks(__int64 shownStart, __int64 shownEnd, __int64 seriesStart,
                                        __int64 seriesEnd, const CString& seriesZone) {
  // A series in another zone leaves the clock times as given.
  if (seriesZone != m_zone) return;
  const skarn::tabula::Zone& zone = *m_zoneRules;
  const skarn::tabula::OccurrenceClock shown(zone, shownStart, shownEnd);
  const skarn::tabula::OccurrenceClock series(zone, seriesStart, seriesEnd);
  // For example, on a spring-forward day the occurrence of a 2:30 series shows 3:30. If the start
  // still reads 3:30, the user left it, so the series' own 2:30 is taken.
  const bool startKept = shown.startClock() == m_clock.startClock();
  const bool endKept = shown.endClock() == m_clock.endClock();
  if (!startKept && !endKept) return;
  // Only the kept clock times are swapped; the extra days stay as they were.
  m_clock =
      skarn::tabula::OccurrenceClock(zone, startKept ? series.startClock() : m_clock.startClock(),
                                     endKept ? series.endClock() : m_clock.endClock(), m_clock.extraDays());
}

std::pair<__int64, __int64> SeriesClockTimes::On(long day) const {
  const auto span = m_clock.on(int(day));
  return {span.start, span.end};
}

bool SeriesClockTimes::HoldsOn(long day) const {
  const auto span = m_clock.on(int(day));
  // The day's instants are read back; a clock time or day count that differs means the clocks
  // skipped that time on that day.
  const skarn::tabula::OccurrenceClock read(*m_zoneRules, span.start, span.end);
  return read.startClock() == m_clock.startClock() && read.endClock() == m_clock.endClock() &&
         read.extraDays() == m_clock.extraDays();
}

std::pair<__int64, __int64> SeriesClockTimes::MovedTo(__int64 shownStart, __int64 shownEnd,
                                                      const CString& zone, int year, int month, int day,
                                                      int hour, int minute) {
  SeriesClockTimes moved(shownStart, shownEnd, zone);
  const int64_t startClock = int64_t(hour) * 3600 + int64_t(minute) * 60;
  const int64_t total = startClock + moved.m_clock.clockLength();
  const int64_t endClock = total % 86400;
  // Example: a 22:00 start (79200 s) with a 3-hour clock length gives a total of 90000, so the end
  // clock is 3600. Crossing midnight once is not counted as an extra day (1-1=0). A 26-hour length
  // gives a total of 172800, an end clock of 0 and 1 extra day.
  const int extraDays = std::max(0, int(total / 86400) - (endClock < startClock ? 1 : 0));
  moved.m_clock = skarn::tabula::OccurrenceClock(*moved.m_zoneRules, startClock, endClock, extraDays);
  return moved.On(long(skarn::civil::daysFromCivil(year, unsigned(month), unsigned(day))));
}

std::pair<int, int> SeriesClockTimes::MovedClocks(__int64 shownStart, __int64 shownEnd, const CString& zone,
                                                  int hour, int minute) {
  const SeriesClockTimes shown(shownStart, shownEnd, zone);
  const int start = hour * 60 + minute;
  // Example: 22:30 (1350) with a clock length of 180 minutes gives (1350, 90).
  return {start, int((start + shown.m_clock.clockLength() / 60) % 1440)};
}
