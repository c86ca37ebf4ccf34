// An exclusive lock on a file, held while the object lives: the way processes of the session agree
// on who owns a name (a process slot, a shared file). The lock goes when its holder dies.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace skarn {

class LockFile {
 public:
  LockFile() = default;
  // Opens path (created with mode 0600 when `create`; never through a symbolic link) and locks it:
  // waiting for the lock when `wait`, else trying once.
  LockFile(const std::filesystem::path& path, bool create, bool wait);
  ~LockFile();
  LockFile(LockFile&& other) noexcept;
  LockFile& operator=(LockFile&& other) noexcept;
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;

  bool held() const { return m_fd >= 0; }
  // Whether path still names the file that is locked (a cleaner may have removed it meanwhile).
  bool lockedFileIs(const std::filesystem::path& path) const;
  // After a try that did not get the lock: the file is there and someone else holds it.
  bool busy() const { return m_busy; }
  void release();

  // Replaces the locked file's content (the holder's note, such as its process id).
  bool write(std::string_view content);
  // The content of path while another holder keeps it locked; nullopt when nobody holds it, it
  // does not exist, or it is larger than maxBytes.
  static std::optional<std::string> readWhileHeld(const std::filesystem::path& path, size_t maxBytes);

 private:
  int m_fd = -1;
  bool m_busy = false;
};

// Small files of the runtime folder that the session's processes share. They are read whole and
// replaced whole (a new file renamed over the old), so a reader sees the old or the new content.
class SharedFile {
 public:
  // Empty when the file does not exist; nullopt when it is not a plain file, is larger than
  // maxBytes or cannot be read.
  static std::optional<std::string> read(const std::filesystem::path& path, uint64_t maxBytes);
  static bool replace(const std::filesystem::path& path, std::string_view content);
};

}  // namespace skarn
