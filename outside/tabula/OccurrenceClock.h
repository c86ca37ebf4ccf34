// The clock times of an event and the instants they stand for on any day of its zone: how every
// occurrence of a repeating event is composed. An occurrence starts on its day at the start's
// clock time and ends at the end's clock time, as many days on as the event's own end (the next
// day when that would be before the start). A start the day skips is read after the gap and the
// occurrence lasts as long as its clock times say; an end the day skips is read after the gap. A
// time the day shows twice is read the first time, except a start whose first reading would make the
// occurrence last longer than its clock times say while the second would not (a 2:30-3:00 on the
// night the clocks go back lasts half an hour).
#pragma once

#include <cstdint>

#include "outside/tabula/Zone.h"

namespace skarn::tabula {

class OccurrenceClock {
 public:
  struct Span {
    int64_t start = 0, end = 0;
  };

  OccurrenceClock() = default;
  // The clock times of an event from `start` to `end`, read in `zone`.
  OccurrenceClock(const Zone& zone, int64_t start, int64_t end);
  // Clock times given as wall seconds after midnight; `extraDays` whole days beyond the next-day
  // rule (0 for anything shorter than a day).
  OccurrenceClock(const Zone& zone, int64_t startClock, int64_t endClock, int extraDays)
      : m_zone(&zone), m_startClock(startClock), m_endClock(endClock), m_extraDays(extraDays) {}

  // The occurrence on a calendar day of the zone (days since 1970).
  Span on(int day) const;

  int64_t startClock() const { return m_startClock; }
  int64_t endClock() const { return m_endClock; }
  int extraDays() const { return m_extraDays; }
  // How long the clock times say the event lasts, in seconds.
  int64_t clockLength() const;

 private:
  int64_t endAfter(int day, int64_t start) const;

  const Zone* m_zone = nullptr;
  int64_t m_startClock = 0;  // wall seconds after midnight
  int64_t m_endClock = 0;
  int m_extraDays = 0;
};

}  // namespace skarn::tabula
