// The file behind a named kernel object (file mapping, event) in the runtime folder.
//
// A named object is the file "<kind>.<name>" in skarn::Roots::runtime(), mode 0600, opened
// close-on-exec. Every handle to it holds a shared flock on its own descriptor. Creating and opening
// happen under one exclusive guard lock ("named-objects.lock"): a creator that can take the
// exclusive lock on the object file knows no process holds the object any more (its last holder
// ended or was killed) and starts it afresh; otherwise the object exists. The last holder to close
// removes the file.
//
// The lock lies on a descriptor that is never mapped; the object's contents are read and mapped
// through a second one (fd()). A mapping keeps its open file alive, and when a process of several
// threads ends, the kernel lets go of its mappings only some milliseconds after the process has
// been reaped: a lock on the mapped file outlived its holder, and a start right after a log-out
// found the object still held.
//
// Names are Windows object names: an optional "Global\" or "Local\" prefix is dropped and every
// character outside [A-Za-z0-9_-.] (and a leading '.') is written as %XX, so a name can never
// leave the runtime folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/WinTypes.h"

namespace skarn {

class NamedObjectFile {
 public:
  ~NamedObjectFile();
  NamedObjectFile(const NamedObjectFile&) = delete;
  NamedObjectFile& operator=(const NamedObjectFile&) = delete;

  struct Result {
    std::unique_ptr<NamedObjectFile> file;  // null on failure
    bool existed = false;                   // an object of that name was held by someone
    DWORD error = ERROR_SUCCESS;            // the Win32 error when file is null
  };
  // Creates the object, or opens it when it exists. A new object's file is `size` zero bytes
  // with `initial` written at its start (before any other process can open it); an existing one
  // keeps its size and contents.
  static Result create(std::string_view kind, std::string_view name, uint64_t size,
                       std::string_view initial = {});
  // Opens an existing object; ERROR_FILE_NOT_FOUND when none is held.
  static Result open(std::string_view kind, std::string_view name);

  // The file name for a kind and an object name; empty when the name is not usable.
  static std::string fileName(std::string_view kind, std::string_view name);

  // The descriptor to read and map the contents through (not the one holding the lock).
  int fd() const { return m_fd; }
  uint64_t size() const;

 private:
  NamedObjectFile(int lockFd, int fd, std::filesystem::path path)
      : m_lockFd(lockFd), m_fd(fd), m_path(std::move(path)) {}
  static Result acquire(std::string_view kind, std::string_view name, bool create, uint64_t size,
                        std::string_view initial);

  int m_lockFd;
  int m_fd;
  std::filesystem::path m_path;
};

}  // namespace skarn
