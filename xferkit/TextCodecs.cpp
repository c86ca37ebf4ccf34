/*
 * Turns imported text from its source character set into UTF-8, checks UTF-8 well-formedness,
 * reads separated-value fields one at a time and writes quoted CSV and TSV fields. SVGetField
 * pulls characters from a TextReader, drops stripped control characters and undoes the formula
 * guard. The two writers rewrite a value and then wrap it in quotes through writeQuoted.
 * GuardFormula and UnguardFormula both test through guardedValue, so one undoes the other.
 */
#include "xferkit/TextCodecs.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/base/Charset.h"
#include "platform/base/Unicode.h"

namespace {

// The Macintosh character set (Mac OS Roman): the character of each byte from 0x80 up.
constexpr std::array<char16_t, 128> kMacintoshCharacters = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,  //
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,  //
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,  //
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,  //
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,  //
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,  //
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,  //
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,  //
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,  //
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,  //
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,  //
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,  //
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,  //
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,  //
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,  //
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// Control characters dropped from every field read.
// The control characters dropped from values; NUL too, which would cut a value where it stands.
bool isStripped(int c) {
  // TAB, LF, VT and CR (0x09-0x0B, 0x0D) pass, as does everything from 0x1B up. FF (0x0C) and
  // Ctrl+Z (0x1A) are dropped.
  return (c >= 0x00 && c <= 0x08) || c == 0x0C || (c >= 0x0E && c <= 0x1A);
}

// TextReader already hands CR LF over as LF, so this sees LF or a lone CR.
bool isLineEnd(int c) {
  return c == '\n' || c == '\r';
}

void writeQuoted(skarn::TextWriter& out, const std::string& text) {
  out.put('"');
  out.write(text);
  out.put('"');
}

}  // namespace

size_t Utf8SequenceLength(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (*p < 0x80) return 1;
  // The second byte's range depends on the first (RFC 3629): it excludes overlong forms,
  // surrogates and values past U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  size_t length;
  // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms.
  if (*p >= 0xC2 && *p <= 0xDF) {
    length = 2;
  } else if (*p >= 0xE0 && *p <= 0xEF) {
    length = 3;
    // E0 80 80 would be an overlong U+0000, and the raised low bound rejects it. ED A0 80 would be
    // the surrogate U+D800, and the lowered high bound rejects it.
    if (*p == 0xE0) low = 0xA0;
    if (*p == 0xED) high = 0x9F;
  } else if (*p >= 0xF0 && *p <= 0xF4) {
    length = 4;
    // For F0 the raised low bound rejects overlong forms. For F4 the lowered high bound stops at
    // U+10FFFF, and F5 and above fall to the else branch.
    if (*p == 0xF0) low = 0x90;
    if (*p == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The length check comes first, so a truncated sequence returns 0 before any byte past the end
  // is read.
  if (bytes.size() < length || p[1] < low || p[1] > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
  }
  return length;
}

bool IsValidUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t length = Utf8SequenceLength(bytes);
    // One bad sequence fails the whole text. Empty text counts as valid.
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  return skarn::Charset::toUtf8Lenient(bytes, "CP1252");
}

std::string MacintoshToUtf8(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Byte 0x85 reads table entry 5; bytes below 0x80 pass unchanged as ASCII.
    text.push_back(b < 0x80 ? char16_t(b) : kMacintoshCharacters[b - 0x80]);
  }
  return skarn::utf16ToUtf8(text);
}

int ConvertToANSI(int charset, CString& text) {
  switch (charset) {
    case kCharsetWindows:
      // Text that is already well-formed UTF-8 stays as it is. Otherwise every byte is read as
      // Windows-1252.
      if (!IsValidUtf8(text.str())) text = Windows1252ToUtf8(text.str());
      return 0;
    case kCharsetDos:
      text = skarn::Charset::toUtf8Lenient(text.str(), skarn::Charset::nameOfCodePage(CP_OEMCP));
      return 0;
    case kCharsetMacintosh:
      text = MacintoshToUtf8(text.str());
      return 0;
    // An unknown character set leaves the text untouched.
    default:
      return 1;
  }
}

