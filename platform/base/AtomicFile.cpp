#include "platform/base/AtomicFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/base/FaultInjection.h"

namespace fs = std::filesystem;

namespace skarn {
namespace {

void setError(std::string* error, const std::string& what, int err) {
  if (error) *error = what + ": " + std::strerror(err);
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
  int release() { return std::exchange(m_fd, -1); }

 private:
  int m_fd;
};

int openTemporary(const fs::path& target, fs::path* name) {
  fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string pattern = (dir / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) *name = pattern;
  return fd;
}

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    if (FaultInjection::shouldFail(FaultInjection::Op::Write)) {
      errno = EIO;
      return false;
    }
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool syncFolder(const fs::path& target) {
  fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  ::fsync(fd);
  ::close(fd);
  return true;
}

}  // namespace

fs::path AtomicFile::createTemporaryBeside(const fs::path& path) {
  fs::path name;
  int fd = openTemporary(path, &name);
  if (fd < 0) return {};
  ::close(fd);
  return name;
}

bool AtomicFile::commit(const fs::path& temporary, const fs::path& target, std::string* error) {
  Descriptor fd(::open(temporary.c_str(), O_RDWR | O_CLOEXEC));
  if (fd.get() < 0 || FaultInjection::shouldFail(FaultInjection::Op::Flush) || ::fsync(fd.get()) != 0) {
    setError(error, "cannot flush " + temporary.string(), fd.get() < 0 ? errno : EIO);
    ::unlink(temporary.c_str());
    return false;
  }
  if (FaultInjection::shouldFail(FaultInjection::Op::Rename)) {
    setError(error, "cannot replace " + target.string(), EIO);
    ::unlink(temporary.c_str());
    return false;
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    setError(error, "cannot replace " + target.string(), errno);
    ::unlink(temporary.c_str());
    return false;
  }
  syncFolder(target);
  return true;
}

bool AtomicFile::write(const fs::path& path, std::string_view data, std::string* error) {
  if (FaultInjection::shouldFail(FaultInjection::Op::Open)) {
    setError(error, "cannot create a temporary file beside " + path.string(), EIO);
    return false;
  }
  fs::path temporary;
  Descriptor fd(openTemporary(path, &temporary));
  if (fd.get() < 0) {
    setError(error, "cannot create a temporary file beside " + path.string(), errno);
    return false;
  }
  if (!writeAll(fd.get(), data)) {
    setError(error, "cannot write " + temporary.string(), errno);
    ::unlink(temporary.c_str());
    return false;
  }
  ::close(fd.release());
  return commit(temporary, path, error);
}

}  // namespace skarn
