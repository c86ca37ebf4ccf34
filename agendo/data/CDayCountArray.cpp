#include "agendo/data/CDayCountArray.h"

#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoutility/CTimeTz.h"

namespace {

long localDays(__int64 time) {
  return CTimeTz(time).DateToDays();
}

}  // namespace

void CDayCountArray::Clear() {
  m_first = m_last = 0;
  m_nCount = 0;
}

void CDayCountArray::Init(__int64 first, __int64 last) {
  m_first = CTimeTz(first).GetDateOnly().GetTime();
  m_last = CTimeTz(last).GetDateOnly().GetTime();
  // Counted in calendar days, so a range across a daylight-saving change has no day too many or
  // too few.
  m_nCount = last < first ? 0 : int(localDays(m_last) - localDays(m_first)) + 1;
  m_slots.assign(size_t(m_nCount), 0);
}

void CDayCountArray::Free() {
  m_slots.clear();
  m_slots.shrink_to_fit();
  Clear();
}

int CDayCountArray::indexOf(__int64 time) const {
  const __int64 day = CTimeTz(time).GetDateOnly().GetTime();
  if (day < m_first || day > m_last) return m_nCount;
  return int(localDays(day) - localDays(m_first));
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
    __int64 day = CTimeTz(time).GetDateOnly().GetTime();
    const BOOL moved = IncreaseDate(day, i - e);
    *out = day;
    return moved;
  }
  return FALSE;
}
