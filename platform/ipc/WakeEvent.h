// An event descriptor a thread sleeps on together with a bus connection (Bus::lookFor with a
// Bus::Sleep), so that whichever comes first wakes it: bytes on the connection, or set() from
// another thread. The sleeping side takes each set() back itself (Bus::lookFor reads it).
#pragma once

namespace skarn::ipc {

class WakeEvent {
 public:
  WakeEvent();
  ~WakeEvent();
  WakeEvent(const WakeEvent&) = delete;
  WakeEvent& operator=(const WakeEvent&) = delete;

  int fd() const { return m_fd; }  // -1 when no descriptor was left for it
  void set();

 private:
  int m_fd = -1;
};

}  // namespace skarn::ipc
