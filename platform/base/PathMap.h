// Windows-form paths, as system code sees and builds them, and the Linux paths behind them.
//
//   "C:\Data\x.dat"      -> <data root>/drive_c/Data/x.dat   (any drive letter but Z: likewise)
//   "Z:\home\ann\x.vcs"  -> /home/ann/x.vcs                  (Z: is the Linux root)
//   "\Data\x.dat"        -> drive C:
//   "Data\x.dat"         -> relative to the current folder
//   "/home/ann/x.vcs"    -> taken as a Linux path as it stands
// Both '\' and '/' separate names; repeated separators fold and "." and ".." are resolved
// lexically ("..'" never climbs above the drive). Each name is looked up without regard to letter
// case when the exact name does not exist, so "C:\DATA\X.DAT" finds data/x.dat.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace skarn {

class PathMap {
 public:
  // Linux path for a Windows-form (or Linux) path, with case-insensitive look-up of each name.
  static std::filesystem::path toLinux(std::string_view windowsPath);
  // Windows-form path for a Linux path: below a drive folder of the data root "X:\...", else
  // "Z:\..." for the Linux root. A relative path keeps its names with backslashes.
  static std::string toWindows(const std::filesystem::path& linuxPath);
  // Linux folder behind a drive letter ('C' -> <data root>/drive_c, 'Z' -> /).
  static std::filesystem::path driveFolder(char driveLetter);
};

}  // namespace skarn
