// Freedesktop desktop entries (".desktop" files): the keys of the "[Desktop Entry]" group, with
// the format's escapes, and the quoting rules of its Exec key. Shortcut files are written in this
// format (see README.md); FindExecutable reads the applications' entries.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skarn {

class DesktopEntry {
 public:
  // Reads the "[Desktop Entry]" group of a file; nothing when the file cannot be read (WholeFile:
  // no regular file, or larger than a settings file) or has no such group. Localised keys ("Name[de]") and other groups are skipped.
  static std::optional<DesktopEntry> read(const std::filesystem::path& file);
  static std::optional<DesktopEntry> parse(std::string_view text);

  // The value without its escapes (\s, \n, \t, \r, \\); empty when the key is missing.
  std::string value(std::string_view key) const;
  bool has(std::string_view key) const;
  // Sets a key (kept in the order first set); line breaks in the value are escaped.
  void set(std::string_view key, std::string_view value);
  // The file's text: the group header and one "Key=value" line per key.
  std::string text() const;

  // An Exec value as arguments: quoted arguments lose their quotes and escapes, "%%" becomes "%",
  // other field codes (%f, %U ...) are dropped.
  static std::vector<std::string> splitExec(std::string_view exec);
  // The Exec value that splitExec turns back into `arguments`.
  static std::string joinExec(const std::vector<std::string>& arguments);

 private:
  std::vector<std::pair<std::string, std::string>> m_keys;  // raw (escaped) values
};

}  // namespace skarn
