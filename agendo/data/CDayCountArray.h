// One 32-bit slot per calendar day of a range (local days), so that long series are not walked
// day by day: a marked day is jumped over.
#pragma once
#include <memory>
#include <vector>

#include "platform/base/Base.h"

namespace skarn::tabula {
class Zone;
}

class CDayCountArray {
 public:
  // Zeroes the range without freeing.
  void Clear();
  // The range from the day of first to the day of last, every slot 0.
  void Init(__int64 first, __int64 last);
  void Free();
  // Stores value in the slot of time's day; returns the index (the slot count when the day lies
  // outside the range, where nothing is stored).
  int Set(__int64 time, int value);
  // The day of the first slot after time's day that is still 0: TRUE and *out (00:00 of that
  // day), or FALSE at the end of the range.
  BOOL FindNextUnset(__int64 time, __int64* out) const;
  int GetCount() const { return m_nCount; }
  int GetAt(int index) const { return m_slots[size_t(index)]; }

 private:
  int indexOf(__int64 time) const;
  // Days are counted in the desktop's zone, taken once per range.
  std::shared_ptr<const skarn::tabula::Zone> m_zone;
  int m_firstDay = 0;
  __int64 m_first = 0;
  __int64 m_last = 0;
  std::vector<int> m_slots;
  int m_nCount = 0;
};
