/*
 * Turns each text into a list of elements with three weights and compares the lists level by
 * level: every primary before any secondary, then tertiary, then the word-sort punctuation.
 * CollationKey::of writes the same elements into a byte string that orders the same way. keysOf
 * reads the text as code points, and addCodePoint normalises width and kana and maps each code
 * point through the Latin, special and Greek tables or a simple case fold. CompareStringA and
 * CompareStringW check their arguments, pass UTF-8 to Collation::compare and map its sign onto the
 * CSTR values.
 */
#include "platform/base/Collation.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/CollationKey.h"
#include "platform/base/Katakana.h"
#include "platform/base/LastError.h"
#include "platform/base/Unicode.h"

namespace skarn {
namespace {

// Base letters of U+00C0..U+017F ('0': no single base letter; handled by kSpecial).
constexpr std::string_view kLatinBase =
    "AAAAAA0CEEEEIIII0NOOOOO00UUUUY00aaaaaa0ceeeeiiii0nooooo00uuuuy0y"
    "AaAaAaCcCcCcCcDd00EeEeEeEeEeGgGgGgGgHh00IiIiIiIiI000JjKk0LlLlLl0"
    "000NnNnNn000OoOoOo00RrRrRrSsSsSsSsTtTt00UuUuUuUuUuUuWwYyYZzZzZz0";

// A Latin character with no single base letter expands to one element per character of letters;
// when accented is set, each element takes the character itself as its secondary weight. Example:
// the entry 0xC6 gives two upper-case elements A and E with secondary 0, so it compares equal to
// "AE".
struct Special {
  char32_t cp;
  const char* letters;  // what it sorts as
  bool accented;
};
constexpr Special kSpecial[] = {
    {0xC6, "AE", false},  {0xE6, "ae", false},  {0xDF, "ss", false},  {0x152, "OE", false},
    {0x153, "oe", false}, {0x132, "IJ", false}, {0x133, "ij", false}, {0xD0, "D", true},
    {0xF0, "d", true},    {0xD8, "O", true},    {0xF8, "o", true},    {0x110, "D", true},
    {0x111, "d", true},   {0x126, "H", true},   {0x127, "h", true},   {0x131, "i", true},
    {0x13F, "L", true},   {0x140, "l", true},   {0x141, "L", true},   {0x142, "l", true},
    {0x166, "T", true},   {0x167, "t", true},
};

// Greek letters with tonos or dialytika: the small letter they sort as, the small accented
// letter (its accent, the same for both cases) and whether it is a capital.
struct GreekAccented {
  char32_t cp;
  char32_t base;
  char32_t accent;
  bool upper;
};
constexpr GreekAccented kGreekAccented[] = {
    {0x386, 0x3B1, 0x3AC, true},  {0x388, 0x3B5, 0x3AD, true},  {0x389, 0x3B7, 0x3AE, true},
    {0x38A, 0x3B9, 0x3AF, true},  {0x38C, 0x3BF, 0x3CC, true},  {0x38E, 0x3C5, 0x3CD, true},
    {0x38F, 0x3C9, 0x3CE, true},  {0x390, 0x3B9, 0x390, false}, {0x3AA, 0x3B9, 0x3CA, true},
    {0x3AB, 0x3C5, 0x3CB, true},  {0x3AC, 0x3B1, 0x3AC, false}, {0x3AD, 0x3B5, 0x3AD, false},
    {0x3AE, 0x3B7, 0x3AE, false}, {0x3AF, 0x3B9, 0x3AF, false}, {0x3B0, 0x3C5, 0x3B0, false},
    {0x3CA, 0x3B9, 0x3CA, false}, {0x3CB, 0x3C5, 0x3CB, false}, {0x3CC, 0x3BF, 0x3CC, false},
    {0x3CD, 0x3C5, 0x3CD, false}, {0x3CE, 0x3C9, 0x3CE, false},
};

// Linear search over the twenty entries; null sends addCodePoint on to its case fold.
const GreekAccented* greekAccented(char32_t c) {
  for (const GreekAccented& g : kGreekAccented)
    if (g.cp == c) return &g;
  return nullptr;
}

// primary holds a Class in its top byte and a value below bit 24, so every symbol sorts before
// every digit, every digit before every letter, and every letter before every other character: 'a'
// is Letter|0x61, '5' is Digit|5.
struct Element {
  uint32_t primary;
  uint32_t secondary;  // 0 unaccented, else the accented character
  uint8_t tertiary;    // 0 lower case or uncased, 1 upper case
};

struct Keys {
  std::vector<Element> elements;
  std::vector<std::pair<size_t, char32_t>> ignoredPunctuation;  // word sort: position and character
};

// Code points stay below 0x110000, so they never reach the class byte.
enum Class : uint32_t { Symbol = 1u << 24, Digit = 2u << 24, Letter = 3u << 24, Other = 4u << 24 };

bool isAsciiLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// ASCII punctuation, blanks and controls, 0xA0..0xBF, 0xD7, 0xF7, general punctuation and CJK
// punctuation count as symbols.
bool isSymbol(char32_t c) {
  return (c < 0x80 && !isAsciiLetter(c) && !(c >= '0' && c <= '9')) || (c >= 0xA0 && c <= 0xBF) ||
         c == 0xD7 || c == 0xF7 || (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F);
}

// Lower case of an uncomposed letter, with whether it was upper case.
char32_t fold(char32_t c, bool& upper) {
  upper = false;
  if (c >= 'A' && c <= 'Z') return upper = true, c + 32;
  // Greek capitals and Cyrillic 0x410..0x42F lie 32 below their small letters; Cyrillic
  // 0x400..0x40F lie 80 below theirs at 0x450..0x45F.
  if ((c >= 0x391 && c <= 0x3A9) || (c >= 0x410 && c <= 0x42F)) return upper = true, c + 32;
  if (c >= 0x400 && c <= 0x40F) return upper = true, c + 80;
  // Any other character comes back unchanged with upper false, so it gets tertiary 0.
  return c;
}

char32_t normaliseWidthAndKana(char32_t c, DWORD flags) {
  // Fullwidth ASCII forms move onto ASCII: 0xFF21 becomes 0x41.
  if ((flags & NORM_IGNOREWIDTH) && c >= 0xFF01 && c <= 0xFF5E) c = c - 0xFF01 + 0x21;
  if ((flags & NORM_IGNOREWIDTH) && c == 0x3000) c = ' ';
  // Katakana move 0x60 down onto hiragana, so both kana share primaries.
  if ((flags & NORM_IGNOREKANATYPE) && c >= 0x30A1 && c <= 0x30F6) c -= 0x60;
  return c;
}

void addLetters(Keys& keys, const char* letters, uint32_t accent) {
  for (const char* p = letters; *p; ++p) {
    bool upper;
    char32_t base = fold(static_cast<unsigned char>(*p), upper);
    keys.elements.push_back({Letter | base, accent, static_cast<uint8_t>(upper)});
  }
}

void addCodePoint(Keys& keys, char32_t c, DWORD flags) {
  c = normaliseWidthAndKana(c, flags);
  // A NUL adds nothing; this is how NULs inside a counted string are ignored.
  if (c == 0) return;
  if (c >= '0' && c <= '9') {
    // Digits compare one at a time by value, not as numbers: "10" sorts before "9" because 1 < 9.
    keys.elements.push_back({Digit | (c - '0'), 0, 0});
  } else if (isSymbol(c)) {
    if (flags & NORM_IGNORESYMBOLS) return;
    // For "co-op" the elements are c,o,o,p and the list holds (2,'-'); against "coop" all levels
    // tie and the empty list sorts first. NORM_IGNORESYMBOLS is tested first and drops these marks
    // too.
    if (!(flags & SORT_STRINGSORT) && (c == '-' || c == '\'')) {
      keys.ignoredPunctuation.emplace_back(keys.elements.size(), c);
      return;
    }
    keys.elements.push_back({Symbol | c, 0, 0});
  } else if (c >= 0xC0 && c <= 0x17F) {
    // A letter found here gets one element with the character as its secondary, so it ties with
    // its base letter at the primary level.
    char base = kLatinBase[c - 0xC0];
    if (base != '0') {
      addLetters(keys, std::string(1, base).c_str(), c);
      return;
    }
    for (const Special& s : kSpecial) {
      if (s.cp == c) {
        addLetters(keys, s.letters, s.accented ? c : 0);
        break;
      }
    }
  } else if (const GreekAccented* g = greekAccented(c)) {
    // The accent field is a small letter, so a capital and its small form share primary and
    // secondary and differ only in tertiary.
    keys.elements.push_back({Letter | g->base, g->accent, static_cast<uint8_t>(g->upper)});
  } else {
    bool upper;
    char32_t lower = fold(c, upper);
    // Only ASCII, basic Greek and Cyrillic letters become Letters; everything else falls into
    // Other and orders by its folded code point.
    bool letter =
        isAsciiLetter(c) || (lower >= 0x3B1 && lower <= 0x3C9) || (lower >= 0x430 && lower <= 0x45F);
    keys.elements.push_back({(letter ? Letter : Other) | lower, 0, static_cast<uint8_t>(upper)});
  }
}

// A text of ASCII characters (most names and companies) is its own code points; any other is
// read through UTF-16.
Keys keysOf(std::string_view text, DWORD flags) {
  Keys keys;
  keys.elements.reserve(text.size());
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    for (char c : text) addCodePoint(keys, static_cast<unsigned char>(c), flags);
    return keys;
  }
  std::u16string wide = utf8ToUtf16(text);
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t c = wide[i];
    // A high surrogate joins with the next unit into one code point; one at the very end is passed
    // on alone.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size())
      c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
    // FullwidthKatakana sees the following unit and sets combined when it folds that unit in; the
    // unit is then skipped.
    if ((flags & NORM_IGNOREWIDTH) && c >= 0xFF61 && c <= 0xFF9F) {
      bool combined = false;
      c = FullwidthKatakana(c, i + 1 < wide.size() ? wide[i + 1] : 0, combined);
      if (combined) ++i;
    }
    addCodePoint(keys, c, flags);
  }
  return keys;
}

