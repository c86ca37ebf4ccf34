/*
 * Reads, edits and writes the [Desktop Entry] group of a key file, and converts Exec command lines
 * to and from argument lists. parse keeps each value in its escaped form in m_keys, in file order.
 * value unescapes on reading, set escapes on writing, and text writes the stored forms back under
 * one group header. Comments, other groups and keys with '[' are dropped. splitExec and joinExec
 * are inverses for ordinary arguments: field codes are dropped, and "%%" stands for '%'.
 */
#include "platform/ui/DesktopEntry.h"

#include <sstream>

#include "platform/base/WholeFile.h"

namespace skarn {

namespace {

std::string unescape(std::string_view raw) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\' || i + 1 == raw.size()) {
      out += raw[i];
      continue;
    }
    switch (raw[++i]) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        out += '\\';
        out += raw[i];
        break;
    }
  }
  return out;
}

// " a b " becomes "\sa b\s". A value of blanks only has every blank written as \s.
std::string escape(std::string_view value) {
  std::string out;
  // Blanks around the value would be taken for space around '=': the first and the trailing
  // ones are written as \s.
  size_t lastText = value.find_last_not_of(' ');
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\r')
      out += "\\r";
    else if (c == ' ' && (i == 0 || lastText == std::string_view::npos || i > lastText))
      out += "\\s";
    else
      out += c;
  }
  return out;
}

// Trailing '\r' is also dropped, so CRLF files parse the same. A blank line gives an empty string.
std::string trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  size_t e = s.find_last_not_of(" \t\r");
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b, e - b + 1));
}

constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

}  // namespace

std::optional<DesktopEntry> DesktopEntry::read(const std::filesystem::path& file) {
  const std::optional<std::string> text =
      WholeFile::read(file, nullptr, nullptr, WholeFile::kLargestSettings);
  return text ? parse(*text) : std::nullopt;
}

std::optional<DesktopEntry> DesktopEntry::parse(std::string_view text) {
  DesktopEntry entry;
  bool inGroup = false;
  bool found = false;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    if (t[0] == '[') {
      // A later group header ends the entry's group. found stays true even if the group is empty,
      // which gives an entry with no keys.
      inGroup = t == "[Desktop Entry]";
      found = found || inGroup;
      continue;
    }
    size_t eq = t.find('=');
    if (!inGroup || eq == std::string::npos) continue;
    std::string key = trim(t.substr(0, eq));
    // Of duplicate keys, the first one wins.
    if (key.empty() || key.find('[') != std::string::npos || entry.has(key)) continue;
    entry.m_keys.emplace_back(key, trim(t.substr(eq + 1)));
  }
  if (!found) return std::nullopt;
  return entry;
}

std::string DesktopEntry::value(std::string_view key) const {
  for (const auto& [k, v] : m_keys)
    if (k == key) return unescape(v);
  return {};
}

bool DesktopEntry::has(std::string_view key) const {
  for (const auto& [k, v] : m_keys)
    if (k == key) return true;
  return false;
}

void DesktopEntry::set(std::string_view key, std::string_view value) {
  for (auto& [k, v] : m_keys)
    if (k == key) {
      v = escape(value);
      return;
    }
  m_keys.emplace_back(std::string(key), escape(value));
}

std::string DesktopEntry::text() const {
  std::string out = "[Desktop Entry]\n";
  for (const auto& [k, v] : m_keys) out += k + "=" + v + "\n";
  return out;
}

std::vector<std::string> DesktopEntry::splitExec(std::string_view exec) {
  std::vector<std::string> args;
  std::string current;
  // For "app %U \"a b\" 50%%" the result is app, a b and 50%, since "%U" alone adds no argument.
  bool literal = false;  // the argument has text or quotes (an argument of field codes alone is none)
  bool quoted = false;
  auto isEscapable = [](char c) { return c == '"' || c == '`' || c == '$' || c == '\\'; };
  for (size_t i = 0; i < exec.size(); ++i) {
    char c = exec[i];
    if (quoted) {
      if (c == '"')
        quoted = false;
      else if (c == '\\' && i + 1 < exec.size() && isEscapable(exec[i + 1]))
        current += exec[++i];
      else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%')
        current += exec[++i];
      else
        current += c;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n') {
      if (literal) args.push_back(current);
      current.clear();
      literal = false;
    } else if (c == '"') {
      quoted = literal = true;
    } else if (c == '%' && i + 1 < exec.size()) {
      if (exec[++i] == '%') {
        current += '%';
        literal = true;
      }
    } else {
      current += c;
      literal = true;
    }
  }
  if (literal) args.push_back(current);
  return args;
}

std::string DesktopEntry::joinExec(const std::vector<std::string>& arguments) {
  std::string out;
  for (const std::string& a : arguments) {
    if (!out.empty()) out += ' ';
    // An argument is quoted when it is empty or holds a reserved character. {"a b", "50%"} becomes
    // "\"a b\" 50%%", which splitExec turns back into the same two arguments.
    bool quote = a.empty() || a.find_first_of(kReserved) != std::string::npos;
    if (quote) out += '"';
    for (char c : a) {
      if (c == '%')
        out += "%%";
      else if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
        out += std::string("\\") + c;
      else
        out += c;
    }
    if (quote) out += '"';
  }
  return out;
}

}  // namespace skarn
