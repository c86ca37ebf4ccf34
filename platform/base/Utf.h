// UTF-8 and UTF-16 helpers of the base layer. Every char string of the system is UTF-8; WCHAR text
// is UTF-16. Malformed input never fails a conversion: each bad unit becomes U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace skarn {

class Utf {
 public:
  static std::string utf16ToUtf8(std::u16string_view text);
  static std::u16string utf8ToUtf16(std::string_view text);
  // UTF-16 text held as bytes of the given order (true: big-endian) to UTF-8; a byte beyond the
  // last whole pair is left out.
  static std::string utf16BytesToUtf8(std::string_view bytes, bool bigEndian);

  // Length in bytes of the UTF-8 sequence that starts at text[pos] (1 for a stray byte),
  // never reaching past the end.
  static size_t sequenceLength(std::string_view text, size_t pos);
  // True when pos is the start of a character (or the end): not a continuation byte.
  static bool isBoundary(std::string_view text, size_t pos);
  // The largest character boundary not above pos.
  static size_t floorBoundary(std::string_view text, size_t pos);
  // The text with its lower-case letters upper-cased: the Latin letters (accented ones too), Greek
  // and Cyrillic. Other characters, and stray bytes, stay as they are.
  static std::string toUpper(std::string_view text);
};

}  // namespace skarn
