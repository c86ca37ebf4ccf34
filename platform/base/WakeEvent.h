// An event descriptor a thread sleeps on together with another descriptor (the session bus's
// connection it waits on), so that whichever comes first wakes it: bytes there, or set() from
// another thread. The sleeping side takes each set() back itself.
#pragma once

#include <chrono>

namespace skarn {

class WakeEvent {
 public:
  WakeEvent();
  ~WakeEvent();
  WakeEvent(const WakeEvent&) = delete;
  WakeEvent& operator=(const WakeEvent&) = delete;

  bool valid() const { return m_fd >= 0; }  // false when no descriptor was left for it
  void set();

  enum class Woken { Set, Readable, Ended, Time };
  // Sleeps until the event is set (the set is taken back), `fd` (when not -1) has bytes or has
  // ended (hang-up, error, closed), or `until` passes. Set wins when both came.
  Woken waitWith(int fd, std::chrono::steady_clock::time_point until);

 private:
  int m_fd = -1;
};

}  // namespace skarn
