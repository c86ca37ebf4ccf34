#include "outside/tabula/OccurrenceClock.h"

#include <algorithm>

namespace skarn::tabula {

OccurrenceClock::OccurrenceClock(const Zone& zone, int64_t start, int64_t end) : m_zone(&zone) {
  const int64_t wallStart = zone.toWall(start), wallEnd = zone.toWall(std::max(start, end));
  const int startDay = Zone::dayOfWall(wallStart), endDay = Zone::dayOfWall(wallEnd);
  m_startClock = wallStart - int64_t(startDay) * 86400;
  m_endClock = wallEnd - int64_t(endDay) * 86400;
  // Whole days beyond the one an end earlier on the clock than the start moves to.
  m_extraDays = std::max(0, endDay - startDay - (m_endClock < m_startClock ? 1 : 0));
}

int64_t OccurrenceClock::clockLength() const {
  int64_t length = int64_t(m_extraDays) * 86400 + m_endClock - m_startClock;
  if (m_endClock < m_startClock) length += 86400;
  return length;
}

int64_t OccurrenceClock::endAfter(int day, int64_t start) const {
  // The end is as many days on as its whole days, and one more when it is earlier on the clock
  // than the start.
  const int daysOn = m_extraDays + (m_endClock < m_startClock ? 1 : 0);
  const int64_t wall = int64_t(day + daysOn) * 86400 + m_endClock;
  const int64_t end = m_zone->fromWall(wall);
  return end < start ? m_zone->fromWall(wall + 86400) : end;
}

OccurrenceClock::Span OccurrenceClock::on(int day) const {
  const int64_t wall = int64_t(day) * 86400 + m_startClock;
  Span span;
  span.start = m_zone->fromWall(wall);
  const int64_t length = clockLength();
  // A start the clocks skip is read after the gap, the whole occurrence with it: it lasts as long
  // as its clock times say.
  if (m_zone->toWall(span.start) != wall) return {span.start, span.start + length};
  span.end = endAfter(day, span.start);
  if (span.end - span.start <= length) return span;
  const int64_t later = m_zone->fromWallLater(wall);
  if (later == span.start) return span;
  const int64_t end = endAfter(day, later);
  if (end - later <= length) span = {later, end};
  return span;
}

}  // namespace skarn::tabula
