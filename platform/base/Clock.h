// The system's clock, with a virtual clock for tests.
//
// Real time is used unless the environment variable SKARN_CLOCK holds a virtual time. Its value is
//   <epoch-ms>[,<tick-ms>]
// where epoch-ms is the wall-clock time in milliseconds since 1970-01-01 00:00 GMT and tick-ms the
// tick count (milliseconds since "start-up", what GetTickCount reports); when the tick part is
// missing the ticks start at 3600000. Example: SKARN_CLOCK=1700000000000,3600000
//
// Because the clock lives in the environment, child processes started after a change inherit the
// virtual time. setVirtual/advance/useRealTime update this process and its environment together
// and then tell the registered listeners (the UI layer re-arms timers and sends WM_TIMECHANGE).
// Under a virtual clock Sleep advances the clock instead of blocking, and a thread that polls
// GetTickCount/GetTickCount64 until some time has passed (a busy wait) moves it too: once a thread
// has read the ticks kBusyWaitReads times with no change of the clock in between (no set, advance
// or Sleep by anyone), each further such read first advances the clock by 1 ms. A thread that
// reads the ticks a few times sees them stand still, so tests stay exact; a polling loop of n ms
// ends after about kBusyWaitReads + n reads. Clock::tickMs itself never moves the clock.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/base/WinTypes.h"

namespace skarn {

class Clock {
 public:
  static constexpr const char* kEnvironmentVariable = "SKARN_CLOCK";
  static constexpr int64_t kDefaultVirtualTickMs = 3600000;
  // Reads of an unchanged tick count after which a thread counts as busy-waiting.
  static constexpr int kBusyWaitReads = 100;

  enum class Change {
    Set,       // the wall clock was set (ticks unchanged): a time change
    Advanced,  // time passed: wall clock and ticks moved forward together
    Real,      // back to real time
  };
  using Listener = std::function<void(Change)>;

  // Milliseconds / seconds since 1970-01-01 00:00 GMT.
  static int64_t nowMs();
  static int64_t nowSeconds();
  // Milliseconds since start-up: monotonic on the real clock, the virtual ticks otherwise.
  static uint64_t tickMs();

  static bool isVirtual();
  // Starts (or sets) the virtual clock at epochMs; ticks keep their value (or start at the
  // default when the clock was real).
  static void setVirtual(int64_t epochMs);
  // Moves the virtual clock and its ticks forward; throws std::logic_error on the real clock.
  static void advance(int64_t ms);
  static void useRealTime();
  // Re-reads SKARN_CLOCK (after someone changed the environment directly).
  static void reload();

  // Called after every change, on the thread that made it. Returns an id for removeListener.
  static int addListener(Listener listener);
  static void removeListener(int id);
};

}  // namespace skarn

// Windows names that follow the clock.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
// Under a virtual clock: advances the clock by ms and returns at once.
void Sleep(DWORD ms);
