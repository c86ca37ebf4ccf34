// The applications' menu entries where the Linux desktop finds them: the entry of an id (a file
// name such as "app.desktop") is the file of that name in the "applications" folder of
// $XDG_DATA_HOME (~/.local/share), else of the first folder of $XDG_DATA_DIRS
// (/usr/local/share:/usr/share) that holds one. A file in a subfolder has the id of its path below
// "applications" with "-" for each "/" (kde/other.desktop is "kde-other.desktop").
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/DesktopEntry.h"

namespace skarn {

class ApplicationEntries {
 public:
  // $XDG_DATA_HOME/applications: the user's own entries, found before every other.
  static std::filesystem::path userFolder();
  // The file that stands for the id; nothing when no folder holds one.
  static std::optional<std::filesystem::path> find(std::string_view id);
  // Whether the session can start the id's entry, as the desktop's own library judges it when it
  // looks for a type's default: the first file of the id, folder after folder, that is readable,
  // an application, whose TryExec (when given) and whose Exec's program (when an Exec is given)
  // can run. A hidden entry counts, as it does there.
  static bool startable(std::string_view id);
  // The program the entry the session starts for the id (as startable judges it) runs: the first
  // word of its Exec, an executable file named with its folder or found along PATH. Nothing when
  // no file of the id can be started, or the one that can names no program.
  static std::optional<std::filesystem::path> programOf(std::string_view id);
  // Saves the entry whole as the user's own entry of the id. False, with the reason in *error,
  // when it cannot be written; what stood there before stays.
  static bool install(std::string_view id, const DesktopEntry& entry, std::string* error = nullptr);
};

}  // namespace skarn
