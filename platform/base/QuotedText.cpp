/*
 * Writes and reads the quoted-string form of the text formats. append() escapes quote, backslash
 * and control bytes so that read() turns the output back into the same bytes. read() parses one
 * string at a given position and reports where it ended.
 */
#include "platform/base/QuotedText.h"

namespace skarn {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> failWith(std::string* error, std::string what) {
  if (error) *error = std::move(what);
  return std::nullopt;
}

}  // namespace

void QuotedText::append(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  // Bytes are taken as unsigned so that bytes of 0x80 and above are copied unchanged rather than
  // escaped.
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          // Two lowercase hex digits: byte 0x01 becomes \x01 and DEL becomes \x7f.
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

std::string QuotedText::quote(std::string_view text) {
  std::string out;
  append(out, text);
  return out;
}

std::optional<std::string> QuotedText::read(std::string_view text, size_t& pos, std::string* error) {
  // On any failure pos is left where it was; it moves only on success.
  if (pos >= text.size() || text[pos] != '"') return failWith(error, "expected \"\\\"\"");
  size_t p = pos + 1;
  std::string out;
  for (;;) {
    if (p >= text.size()) return failWith(error, "unterminated string");
    char c = text[p++];
    if (c == '"') break;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (p >= text.size()) return failWith(error, "unterminated string");
    char e = text[p++];
    switch (e) {
      case '"':
      case '\\':
        out += e;
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x': {
        int high = p < text.size() ? hexValue(text[p]) : -1;
        int low = p + 1 < text.size() ? hexValue(text[p + 1]) : -1;
        if (high < 0 || low < 0) return failWith(error, "expected a hexadecimal digit");
        // Upper and lower case digits are both read: \x4A gives 4 * 16 + 10 = 74.
        out += static_cast<char>(high * 16 + low);
        p += 2;
        break;
      }
      default:
        // Any other escape letter is an error rather than being copied.
        return failWith(error, std::string("unknown escape \\") + e);
    }
  }
  pos = p;
  return out;
}

}  // namespace skarn
