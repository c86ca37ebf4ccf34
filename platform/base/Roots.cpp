#include "platform/base/Roots.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace skarn {
namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

fs::path userHome() {
  std::string h = env("HOME");
  return h.empty() ? fs::path("/tmp") : fs::path(h);
}

fs::path xdg(const char* var, const char* fallbackBelowHome) {
  std::string v = env(var);
  if (!v.empty() && v.front() == '/') return v;
  return userHome() / fallbackBelowHome;
}

void makePrivateFolder(const fs::path& p) {
  Roots::createPrivateFolders(p);
  ::chmod(p.c_str(), 0700);
}

}  // namespace

fs::path Roots::profile() {
  std::string home = env("SKARN_HOME");
  if (!home.empty()) return fs::path(home) / "profile";
  return xdg("XDG_CONFIG_HOME", ".config") / "skarn-desktop";
}

fs::path Roots::data() {
  std::string home = env("SKARN_HOME");
  if (!home.empty()) return fs::path(home) / "data";
  return xdg("XDG_DATA_HOME", ".local/share") / "skarn-desktop";
}

fs::path Roots::cache() {
  std::string home = env("SKARN_HOME");
  if (!home.empty()) return fs::path(home) / "cache";
  return xdg("XDG_CACHE_HOME", ".cache") / "skarn-desktop";
}

namespace {

// A short name of the profile folder (FNV-1a): each profile of a login gets a runtime folder of its
// own, so two desktops with different homes never share a bus or an alarm application.
std::string profileTag() {
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : Roots::profile().lexically_normal().string()) hash = (hash ^ c) * 1099511628211ull;
  char tag[17];
  std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(tag, 8);
}

// Makes the runtime folder when missing; empty when it is a folder private to this user, else what
// is wrong. `taken` tells a name another user holds (or a file in the way) from a folder that
// cannot be made.
std::string privateRuntime(const fs::path& p, bool& taken) {
  taken = false;
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) {
    errno = 0;
    if (!Roots::createPrivateFolders(p))
      return "cannot make the runtime folder " + p.string() + ": " +
             (errno ? std::strerror(errno) : "a part of its path is not a folder");
    ::chmod(p.c_str(), 0700);
    if (::lstat(p.c_str(), &st) != 0)
      return "cannot make the runtime folder " + p.string() + ": " + std::strerror(errno);
  }
  taken = true;
  if (!S_ISDIR(st.st_mode)) return "the runtime folder " + p.string() + " is not a folder";
  if (st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
    return "runtime folder " + p.string() + " is not private to this user";
  taken = false;
  return {};
}

fs::path checkedRuntime(const fs::path& p) {
  bool taken = false;
  if (std::string problem = privateRuntime(p, taken); !problem.empty()) throw std::runtime_error(problem);
  return p;
}

// Whether the notices below were said: once per process (Roots::forgetRuntimeNotices).
std::atomic<bool> g_saidPassedOver{false};
std::atomic<bool> g_saidNoneLeft{false};

// /tmp is every user's: a name another user took (or made unusable) is passed over for the next one
// of a fixed row, so that every program of the profile still finds the same folder. When no name of
// the row is left (or /tmp cannot be used), the folder "run" of the profile, which no other user can
// take. Said once.
fs::path sharedTemporaryRuntime(const std::string& name) {
  constexpr int kTries = 8;
  for (int i = 0; i < kTries; ++i) {
    const fs::path p = fs::path("/tmp") / (i == 0 ? name : name + "." + std::to_string(i));
    bool taken = false;
    if (privateRuntime(p, taken).empty()) {
      if (i > 0 && !g_saidPassedOver.exchange(true))
        std::fprintf(stderr,
                     "skarn: /tmp/%s is not this user's own folder (another user may hold it); using %s\n",
                     name.c_str(), p.c_str());
      return p;
    }
    if (!taken) break;
  }
  const fs::path own = checkedRuntime(Roots::profile() / "run");
  if (!g_saidNoneLeft.exchange(true))
    std::fprintf(stderr,
                 "skarn: no folder /tmp/%s[.n] is this user's own (another user may hold them); using %s\n",
                 name.c_str(), own.c_str());
  return own;
}

fs::path findRuntime() {
  std::string home = env("SKARN_HOME");
  if (!home.empty()) return checkedRuntime(fs::path(home) / "run");
  if (std::string rt = env("XDG_RUNTIME_DIR"); !rt.empty())
    return checkedRuntime(fs::path(rt) / ("skarn-desktop-" + profileTag()));
  return sharedTemporaryRuntime("skarn-desktop-" + std::to_string(::getuid()) + "-" + profileTag());
}

// The runtime folder last found and checked, and the variables it was named from. A process asks
// for it at every session file, named object and window list it writes: while the variables stay,
// one look that it is still that folder, still private, replaces naming and checking it anew.
struct FoundRuntime {
  std::mutex mutex;
  std::string namedFrom;
  fs::path path;
  dev_t device = 0;
  ino_t inode = 0;
};

std::string runtimeNamedFrom() {
  std::string from;
  for (const char* name : {"SKARN_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "HOME"}) {
    const char* value = std::getenv(name);
    from.append(value ? value : "").push_back('\0');
  }
  return from;
}

bool stillTheFolderFound(const FoundRuntime& found) {
  struct stat st {};
  return !found.path.empty() && ::lstat(found.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_dev == found.device && st.st_ino == found.inode && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

}  // namespace

fs::path Roots::runtime() {
  static FoundRuntime found;
  std::string namedFrom = runtimeNamedFrom();
  {
    std::lock_guard lock(found.mutex);
    if (namedFrom == found.namedFrom && stillTheFolderFound(found)) return found.path;
  }
  fs::path path = findRuntime();
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    std::lock_guard lock(found.mutex);
    found.namedFrom = std::move(namedFrom);
    found.path = path;
    found.device = st.st_dev;
    found.inode = st.st_ino;
  }
  return path;
}

bool Roots::runtimeNoticesSaid() {
  return g_saidPassedOver || g_saidNoneLeft;
}

void Roots::forgetRuntimeNotices() {
  g_saidPassedOver = false;
  g_saidNoneLeft = false;
}

bool Roots::createPrivateFolders(const fs::path& folder) {
  struct stat st {};
  if (folder.empty()) return false;
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  fs::path parent = folder.parent_path();
  if (!parent.empty() && parent != folder && !createPrivateFolders(parent)) return false;
  if (::mkdir(folder.c_str(), 0700) != 0) {
    if (errno != EEXIST) return false;  // another process made it meanwhile: fine
  } else {
    ::chmod(folder.c_str(), 0700);  // a umask may have taken bits away, never adds any
  }
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void Roots::ensure() {
  makePrivateFolder(profile());
  makePrivateFolder(data());
}

}  // namespace skarn
