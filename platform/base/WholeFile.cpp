#include "platform/base/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/FaultInjection.h"

namespace skarn {
namespace {

void setError(std::string* error, const std::string& what, const std::filesystem::path& path, int err) {
  if (error) *error = what + " " + path.string() + ": " + std::strerror(err);
}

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

}  // namespace

std::optional<std::string> WholeFile::read(const std::filesystem::path& path, std::string* error,
                                           bool* missing) {
  if (missing) *missing = false;
  if (FaultInjection::shouldFail(FaultInjection::Op::Open, path)) {
    setError(error, "cannot open", path, EIO);
    return std::nullopt;
  }
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (missing) *missing = errno == ENOENT;
    setError(error, "cannot open", path, errno);
    return std::nullopt;
  }
  std::string bytes;
  // Read into place: room for the whole file at once, not a string that doubles (and is copied
  // into fresh memory) as it grows. The file may still change size while it is read.
  struct stat info {};
  if (::fstat(fd.get(), &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<size_t>(info.st_size));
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
  }
}

bool WholeFile::append(const std::filesystem::path& path, std::string_view data, std::string* error) {
  if (FaultInjection::shouldFail(FaultInjection::Op::Open)) {
    setError(error, "cannot open", path, EIO);
    return false;
  }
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
  if (::fsync(fd.get()) != 0) {
    setError(error, "cannot flush", path, errno);
    return false;
  }
  return true;
}

}  // namespace skarn
