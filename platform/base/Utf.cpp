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
