// The wake-up of a thread's message queue (MessageQueue.h).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>

namespace skarn {

class WakeEvent;

// A thread's wake-up: a condition variable waited on with the window manager's lock, the
// display's own wait while the thread sleeps there for display events, and an event descriptor
// while it sleeps on a bus connection.
class QueueWake {
 public:
  QueueWake();
  ~QueueWake();
  void notify_all();
  template <class Lock>
  void wait(Lock& lock) {
    m_cv.wait(lock);
  }
  template <class Lock, class Duration>
  std::cv_status wait_for(Lock& lock, const Duration& d) {
    return m_cv.wait_for(lock, d);
  }
  template <class Lock, class TimePoint>
  std::cv_status wait_until(Lock& lock, const TimePoint& t) {
    return m_cv.wait_until(lock, t);
  }
  // Set, under the lock, while the thread waits for display events.
  std::atomic<bool> inDisplayWait{false};
  // Under the lock, before the thread lets it go to sleep on a bus connection: from then on
  // notify_all also sets the returned event (from other threads; what the sleeping thread queues
  // for itself, from the frames it takes in, changes notifications() instead); null when there is
  // none (the thread waits as usual then). endBusWait, under the lock, when it woke.
  WakeEvent* beginBusWait();
  void endBusWait();
  uint32_t notifications() const { return m_notifications.load(); }

 private:
  std::condition_variable m_cv;
  std::unique_ptr<WakeEvent> m_event;  // made on the first sleep on the bus
  std::atomic<bool> m_inBusWait{false};
  std::atomic<uint32_t> m_notifications{0};
};

}  // namespace skarn
