// Lower-case hexadecimal text of the low `digits` nibbles of a value, most significant first.
#pragma once

#include <cstdint>
#include <string>

namespace skarn {

inline std::string HexDigits(uint64_t value, int digits) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) text[static_cast<size_t>(i)] = kDigits[value & 0xF];
  return text;
}

// "0x" followed by two digits per byte of the width.
inline std::string HexValue(uint64_t value, int bytes) {
  return "0x" + HexDigits(value, bytes * 2);
}

}  // namespace skarn
