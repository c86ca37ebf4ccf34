/*
 * Converts between UTF-8 and UTF-16 one code point at a time, either failing on the first invalid
 * sequence (strict) or putting U+FFFD in its place. MultiByteToWideChar and WideCharToMultiByte
 * sit on top: the ANSI, thread ANSI and UTF-8 code pages take this path directly, and any other
 * code page goes through Charset by way of UTF-8. copyOut then answers a size query or copies the
 * result into the caller's buffer.
 */
#include "platform/base/Unicode.h"

#include <cstring>

#include "platform/base/Charset.h"
#include "platform/base/LastError.h"

namespace skarn {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 character at i; false for an invalid or cut-off sequence (i then moves past
// the maximal invalid prefix, as one replacement character).
bool decodeUtf8(std::string_view s, size_t& i, char32_t& cp) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) {
    cp = c;
    ++i;
    return true;
  }
  size_t n;
  char32_t min;
  // C0 and C1 could only start overlong two-byte forms, and F5 and above start values beyond
  // U+10FFFF or no sequence at all, so these and stray continuation bytes are rejected as one
  // byte.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 1, cp = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 2, cp = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 3, cp = c & 0x07, min = 0x10000;
  } else {
    ++i;
    return false;
  }
  size_t k = i + 1;
  for (size_t j = 0; j < n; ++j, ++k) {
    if (k >= s.size() || (byte(k) & 0xC0) != 0x80) {
      // The bad byte is not consumed, so it starts the next character: E2 82 41 decodes as one
      // U+FFFD, then 'A'.
      i = k;
      return false;
    }
    cp = (cp << 6) | (byte(k) & 0x3F);
    // Reject overlong forms, surrogates and values above U+10FFFF as soon as they show.
    if (j == 0) {
      // The first continuation already shows a bad value: for three bytes partialMin is 0x800>>6 =
      // 0x20, so E0 9F (0x1F) is overlong; ED A0 gives 0x360, the start of the surrogates; for
      // four bytes F4 90 gives 0x110, above U+10FFFF.
      char32_t partialMin = min >> (6 * (n - 1));
      char32_t top = cp;
      if (top < partialMin || (n == 2 && top >= 0x360 && top <= 0x37F) || (n == 3 && top > 0x10F)) {
        i = k;
        return false;
      }
    }
  }
  i = k;
  return true;
}

void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    // U+1F600 leaves 0xF600 here and becomes the pair D83D DE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool decodeUtf16(std::u16string_view s, size_t& i, char32_t& cp) {
  char16_t c = s[i++];
  if (c < 0xD800 || c > 0xDFFF) {
    cp = c;
    return true;
  }
  // A lone low surrogate, or a high one not followed by a low one, fails having consumed only
  // itself, so the next unit is read on its own.
  if (c <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
    cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (s[i++] - 0xDC00);
    return true;
  }
  return false;
}

bool toUtf16(std::string_view text, std::u16string& out, bool strict) {
  out.clear();
  // Each UTF-8 byte yields at most one UTF-16 unit, so this reserve is always enough.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp;
    if (!decodeUtf8(text, i, cp)) {
      if (strict) return false;
      cp = kReplacement;
    }
    appendUtf16(out, cp);
  }
  return true;
}

bool toUtf8(std::u16string_view text, std::string& out, bool strict) {
  out.clear();
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp;
    if (!decodeUtf16(text, i, cp)) {
      if (strict) return false;
      cp = kReplacement;
    }
    appendUtf8(out, cp);
  }
  return true;
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  toUtf16(text, out, false);
  return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  toUtf8(text, out, false);
  return out;
}

bool utf8ToUtf16Strict(std::string_view text, std::u16string& out) {
  return toUtf16(text, out, true);
}

bool utf16ToUtf8Strict(std::u16string_view text, std::string& out) {
  return toUtf8(text, out, true);
}

}  // namespace skarn

