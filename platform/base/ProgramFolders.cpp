/*
 * Checks, before a program starts, that its settings, data and runtime folders can be written in.
 * unwritable() makes the first two when missing and then probes each of the three with
 * writeProblem() in that order, stopping at the first failure. usable() reports that failure on
 * standard error.
 */
#include "platform/base/ProgramFolders.h"

#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <utility>

#include "platform/base/PathMap.h"
#include "platform/base/Roots.h"

namespace fs = std::filesystem;

namespace skarn {
namespace {

std::string cannotWrite(const char* kind, const fs::path& folder, const std::string& reason) {
  return std::string("cannot write in the ") + kind + " folder " + folder.string() + ": " + reason;
}

}  // namespace

std::string ProgramFolders::unwritable() {
  for (const auto& [kind, folder] :
       {std::pair{"settings", Roots::profile()}, std::pair{"data", Roots::data()}}) {
    // Cleared first so that a false result with errno still 0 can be told apart from a system
    // error.
    errno = 0;
    if (!Roots::createPrivateFolders(folder))
      return cannotWrite(kind, folder, errno ? std::strerror(errno) : "a part of its path is not a folder");
    if (std::string reason = writeProblem(folder); !reason.empty()) return cannotWrite(kind, folder, reason);
  }
  fs::path runtime;
  try {
    runtime = Roots::runtime();
  } catch (const std::exception& e) {
    // The exception's message is returned as it stands, without the folder prefix.
    return e.what();
  }
  if (std::string reason = writeProblem(runtime); !reason.empty())
    return cannotWrite("runtime", runtime, reason);
  return {};
}

// The bytes matter: a full disk still takes an empty file.
std::string ProgramFolders::writeProblem(const fs::path& folder) {
  std::string pattern = (folder / ".write-probe-XXXXXX").string();
  // mkstemp replaces the X's in place, so pattern then holds the created file's name for unlink.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return std::strerror(errno);
  const char bytes[512] = {};
  ssize_t written = 0;
  do {
    written = ::write(fd, bytes, sizeof bytes);
  } while (written < 0 && errno == EINTR);
  // A short write counts as ENOSPC: 300 of 512 bytes written reports the no-space error.
  const int writeError = written < 0 ? errno : written < static_cast<ssize_t>(sizeof bytes) ? ENOSPC : 0;
  ::close(fd);
  ::unlink(pattern.c_str());
  return writeError ? std::strerror(writeError) : std::string();
}

ProgramFolders::FolderState ProgramFolders::folderOfWindowsFile(std::string_view windowsFile) {
  // lexically_normal drops dot segments before parent_path takes the folder.
  const fs::path folder = PathMap::toLinux(windowsFile).lexically_normal().parent_path();
  return {folder.string(), writeProblem(folder)};
}

bool ProgramFolders::usable(const char* program) {
  const std::string problem = unwritable();
  if (problem.empty()) return true;
  std::fprintf(stderr, "%s cannot start: %s\n", program, problem.c_str());
  return false;
}

}  // namespace skarn
