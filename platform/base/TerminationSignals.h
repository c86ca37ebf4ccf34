// The signals that ask a process to end (SIGTERM, and SIGHUP when the session goes away), handed to
// a thread of their own so that the handler may do anything a thread may do.
#pragma once

#include <functional>

namespace skarn {

class TerminationSignals {
 public:
  // Takes over each of the signals that still has its default action and calls onSignal on a
  // thread of its own once per signal received. False when neither could be taken over.
  static bool watch(std::function<void()> onSignal);
  // Ends the process at once with the code, without exit handlers or destructors (safe from any
  // thread while others still run).
  [[noreturn]] static void exitNow(int code);
};

}  // namespace skarn
