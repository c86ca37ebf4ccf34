/*
 * Opens and reads whole regular files and appends to files durably, and FaultInjection can fail
 * each step on demand. openRegular is the gate: a stat before opening keeps devices and FIFOs from
 * ever being opened. A non-blocking open covers a name that has meanwhile become a FIFO, and an
 * fstat on the descriptor confirms what was really opened. read builds on openRegular and then
 * enforces the size limit. Failures are reported as text in the optional *error and, for
 * openRegular, in errno too.
 */
#include "platform/base/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/base/FaultInjection.h"

namespace skarn {
namespace {

// Builds "<what> <path>: <strerror(err)>"; taking err as an argument lets callers pass a value
// saved before later calls changed errno.
void setError(std::string* error, const std::string& what, const std::filesystem::path& path, int err) {
  if (error) *error = what + " " + path.string() + ": " + std::strerror(err);
}

// Closes the descriptor on every return path of read and append.
class Descriptor {
 public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  ~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return m_fd; }

 private:
  int m_fd;
};

// Why the file behind `info` is not read whole; empty when it may be.
std::string refusalOf(const struct stat& info, std::uintmax_t limit) {
  if (!S_ISREG(info.st_mode)) return "it is not a regular file";
  if (static_cast<std::uintmax_t>(info.st_size) > limit)
    return "it is larger than " + std::to_string(limit) + " bytes";
  return {};
}

}  // namespace

int WholeFile::openRegular(const std::filesystem::path& path, std::string* error, bool* missing) {
  // Cleared up front, so it is true only after an ENOENT from stat or open.
  if (missing) *missing = false;
  if (FaultInjection::shouldFail(FaultInjection::Op::Open, path)) {
    setError(error, "cannot open", path, EIO);
    errno = EIO;
    return -1;
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    const int err = errno;
    if (missing) *missing = err == ENOENT;
    setError(error, "cannot open", path, err);
    errno = err;
    return -1;
  }
  // Refused before open, so a device or socket is never opened; errno EINVAL marks this case.
  if (!S_ISREG(info.st_mode)) {
    if (error) *error = "cannot read " + path.string() + ": it is not a regular file";
    errno = EINVAL;
    return -1;
  }
  // Not blocking: the name may have become a FIFO since it was looked at.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    if (missing) *missing = err == ENOENT;
    setError(error, "cannot open", path, err);
    errno = err;
    return -1;
  }
  // Checks the descriptor itself, because the name may now lead to something other than what stat
  // saw.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int err = S_ISREG(info.st_mode) ? errno : EINVAL;
    if (err == EINVAL && error)
      *error = "cannot read " + path.string() + ": it is not a regular file";
    else
      setError(error, "cannot read", path, err);
    ::close(fd);
    errno = err;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::optional<std::string> WholeFile::read(const std::filesystem::path& path, std::string* error,
                                           bool* missing, std::uintmax_t limit) {
  Descriptor fd(openRegular(path, error, missing));
  if (fd.get() < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    setError(error, "cannot read", path, errno);
    return std::nullopt;
  }
  // The limit is tested against the opened file's size before any byte is read.
  if (std::string why = refusalOf(info, limit); !why.empty()) {
    if (error) *error = "cannot read " + path.string() + ": " + why;
    return std::nullopt;
  }
  std::string bytes;
  // Read into place: room for the whole file at once, not a string that doubles (and is copied
  // into fresh memory) as it grows. The file may still change size while it is read.
  bytes.reserve(static_cast<size_t>(info.st_size));
  // Reads in 64 KiB chunks until end of file, retrying EINTR.
  char block[65536];
  for (;;) {
    if (FaultInjection::shouldFail(FaultInjection::Op::Read, path)) {
      setError(error, "cannot read", path, EIO);
      return std::nullopt;
    }
    ssize_t n = ::read(fd.get(), block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      setError(error, "cannot read", path, errno);
      return std::nullopt;
    }
    if (n == 0) return bytes;
    bytes.append(block, static_cast<size_t>(n));
    // Checked after each chunk, so a file that grew past the limit since fstat still fails, at
    // most one chunk late.
    if (bytes.size() > limit) {
      if (error)
        *error = "cannot read " + path.string() + ": it grew beyond " + std::to_string(limit) + " bytes";
      return std::nullopt;
    }
  }
}

bool WholeFile::append(const std::filesystem::path& path, std::string_view data, std::string* error) {
  if (FaultInjection::shouldFail(FaultInjection::Op::Open)) {
    setError(error, "cannot open", path, EIO);
    return false;
  }
  // O_APPEND places each write at the file's current end, and the file is created with mode 0600
  // when absent.
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
  if (fd.get() < 0) {
    setError(error, "cannot open", path, errno);
    return false;
  }
  while (!data.empty()) {
    if (FaultInjection::shouldFail(FaultInjection::Op::Write)) {
      setError(error, "cannot write", path, EIO);
      return false;
    }
    // A partial write is continued from where it stopped.
    ssize_t n = ::write(fd.get(), data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      setError(error, "cannot write", path, errno);
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  if (FaultInjection::shouldFail(FaultInjection::Op::Flush)) {
    setError(error, "cannot flush", path, EIO);
    return false;
  }
  // Success is reported only after fsync has flushed the data.
  if (::fsync(fd.get()) != 0) {
    setError(error, "cannot flush", path, errno);
    return false;
  }
  return true;
}

}  // namespace skarn
