/*
 * Keeps one counter per calendar day of the desktop's zone between two times, with each time
 * addressed by its day. Init fixes the zone, the first day and the count, and zeroes every slot.
 * Set and FindNextUnset turn a time into an index through indexOf, which treats a day outside the
 * range, or a range never initialised, as the slot count.
 */
#include "agendo/data/CDayCountArray.h"

#include "outside/tabula/Recurrence.h"
#include "outside/tabula/Zone.h"
#include "outside/tuvoutility/ZoneTime.h"

namespace {

using skarn::tabula::Recurrence;

// The valid range of dates: 1 January 1970 to 31 December 2031.
bool inValidRange(int day) {
  return day >= Recurrence::dayNumber(1970, 1, 1) && day <= Recurrence::dayNumber(2031, 12, 31);
}

}  // namespace

void CDayCountArray::Clear() {
  m_first = m_last = 0;
  m_nCount = 0;
}

void CDayCountArray::Init(__int64 first, __int64 last) {
  m_zone = skarn::tabula::Zone::named(tzuGetSystemTimezone());
  m_firstDay = m_zone->dayOf(first);
  const int lastDay = m_zone->dayOf(last);
  m_first = m_zone->dayStart(m_firstDay);
  m_last = m_zone->dayStart(lastDay);
  // Counted in calendar days, so a range across a daylight-saving change has no day too many or
  // too few.
  m_nCount = last < first ? 0 : lastDay - m_firstDay + 1;
  m_slots.assign(size_t(m_nCount), 0);
}

void CDayCountArray::Free() {
  m_slots.clear();
  m_slots.shrink_to_fit();
  Clear();
}

int CDayCountArray::indexOf(__int64 time) const {
  // Before Init there is no zone, and every time counts as outside the range.
  if (!m_zone) return m_nCount;
  const int index = m_zone->dayOf(time) - m_firstDay;
  return index >= 0 && index < m_nCount ? index : m_nCount;
}

int CDayCountArray::Set(__int64 time, int value) {
  const int index = indexOf(time);
  if (index < m_nCount) m_slots[size_t(index)] = value;
  return index;
}

BOOL CDayCountArray::FindNextUnset(__int64 time, __int64* out) const {
  const int e = indexOf(time);
  for (int i = e + 1; i < m_nCount; ++i) {
    if (m_slots[size_t(i)] != 0) continue;
    const int day = m_firstDay + i;
    // A next unset day outside the valid range ends the search with FALSE, with *out at the start
    // of time's own day.
    if (!inValidRange(day)) {
      *out = m_zone->dayStart(m_firstDay + e);
      return FALSE;
    }
    *out = m_zone->dayStart(day);
    return TRUE;
  }
  // This is also reached when time's day lies outside the range, since e then equals the slot
  // count.
  return FALSE;
}
