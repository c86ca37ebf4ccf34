// Reading a whole file and appending to one, on Linux paths, for the platform's own layers. Both go
// through the fault seam (open, read, write, flush) like every other file operation, so I/O-error
// tests reach them. Whole-file saves are AtomicFile's.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace skarn {

class WholeFile {
 public:
  // The file's bytes; nullopt when it cannot be opened or read, with the reason in *error and
  // *missing telling whether the file is not there at all.
  static std::optional<std::string> read(const std::filesystem::path& path, std::string* error = nullptr,
                                         bool* missing = nullptr);
  // Adds data at the end of the file (created with mode 0600 when missing) in one write and
  // flushes it. False, with the reason in *error, when any step fails.
  static bool append(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr);
};

}  // namespace skarn
