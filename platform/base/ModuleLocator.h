// Finds the Linux file behind a Windows module or program name, and gives the Windows name and
// path under which a Linux file is reported.
//
//   "Agendo.dll"   -> Agendo.so, else libAgendo.so, else Agendo.dll        (libraries, modules)
//   "DeskApp.exe"  -> DeskApp, else DeskApp.exe                             (programs)
// Names are matched without regard to letter case. A name without an extension gets ".dll"
// (libraries) or ".exe" (programs); a name ending in '.' has none. A name with a folder is looked
// for in that folder only (a Windows-form or Linux path); a bare name in the program's folder,
// then the folder of the platform libraries (the installation's binary folder), then the current
// folder, and for programs also along PATH.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace skarn {

class ModuleLocator {
 public:
  static std::optional<std::filesystem::path> findLibrary(std::string_view windowsName);
  static std::optional<std::filesystem::path> findProgram(std::string_view windowsName);

  // The running program's file and folder.
  static std::filesystem::path programFile();
  // The folder that holds the platform libraries.
  static std::filesystem::path libraryFolder();

  // Whether a file is a program to start: an executable file whose name has no extension or ends
  // in ".exe". Executable documents ("card.vcf" with the execute bit, as files on some mounted disks
  // have) are documents, opened, never run.
  static bool isProgramFile(const std::filesystem::path& file);
  // "Agendo.so" -> "Agendo.dll", "libPlatformBase.so" -> "PlatformBase.dll", "DeskApp" ->
  // "DeskApp.exe"; other names stay as they are.
  static std::string windowsNameOf(const std::filesystem::path& linuxFile);
  // The Windows-form path of a Linux file under its Windows name ("Z:\...\Agendo.dll").
  static std::string windowsPathOf(const std::filesystem::path& linuxFile);
};

}  // namespace skarn