// Compares one weight of the two lists position by position; when one list is a prefix of the
// other, the shorter sorts first.
template <typename Get>
int compareLevel(const std::vector<Element>& a, const std::vector<Element>& b, Get get) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto x = get(a[i]), y = get(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// An element of a sort key: a byte above the end mark, then the value's bytes, highest first.
void putElement(std::string& key, uint64_t value, int bytes) {
  key.push_back('\x01');
  // Big-endian bytes make byte order follow numeric order: primary 0x03000061 is written as 01 03
  // 00 00 61.
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) key.push_back(static_cast<char>(value >> shift));
}

// Ends a level of a sort key: below every element, so that a level that is the start of the
// other's sorts first, as compareLevel has it.
void endLevel(std::string& key) {
  key.push_back('\0');
}

}  // namespace

std::string CollationKey::of(std::string_view text, DWORD flags) {
  const Keys keys = keysOf(text, flags);
  std::string key;
  // Per element, 5 bytes of primary, 5 of secondary and 2 of tertiary make 12, plus up to 4 end
  // marks.
  key.reserve(keys.elements.size() * 12 + 4);
  for (const Element& e : keys.elements) putElement(key, e.primary, 4);
  endLevel(key);
  // A skipped level is left out of the key, just as compare skips it, so keys made with different
  // flags must not be compared.
  if (!(flags & (NORM_IGNORENONSPACE | LINGUISTIC_IGNOREDIACRITIC))) {
    for (const Element& e : keys.elements) putElement(key, e.secondary, 4);
    endLevel(key);
  }
  if (!(flags & (NORM_IGNORECASE | LINGUISTIC_IGNORECASE))) {
    for (const Element& e : keys.elements) putElement(key, e.tertiary, 1);
    endLevel(key);
  }
  // Each mark writes a lead byte, its position in 8 bytes and the character in 4, so the bytes
  // order like the pair vector in compare: position, then character, with the shorter list first.
  for (const auto& [position, c] : keys.ignoredPunctuation) {
    putElement(key, position, 8);
    for (int shift = 24; shift >= 0; shift -= 8) key.push_back(static_cast<char>(uint32_t(c) >> shift));
  }
  endLevel(key);
  return key;
}