bool IsSpreadsheetFormula(std::string_view value) {
  if (value.empty()) return false;
  // "=" or "@" always counts as a formula, even standing alone.
  if (value[0] == '=' || value[0] == '@') return true;
  if (value[0] != '+' && value[0] != '-') return false;
  if (value.size() == 1) return false;
  const char next = value[1];
  // "+1 555" and "-12" are plain values, while "-A1" or "+x" count as formulas.
  const bool plain =
      (next >= '0' && next <= '9') || next == ' ' || next == '\t' || next == '(' || next == '[';
  return !plain;
}

namespace {

bool guardedValue(std::string_view value) {
  // Leading apostrophes are passed over. A value made only of apostrophes, or an empty one, is
  // never guarded.
  const size_t core = value.find_first_not_of('\'');
  return core != std::string_view::npos && IsSpreadsheetFormula(value.substr(core));
}

}  // namespace

std::string GuardFormula(std::string_view value) {
  return guardedValue(value) ? "'" + std::string(value) : std::string(value);
}

std::string UnguardFormula(std::string_view cell) {
  // "'=x" becomes "=x". "''=x" loses one apostrophe and becomes "'=x". A plain "'abc" keeps its
  // apostrophe because "abc" is no formula.
  if (!cell.empty() && cell[0] == '\'' && guardedValue(cell)) cell.remove_prefix(1);
  return std::string(cell);
}

int SVGetField(skarn::TextReader& in, CString& field, char separator, int* unclosedQuoteLine) {
  using skarn::TextReader;
  const int sep = static_cast<unsigned char>(separator);
  std::string value;
  int c = in.get();
  while (c == ' ') c = in.get();
  if (c == TextReader::kEof) {
    field.Empty();
    return -1;
  }
  if (isLineEnd(c)) {
    field.Empty();
    // Consecutive line ends and blanks are taken together, so blank lines yield no empty rows.
    do {
      c = in.get();
    } while (isLineEnd(c) || c == ' ');
    if (c == TextReader::kEof) return -1;
    // Only the next line's first character is put back, which is as much as TextReader::unget
    // holds.
    in.unget(c);
    return 0;
  }
  if (c == '"') {
    // The line is taken before reading on, so a quote that spans lines reports where it opened.
    const int openedOn = in.line();
    bool closed = false;
    for (c = in.get(); c != TextReader::kEof; c = in.get()) {
      if (c != '"') {
        // Line breaks inside quotes stay in the value because isStripped keeps them.
        if (!isStripped(c)) value.push_back(static_cast<char>(c));
        continue;
      }
      c = in.get();
      if (c == '"') {
        value.push_back('"');
        continue;
      }
      closed = true;
      // The quote is closed: what stands between it and the separator is dropped.
      while (c != TextReader::kEof && c != sep) {
        if (isLineEnd(c)) {
          in.unget(c);
          break;
        }
        c = in.get();
      }
      break;
    }
    // Without a closing quote the loop ran to the end of the text, and the value holds all of it.
    if (!closed && unclosedQuoteLine) *unclosedQuoteLine = openedOn;
  } else if (c != sep) {
    for (; c != TextReader::kEof && c != sep; c = in.get()) {
      if (isLineEnd(c)) {
        // The line end is put back so that the next call reports the end of the line. Trailing
        // blanks stay in an unquoted value.
        in.unget(c);
        break;
      }
      if (!isStripped(c)) value.push_back(static_cast<char>(c));
    }
  }
  field = UnguardFormula(value);
  return 1;
}

int CSVSetField(skarn::TextWriter& out, CString& value) {
  std::string text;
  text.reserve(value.GetLength() + 2);
  for (char c : value.str()) {
    // Every quote is doubled, and even an empty value is written as "".
    if (c == '"') text.push_back('"');
    text.push_back(c);
  }
  writeQuoted(out, text);
  return 0;
}

int TSVSetField(skarn::TextWriter& out, CString& value) {
  // Unlike CSV, an empty value writes nothing at all, not even quotes.
  if (value.IsEmpty()) return 0;
  const std::string& in = value.str();
  std::string text;
  text.reserve(in.size() + 2);
  for (size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    // CR LF and a lone LF both become CR. TextWriter::put expands only LF to CR LF, so a CR is
    // written as it stands.
    if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') {
      text.push_back('\r');
      ++i;
    } else if (c == '"') {
      text.append("\"\"");
    } else if (c == '\t') {
      // A TAB becomes a space so the value holds no field separator.
      text.push_back(' ');
    } else if (c == '\n') {
      text.push_back('\r');
    } else {
      text.push_back(c);
    }
  }
  value = text;
  writeQuoted(out, text);
  return 0;
}
