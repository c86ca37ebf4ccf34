#include "platform/base/Roots.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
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

fs::path Roots::runtime() {
  fs::path p;
  std::string home = env("SKARN_HOME");
  if (!home.empty()) {
    p = fs::path(home) / "run";
  } else if (std::string rt = env("XDG_RUNTIME_DIR"); !rt.empty()) {
    p = fs::path(rt) / "skarn-desktop";
  } else {
    p = fs::path("/tmp") / ("skarn-desktop-" + std::to_string(::getuid()));
  }
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) {
    errno = 0;
    if (!createPrivateFolders(p))
      throw std::runtime_error("cannot make the runtime folder " + p.string() + ": " +
                               (errno ? std::strerror(errno) : "a part of its path is not a folder"));
    ::chmod(p.c_str(), 0700);
    if (::lstat(p.c_str(), &st) != 0)
      throw std::runtime_error("cannot make the runtime folder " + p.string() + ": " + std::strerror(errno));
  }
  if (!S_ISDIR(st.st_mode)) throw std::runtime_error("the runtime folder " + p.string() + " is not a folder");
  if (st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
    throw std::runtime_error("runtime folder " + p.string() + " is not private to this user");
  return p;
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
