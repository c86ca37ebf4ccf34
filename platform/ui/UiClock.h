// The clock behind message times and timers, in milliseconds.
//
// Normally it follows the steady clock. Tests may freeze it: frozen time moves only when told to,
// or when a message loop has nothing to do but wait for a timer, in which case the loop jumps the
// clock to that timer's due time. So timer tests never wait on real time.
#pragma once

#include <cstdint>

namespace skarn {

class UiClock {
 public:
  static uint64_t nowMs();
  static void freeze(uint64_t ms);
  static void advance(uint64_t ms);
  static void unfreeze();
  static bool frozen();
  // Moves frozen time forward to `ms` (never backwards).
  static void jumpTo(uint64_t ms);
};

}  // namespace skarn
