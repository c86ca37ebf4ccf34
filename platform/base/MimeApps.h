// The user's default applications for MIME types, read and written as Linux desktops do. The lists
// ("mimeapps.list", and before it one per desktop the session names in $XDG_CURRENT_DESKTOP, its
// name lowercased: "xfce-mimeapps.list") are read in the folders $XDG_CONFIG_HOME, each of
// $XDG_CONFIG_DIRS, then the "applications" folders of $XDG_DATA_HOME and of each of
// $XDG_DATA_DIRS, in that order. In a list, every group "[Default Applications]" counts, and of the
// lines "type=entry;entry..." for a type the last one holds. A line of an alias of the type (the
// shared MIME database's mime/aliases: "application/ics" for "text/calendar") is a line of the
// type; the lines of a list count in the order their keys first come. The default is the first
// entry, list after list, that can be started (an applications folder's older "defaults.list"
// after its mimeapps lists); where no list's defaults name one, the programs that mimeapps.list's
// "[Added Associations]" and the applications folders' "mimeinfo.cache" (the entries that declare
// the type) give the type, less those a "[Removed Associations]" read before takes away, come next.
//
// A default is set as `xdg-mime default` sets it, in the user's folder: the type's line becomes
// "type=<desktop entry>" in mimeapps.list (added at the end of the first default group when it has
// none; the group is added at the end of the file when it is missing), and in each desktop's list
// there that names the type, which would be read first. Lines of the type's aliases name the entry
// too (the type's own line is added all the same). Every other line stays as it was, and each
// file is replaced only once the new one is written in full (AtomicFile).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace skarn {

class MimeApps {
 public:
  // Whether a desktop entry (a file name such as "app.desktop") is one the session can start.
  using Installed = std::function<bool(std::string_view desktopEntry)>;

  // $XDG_CONFIG_HOME/mimeapps.list.
  static std::filesystem::path userFile();
  // The lists in the order they are read, one group of files per folder.
  static std::vector<std::vector<std::filesystem::path>> lists();

  // The default desktop entry of the type; empty when no list names one that can be started
  // (every entry counts without `installed`). A list that cannot be read (a file that is no
  // regular file, a FIFO or a device, or larger than a settings file is) names nothing.
  static std::string defaultFor(std::string_view mimeType, const Installed& installed = {});
  // Makes the entry the default of each type in the user's lists. False, with the reason in
  // *error, when a list cannot be read (other than missing) or written.
  static bool setDefault(std::string_view desktopEntry, std::span<const char* const> mimeTypes,
                         std::string* error = nullptr);

  // The same on the text of one list: the entries its default groups give the type (nothing when
  // no line names it), the first of them, and the text with the entry as the type's default.
  static std::optional<std::vector<std::string>> defaultsIn(std::string_view text, std::string_view mimeType);
  static std::string defaultIn(std::string_view text, std::string_view mimeType);
  static std::string withDefault(std::string_view text, std::string_view desktopEntry,
                                 std::string_view mimeType);
};

}  // namespace skarn
