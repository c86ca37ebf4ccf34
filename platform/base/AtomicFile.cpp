#include "platform/base/AtomicFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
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

// The temporary files of this process's writers that are not yet renamed or removed, each with a
// descriptor that holds its lock: a temporary file nobody holds a lock on belongs to a writer that
// is gone.
class LiveTemporaries {
 public:
  void add(const fs::path& name, int fd) {
    std::lock_guard<std::mutex> lock(m_mutex);
    int& held = m_held[name.lexically_normal().string()];
    if (held > 0) ::close(held);
    held = fd;
  }
  void release(const fs::path& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_held.find(name.lexically_normal().string());
    if (it == m_held.end()) return;
    ::close(it->second);
    m_held.erase(it);
  }

 private:
  std::mutex m_mutex;
  std::map<std::string, int> m_held;
};

LiveTemporaries& liveTemporaries() {
  static LiveTemporaries* live = new LiveTemporaries;  // never destroyed: used until the process ends
  return *live;
}

fs::path folderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

std::string temporaryPrefix(const fs::path& target) {
  return "." + target.filename().string() + ".tmp-";
}

// The liveness lock: an open-file-description write lock on the whole file. It is not the
// share-mode lock (flock) of CFile, so a writer may still open its file with any share mode; it
// goes when the last descriptor of the open goes, so with the process.
bool lockWhole(int fd, bool wait) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  while (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &whole) != 0)
    if (errno != EINTR) return false;
  return true;
}

// Removes the files of folder whose names `matches` accepts and that nobody holds locked: the
// temporary files of writers that were killed or lost power in the middle of a save. A file is
// removed only while this call holds its lock.
void removeUnheld(const fs::path& folder, const std::function<bool(std::string_view)>& matches) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!matches(it->path().filename().string())) continue;
    Descriptor fd(::open(it->path().c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (!lockWhole(fd.get(), false)) continue;  // a live writer's
    ::unlink(it->path().c_str());
  }
}

void removeStaleTemporaries(const fs::path& target) {
  const std::string prefix = temporaryPrefix(target);
  removeUnheld(folderOf(target), [&](std::string_view name) {
    return name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix;
  });
}

// Locks a file this process has just made (fd open on it) and keeps the lock; false when the file
// is no longer there under its name (a sweep removed it before the lock was taken).
bool holdFresh(const fs::path& name, int fd) {
  struct stat held {
  }, named{};
  if (!lockWhole(fd, true) || ::fstat(fd, &held) != 0 || ::stat(name.c_str(), &named) != 0 ||
      held.st_ino != named.st_ino || held.st_dev != named.st_dev)
    return false;
  int lockHolder = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (lockHolder < 0) return false;
  liveTemporaries().add(name, lockHolder);
  return true;
}

// Creates target's temporary file, locked for as long as the writer lives; -1 on failure. The lock
// is taken after the file is made, so the file is checked to be still there under its name (a
// sweep may have removed it in between) and made again otherwise.
int openTemporary(const fs::path& target, fs::path* name) {
  removeStaleTemporaries(target);
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string pattern = (folderOf(target) / (temporaryPrefix(target) + "XXXXXX")).string();
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    if (holdFresh(pattern, fd)) {
      *name = pattern;
      return fd;
    }
    ::unlink(pattern.c_str());
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

// Removes a temporary file and lets its lock go.
void dropTemporary(const fs::path& temporary) {
  ::unlink(temporary.c_str());
  liveTemporaries().release(temporary);
}

// Writes data to fd, the temporary file of target.
bool writeAll(int fd, std::string_view data, const fs::path& target) {
  while (!data.empty()) {
    if (FaultInjection::shouldFail(FaultInjection::Op::Write, target)) {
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

void AtomicFile::discardTemporary(const fs::path& temporary) {
  dropTemporary(temporary);
}

bool AtomicFile::holdTemporary(const fs::path& file, int fd) {
  return holdFresh(file, fd);
}

void AtomicFile::releaseTemporary(const fs::path& file) {
  liveTemporaries().release(file);
}

void AtomicFile::removeStaleTemporaries(const fs::path& folder,
                                        const std::function<bool(std::string_view)>& matches) {
  removeUnheld(folder, matches);
}

fs::path AtomicFile::createTemporaryBeside(const fs::path& path) {
  fs::path name;
  int fd = openTemporary(path, &name);
  if (fd < 0) return {};
  ::close(fd);
  return name;
}

bool AtomicFile::commit(const fs::path& temporary, const fs::path& target, std::string* error) {
  Descriptor fd(::open(temporary.c_str(), O_RDWR | O_CLOEXEC));
  if (fd.get() < 0 || FaultInjection::shouldFail(FaultInjection::Op::Flush, target) ||
      ::fsync(fd.get()) != 0) {
    setError(error, "cannot flush " + temporary.string(), fd.get() < 0 ? errno : EIO);
    dropTemporary(temporary);
    return false;
  }
  if (FaultInjection::shouldFail(FaultInjection::Op::Rename, target)) {
    setError(error, "cannot replace " + target.string(), EIO);
    dropTemporary(temporary);
    return false;
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    setError(error, "cannot replace " + target.string(), errno);
    dropTemporary(temporary);
    return false;
  }
  liveTemporaries().release(temporary);
  syncFolder(target);
  return true;
}

bool AtomicFile::write(const fs::path& path, std::string_view data, std::string* error) {
  return writeStreamed(
      path, [data](const Sink& sink) { return sink(data); }, error);
}

bool AtomicFile::writeStreamed(const fs::path& path, const std::function<bool(const Sink&)>& produce,
                               std::string* error) {
  if (FaultInjection::shouldFail(FaultInjection::Op::Open, path)) {
    setError(error, "cannot create a temporary file beside " + path.string(), EIO);
    return false;
  }
  fs::path temporary;
  Descriptor fd(openTemporary(path, &temporary));
  if (fd.get() < 0) {
    setError(error, "cannot create a temporary file beside " + path.string(), errno);
    return false;
  }
  int writeError = 0;
  const Sink sink = [&](std::string_view piece) {
    if (writeError == 0 && !writeAll(fd.get(), piece, path)) writeError = errno ? errno : EIO;
    return writeError == 0;
  };
  const bool made = produce(sink);
  if (!made || writeError != 0) {
    setError(error, "cannot write " + temporary.string(), writeError ? writeError : EIO);
    dropTemporary(temporary);
    return false;
  }
  ::close(fd.release());
  return commit(temporary, path, error);
}

}  // namespace skarn
