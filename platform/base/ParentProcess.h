// The process that started this one, for a program that serves it and has no reason to outlive it.
#pragma once

#include <functional>

namespace skarn {

class ParentProcess {
 public:
  // Calls onEnd once, on a thread of its own, when the process that started this one has ended
  // (at once when it already has). The thread sleeps until then. False when it cannot be watched,
  // or this process was started by the system's first process.
  static bool watch(std::function<void()> onEnd);
};

}  // namespace skarn
