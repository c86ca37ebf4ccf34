#include "platform/base/RegistryStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "platform/base/AtomicFile.h"
#include "platform/base/Roots.h"
#include "platform/base/WholeFile.h"

namespace fs = std::filesystem;

namespace skarn {
namespace {

constexpr auto kLockWait = std::chrono::seconds(20);

struct Identity {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  int64_t mtimeNs = 0;
  int64_t ctimeNs = 0;
  bool operator==(const Identity&) const = default;
};

Identity identityOf(const struct stat& st) {
  return Identity{true,
                  st.st_dev,
                  st.st_ino,
                  st.st_size,
                  int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec,
                  int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec};
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : m_fd(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      reset();
      m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
  }
  int get() const { return m_fd; }
  void reset() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }

 private:
  int m_fd;
};

// The hive as last read or written. The file it came from is kept open, so its inode cannot be
// reused by a later file: an unchanged identity then means unchanged content even when two saves
// fall within one tick of the file-time clock.
struct Cache {
  Descriptor held;
  fs::path path;
  bool loaded = false;
  Identity identity;
  RegistryHive hive;
  std::string damage;    // set while the file on disk cannot be parsed
  std::string problem;   // reason of the last failure
  std::string reported;  // the reason the hive cannot be read, said once
};

std::mutex g_mutex;
std::array<Cache, 3> g_caches;

const char* hiveName(RegistryStore::Hive hive) {
  switch (hive) {
    case RegistryStore::Hive::ClassesRoot:
      return "HKEY_CLASSES_ROOT";
    case RegistryStore::Hive::CurrentUser:
      return "HKEY_CURRENT_USER";
    case RegistryStore::Hive::LocalMachine:
      return "HKEY_LOCAL_MACHINE";
  }
  return "HKEY_UNKNOWN";
}

fs::path registryFolder() {
  return Roots::profile() / "registry";
}

// A hive that cannot be read is said on the error output once, not at each of the many reads of a
// start; said again once it could be read in between.
void reportOnce(Cache& cache, const std::string& problem) {
  cache.problem = problem;
  if (cache.reported == problem) return;
  cache.reported = problem;
  std::fprintf(stderr, "skarn: %s\n", problem.c_str());
}

bool readWhole(int fd, std::string* out) {
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out->append(buf, static_cast<size_t>(n));
  }
}

// Why the open file cannot be a hive, judged from its size and first line before it is read whole
// (a file of gigabytes would take minutes); "" when it may be one.
std::string shapeFault(int fd, const struct stat& st) {
  if (static_cast<uintmax_t>(st.st_size) > RegistryHive::kMaxFileSize)
    return "it holds " + std::to_string(st.st_size) + " bytes, more than the " +
           std::to_string(RegistryHive::kMaxFileSize >> 20) + " MiB a hive may hold";
  std::string start(RegistryHive::kFirstLineLength, '\0');
  ssize_t n;
  do n = ::pread(fd, start.data(), start.size(), 0);
  while (n < 0 && errno == EINTR);
  start.resize(n < 0 ? 0 : static_cast<size_t>(n));
  try {
    RegistryHive::checkFirstLine(start);
  } catch (const RegistryFormatError& e) {
    return e.what();
  }
  return {};
}

// Brings the cache up to the file on disk. Called with g_mutex held.
LONG refresh(Cache& cache, const fs::path& path) {
  struct stat st {};
  Identity now;
  if (::stat(path.c_str(), &st) == 0)
    now = identityOf(st);
  else if (errno != ENOENT) {
    cache.problem = "cannot examine " + path.string() + ": " + std::strerror(errno);
    return static_cast<LONG>(ERROR_CANTREAD);
  }
  if (cache.loaded && cache.path == path && cache.identity == now)
    return cache.damage.empty() ? static_cast<LONG>(ERROR_SUCCESS) : static_cast<LONG>(ERROR_BADDB);

  cache.loaded = false;
  cache.path = path;
  cache.damage.clear();
  cache.held.reset();
  if (!now.exists) {
    cache.hive = RegistryHive();
    cache.identity = now;
    cache.loaded = true;
    return ERROR_SUCCESS;
  }
  std::string why;
  Descriptor fd(WholeFile::openRegular(path, &why));
  std::string text;
  std::string fault;
  if (fd.get() >= 0 && ::fstat(fd.get(), &st) != 0)
    why = "cannot read " + path.string() + ": " + std::strerror(errno);
  else if (fd.get() >= 0 && (fault = shapeFault(fd.get(), st)).empty() && !readWhole(fd.get(), &text))
    why = "cannot read " + path.string() + ": " + std::strerror(errno);
  if (!why.empty()) {
    reportOnce(cache, "the registry hive is unreadable: " + why);
    return static_cast<LONG>(ERROR_CANTREAD);
  }
  cache.reported.clear();
  cache.identity = identityOf(st);
  cache.held = std::move(fd);
  cache.loaded = true;
  try {
    if (!fault.empty()) throw std::runtime_error(fault);
    cache.hive = RegistryHive::parse(text);
  } catch (const std::runtime_error& e) {
    cache.hive = RegistryHive();
    cache.damage = "registry hive " + path.string() + " is damaged (" + e.what() +
                   "); it is left as it is and its keys cannot be used until it is mended";
    cache.problem = cache.damage;
    std::fprintf(stderr, "skarn: %s\n", cache.damage.c_str());
    return static_cast<LONG>(ERROR_BADDB);
  }
  return ERROR_SUCCESS;
}

