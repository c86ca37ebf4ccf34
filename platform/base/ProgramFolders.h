// Whether a program can keep its files: its settings, data and runtime folders (see Roots.h) are
// made when missing and written in once, before the program does anything else.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace skarn {

class ProgramFolders {
 public:
  // Empty when every folder can be written in; else, for the first that cannot be made or written
  // in, "cannot write in the <kind> folder <path>: <reason>" (or what is wrong with the runtime
  // folder). A probe file written in each is removed again.
  static std::string unwritable();
  // True when every folder can be written in; else says on standard error "<program> cannot start:
  // " and what unwritable() returned, and returns false.
  static bool usable(const char* program);
  // Empty when a file with some bytes in it can be made (and is removed again) in `folder`, else
  // why not, in the system's words ("Permission denied").
  static std::string writeProblem(const std::filesystem::path& folder);
  // For a file named in the Windows form (C:\Tuvo\Ann\address.dat): its folder as this system
  // names it, and what writeProblem says of that folder.
  struct FolderState {
    std::string folder;
    std::string problem;
  };
  static FolderState folderOfWindowsFile(std::string_view windowsFile);
};

}  // namespace skarn
