// Quoted texts in the text files of our own formats (registry hives, the user store):
//   quoted := '"' { char | '\\' ( '\\' | '"' | 'n' | 'r' | 't' | 'x' hex hex ) } '"'
// Other control characters and DEL are written as \xhh; every other byte stands as it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skarn {

class QuotedText {
 public:
  static void append(std::string& out, std::string_view text);
  static std::string quote(std::string_view text);
  // Reads the quoted text that starts at text[pos] (its opening quote) and moves pos past the
  // closing quote. Nothing, with *error set, when it is malformed.
  static std::optional<std::string> read(std::string_view text, size_t& pos, std::string* error = nullptr);
};

}  // namespace skarn