// An exclusive flock on the hive's lock file, waited for within a bound.
class HiveLock {
 public:
  explicit HiveLock(const fs::path& lockPath)
      : m_fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    if (m_fd.get() < 0) return;
    auto deadline = std::chrono::steady_clock::now() + kLockWait;
    while (::flock(m_fd.get(), LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_locked = true;
  }
  bool locked() const { return m_locked; }

 private:
  Descriptor m_fd;
  bool m_locked = false;
};

}  // namespace

fs::path RegistryStore::hivePath(Hive hive) {
  return registryFolder() / (std::string(hiveName(hive)) + ".reg");
}

LONG RegistryStore::read(Hive hive, const std::function<LONG(const RegistryHive&)>& fn) {
  std::lock_guard guard(g_mutex);
  Cache& cache = g_caches[static_cast<size_t>(hive)];
  LONG r = refresh(cache, hivePath(hive));
  if (r != ERROR_SUCCESS) return r;
  cache.problem.clear();
  return fn(cache.hive);
}

LONG RegistryStore::write(Hive hive, const std::function<LONG(RegistryHive&, bool* changed)>& fn) {
  std::lock_guard guard(g_mutex);
  Cache& cache = g_caches[static_cast<size_t>(hive)];
  fs::path path = hivePath(hive);
  Roots::createPrivateFolders(path.parent_path());
  HiveLock lock(registryFolder() / (std::string(hiveName(hive)) + ".lock"));
  if (!lock.locked()) {
    cache.problem = "cannot lock the registry hive " + path.string() + ": " + std::strerror(errno);
    return static_cast<LONG>(ERROR_CANTWRITE);
  }
  LONG r = refresh(cache, path);
  if (r != ERROR_SUCCESS) return r;
  // The change is made in the cache itself (most writes at a start change nothing, and a copy of
  // the whole hive for each of them was most of their cost); a change that fails or is not saved
  // leaves the cache to be read again from the file.
  bool changed = false;
  try {
    r = fn(cache.hive, &changed);
  } catch (...) {
    cache.loaded = false;
    throw;
  }
  if (r != ERROR_SUCCESS) cache.loaded = false;
  if (r != ERROR_SUCCESS || !changed) return r;
  std::string error;
  std::string text = cache.hive.serialize();
  if (text.size() > RegistryHive::kMaxFileSize) {
    cache.loaded = false;
    cache.problem = "cannot save the registry hive " + path.string() +
                    ": the change would make it larger than " +
                    std::to_string(RegistryHive::kMaxFileSize >> 20) + " MiB";
    return static_cast<LONG>(ERROR_CANTWRITE);
  }
  if (!AtomicFile::write(path, text, &error)) {
    cache.loaded = false;
    cache.problem = "cannot save the registry hive: " + error;
    return static_cast<LONG>(ERROR_CANTWRITE);
  }
  Descriptor saved(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (saved.get() >= 0 && ::fstat(saved.get(), &st) == 0) {
    cache.identity = identityOf(st);
    cache.held = std::move(saved);
  } else {
    cache.loaded = false;  // read it again next time
  }
  cache.problem.clear();
  return ERROR_SUCCESS;
}

std::string RegistryStore::problem(Hive hive) {
  std::lock_guard guard(g_mutex);
  return g_caches[static_cast<size_t>(hive)].problem;
}

}  // namespace skarn
