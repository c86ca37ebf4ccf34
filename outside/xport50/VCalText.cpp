#include "outside/xport50/VCalText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace skarn::xport::vcal {

namespace {

bool isUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    if (c < 0x80)
      n = 0;
    else if (c >= 0xC2 && c <= 0xDF)
      n = 1;
    else if ((c >> 4) == 0xE)
      n = 2;
    else if (c >= 0xF0 && c <= 0xF4)
      n = 3;
    else
      return false;
    if (n > 0 && i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

std::string latin1ToUtf8(std::string_view s) {
  std::string out;
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

// A text value as the Date Book keeps it: UTF-8 (other bytes read as Latin-1) with "\r\n" breaks.
std::string recordText(const char* value) {
  if (!value) return "";
  std::string s = isUtf8(value) ? std::string(value) : latin1ToUtf8(value);
  std::string out;
  for (char c : s) {
    if (c == '\r') continue;
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// The component structure, checked before the parsers see the text: the text is one or more
// calendars, every BEGIN has its END in order, nesting stays shallow. (libical's parser does not
// come back from some unbalanced texts.)

Frame checkFrame(std::string_view text) {
  constexpr size_t kMaxDepth = 8;
  std::vector<std::string> open;
  std::string line;
  bool any = false;
  auto handle = [&](const std::string& raw) -> Frame {
    std::string l = trim(raw);
    if (l.empty()) return Frame::Fine;
    bool begin = l.size() > 6 && equalsNoCase(l.substr(0, 6), "BEGIN:");
    bool end = l.size() > 4 && equalsNoCase(l.substr(0, 4), "END:");
    if (open.empty() && !begin) return any ? Frame::Unbalanced : Frame::NotCalendar;
    if (begin) {
      std::string name = trim(l.substr(6));
      if (open.empty() && !equalsNoCase(name, "VCALENDAR"))
        return any ? Frame::Unbalanced : Frame::NotCalendar;
      if (open.size() >= kMaxDepth) return Frame::Unbalanced;
      open.push_back(name);
      any = true;
    } else if (end) {
      if (!equalsNoCase(trim(l.substr(4)), open.back())) return Frame::Unbalanced;
      open.pop_back();
    }
    return Frame::Fine;
  };
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t eol = text.find('\n', pos);
    std::string_view raw =
        text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (!raw.empty() && (raw[0] == ' ' || raw[0] == '\t')) {
      line.append(raw.substr(1));  // a folded line continues the one before
    } else {
      if (Frame f = handle(line); f != Frame::Fine) return f;
      line.assign(raw);
    }
    if (eol == std::string_view::npos) break;
    pos = eol + 1;
  }
  if (Frame f = handle(line); f != Frame::Fine) return f;
  if (!any) return Frame::NotCalendar;
  return open.empty() ? Frame::Fine : Frame::CutShort;
}

// Quoted-printable values of a vCalendar text: every "=" starts a hex pair or is the last byte of its line (a
// soft break, the value going on in the next line). libical's vCalendar lexer does not come back
// from some other uses of "=" nor from lower-case hex digits, so the digits are made upper case
// and anything else is refused before it sees the text.
bool quotedPrintableIsSound(std::string& owned) {
  std::string_view text = owned;
  auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  bool inValue = false;  // inside a quoted-printable value that a soft break carried on
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view value;
    if (inValue) {
      value = line;
    } else {
      size_t colon = line.find(':');
      std::string head(line.substr(0, colon == std::string_view::npos ? 0 : colon));
      std::transform(head.begin(), head.end(), head.begin(),
                     [](unsigned char c) { return char(std::toupper(c)); });
      if (colon != std::string_view::npos && head.find("QUOTED-PRINTABLE") != std::string::npos)
        value = line.substr(colon + 1);
      // The lexer does not come back from an empty quoted-printable value either.
      if (colon != std::string_view::npos && trim(value).empty() &&
          head.find("QUOTED-PRINTABLE") != std::string::npos)
        return false;
    }
    inValue = false;
    for (size_t i = 0; i < value.size(); ++i) {
      if (value[i] != '=') continue;
      if (i + 2 < value.size() && isHex(value[i + 1]) && isHex(value[i + 2])) {
        size_t at = size_t(value.data() - owned.data()) + i;
        owned[at + 1] = char(std::toupper(static_cast<unsigned char>(owned[at + 1])));
        owned[at + 2] = char(std::toupper(static_cast<unsigned char>(owned[at + 2])));
        i += 2;
        continue;
      }
      if (i + 1 == value.size()) {
        inValue = true;  // a soft break
        break;
      }
      return false;
    }
    if (eol == std::string_view::npos) break;
    pos = eol + 1;
  }
  return true;
}

// A quoted-printable value folded like any other line (the line break and one blank before the
// rest) is joined again: libical's vCalendar lexer ends such a value at the fold and drops the rest.
std::string unfoldQuotedPrintable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool quoted = false;  // the line just copied belongs to a quoted-printable value
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    size_t next = eol == std::string_view::npos ? text.size() : eol + 1;
    std::string_view line = text.substr(pos, next - pos);
    bool folded = !line.empty() && (line[0] == ' ' || line[0] == '\t');
    std::string_view kept(out);
    while (!kept.empty() && (kept.back() == '\n' || kept.back() == '\r')) kept.remove_suffix(1);
    bool softBreak = !kept.empty() && kept.back() == '=';  // the value goes on as it stands
    if (quoted && folded && !softBreak) {
      while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
      line.remove_prefix(1);
    } else {
      // A line after a soft break goes on with the same value; any other starts a property.
      bool continues = quoted && softBreak;
      std::string_view head = continues ? std::string_view() : line.substr(0, line.find(':'));
      quoted = continues;
      for (size_t at = 0; at + 16 <= head.size() && !quoted; ++at)
        quoted = equalsNoCase(head.substr(at, 16), "QUOTED-PRINTABLE");
    }
    out.append(line);
    pos = next;
  }
  return out;
}

// The head of every vCalendar line (name and parameters, up to the first ":") in the plain form
// the vCalendar 1.0 text gives it, and an encoding the parser knows. libical's vCalendar lexer
// does not come back from some damaged heads, so they are refused before it sees the text.
bool headsAreSound(std::string_view text) {
  auto word = [](std::string_view w) {
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == '/';
    });
  };
  bool continued = false;  // the line goes on from a quoted-printable soft break
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    bool folded = !line.empty() && (line[0] == ' ' || line[0] == '\t');
    if (!continued && !folded && !trim(line).empty()) {
      size_t colon = line.find(':');
      if (colon == std::string_view::npos) return false;
      std::string head(line.substr(0, colon));
      std::vector<std::string> seen;  // a parameter given twice is refused
      size_t start = 0;
      for (bool first = true;; first = false) {
        size_t semi = head.find(';', start);
        std::string item = trim(std::string_view(head).substr(
            start, semi == std::string::npos ? std::string::npos : semi - start));
        size_t eq = item.find('=');
        std::string name = eq == std::string::npos ? item : item.substr(0, eq);
        std::string value = eq == std::string::npos ? item : item.substr(eq + 1);
        if (first || eq == std::string::npos) {
          if (!word(item) || item.find('.') != std::string::npos) return false;
        } else if (!word(name) || !word(value)) {
          return false;
        }
        // The lexer takes any parameter whose value names an encoding as the encoding.
        bool namesEncoding = equalsNoCase(value, "QUOTED-PRINTABLE") || equalsNoCase(value, "7BIT") ||
                             equalsNoCase(value, "8BIT") || equalsNoCase(value, "BASE64");
        bool encoding =
            !first && (equalsNoCase(name, "ENCODING") || eq == std::string::npos || namesEncoding);
        if (encoding && !equalsNoCase(value, "QUOTED-PRINTABLE") && !equalsNoCase(value, "7BIT") &&
            !equalsNoCase(value, "8BIT")) {
          if (eq != std::string::npos || equalsNoCase(value, "BASE64")) return false;
          encoding = false;  // a bare parameter that names no encoding (a type)
        }
        if (!first) {
          std::string key = encoding ? "ENCODING" : name;
          std::transform(key.begin(), key.end(), key.begin(),
                         [](unsigned char c) { return char(std::toupper(c)); });
          if (std::find(seen.begin(), seen.end(), key) != seen.end()) return false;
          seen.push_back(key);
        }
        if (semi == std::string::npos) break;
        start = semi + 1;
      }
    }
    std::string rest = trim(line);
    continued = !rest.empty() && rest.back() == '=' &&
                (continued || line.find("QUOTED-PRINTABLE") != std::string_view::npos ||
                 line.find("quoted-printable") != std::string_view::npos);
    if (eol == std::string_view::npos) break;
    pos = eol + 1;
  }
  return true;
}

bool isVCalendar10(std::string_view text) {
  // The VERSION line of the outermost object.
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    std::string line =
        trim(text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos));
    if (line.size() >= 8 && equalsNoCase(line.substr(0, 8), "VERSION:")) return trim(line.substr(8)) == "1.0";
    if (line.size() >= 6 && equalsNoCase(line.substr(0, 6), "BEGIN:") &&
        !equalsNoCase(line, "BEGIN:VCALENDAR"))
      return false;
    if (eol == std::string_view::npos) break;
    pos = eol + 1;
  }
  return false;
}

}  // namespace skarn::xport::vcal
