#include "platform/base/ParentProcess.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

namespace skarn {
namespace {

// A descriptor that polls readable once the process ends; -1 where the kernel has none.
int processDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

void waitForEnd(pid_t parent, int descriptor) {
  if (descriptor >= 0) {
    pollfd ended{descriptor, POLLIN, 0};
    while (::poll(&ended, 1, -1) < 0 && errno == EINTR) {
    }
    ::close(descriptor);
    return;
  }
  // Without process descriptors: once the parent ends this process is handed to another one.
  while (::getppid() == parent) std::this_thread::sleep_for(std::chrono::seconds(1));
}

}  // namespace

bool ParentProcess::watch(std::function<void()> onEnd) {
  const pid_t parent = ::getppid();
  if (parent <= 1) return false;  // started by the system itself: no program to follow
  const int descriptor = processDescriptor(parent);
  // The parent may have ended between the two looks: then the descriptor is another process's.
  if (::getppid() != parent) {
    if (descriptor >= 0) ::close(descriptor);
    onEnd();
    return true;
  }
  try {
    std::thread([parent, descriptor, onEnd = std::move(onEnd)] {
      waitForEnd(parent, descriptor);
      onEnd();
    }).detach();
  } catch (const std::system_error&) {
    if (descriptor >= 0) ::close(descriptor);
    return false;
  }
  return true;
}

}  // namespace skarn