int Collation::compare(std::string_view a, std::string_view b, DWORD flags) {
  Keys ka = keysOf(a, flags), kb = keysOf(b, flags);
  if (int r = compareLevel(ka.elements, kb.elements, [](const Element& e) { return e.primary; })) return r;
  if (!(flags & (NORM_IGNORENONSPACE | LINGUISTIC_IGNOREDIACRITIC)))
    if (int r = compareLevel(ka.elements, kb.elements, [](const Element& e) { return e.secondary; }))
      return r;
  if (!(flags & (NORM_IGNORECASE | LINGUISTIC_IGNORECASE)))
    if (int r = compareLevel(ka.elements, kb.elements, [](const Element& e) { return e.tertiary; })) return r;
  // The punctuation list counts only when every kept level ties.
  if (ka.ignoredPunctuation != kb.ignoredPunctuation)
    return ka.ignoredPunctuation < kb.ignoredPunctuation ? -1 : 1;
  return 0;
}

}  // namespace skarn

namespace {

// Any bit outside this set fails the call with ERROR_INVALID_FLAGS.
constexpr DWORD kKnownFlags = NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS |
                              LINGUISTIC_IGNORECASE | LINGUISTIC_IGNOREDIACRITIC | SORT_STRINGSORT |
                              NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH | NORM_LINGUISTIC_CASING;

// Results are 1, 2 or 3, leaving 0 to mean failure.
int result(int r) {
  return r < 0 ? CSTR_LESS_THAN : r > 0 ? CSTR_GREATER_THAN : CSTR_EQUAL;
}

bool checkArguments(const void* s1, int c1, const void* s2, int c2, DWORD flags) {
  // A count of -1 means NUL-terminated; anything lower is rejected.
  if (!s1 || !s2 || c1 < -1 || c2 < -1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (flags & ~kKnownFlags) {
    SetLastError(ERROR_INVALID_FLAGS);
    return false;
  }
  return true;
}

}  // namespace

int CompareStringA(LCID, DWORD flags, LPCSTR s1, int c1, LPCSTR s2, int c2) {
  if (!checkArguments(s1, c1, s2, c2, flags)) return 0;
  std::string_view a(s1, c1 < 0 ? std::strlen(s1) : static_cast<size_t>(c1));
  std::string_view b(s2, c2 < 0 ? std::strlen(s2) : static_cast<size_t>(c2));
  return result(skarn::Collation::compare(a, b, flags));
}

int CompareStringW(LCID, DWORD flags, LPCWSTR s1, int c1, LPCWSTR s2, int c2) {
  if (!checkArguments(s1, c1, s2, c2, flags)) return 0;
  std::u16string_view a = c1 < 0 ? std::u16string_view(s1) : std::u16string_view(s1, static_cast<size_t>(c1));
  std::u16string_view b = c2 < 0 ? std::u16string_view(s2) : std::u16string_view(s2, static_cast<size_t>(c2));
  // Both strings go through UTF-8, and compare converts non-ASCII text back to UTF-16.
  return result(skarn::Collation::compare(skarn::utf16ToUtf8(a), skarn::utf16ToUtf8(b), flags));
}
