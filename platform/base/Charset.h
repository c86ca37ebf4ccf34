// Character-set conversion through iconv: text in a named character set ("CP1252", "SHIFT_JIS",
// "MACINTOSH" ...) or a Windows code page number to UTF-8 and back.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/base/WinTypes.h"

namespace skarn {

// Invalid input (a byte sequence the character set does not have, a character the target lacks,
// a sequence cut off at the end) or an unknown character set.
class CharsetError : public std::runtime_error {
 public:
  CharsetError(const std::string& message, size_t offset) : std::runtime_error(message), m_offset(offset) {}
  // Byte offset of the offending input (0 for an unknown character set).
  size_t offset() const { return m_offset; }

 private:
  size_t m_offset;
};

class Charset {
 public:
  // The iconv name of a Windows code page (CP_ACP is UTF-8); "CP<n>" for numbers we do not list.
  static std::string nameOfCodePage(UINT codePage);
  static bool isKnown(std::string_view charset);

  // Strict conversions: throw CharsetError on invalid input.
  static std::string toUtf8(std::string_view bytes, std::string_view charset);
  static std::string fromUtf8(std::string_view utf8, std::string_view charset);

  // Lenient conversions: what cannot be converted becomes the replacement (U+FFFD going to UTF-8;
  // the given text, "?" by default, going out of it). replaced tells whether that happened.
  // Throw CharsetError only for an unknown character set.
  static std::string toUtf8Lenient(std::string_view bytes, std::string_view charset,
                                   bool* replaced = nullptr);
  static std::string fromUtf8Lenient(std::string_view utf8, std::string_view charset,
                                     std::string_view replacement = "?", bool* replaced = nullptr);
};

}  // namespace skarn
