/*
 * Lets one thread sleep in ppoll on both a non-blocking eventfd and another descriptor, and
 * reports which of them woke it. set() adds to the eventfd counter from any thread, and the waiter
 * drains the counter when it wakes.
 */
#include "platform/base/WakeEvent.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace skarn {

WakeEvent::WakeEvent() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeEvent::~WakeEvent() {
  if (m_fd >= 0) ::close(m_fd);
}

void WakeEvent::set() {
  uint64_t one = 1;
  // Several sets before a wait only raise the counter, which one read clears, so together they
  // wake the waiter once.
  [[maybe_unused]] ssize_t n = ::write(m_fd, &one, sizeof one);
}

WakeEvent::Woken WakeEvent::waitWith(int fd, std::chrono::steady_clock::time_point until) {
  pollfd fds[2] = {{m_fd, POLLIN, 0}, {fd, POLLIN, 0}};
  for (;;) {
    auto now = std::chrono::steady_clock::now();
    if (now >= until) return Woken::Time;
    timespec wait{};
    bool forever = until == std::chrono::steady_clock::time_point::max();
    if (!forever) {
      // The remaining time is recomputed on each pass, so an EINTR retry never stretches the
      // deadline; a deadline of time_point::max() passes a null timeout instead.
      int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(until - now).count();
      wait = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    }
    int ready = ::ppoll(fds, fd < 0 ? 1 : 2, forever ? nullptr : &wait, nullptr);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return Woken::Ended;
    if (ready == 0) return Woken::Time;
    // The event is checked first, so when both are ready Set is reported and the other
    // descriptor's bytes wait for the next call.
    if (fds[0].revents) {
      uint64_t count;
      [[maybe_unused]] ssize_t n = ::read(m_fd, &count, sizeof count);
      return Woken::Set;
    }
    return fds[1].revents & (POLLHUP | POLLERR | POLLNVAL) ? Woken::Ended : Woken::Readable;
  }
}

}  // namespace skarn
