#include "outside/tabula/Zone.h"

#include <date/tz.h>

#include "platform/base/TimeZone.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <map>
#include <mutex>

namespace skarn::tabula {

namespace {

std::shared_ptr<const Zone> build(const std::string& name) {
  const date::time_zone* tz = nullptr;
  try {
    tz = date::locate_zone(name);
  } catch (const std::exception&) {
    return nullptr;
  }
  using namespace std::chrono;
  std::vector<int64_t> starts{std::numeric_limits<int64_t>::min()};
  std::vector<int32_t> offsets;
  auto t = date::sys_seconds{seconds{-315619200}};           // 1960-01-01
  const auto last = date::sys_seconds{seconds{2208988800}};  // 2040-01-01
  auto info = tz->get_info(t);
  offsets.push_back(int32_t(info.offset.count()));
  while (info.end < last) {
    t = info.end;
    info = tz->get_info(t);
    if (int32_t(info.offset.count()) == offsets.back()) continue;
    starts.push_back(t.time_since_epoch().count());
    offsets.push_back(int32_t(info.offset.count()));
  }
  return std::make_shared<const Zone>(tz->name(), std::move(starts), std::move(offsets));
}

}  // namespace

Zone::Zone(std::string name, std::vector<int64_t> starts, std::vector<int32_t> offsets)
    : m_name(std::move(name)), m_starts(std::move(starts)), m_offsets(std::move(offsets)) {
  constexpr int64_t kFar = std::numeric_limits<int64_t>::max();
  for (size_t i = 0; i < m_starts.size(); ++i)
    m_wallStarts.push_back(i == 0 ? m_starts[0] : m_starts[i] + m_offsets[i]);
  for (size_t i = 0; i < m_starts.size(); ++i) {
    const bool last = i + 1 == m_starts.size();
    m_intervals.push_back({m_starts[i], last ? kFar : m_starts[i + 1],
                           i == 0 ? m_wallStarts[0] : m_wallStarts[i] + 86400,
                           last ? kFar : m_wallStarts[i + 1] - 86400, m_offsets[i]});
  }
}

std::shared_ptr<const Zone> Zone::named(std::string_view requested) {
  // Tables name the same few zones record after record: remember this thread's last answers
  // (events of two zones alternating would otherwise miss a one-answer memory every time).
  struct Answer {
    std::string name;
    std::shared_ptr<const Zone> zone;
  };
  thread_local std::array<Answer, 4> answers;
  thread_local size_t nextAnswer = 0;
  if (requested.empty()) return lookUp(requested);
  for (const Answer& a : answers)
    if (a.zone && a.name == requested) return a.zone;
  auto zone = lookUp(requested);
  Answer& slot = answers[nextAnswer++ % answers.size()];
  slot.name = requested;
  slot.zone = zone;
  return zone;
}

std::shared_ptr<const Zone> Zone::lookUp(std::string_view requested) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const Zone>, std::less<>> cache;
  // The empty name is the local zone, which may change while we run (SKARN_TZ).
  std::string name =
      requested.empty() ? TimeZone::local().name() : std::string(TimeZone::currentName(requested));
  std::lock_guard lock(mutex);
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::shared_ptr<const Zone> zone = build(name);
  if (!zone && !requested.empty()) {
    std::string localName = TimeZone::local().name();
    if (auto it = cache.find(localName); it != cache.end()) return it->second;
    zone = build(localName);
  }
  if (!zone)
    zone = std::make_shared<const Zone>("GMT", std::vector<int64_t>{std::numeric_limits<int64_t>::min()},
                                        std::vector<int32_t>{0});
  cache.emplace(name, zone);
  if (!requested.empty()) cache.emplace(std::string(requested), zone);
  return zone;
}

std::shared_ptr<const Zone> Zone::local() {
  return named("");
}

namespace {

// The last interval i with starts[i] <= t, trying the previous answer first: successive
// questions are mostly about nearby times.
size_t lastNotAfter(const std::vector<int64_t>& starts, int64_t t, std::atomic<size_t>& hint) {
  auto holds = [&](size_t i) {
    return i < starts.size() && starts[i] <= t && (i + 1 == starts.size() || t < starts[i + 1]);
  };
  const size_t h = hint.load(std::memory_order_relaxed);
  if (holds(h)) return h;
  // A walk forward in time crosses into the next interval; the next walk of a year begins a year
  // (two intervals in zones with summer time) back. Indexes below 0 wrap and fail the test.
  size_t i = h + 1;
  if (!holds(i) && !holds(i = h - 1) && !holds(i = h - 2))
    i = size_t(std::upper_bound(starts.begin(), starts.end(), t) - starts.begin()) - 1;
  hint.store(i, std::memory_order_relaxed);
  return i;
}

}  // namespace

size_t Zone::intervalAt(int64_t utc) const {
  return lastNotAfter(m_starts, utc, m_utcHint);
}

int32_t Zone::offsetAt(int64_t utc) const {
  return m_offsets[intervalAt(utc)];
}

int64_t Zone::fromWallSlow(int64_t wall) const {
  // The last interval whose wall-clock start is not after wall.
  size_t j = lastNotAfter(m_wallStarts, wall, m_wallHint);
  // Clocks went back at the start of j and wall also lies in j - 1: take that earlier instant.
  if (j > 0 && wall - m_offsets[j - 1] < m_starts[j]) return wall - m_offsets[j - 1];
  // Otherwise wall lies in j, or in the gap after it, which reads with j's offset.
  return wall - m_offsets[j];
}

int64_t Zone::fromWallLater(int64_t wall) const {
  const int64_t first = fromWall(wall);
  const size_t i = intervalAt(first) + 1;
  if (i >= m_starts.size()) return first;
  const int64_t later = wall - m_offsets[i];
  return later > first && later >= m_starts[i] && toWall(later) == wall ? later : first;
}

}  // namespace skarn::tabula
