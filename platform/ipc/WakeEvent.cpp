/*
 * Wraps a non-blocking, close-on-exec eventfd; set() adds one to its counter, making fd() readable
 * for whichever thread sleeps on it.
 */
#include "platform/ipc/WakeEvent.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace skarn::ipc {

WakeEvent::WakeEvent() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeEvent::~WakeEvent() {
  if (m_fd >= 0) ::close(m_fd);
}

void WakeEvent::set() {
  uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(m_fd, &one, sizeof one);
}

}  // namespace skarn::ipc
