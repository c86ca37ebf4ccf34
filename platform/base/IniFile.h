// The text of an ini file, read and edited line by line so that every line this class does not
// change (comments, unknown or malformed lines, blank lines, line endings) is written back as it
// was. Section and key names compare without regard to ASCII letter case; the first section and
// the first key of a name count, as the Windows profile functions read them.
//
//   [Section]        a section header; text after the closing ] is ignored
//   key = value      blanks around key and value are not part of them
//   ; comment        lines starting with ; or # are comments
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skarn {

class IniFile {
 public:
  explicit IniFile(std::string_view text = {});

  std::vector<std::string> sections() const;
  // Keys of the section in file order, or nullopt when there is no such section.
  std::optional<std::vector<std::string>> keys(std::string_view section) const;
  // The value with surrounding blanks removed (quotes are left to the caller).
  std::optional<std::string> value(std::string_view section, std::string_view key) const;

  // Each returns true when the text changed.
  bool set(std::string_view section, std::string_view key, std::string_view value);
  bool removeKey(std::string_view section, std::string_view key);
  bool removeSection(std::string_view section);

  std::string text() const;

 private:
  enum class Kind { Other, Section, Entry };
  struct Line {
    std::string raw;  // without its line ending
    std::string ending;
    Kind kind = Kind::Other;
    std::string name;   // section or key name, trimmed
    std::string value;  // entry value, trimmed
  };

  static Line classify(std::string raw, std::string ending, bool first);
  // [begin, end) line indices of the first section of that name; begin is the header.
  std::optional<std::pair<size_t, size_t>> findSection(std::string_view section) const;
  std::string newLineEnding() const;

  std::vector<Line> m_lines;
};

}  // namespace skarn
