// Whether a file is a program to start (internal to the shell code): an executable file whose
// name has no extension or ends in ".exe". Executable documents ("card.vcf" with the execute bit,
// as files on some mounted disks have) are documents, opened, never run.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

namespace skarn {

inline bool isProgramFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec) || ::access(file.c_str(), X_OK) != 0) return false;
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension.empty() || extension == ".exe";
}

}  // namespace skarn
