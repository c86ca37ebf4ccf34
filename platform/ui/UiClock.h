// The clock behind message times and timers: the system clock's tick count, in milliseconds.
//
// Under the virtual clock of tests, time moves only when told to, or when a message loop has
// nothing to do but wait for a timer, in which case the loop moves the clock to that timer's due
// time. So timer tests never wait on real time. Setting the wall clock, in the program or the
// system's real clock from outside, and a change of the system's time zone post WM_TIMECHANGE to
// every top-level window of the program.
#pragma once

#include <cstdint>

namespace skarn {

class UiClock {
 public:
  static uint64_t nowMs();
  static bool isVirtual();
  // Moves a virtual clock forward to tick `ms` (never backwards). Call without the window lock.
  static void jumpTo(uint64_t ms);
  // Starts following clock and zone changes (once; the window manager calls it).
  static void watch();
};

}  // namespace skarn
