#include "platform/ui/UiClock.h"

#include "platform/base/Clock.h"
#include "platform/base/SystemTimeWatch.h"
#include "platform/ui/SessionWindows.h"
#include "platform/ui/WindowManager.h"

namespace skarn {

uint64_t UiClock::nowMs() {
  return Clock::tickMs();
}

bool UiClock::isVirtual() {
  return Clock::isVirtual();
}

void UiClock::jumpTo(uint64_t ms) {
  if (!Clock::isVirtual()) return;
  uint64_t now = Clock::tickMs();
  if (ms > now) Clock::advance(static_cast<int64_t>(ms - now));
}

void UiClock::watch() {
  Clock::addListener([](Clock::Change change) {
    // Timers may be due now: every waiting loop looks again.
    WindowManager::get().wakeAll();
    if (change == Clock::Change::Set) SessionWindows::postToLocalTopLevels(WM_TIMECHANGE, 0, 0);
  });
  // The system's clock set or its zone changed from outside.
  SystemTimeWatch::start([] { SessionWindows::postToLocalTopLevels(WM_TIMECHANGE, 0, 0); });
}

}  // namespace skarn
