// Text tests of TuvoCmn. Text is UTF-8; a rule about double-byte characters is the same rule about
// multi-byte UTF-8 sequences.
#pragma once

#include "platform/base/WinTypes.h"

extern "C" {

// TRUE when the text holds at least one kanji or kana character (CJK ideographs, hiragana,
// katakana, half-width katakana, the iteration and prolonged-sound marks). Null or empty: FALSE.
BOOL is_kanji_or_kana_string(LPCSTR text);
// The number of bytes of `text` to take so that at most `limit` bytes are taken and no character
// is split: the text's length when it is shorter, 0 for a null text or a limit of 0 or less.
int validate_number_dec(LPCSTR text, int limit);

}  // extern "C"

namespace skarn {
// The code point of the UTF-8 character at text[pos] and its length (U+FFFD, 1 for a bad byte).
char32_t decodeUtf8(const char* text, size_t length, size_t pos, size_t* sequenceLength);
bool isKanjiOrKana(char32_t c);
}  // namespace skarn
