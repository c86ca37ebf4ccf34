// Wall-clock time in a named time zone, for repeat arithmetic. "Wall" seconds are the local date
// and clock time counted as if they were GMT seconds since 1970, so a calendar day of the zone is
// simply wall / 86400. A zone keeps its transitions between 1960 and 2040 in a table, so a
// conversion is a binary search. Zones are shared and immutable; safe to use from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace skarn::tabula {

class Zone {
 public:
  // The zone of a tz database name ("GMT", "America/New_York", old names such as Asia/Calcutta);
  // the empty name and unknown names give the local zone (skarn::TimeZone::local()).
  static std::shared_ptr<const Zone> named(std::string_view name);
  // The zone of this desktop (SKARN_TZ, else the system's).
  static std::shared_ptr<const Zone> local();
  static std::shared_ptr<const Zone> gmt() { return named("GMT"); }

  const std::string& name() const { return m_name; }
  // The zone's intervals: the UTC instant each begins (the first at -infinity) and its offset.
  const std::vector<int64_t>& intervalStarts() const { return m_starts; }
  const std::vector<int32_t>& intervalOffsets() const { return m_offsets; }
  int64_t toWall(int64_t utc) const {
    const Interval& i = m_intervals[m_utcHint.load(std::memory_order_relaxed)];
    if (i.start <= utc && utc < i.end) return utc + i.offset;
    return utc + offsetAt(utc);
  }
  // A wall time that happens twice (clocks going back) gives the earlier instant; one that never
  // happens (clocks going forward) lands as far after the change as it was meant to be after
  // the hour before it, as the C run time's mktime does.
  int64_t fromWall(int64_t wall) const {
    // Far from any change (a day either side) the answer is plain; near one, work it out.
    const Interval& i = m_intervals[m_wallHint.load(std::memory_order_relaxed)];
    if (i.plainFrom <= wall && wall < i.plainTo) return wall - i.offset;
    return fromWallSlow(wall);
  }
  // The later instant of a wall time the clocks show twice; fromWall(wall) for any other.
  int64_t fromWallLater(int64_t wall) const;

  static int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
  static int dayOfWall(int64_t wall) { return int(wall >= 0 ? wall / 86400 : floorDiv(wall, 86400)); }
  int dayOf(int64_t utc) const { return dayOfWall(toWall(utc)); }
  // The instant of 00:00 wall time of a day of this zone.
  int64_t dayStart(int day) const { return fromWall(int64_t(day) * 86400); }

  Zone(std::string name, std::vector<int64_t> starts, std::vector<int32_t> offsets);

 private:
  static std::shared_ptr<const Zone> lookUp(std::string_view requested);
  int32_t offsetAt(int64_t utc) const;
  int64_t fromWallSlow(int64_t wall) const;
  size_t intervalAt(int64_t utc) const;

  std::string m_name;
  std::vector<int64_t> m_starts;      // UTC start of each interval; the first is -infinity
  std::vector<int32_t> m_offsets;     // seconds east of GMT in each interval
  std::vector<int64_t> m_wallStarts;  // wall-clock time at which each interval begins
  // The same intervals as the conversions' fast paths read them.
  struct Interval {
    int64_t start, end;          // UTC, end excluded
    int64_t plainFrom, plainTo;  // wall times a day or more away from a change, plainTo excluded
    int64_t offset;
  };
  std::vector<Interval> m_intervals;
  mutable std::atomic<size_t> m_utcHint{0}, m_wallHint{0};  // the last intervals found
};

}  // namespace skarn::tabula
