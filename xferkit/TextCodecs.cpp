#include "xferkit/TextCodecs.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/base/Charset.h"
#include "platform/base/Unicode.h"

namespace {

constexpr std::array<BYTE, 128> kMacintoshTable = {
    0x41, 0xC5, 0xC7, 0xC8, 0xD1, 0xF6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,  //
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,  //
    0x86, 0xB0, 0xA2, 0xA3, 0xA7, 0x95, 0xB6, 0xDF, 0xAE, 0xA9, 0x99, 0xB4, 0xA8, 0xA0, 0xC6, 0xD8,  //
    0xA0, 0xB1, 0xA0, 0xA0, 0xA5, 0xB5, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xAA, 0xBA, 0xA0, 0xE6, 0xF8,  //
    0xBF, 0xA1, 0xAC, 0xA0, 0x83, 0xA0, 0xA0, 0xAB, 0xBB, 0x85, 0xA0, 0xC0, 0xC3, 0xD5, 0x8C, 0x9C,  //
    0x96, 0x97, 0x93, 0x94, 0x92, 0x91, 0xF7, 0xA0, 0xFF, 0x9F, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86,  //
    0x86, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86,  //
    0x86, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86, 0x86,
};

// Control characters dropped from every field read.
bool isStripped(int c) {
  return (c >= 0x01 && c <= 0x08) || c == 0x0C || (c >= 0x0E && c <= 0x1A);
}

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
  if (*p >= 0xC2 && *p <= 0xDF) {
    length = 2;
  } else if (*p >= 0xE0 && *p <= 0xEF) {
    length = 3;
    if (*p == 0xE0) low = 0xA0;
    if (*p == 0xED) high = 0x9F;
  } else if (*p >= 0xF0 && *p <= 0xF4) {
    length = 4;
    if (*p == 0xF0) low = 0x90;
    if (*p == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length || p[1] < low || p[1] > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
  }
  return length;
}

bool IsValidUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t length = Utf8SequenceLength(bytes);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  return skarn::Charset::toUtf8Lenient(bytes, "CP1252");
}

BYTE MacintoshToWindowsByte(BYTE b) {
  return b < 0x80 ? b : kMacintoshTable[b - 0x80];
}

int ConvertToANSI(int charset, CString& text) {
  switch (charset) {
    case kCharsetWindows:
      if (!IsValidUtf8(text.str())) text = Windows1252ToUtf8(text.str());
      return 0;
    case kCharsetDos:
      text = skarn::Charset::toUtf8Lenient(text.str(), skarn::Charset::nameOfCodePage(CP_OEMCP));
      return 0;
    case kCharsetMacintosh: {
      std::string windows = text.str();
      for (char& c : windows) c = static_cast<char>(MacintoshToWindowsByte(static_cast<BYTE>(c)));
      text = Windows1252ToUtf8(windows);
      return 0;
    }
    default:
      return 1;
  }
}

bool IsSpreadsheetFormula(std::string_view value) {
  if (value.empty()) return false;
  if (value[0] == '=' || value[0] == '@') return true;
  if (value[0] != '+' && value[0] != '-') return false;
  if (value.size() == 1) return false;
  const char next = value[1];
  const bool plain =
      (next >= '0' && next <= '9') || next == ' ' || next == '\t' || next == '(' || next == '[';
  return !plain;
}

namespace {

bool guardedValue(std::string_view value) {
  const size_t core = value.find_first_not_of('\'');
  return core != std::string_view::npos && IsSpreadsheetFormula(value.substr(core));
}

}  // namespace

std::string GuardFormula(std::string_view value) {
  return guardedValue(value) ? "'" + std::string(value) : std::string(value);
}

std::string UnguardFormula(std::string_view cell) {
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
    do {
      c = in.get();
    } while (isLineEnd(c) || c == ' ');
    if (c == TextReader::kEof) return -1;
    in.unget(c);
    return 0;
  }
  if (c == '"') {
    const int openedOn = in.line();
    bool closed = false;
    for (c = in.get(); c != TextReader::kEof; c = in.get()) {
      if (c != '"') {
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
    if (!closed && unclosedQuoteLine) *unclosedQuoteLine = openedOn;
  } else if (c != sep) {
    for (; c != TextReader::kEof && c != sep; c = in.get()) {
      if (isLineEnd(c)) {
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
    if (c == '"') text.push_back('"');
    text.push_back(c);
  }
  writeQuoted(out, text);
  return 0;
}

int TSVSetField(skarn::TextWriter& out, CString& value) {
  if (value.IsEmpty()) return 0;
  const std::string& in = value.str();
  std::string text;
  text.reserve(in.size() + 2);
  for (size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') {
      text.push_back('\r');
      ++i;
    } else if (c == '"') {
      text.append("\"\"");
    } else if (c == '\t') {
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
