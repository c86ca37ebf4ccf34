// The extension's data file: the preferences the host keeps for it, one "name=value" line each.
// The one preference is "Page", an address the user chose to show in place of the extension's
// own page. Reading takes what it can and counts the lines it cannot use; a repair writes the
// file again (atomically) with only the usable lines.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace skarn::exthub {

struct ExthubPrefs {
  std::string page;  // empty: the extension's own page
};

struct PrefsRead {
  ExthubPrefs prefs;
  bool exists = false;   // a missing file holds no preferences and nothing damaged
  bool readable = true;  // false: it exists but cannot be read (or is far too large to be ours)
  int damagedLines = 0;  // lines without "name=", of an unknown name, repeated, or with control bytes
};

class ExthubPrefsFile {
 public:
  static constexpr size_t kMaxBytes = 64 * 1024;

  static PrefsRead parse(std::string_view text);
  static std::string format(const ExthubPrefs& prefs);
  static PrefsRead read(const std::filesystem::path& file);
  // False with *error set when the file could not be written (the old one is kept).
  static bool write(const std::filesystem::path& file, const ExthubPrefs& prefs, std::string* error);
};

}  // namespace skarn::exthub
