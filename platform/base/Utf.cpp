#include "platform/base/Utf.h"

#include "platform/base/Unicode.h"

namespace skarn {
namespace {

// Decodes one well-formed sequence at text[pos]; returns its length, or 0 when malformed.
size_t decode(std::string_view text, size_t pos, char32_t& cp) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char b = byte(pos);
  size_t len;
  char32_t min;
  if (b < 0x80) {
    cp = b;
    return 1;
  } else if ((b & 0xE0) == 0xC0) {
    len = 2, cp = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    len = 3, cp = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    len = 4, cp = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (pos + len > text.size()) return 0;
  for (size_t i = 1; i < len; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(pos + i) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

std::string Utf::utf16ToUtf8(std::u16string_view text) {
  return skarn::utf16ToUtf8(text);
}

std::string Utf::utf16BytesToUtf8(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
  }
  return utf16ToUtf8(units);
}

std::u16string Utf::utf8ToUtf16(std::string_view text) {
  return skarn::utf8ToUtf16(text);
}

size_t Utf::sequenceLength(std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  char32_t cp;
  size_t len = decode(text, pos, cp);
  return len == 0 ? 1 : len;
}

bool Utf::isBoundary(std::string_view text, size_t pos) {
  return pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80;
}

namespace {

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The capital of a small letter.
char32_t upperOf(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c < 0xB5) return c;
  if (c == 0xB5) return 0x39C;  // micro sign
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  if (c == 0xFF) return 0x178;
  // Runs of capital and small letter, the capital on an even code point, then on an odd one.
  auto evenPair = [c](char32_t first, char32_t last) { return c >= first && c <= last && c % 2 == 1; };
  auto oddPair = [c](char32_t first, char32_t last) { return c >= first && c <= last && c % 2 == 0; };
  if (c >= 0x100 && c <= 0x17F) {
    // Pairs of capital and small letter, the small one second: from 0x100, and again from 0x14A
    // and 0x179 after the letters that break the pattern.
    if (c == 0x131) return 'I';
    if (c == 0x17F) return 'S';
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c % 2 ? c - 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 ? c : c - 1;
    return c;
  }
  if (c == 0x1A1 || c == 0x1B0) return c - 1;  // o and u with horn
  if (oddPair(0x1CD, 0x1DC)) return c - 1;
  if (evenPair(0x1DE, 0x1EF) || evenPair(0x1F8, 0x21F) || evenPair(0x222, 0x233)) return c - 1;
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;  // Greek
  if (c == 0x3C2) return 0x3A3;                               // final sigma
  if (c >= 0x3AC && c <= 0x3AF) {
    static constexpr char32_t kTonos[] = {0x386, 0x388, 0x389, 0x38A};
    return kTonos[c - 0x3AC];
  }
  if (c >= 0x3CA && c <= 0x3CE) {
    static constexpr char32_t kMarked[] = {0x3AA, 0x3AB, 0x38C, 0x38E, 0x38F};
    return kMarked[c - 0x3CA];
  }
  if (c >= 0x430 && c <= 0x44F) return c - 32;  // Cyrillic
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  if (evenPair(0x460, 0x481) || evenPair(0x48A, 0x4BF) || evenPair(0x4D0, 0x52F)) return c - 1;
  if (oddPair(0x4C1, 0x4CE)) return c - 1;
  if (c == 0x4CF) return 0x4C0;
  if (c >= 0x561 && c <= 0x586) return c - 0x30;                           // Armenian
  if (evenPair(0x1E00, 0x1E95) || evenPair(0x1EA0, 0x1EFF)) return c - 1;  // Latin, Vietnamese
  return c;
}

}  // namespace

std::string Utf::toUpper(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    char32_t cp = 0;
    const size_t len = decode(text, pos, cp);
    if (len == 0) {
      out += text[pos++];  // a stray byte stays as it was
      continue;
    }
    const char32_t upper = upperOf(cp);
    if (upper == cp)
      out.append(text.substr(pos, len));
    else
      appendUtf8(out, upper);
    pos += len;
  }
  return out;
}

size_t Utf::floorBoundary(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  size_t p = pos;
  // A character is at most four bytes long: never walk back further than that.
  while (p > 0 && pos - p < 3 && !isBoundary(text, p)) --p;
  if (!isBoundary(text, p)) return pos;  // stray continuation bytes: each counts alone
  size_t len = sequenceLength(text, p);
  return p + len > pos ? p : pos;
}

}  // namespace skarn
