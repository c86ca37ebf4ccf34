/*
 * Builds output paths under SKARN_BUILD_DIR/test-output/<suite> and creates the suite folder on
 * every call; TestOutputPath never creates the file itself.
 */
#include "testing/TestOutput.h"

namespace skarn::testing {

std::filesystem::path TestOutputFolder(const std::string& suite) {
  const std::filesystem::path folder = std::filesystem::path(SKARN_BUILD_DIR) / "test-output" / suite;
  std::filesystem::create_directories(folder);
  return folder;
}

std::filesystem::path TestOutputPath(const std::string& suite, const std::string& name) {
  return TestOutputFolder(suite) / name;
}

}  // namespace skarn::testing
