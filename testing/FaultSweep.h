// Sweeps the file layer's fault seam over one save, fault point by fault point: a clean save first
// counts how many opens, reads, writes, flushes and renames it passes; then the 1st, 2nd, ... of
// each fails in turn, from the same starting state. After every try the file holds either the old
// bytes (the save failed and said so) or the new bytes (the save succeeded), never anything else,
// and no other file is left in its folder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "platform/base/FaultInjection.h"

namespace skarn::testing {

struct SaveUnderTest {
  std::filesystem::path file;         // the file the save writes (a Linux path)
  std::function<void()> restore;      // puts the starting state back (the old file, the old object)
  std::function<bool()> save;         // the save; true when it reports success
  std::optional<std::string> before;  // the file's bytes in the starting state (nullopt: no file)
  std::string after;                  // the file's bytes after a successful save
};

inline std::optional<std::string> fileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline std::set<std::string> folderEntries(const std::filesystem::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    names.insert(entry.path().filename());
  return names;
}

inline const char* opName(FaultInjection::Op op) {
  constexpr std::array<const char*, 5> kNames = {"open", "read", "write", "flush", "rename"};
  return kNames[static_cast<size_t>(op)];
}

// Runs the sweep and returns how many fault points of each op the save passes (indexed by Op), so
// that a test can insist the sweep reached the writes, the flush and the rename.
inline std::array<int, 5> SweepSaveFaults(const SaveUnderTest& s) {
  using Op = FaultInjection::Op;
  ScopedFaultReset disarm;
  s.restore();
  const std::set<std::string> startingEntries = folderEntries(s.file.parent_path());
  std::array<int, 5> calls{};
  FaultInjection::countCalls();
  EXPECT_TRUE(s.save()) << "the save without faults";
  for (Op op : {Op::Open, Op::Read, Op::Write, Op::Flush, Op::Rename})
    calls[size_t(op)] = FaultInjection::calls(op);
  FaultInjection::reset();
  EXPECT_EQ(fileBytes(s.file), std::optional<std::string>(s.after)) << "the save without faults";

  // What a clean save leaves (the file, lock files) may be there; nothing else.
  std::set<std::string> allowed = folderEntries(s.file.parent_path());
  allowed.insert(startingEntries.begin(), startingEntries.end());
  for (Op op : {Op::Open, Op::Read, Op::Write, Op::Flush, Op::Rename}) {
    for (int n = 1; n <= calls[size_t(op)]; ++n) {
      SCOPED_TRACE(std::string("failing ") + opName(op) + " " + std::to_string(n) + " of " +
                   std::to_string(calls[size_t(op)]));
      s.restore();
      FaultInjection::failNth(op, n);
      const bool saved = s.save();
      FaultInjection::reset();
      const std::optional<std::string> now = fileBytes(s.file);
      if (saved) {
        EXPECT_EQ(now, std::optional<std::string>(s.after))
            << "a save that reports success wrote the new file";
      } else {
        EXPECT_EQ(now, s.before) << "a failed save left the old file";
      }
      const std::set<std::string> entries = folderEntries(s.file.parent_path());
      EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), entries.begin(), entries.end()))
          << "nothing is left beside the file";
    }
  }
  s.restore();
  return calls;
}

}  // namespace skarn::testing
