#include "platform/ipc/SessionFile.h"

#include <system_error>

#include "platform/base/Roots.h"

namespace skarn::ipc {

SessionFile::SessionFile(std::string name) : SessionFile(std::move(name), true) {}

// m_path is declared before m_lock, so it is already set when the lock path is formed.
SessionFile::SessionFile(std::string name, bool wait)
    : m_path(Roots::runtime() / name), m_lock(m_path.parent_path() / (name + ".lock"), true, wait) {}

SessionFile::~SessionFile() = default;

// Ties a runtime-folder path to the lock file "<name>.lock" beside it. The lock is held for the
// object's life. read and replace do not check locked().
std::optional<std::string> SessionFile::peek(const std::string& name, uint64_t maxBytes) {
  return SharedFile::read(Roots::runtime() / name, maxBytes);
}

std::optional<std::string> SessionFile::read(uint64_t maxBytes) const {
  return SharedFile::read(m_path, maxBytes);
}

bool SessionFile::replace(std::string_view content) {
  return SharedFile::replace(m_path, content);
}

void SessionFile::remove() {
  // A failed removal, such as of a missing file, is ignored.
  std::error_code ignored;
  std::filesystem::remove(m_path, ignored);
}

}  // namespace skarn::ipc
