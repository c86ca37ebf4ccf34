// Where the platform base tests find the binaries of tests/modules, and small waiting helpers.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/base/PathMap.h"

namespace skarn::testing {

inline std::filesystem::path testBinDir() {
  return SKARN_TEST_BIN_DIR;
}

// "Z:\...\bin\<name>" for a file name under the test binary folder.
inline std::string windowsBinPath(const std::string& name) {
  return PathMap::toWindows(testBinDir()) + "\\" + name;
}

// The file's contents once it exists; waits at most ten seconds (the helpers write atomically).
inline std::optional<std::string> waitForFile(const std::filesystem::path& file) {
  for (int i = 0; i < 1000; ++i) {
    if (std::filesystem::exists(file)) {
      std::ifstream in(file, std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      return s.str();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

}  // namespace skarn::testing
