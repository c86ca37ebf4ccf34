#include "platform/ui/UiClock.h"

#include <atomic>
#include <chrono>

namespace skarn {

namespace {
std::atomic<bool> g_frozen{false};
std::atomic<uint64_t> g_frozenMs{0};

uint64_t steadyMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

uint64_t UiClock::nowMs() {
  return g_frozen ? g_frozenMs.load() : steadyMs();
}

void UiClock::freeze(uint64_t ms) {
  g_frozenMs = ms;
  g_frozen = true;
}

void UiClock::advance(uint64_t ms) {
  g_frozenMs += ms;
}

void UiClock::unfreeze() {
  g_frozen = false;
}

bool UiClock::frozen() {
  return g_frozen;
}

void UiClock::jumpTo(uint64_t ms) {
  uint64_t cur = g_frozenMs.load();
  while (cur < ms && !g_frozenMs.compare_exchange_weak(cur, ms)) {
  }
}

}  // namespace skarn
