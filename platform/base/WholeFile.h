// Reading a whole file and appending to one, on Linux paths, for the platform's own layers. Both go
// through the fault seam (open, read, write, flush) like every other file operation, so I/O-error
// tests reach them. Whole-file saves are AtomicFile's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace skarn {

class WholeFile {
 public:
  // The largest file read whole unless a caller names less: more is no file of ours.
  static constexpr std::uintmax_t kLargestRead = std::uintmax_t(1) << 30;
  // What a settings file of the Linux desktop (mimeapps.list, a menu entry) may hold.
  static constexpr std::uintmax_t kLargestSettings = std::uintmax_t(1) << 20;

  // The file's bytes; nullopt when it cannot be opened or read, with the reason in *error and
  // *missing telling whether the file is not there at all. Only a regular file of at most `limit`
  // bytes is read: a FIFO would wait for a writer for ever and a device may never end, so they
  // (and folders, sockets, larger files) are unreadable and never opened to be read.
  static std::optional<std::string> read(const std::filesystem::path& path, std::string* error = nullptr,
                                         bool* missing = nullptr, std::uintmax_t limit = kLargestRead);
  // The check every reader of a file goes through: a descriptor of the file opened for reading
  // (close-on-exec, reads blocking as usual) when it is a regular file, else -1 with the reason in
  // *error, *missing telling whether it is not there at all and errno set (EINVAL for a file that is
  // no regular file). A FIFO is never waited on and a device never opened. The caller closes it.
  static int openRegular(const std::filesystem::path& path, std::string* error = nullptr,
                         bool* missing = nullptr);
  // Adds data at the end of the file (created with mode 0600 when missing) in one write and
  // flushes it. False, with the reason in *error, when any step fails.
  static bool append(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr);
};

}  // namespace skarn
