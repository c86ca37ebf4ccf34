/*
 * Text helpers for UTF-8 strings held in CString. They cut at character boundaries, fit text to a
 * pixel width, join and split names, lines and words, and convert to full-width forms. They also
 * search with case folding and whole-word checks, count days in months, and split fields at a \x01
 * mark. Characters are decoded with skarn::decodeUtf8, and boundaries come from skarn::Utf.
 */
#include "outside/tuvoutility/TextFunctions.h"

#include <cctype>
#include <string>
#include <string_view>

#include "outside/tuvocmn/TextChecks.h"
#include "outside/tuvoutility/TextMeasure.h"
#include "platform/base/Katakana.h"
#include "platform/base/Utf.h"

namespace {

std::string_view view(LPCSTR text) {
  return text ? std::string_view(text) : std::string_view();
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // For example, 0xE9 is written as the two bytes C3 A9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t fold(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // Case folding covers ASCII and the Latin-1 capitals 0xC0..0xDE except 0xD7: 0xC9 becomes 0xE9.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}

bool isWordCharacter(char32_t c) {
  if (c < 0x80) return std::isalnum(static_cast<int>(c)) || c == '_';
  // Every non-ASCII character counts as part of a word, except the ideographic space 0x3000 and
  // 0xFFFD.
  return c != 0x3000 && c != 0xFFFD;
}

struct Character {
  char32_t code;
  size_t length;
};

Character characterAt(std::string_view text, size_t pos) {
  size_t length = 1;
  char32_t code = skarn::decodeUtf8(text.data(), text.size(), pos, &length);
  return {code, length};
}

// The code point of the character that ends just before pos (0 at the start).
char32_t characterBefore(std::string_view text, size_t pos) {
  if (pos == 0) return 0;
  size_t start = skarn::Utf::floorBoundary(text, pos - 1);
  return characterAt(text, start).code;
}

// The length of a match of pattern at text[pos], or 0.
size_t matchAt(std::string_view pattern, std::string_view text, size_t pos, bool matchCase) {
  size_t p = 0, t = pos;
  while (p < pattern.size()) {
    if (t >= text.size()) return 0;
    Character a = characterAt(pattern, p);
    Character b = characterAt(text, t);
    // Folding keeps Latin-1 letters at their encoded length, and the returned length is measured
    // in text bytes.
    if (matchCase ? a.code != b.code : fold(a.code) != fold(b.code)) return 0;
    p += a.length;
    t += b.length;
  }
  return t - pos;
}

}  // namespace

CString& LeftAndValidateDec(CString& text, int n) {
  if (n <= 0) {
    text.Empty();
  } else if (n < text.GetLength()) {
    text = CString(text.GetString(),
                   static_cast<int>(skarn::Utf::floorBoundary(text.str(), static_cast<size_t>(n))));
  }
  return text;
}

CString& LeftAndValidateInc(CString& text, int n) {
  if (n <= 0) {
    text.Empty();
    return text;
  }
  const std::string& s = text.str();
  if (static_cast<size_t>(n) >= s.size()) return text;
  const size_t start = skarn::Utf::floorBoundary(s, static_cast<size_t>(n));
  // The Inc form keeps the cut character instead: the same "aé" with n = 2 gives start 1 and end
  // 3, so "aé" is kept whole.
  const size_t end = start == static_cast<size_t>(n) ? start : start + skarn::Utf::sequenceLength(s, start);
  text = CString(s.c_str(), static_cast<int>(end));
  return text;
}

int GetTextWidth(LPCSTR text, HDC dc) {
  return skarn::TextMeasure::width(dc, view(text));
}

BOOL TruncateText(CString& text, HDC dc, int width, BOOL ellipsis) {
  // FALSE when the text already fits, and the text is left unchanged.
  if (skarn::TextMeasure::width(dc, text.str()) <= width) return FALSE;
  const std::string dots = ellipsis ? "..." : "";
  std::string head = text.str();
  while (!head.empty()) {
    // Whole characters are dropped from the end until the head plus the dots fits.
    head.resize(skarn::Utf::floorBoundary(head, head.size() - 1));
    if (skarn::TextMeasure::width(dc, head + dots) <= width) break;
  }
  std::string result = head + dots;
  while (!result.empty() && skarn::TextMeasure::width(dc, result) > width) result.pop_back();
  text = result.c_str();
  return TRUE;
}

CString FullName(LPCSTR first, LPCSTR middle, LPCSTR last, BOOL western) {
  std::string out;
  auto add = [&](LPCSTR part) {
    if (view(part).empty()) return;
    // Western names are joined with spaces; the other order (last, first, middle) is joined with
    // no separator. Null or empty parts are skipped.
    if (western && !out.empty()) out += ' ';
    out += part;
  };
  if (western) {
    add(first);
    add(middle);
    add(last);
  } else {
    add(last);
    add(first);
    add(middle);
  }
  return CString(out.c_str());
}

CString FullName(LPCSTR first, LPCSTR last, BOOL western) {
  return FullName(first, nullptr, last, western);
}

void GetFirstLine(CString& text, CString& line) {
  const std::string s = text.str();
  const size_t end = s.find_first_of("\r\n");
  if (end == std::string::npos) {
    line = s.c_str();
    text.Empty();
    return;
  }
  line = CString(s.c_str(), static_cast<int>(end));
  size_t next = end + 1;
  // CR LF counts as one break; a lone CR or LF is also a break.
  if (s[end] == '\r' && next < s.size() && s[next] == '\n') ++next;
  text = s.substr(next).c_str();
}

void GetLastWord(CString& text, CString& word) {
  std::string s = text.str();
  size_t end = s.find_last_not_of(" \t");
  if (end == std::string::npos) {
    word.Empty();
    text.Empty();
    return;
  }
  size_t start = s.find_last_of(" \t", end);
  start = start == std::string::npos ? 0 : start + 1;
  word = s.substr(start, end + 1 - start).c_str();
  s.resize(start);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  text = s.c_str();
}

BOOL IsMultiline(LPCSTR text) {
  return view(text).find_first_of("\r\n") != std::string_view::npos;
}

BOOL IsStringAllRomanOrDigit(LPCSTR text) {
  for (unsigned char c : view(text))
    if (c >= 0x80) return FALSE;
  return TRUE;
}

CString& ToFullwidthAndHira(CString& text) {
  const std::string& s = text.str();
  std::string out;
  for (size_t pos = 0; pos < s.size();) {
    Character c = characterAt(s, pos);
    char32_t code = c.code;
    size_t length = c.length;
    if (code >= 0xFF61 && code <= 0xFF9F) {
      // Half-width katakana: a sound mark that follows is part of the letter.
      const Character next = pos + length < s.size() ? characterAt(s, pos + length) : Character{};
      bool combined = false;
      code = skarn::FullwidthKatakana(code, next.code, combined);
      if (combined) length += next.length;
    }
    if (code == ' ') {
      code = 0x3000;
    } else if (code >= 0x21 && code <= 0x7E) {
      // ASCII 0x21..0x7E maps to the full-width forms: 'A' (0x41) becomes 0xFF21.
      code += 0xFF01 - 0x21;
    } else if (code >= 0x30A1 && code <= 0x30F6) {
      // Full-width katakana becomes hiragana 0x60 lower, which includes katakana made from
      // half-width letters just above: 0x30A1 becomes 0x3041.
      code -= 0x60;
    }
    if (code == 0xFFFD && c.length == 1)
      out += s[pos];  // a stray byte stays as it was
    else
      appendUtf8(out, code);
    pos += length;
  }
  text = out.c_str();
  return text;
}

CString& AppendBackslash(CString& text) {
  if (text.IsEmpty() || text.str().back() != '\\') text += "\\";
  return text;
}

int CompareStrings(LPCSTR pattern, LPCSTR text, BOOL matchCase, BOOL wholeWord, int /*reserved*/) {
  const std::string_view p = view(pattern);
  const std::string_view t = view(text);
  if (p.empty()) return -1;
  // The search advances by whole characters, so a match never starts inside a sequence. The result
  // is the byte offset of the first match; an empty pattern or no match gives -1.
  for (size_t pos = 0; pos < t.size(); pos += skarn::Utf::sequenceLength(t, pos)) {
    const size_t length = matchAt(p, t, pos, matchCase);
    if (length == 0) continue;
    if (wholeWord) {
      const char32_t before = characterBefore(t, pos);
      const char32_t after = pos + length < t.size() ? characterAt(t, pos + length).code : 0;
      // At the start or end of the text the neighbour is 0, which counts as a word boundary.
      if ((before && isWordCharacter(before)) || (after && isWordCharacter(after))) continue;
    }
    return static_cast<int>(pos);
  }
  return -1;
}

int DaysInMonth(int month, int year) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // For example, February 1900 has 28 days and February 2000 has 29; a month outside 1..12 gives
  // 0.
  return month == 2 && leap ? 29 : kDays[month - 1];
}

CString& DeleteYomi(CString& field) {
  const int mark = field.Find('\x01');
  // Keeps the part before the first \x01; a field with no mark stays as it is.
  if (mark >= 0) field = field.Left(mark);
  return field;
}

CString& DeleteField(CString& field) {
  const int mark = field.Find('\x01');
  // Keeps the part after the first \x01, and an empty text when there is no mark.
  field = mark >= 0 ? field.Mid(mark + 1) : CString();
  return field;
}
