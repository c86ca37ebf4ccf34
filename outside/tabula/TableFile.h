// Reading and writing a table file (grammar in README.md). A read fills the table only when the
// whole file is sound; otherwise the table and the file are left as they were. A write goes to a
// temporary file beside the target and replaces it only when complete.
#pragma once

#include <filesystem>
#include <istream>
#include <string>

#include "outside/tabula/RecordStore.h"

namespace skarn::tabula {

class TableFile {
 public:
  static constexpr uint16_t kVersion = 1;

  // Reads path into store. The file's kind must be the store's schema kind and its field types a
  // prefix of the store's. Answers kOk, or kFileMissing (the store is then emptied: no records,
  // "Unfiled" alone, no table values), kReadError, kNotATable, kNewerVersion, kDamaged,
  // kTruncated or kWrongKind (the store is unchanged).
  static int read(const std::filesystem::path& path, RecordStore& store);
  // Writes store to path atomically; kOk (and the store is no longer dirty) or kWriteError.
  static int write(const std::filesystem::path& path, RecordStore& store);

  // The file image of store, and the parse of an image (used by read and write and by tests).
  static std::string encode(const RecordStore& store);
  static int decode(std::string_view image, RecordStore& store);
  // The kind word a file starts with, or 0 when it cannot be read.
  static uint32_t peekKind(const std::filesystem::path& path);

  // Files up to this size are read whole and parsed by decode; larger ones a window of this size
  // at a time. It stays below the size from which the heap maps a block of its own (128 KB): a
  // buffer that small reuses memory the process has touched already, where a larger one costs a
  // page fault for each 4 KB of it on every open.
  static constexpr uint64_t kWholeImageLimit = uint64_t(64) << 10;

 private:
  // path names the file for the fault seam only.
  static int readStreamed(std::istream& in, uint64_t size, RecordStore& store,
                          const std::filesystem::path& path);
};

}  // namespace skarn::tabula
