// A file of the runtime folder shared by the session's processes: an exclusive lock (flock on
// "<name>.lock") held while the object lives, the whole content read at once, and replaced
// whole (temporary file + rename, so a reader never sees half a file and a crash leaves the old
// one).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/LockFile.h"

namespace skarn::ipc {

class SessionFile {
 public:
  // Blocks until the lock is taken. Throws std::runtime_error when the runtime folder is unusable.
  explicit SessionFile(std::string name);
  // Tries once; check locked().
  SessionFile(std::string name, bool wait);
  ~SessionFile();
  SessionFile(const SessionFile&) = delete;
  SessionFile& operator=(const SessionFile&) = delete;

  // Reads `name` without taking its lock (writers replace the file whole, so this sees either
  // the old or the new content).
  static std::optional<std::string> peek(const std::string& name, uint64_t maxBytes);

  bool locked() const { return m_lock.held(); }
  // The content; empty when the file does not exist, nullopt when it is larger than maxBytes or
  // cannot be read.
  std::optional<std::string> read(uint64_t maxBytes) const;
  bool replace(std::string_view content);
  void remove();

 private:
  std::filesystem::path m_path;
  LockFile m_lock;
};

}  // namespace skarn::ipc
