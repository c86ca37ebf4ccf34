#include "platform/ipc/SessionFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/Roots.h"

namespace skarn::ipc {

SessionFile::SessionFile(std::string name) : SessionFile(std::move(name), true) {}

SessionFile::SessionFile(std::string name, bool wait) {
  auto folder = Roots::runtime();
  m_path = folder / name;
  int fd = ::open((folder / (name + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd);
    return;
  }
  m_lockFd = fd;
}

SessionFile::~SessionFile() {
  if (m_lockFd >= 0) ::close(m_lockFd);
}

std::optional<std::string> SessionFile::peek(const std::string& name, uint64_t maxBytes) {
  return readPath(Roots::runtime() / name, maxBytes);
}

std::optional<std::string> SessionFile::read(uint64_t maxBytes) const {
  return readPath(m_path, maxBytes);
}

std::optional<std::string> SessionFile::readPath(const std::filesystem::path& path, uint64_t maxBytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
  struct stat st {};
  std::optional<std::string> out;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= maxBytes) {
    std::string s(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    while (done < s.size()) {
      ssize_t n = ::read(fd, s.data() + done, s.size() - done);
      if (n <= 0) break;
      done += n;
    }
    if (done == s.size()) out = std::move(s);
  }
  ::close(fd);
  return out;
}

bool SessionFile::replace(std::string_view content) {
  std::string tmp = m_path.string() + ".new";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n <= 0) break;
    done += n;
  }
  bool ok = ::close(fd) == 0 && done == content.size();
  if (ok) ok = ::rename(tmp.c_str(), m_path.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

void SessionFile::remove() {
  ::unlink(m_path.c_str());
}

}  // namespace skarn::ipc
