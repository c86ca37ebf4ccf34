// Where a test leaves what a person looks at after a run (screenshots, printed PDFs, written
// files): <build>/test-output/<suite>/, made when asked. No test writes into its working folder or
// the source tree; scratch files a test only reads back belong in its SKARN_HOME.
#pragma once

#include <filesystem>
#include <string>

namespace skarn::testing {

// The suite's folder, made if it is not there.
std::filesystem::path TestOutputFolder(const std::string& suite);
// A file in it.
std::filesystem::path TestOutputPath(const std::string& suite, const std::string& name);

}  // namespace skarn::testing