namespace {

bool isUtf8CodePage(UINT cp) {
  return cp == CP_ACP || cp == CP_THREAD_ACP || cp == CP_UTF8;
}

template <typename Char>
int copyOut(const std::basic_string<Char>& converted, Char* out, int outSize) {
  int needed = static_cast<int>(converted.size());
  // A size of zero asks only for the count needed; nothing is written.
  if (outSize == 0) return needed;
  // A buffer that is too small gets nothing written at all, not a truncated result.
  if (outSize < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, converted.data(), converted.size() * sizeof(Char));
  return needed;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int cbMultiByte, LPWSTR wideChar,
                        int cchWideChar) {
  if (!multiByte || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
      (cchWideChar > 0 && !wideChar)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With -1 the terminating NUL is counted, so it is converted too and included in the returned
  // count.
  size_t length = cbMultiByte == -1 ? std::strlen(multiByte) + 1 : static_cast<size_t>(cbMultiByte);
  std::string_view input(multiByte, length);
  bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
  std::u16string converted;
  if (isUtf8CodePage(codePage)) {
    if (strict) {
      if (!skarn::utf8ToUtf16Strict(input, converted)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      }
    } else {
      converted = skarn::utf8ToUtf16(input);
    }
  } else {
    try {
      std::string name = skarn::Charset::nameOfCodePage(codePage);
      std::string utf8 =
          strict ? skarn::Charset::toUtf8(input, name) : skarn::Charset::toUtf8Lenient(input, name);
      converted = skarn::utf8ToUtf16(utf8);
    } catch (const skarn::CharsetError& e) {
      // An error at the first byte of a code page Charset does not know counts as a bad parameter;
      // any other failure counts as untranslatable input.
      SetLastError(e.offset() == 0 && !skarn::Charset::isKnown(skarn::Charset::nameOfCodePage(codePage))
                       ? ERROR_INVALID_PARAMETER
                       : ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
  }
  return copyOut(converted, wideChar, cchWideChar);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideChar, int cchWideChar, LPSTR multiByte,
                        int cbMultiByte, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  if (!wideChar || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
      (cbMultiByte > 0 && !multiByte)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // UTF-8 has every character, so a default character makes no sense there.
  if (codePage == CP_UTF8 && (defaultChar || usedDefaultChar)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t length = 0;
  if (cchWideChar == -1) {
    while (wideChar[length]) ++length;
    ++length;
  } else {
    length = static_cast<size_t>(cchWideChar);
  }
  std::u16string_view input(wideChar, length);
  bool strict = (flags & WC_ERR_INVALID_CHARS) != 0;
  std::string utf8;
  bool replaced = false;
  if (strict) {
    if (!skarn::utf16ToUtf8Strict(input, utf8)) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
  } else {
    // The strict pass tells whether anything would be replaced, for usedDefaultChar; only when it
    // fails is the text converted again leniently.
    std::string strictTry;
    replaced = !skarn::utf16ToUtf8Strict(input, strictTry);
    utf8 = replaced ? skarn::utf16ToUtf8(input) : std::move(strictTry);
  }
  std::string converted;
  if (isUtf8CodePage(codePage)) {
    converted = std::move(utf8);
  } else {
    try {
      std::string name = skarn::Charset::nameOfCodePage(codePage);
      bool r = false;
      converted = strict ? skarn::Charset::fromUtf8(utf8, name)
                         : skarn::Charset::fromUtf8Lenient(utf8, name, defaultChar ? defaultChar : "?", &r);
      replaced = replaced || r;
    } catch (const skarn::CharsetError& e) {
      SetLastError(skarn::Charset::isKnown(skarn::Charset::nameOfCodePage(codePage))
                       ? ERROR_NO_UNICODE_TRANSLATION
                       : ERROR_INVALID_PARAMETER);
      return 0;
    }
  }
  // TRUE when either the UTF-16 decoding or the code-page conversion replaced something.
  if (usedDefaultChar) *usedDefaultChar = replaced ? TRUE : FALSE;
  return copyOut(converted, multiByte, cbMultiByte);
}
