#include "platform/ipc/ProcessSlot.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace skarn::ipc {
namespace {

fs::path slotFile(const fs::path& folder, uint32_t slot) {
  return folder / ("slot." + std::to_string(slot));
}

fs::path hintFile(const fs::path& folder) {
  return folder / "slot.next";
}

uint32_t readHint(const fs::path& folder) {
  std::ifstream in(hintFile(folder));
  uint32_t hint = 1;
  if (!(in >> hint) || hint < 1 || hint > ProcessSlot::kMaxSlots) hint = 1;
  return hint;
}

void writeHint(const fs::path& folder, uint32_t next) {
  // Only a hint: a lost or torn write just starts the search elsewhere.
  int fd = ::open(hintFile(folder).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::string s = std::to_string(next);
  [[maybe_unused]] ssize_t n = ::write(fd, s.data(), s.size());
  ::close(fd);
}

}  // namespace

ProcessSlot::~ProcessSlot() {
  if (m_fd >= 0) ::close(m_fd);
}

void ProcessSlot::acquire(const fs::path& folder) {
  uint32_t start = readHint(folder);
  for (uint32_t i = 0; i < kMaxSlots; ++i) {
    uint32_t slot = (start - 1 + i) % kMaxSlots + 1;
    int fd = ::open(slotFile(folder, slot).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      continue;
    }
    std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
      ::close(fd);
      continue;
    }
    m_fd = fd;
    m_slot = slot;
    writeHint(folder, slot % kMaxSlots + 1);
    return;
  }
  throw std::runtime_error("no free process slot in " + folder.string());
}

bool ProcessSlot::isAlive(const fs::path& folder, uint32_t slot) {
  int fd = lockDead(folder, slot);
  if (fd < 0) return fd == -2;
  unlock(fd);
  return false;
}

int ProcessSlot::ownerPid(const fs::path& folder, uint32_t slot) {
  if (slot < 1 || slot > kMaxSlots) return 0;
  int fd = ::open(slotFile(folder, slot).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return 0;
  char buf[16] = {};
  ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  bool alive = ::flock(fd, LOCK_SH | LOCK_NB) != 0;  // the owner holds it exclusively
  ::close(fd);
  if (!alive || n <= 0) return 0;
  char* end = nullptr;
  long pid = std::strtol(buf, &end, 10);
  return end != buf && *end == '\n' && pid > 0 ? static_cast<int>(pid) : 0;
}

// Returns the descriptor holding the lock of a dead slot, -1 when the slot has no file (never
// used) and -2 when a living process holds it.
int ProcessSlot::lockDead(const fs::path& folder, uint32_t slot) {
  if (slot < 1 || slot > kMaxSlots) return -1;
  int fd = ::open(slotFile(folder, slot).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -2;
  }
  return fd;
}

void ProcessSlot::unlock(int fd) {
  ::close(fd);
}

}  // namespace skarn::ipc
