/*
 * Decodes UTF-8 one character at a time to look for kanji or kana, and finds a byte count at which
 * a text can be cut without splitting a character. Sequence lengths and boundaries come from
 * platform/base Utf, and decodeUtf8 supplies the code points that isKanjiOrKana classifies.
 */
#include "outside/tuvocmn/TextChecks.h"

#include <cstring>
#include <string_view>

#include "platform/base/Utf.h"

namespace skarn {

char32_t decodeUtf8(const char* text, size_t length, size_t pos, size_t* sequenceLength) {
  const std::string_view view(text, length);
  const size_t n = Utf::sequenceLength(view, pos);
  *sequenceLength = n;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const unsigned char lead = byte(0);
  // A single byte below 0x80 is ASCII; any other one-byte sequence becomes U+FFFD.
  if (n == 1) return lead < 0x80 ? lead : 0xFFFD;
  // The lead byte keeps 7 - n payload bits. For "山" (E5 B1 B1), n is 3 and the mask 0x0F leaves 5,
  // and the two continuation bytes give (5<<6|0x31)<<6|0x31 = 0x5C71.
  char32_t c = lead & (0xFF >> (n + 1));
  for (size_t i = 1; i < n; ++i) c = (c << 6) | (byte(i) & 0x3F);
  return c;
}

bool isKanjiOrKana(char32_t c) {
  return (c >= 0x3040 && c <= 0x30FF)        // hiragana and katakana
         || (c >= 0x31F0 && c <= 0x31FF)     // katakana extensions
         || (c >= 0x3005 && c <= 0x3007)     // iteration marks, ideographic zero
         || (c >= 0x3400 && c <= 0x4DBF)     // CJK extension A
         || (c >= 0x4E00 && c <= 0x9FFF)     // CJK unified ideographs
         || (c >= 0xF900 && c <= 0xFAFF)     // compatibility ideographs
         || (c >= 0xFF66 && c <= 0xFF9F)     // half-width katakana
         || (c >= 0x20000 && c <= 0x3134F);  // CJK extensions B-G
}

}  // namespace skarn

BOOL is_kanji_or_kana_string(LPCSTR text) {
  if (text == nullptr) return FALSE;
  const size_t length = std::strlen(text);
  for (size_t pos = 0; pos < length;) {
    size_t n = 1;
    if (skarn::isKanjiOrKana(skarn::decodeUtf8(text, length, pos, &n))) return TRUE;
    pos += n;
  }
  return FALSE;
}

int validate_number_dec(LPCSTR text, int limit) {
  if (text == nullptr || limit <= 0) return 0;
  // At most limit + 4 bytes are scanned, which is enough to tell whether the text is longer than
  // the limit without measuring a long text in full.
  const std::string_view view(text, strnlen(text, static_cast<size_t>(limit) + 4));
  if (view.size() <= static_cast<size_t>(limit)) return static_cast<int>(view.size());
  return static_cast<int>(skarn::Utf::floorBoundary(view, static_cast<size_t>(limit)));
}
