#include "outside/tabula/Zone.h"

#include <date/tz.h>

#include "platform/base/TimeZone.h"

#include <algorithm>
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

std::shared_ptr<const Zone> Zone::named(std::string_view requested) {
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
  return zone;
}

std::shared_ptr<const Zone> Zone::local() {
  return named("");
}

size_t Zone::intervalAt(int64_t utc) const {
  auto it = std::upper_bound(m_starts.begin(), m_starts.end(), utc);
  return size_t(it - m_starts.begin()) - 1;
}

int32_t Zone::offsetAt(int64_t utc) const {
  return m_offsets[intervalAt(utc)];
}

int64_t Zone::fromWall(int64_t wall) const {
  // The last interval whose wall-clock start is not after wall.
  auto it = std::upper_bound(m_wallStarts.begin(), m_wallStarts.end(), wall);
  size_t j = size_t(it - m_wallStarts.begin()) - 1;
  // Clocks went back at the start of j and wall also lies in j - 1: take that earlier instant.
  if (j > 0 && wall - m_offsets[j - 1] < m_starts[j]) return wall - m_offsets[j - 1];
  // Otherwise wall lies in j, or in the gap after it, which reads with j's offset.
  return wall - m_offsets[j];
}

}  // namespace skarn::tabula
