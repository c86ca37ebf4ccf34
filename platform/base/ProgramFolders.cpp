#include "platform/base/ProgramFolders.h"

#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <exception>
#include <filesystem>
#include <utility>

#include "platform/base/Roots.h"

namespace fs = std::filesystem;

namespace skarn {
namespace {

// Empty when a file can be made (and is removed again) in `folder`, else why not.
std::string probeWrite(const fs::path& folder) {
  std::string pattern = (folder / ".write-probe-XXXXXX").string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  ::unlink(pattern.c_str());
  return {};
}

std::string cannotWrite(const char* kind, const fs::path& folder, const std::string& reason) {
  return std::string("cannot write in the ") + kind + " folder " + folder.string() + ": " + reason;
}

}  // namespace

std::string ProgramFolders::unwritable() {
  for (const auto& [kind, folder] :
       {std::pair{"settings", Roots::profile()}, std::pair{"data", Roots::data()}}) {
    errno = 0;
    if (!Roots::createPrivateFolders(folder))
      return cannotWrite(kind, folder, errno ? std::strerror(errno) : "a part of its path is not a folder");
    if (std::string reason = probeWrite(folder); !reason.empty()) return cannotWrite(kind, folder, reason);
  }
  fs::path runtime;
  try {
    runtime = Roots::runtime();
  } catch (const std::exception& e) {
    return e.what();
  }
  if (std::string reason = probeWrite(runtime); !reason.empty())
    return cannotWrite("runtime", runtime, reason);
  return {};
}

}  // namespace skarn
