// Whole-file saves that never destroy the old file: the new content goes to a temporary file in
// the same folder (mode 0600), is flushed to disk, then renamed over the old name. A failure at
// any step removes the temporary file, leaves the old file as it was and is reported.
//
// A temporary file is named ".<name>.tmp-XXXXXX" and locked (an open-file-description lock) by its writer
// until it is renamed or removed. Before making its own, a writer removes the temporary files of the same
// target that nobody holds locked: those of writers killed in the middle of a save, so they never
// pile up.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace skarn {

class AtomicFile {
 public:
  // Writes data to path (a Linux path). Returns false and sets *error on failure.
  static bool write(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr);
  // The same save for content made piece by piece: produce hands each piece to its sink in order
  // (the sink answers false once a write failed) and answers whether it made all of them; nothing
  // replaces the old file unless it did and every piece was written.
  using Sink = std::function<bool(std::string_view piece)>;
  static bool writeStreamed(const std::filesystem::path& path,
                            const std::function<bool(const Sink&)>& produce, std::string* error = nullptr);
  // Creates a new empty temporary file next to path (mode 0600, close-on-exec) and returns its
  // name; used by writers that stream into the temporary file themselves.
  static std::filesystem::path createTemporaryBeside(const std::filesystem::path& path);
  // The file layer's other temporary files (GetTempFileName) follow the same rule:
  // holdTemporary locks a file just made (fd open on it) until releaseTemporary (the file was moved
  // or deleted) or the end of the process, false when the file is gone already;
  // removeStaleTemporaries removes the files of folder whose names `matches` accepts and that
  // nobody holds locked.
  static bool holdTemporary(const std::filesystem::path& file, int fd);
  static void releaseTemporary(const std::filesystem::path& file);
  static void removeStaleTemporaries(const std::filesystem::path& folder,
                                     const std::function<bool(std::string_view)>& matches);
  // Removes a temporary file of createTemporaryBeside that will not be committed.
  static void discardTemporary(const std::filesystem::path& temporary);
  // Flushes the temporary file to disk and renames it over target (fault-injectable).
  static bool commit(const std::filesystem::path& temporary, const std::filesystem::path& target,
                     std::string* error = nullptr);
};

}  // namespace skarn
