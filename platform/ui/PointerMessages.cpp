/*
 * Keeps one registry for the whole process: a multimap from message to inclusive wParam ranges,
 * guarded by a single mutex. Declarations add ranges, and the query asks whether any range of the
 * message holds the wParam.
 */
#include "platform/ui/PointerMessages.h"

#include <limits>
#include <map>
#include <mutex>
#include <utility>

namespace skarn {

namespace {

struct Declarations {
  std::mutex lock;
  std::multimap<UINT, std::pair<WPARAM, WPARAM>> ranges;  // message -> wParam range
};

Declarations& declarations() {
  static Declarations instance;
  return instance;
}

}  // namespace

void DeclarePointerMessage(UINT message) {
  // The range from 0 to the largest WPARAM makes every wParam match.
  DeclarePointerMessage(message, 0, std::numeric_limits<WPARAM>::max());
}

void DeclarePointerMessage(UINT message, WPARAM firstCode, WPARAM lastCode) {
  auto& d = declarations();
  std::lock_guard guard(d.lock);
  const auto range = std::make_pair(firstCode, lastCode);
  auto [from, to] = d.ranges.equal_range(message);
  for (auto it = from; it != to; ++it)
    if (it->second == range) return;  // declared again by another window of the program
  d.ranges.emplace(message, range);
}

bool IsDeclaredPointerMessage(UINT message, WPARAM wParam) {
  auto& d = declarations();
  std::lock_guard guard(d.lock);
  auto [from, to] = d.ranges.equal_range(message);
  // Ranges of one message may overlap; the first one that contains wParam answers.
  for (auto it = from; it != to; ++it)
    if (wParam >= it->second.first && wParam <= it->second.second) return true;
  return false;
}

}  // namespace skarn
