// The user's default applications for MIME types, where Linux desktops read them: the group
// "[Default Applications]" of $XDG_CONFIG_HOME/mimeapps.list (~/.config/mimeapps.list when the
// variable is unset), one "type=entry;entry..." line per type, the first entry the default.
//
// A default is set as `xdg-mime default` sets it: the type's line in the group becomes
// "type=<desktop entry>" (added at the end of the group when it has none; the group is added at
// the end of the file when it is missing). Every other line of the file stays as it was, and the
// file is replaced only once the new one is written in full (AtomicFile).
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace skarn {

class MimeApps {
 public:
  // $XDG_CONFIG_HOME/mimeapps.list.
  static std::filesystem::path userFile();

  // The desktop entry (a file name such as "app.desktop") the user's file names first for the
  // type in its default group; empty when it names none or the file cannot be read (a file that
  // is no regular file, a FIFO or a device, or larger than a settings file is, counts as that).
  static std::string defaultFor(std::string_view mimeType);
  // Makes the entry the default of each type in the user's file. False, with the reason in
  // *error, when the file cannot be read (other than missing) or written; it is then unchanged.
  static bool setDefault(std::string_view desktopEntry, std::span<const char* const> mimeTypes,
                         std::string* error = nullptr);

  // The same on the text of a file.
  static std::string defaultIn(std::string_view text, std::string_view mimeType);
  static std::string withDefault(std::string_view text, std::string_view desktopEntry,
                                 std::string_view mimeType);
};

}  // namespace skarn
