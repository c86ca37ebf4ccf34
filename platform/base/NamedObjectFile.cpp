/*
 * Gives each named object a file in the runtime folder whose life is tracked by flock rather than
 * by the file's presence. acquire encodes the name with fileName, takes the folder-wide guard lock
 * and opens the object file. A non-blocking exclusive flock then tells whether any holder remains.
 * The lock is turned into a shared one and a second descriptor is opened for the contents. The
 * destructor takes the guard again and unlinks the file only if its own exclusive lock succeeds,
 * so creating, opening and removing never interleave.
 */
#include "platform/base/NamedObjectFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>

#include "platform/base/Roots.h"

namespace fs = std::filesystem;

namespace skarn {
namespace {

// Longer encoded names are refused rather than shortened.
constexpr size_t kMaxFileName = 255;

// Holds the exclusive guard lock of the runtime folder's named objects while it lives.
class GuardLock {
 public:
  explicit GuardLock(const fs::path& folder) {
    // O_NOFOLLOW refuses a symbolic link in place of the lock file.
    m_fd = ::open((folder / "named-objects.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd >= 0) {
      // Blocks until other guard holders finish; a wait cut short by a signal is retried.
      while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~GuardLock() {
    // Closing the descriptor releases the flock.
    if (m_fd >= 0) ::close(m_fd);
  }
  GuardLock(const GuardLock&) = delete;
  GuardLock& operator=(const GuardLock&) = delete;
  bool ok() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// ELOOP comes from O_NOFOLLOW meeting a link. Unlisted errno values fall back to
// ERROR_INVALID_FUNCTION.
DWORD errorFromErrno(int e) {
  switch (e) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case ELOOP:
      return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_INVALID_FUNCTION;
  }
}

}  // namespace

std::string NamedObjectFile::fileName(std::string_view kind, std::string_view name) {
  // One prefix is removed, case-blind: "global\Foo" gives "Foo", while "Global\Local\Foo" keeps
  // "Local\Foo", whose backslash is then escaped.
  for (std::string_view prefix : {"Global\\", "Local\\"}) {
    if (startsWithNoCase(name, prefix)) {
      name.remove_prefix(prefix.size());
      break;
    }
  }
  if (name.empty()) return {};
  std::string out(kind);
  out += '.';
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    // A dot is kept except in first place, so "..x" becomes "%2E.x" and no name can be "." or
    // "..".
    bool plain = std::isalnum(c) || c == '_' || c == '-' || (c == '.' && i > 0);
    if (plain) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      // Every other byte becomes three characters, such as a space as "%20"; the four-byte buffer
      // holds them and the NUL.
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  // The limit applies after encoding, so a name of 100 spaces (300 characters) is refused.
  return out.size() > kMaxFileName ? std::string() : out;
}

NamedObjectFile::Result NamedObjectFile::create(std::string_view kind, std::string_view name, uint64_t size,
                                                std::string_view initial) {
  return acquire(kind, name, true, size, initial);
}

NamedObjectFile::Result NamedObjectFile::open(std::string_view kind, std::string_view name) {
  return acquire(kind, name, false, 0, {});
}

NamedObjectFile::Result NamedObjectFile::acquire(std::string_view kind, std::string_view name, bool create,
                                                 uint64_t size, std::string_view initial) {
  Result r;
  std::string file = fileName(kind, name);
  if (file.empty()) {
    r.error = ERROR_INVALID_NAME;
    return r;
  }
  fs::path folder;
  // Any failure to obtain the runtime folder is reported as access denied.
  try {
    folder = Roots::runtime();
  } catch (const std::exception&) {
    r.error = ERROR_ACCESS_DENIED;
    return r;
  }
  GuardLock guard(folder);
  if (!guard.ok()) {
    r.error = errorFromErrno(errno);
    return r;
  }
  fs::path path = folder / file;
  int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
  int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) {
    r.error = errorFromErrno(errno);
    return r;
  }
  // Nobody else holds it when the exclusive lock is free: the object does not exist (any more).
  bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  if (!held) {
    // Opening a file that nobody holds removes the stale file and reports it missing.
    if (!create) {
      ::unlink(path.c_str());
      ::close(fd);
      r.error = ERROR_FILE_NOT_FOUND;
      return r;
    }
    // A new or stale file is emptied and then extended, so all `size` bytes are zero before
    // `initial` is written, while the guard keeps others out.
    if (::fchmod(fd, 0600) != 0 || ::ftruncate(fd, 0) != 0 ||
        ::ftruncate(fd, static_cast<off_t>(size)) != 0 ||
        (!initial.empty() &&
         ::pwrite(fd, initial.data(), initial.size(), 0) != static_cast<ssize_t>(initial.size()))) {
      r.error = errorFromErrno(errno);
      ::unlink(path.c_str());
      ::close(fd);
      return r;
    }
  }
  // Only guard holders take the exclusive lock, so turning it into a shared one leaves no gap.
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    r.error = errorFromErrno(errno);
    ::close(fd);
    return r;
  }
  // The contents' own open file, for mappings (see the header); the guard keeps the path the same file.
  int contents = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (contents < 0) {
    r.error = errorFromErrno(errno);
    // Only a file this call set up is removed; an existing object's file stays for its holders.
    if (!held) ::unlink(path.c_str());
    ::close(fd);
    return r;
  }
  r.file.reset(new NamedObjectFile(fd, contents, std::move(path)));
  r.existed = held;
  return r;
}

uint64_t NamedObjectFile::size() const {
  struct stat st {};
  // Reads through the contents descriptor and gives 0 when fstat fails.
  return ::fstat(m_fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

NamedObjectFile::~NamedObjectFile() {
  std::error_code ec;
  fs::path folder = m_path.parent_path();
  if (fs::is_directory(folder, ec)) {
    GuardLock guard(folder);
    // The exclusive lock succeeds only when no other descriptor holds a shared lock, that is, when
    // this handle is the last holder. Otherwise the file stays.
    if (guard.ok() && ::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0) ::unlink(m_path.c_str());
  }
  ::close(m_fd);
  ::close(m_lockFd);
}

}  // namespace skarn
