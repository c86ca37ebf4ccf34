/*
 * Takes an exclusive flock lock on a file and keeps it while the descriptor in m_fd stays open,
 * and reads or replaces small shared files whole. m_busy records a non-blocking try that failed
 * because someone else holds the lock. readWhileHeld tells a live holder from an abandoned file by
 * trying a shared lock after reading. SharedFile writes a sibling ".new" file and renames it over
 * the target.
 */
#include "platform/base/LockFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace skarn {

LockFile::LockFile(const std::filesystem::path& path, bool create, bool wait) {
  // Without `create` the file opens read-only, which is enough for flock; O_NOFOLLOW makes open
  // fail when the last component is a symbolic link.
  int flags = (create ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC | O_NOFOLLOW;
  int fd = ::open(path.c_str(), flags, 0600);
  // On failure m_fd stays -1 and m_busy false, so held() and busy() are both false.
  if (fd < 0) return;
  int rc;
  do {
    // A signal interrupting the wait retries the lock; any other error ends the loop.
    rc = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Only EWOULDBLOCK, which a try without `wait` gives, counts as busy; other errors leave the
    // object neither held nor busy.
    m_busy = errno == EWOULDBLOCK;
    ::close(fd);
    return;
  }
  m_fd = fd;
}

LockFile::~LockFile() {
  release();
}

LockFile::LockFile(LockFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_busy(std::exchange(other.m_busy, false)) {}

LockFile& LockFile::operator=(LockFile&& other) noexcept {
  if (this != &other) {
    release();
    m_fd = std::exchange(other.m_fd, -1);
    // The moved-from object keeps -1, so its destructor closes nothing.
    m_busy = std::exchange(other.m_busy, false);
  }
  return *this;
}

void LockFile::release() {
  // Closing the descriptor is what drops the lock.
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

bool LockFile::lockedFileIs(const std::filesystem::path& path) const {
  struct stat locked {
  }, named{};
  // lstat means a link now standing at path never matches the locked file's device and inode.
  return m_fd >= 0 && ::fstat(m_fd, &locked) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

bool LockFile::write(std::string_view content) {
  // Truncating first leaves no tail of a longer earlier note; pwrite at offset `done` writes from
  // the start whatever the file position.
  if (m_fd < 0 || ::ftruncate(m_fd, 0) != 0) return false;
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::pwrite(m_fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte write counts as failure, so the loop cannot spin forever.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::optional<std::string> LockFile::readWhileHeld(const std::filesystem::path& path, size_t maxBytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);  // never waiting on a FIFO
  if (fd < 0) return std::nullopt;
  std::string content(maxBytes, '\0');
  ssize_t n;
  do {
    n = ::pread(fd, content.data(), content.size(), 0);
  } while (n < 0 && errno == EINTR);
  // If the shared lock is granted, no one held the file, and closing fd drops it again.
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;  // the holder keeps it exclusively
  ::close(fd);
  if (!held || n < 0) return std::nullopt;
  content.resize(static_cast<size_t>(n));
  return content;
}

std::optional<std::string> SharedFile::read(const std::filesystem::path& path, uint64_t maxBytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);  // never waiting on a FIFO
  // A missing file reads as empty; any other open error gives nullopt.
  if (fd < 0) return errno == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
  struct stat st {};
  std::optional<std::string> out;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= maxBytes) {
    std::string s(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    while (done < s.size()) {
      ssize_t n = ::read(fd, s.data() + done, s.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // A file that shrank during the read leaves done short, so the result stays nullopt.
    if (done == s.size()) out = std::move(s);
  }
  ::close(fd);
  return out;
}

bool SharedFile::replace(const std::filesystem::path& path, std::string_view content) {
  // The temporary file sits beside the target, so rename replaces it in one step.
  std::string tmp = path.string() + ".new";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bool ok = ::close(fd) == 0 && done == content.size();
  if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
  // The temporary file is removed after any failed write, close or rename.
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

}  // namespace skarn
