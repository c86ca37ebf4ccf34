/*
 * Keeps an INI text as a list of lines, each with its raw text, its own line ending and, where it
 * has one, a kind, a name and a value, so text() gives back the input byte for byte until
 * something is changed. The constructor splits and classifies the lines. Lookups find the first
 * section header whose trimmed name matches without regard to ASCII case, and take the lines up to
 * the next header as its body. set, removeKey and removeSection edit only the lines concerned and
 * leave the others as they were.
 */
#include "platform/base/IniFile.h"

#include <algorithm>

namespace skarn {
namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Blanks exclude '\n', since lines are already split on it.
std::string_view trim(std::string_view s) {
  size_t b = s.find_first_not_of(kBlanks);
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(kBlanks);
  return s.substr(b, e - b + 1);
}

bool sameName(std::string_view a, std::string_view b) {
  a = trim(a);
  b = trim(b);
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
           return up(x) == up(y);
         });
}

}  // namespace

IniFile::Line IniFile::classify(std::string raw, std::string ending, bool first) {
  Line line;
  line.raw = std::move(raw);
  line.ending = std::move(ending);
  std::string_view body = line.raw;
  // A byte-order mark counts only at the very start of the text, so it stays in raw and is skipped
  // only for classifying.
  if (first && body.substr(0, kUtf8Bom.size()) == kUtf8Bom) body.remove_prefix(kUtf8Bom.size());
  body = trim(body);
  // Blank and comment lines keep the default kind, and lookups pass over them.
  if (body.empty() || body.front() == ';' || body.front() == '#') return line;
  if (body.front() == '[') {
    line.kind = Kind::Section;
    size_t close = body.find(']');
    // Without ']' the name is the rest of the line, e.g. "[ main" gives "main".
    line.name = std::string(
        trim(body.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
    return line;
  }
  line.kind = Kind::Entry;
  size_t eq = body.find('=');
  // A line without '=' is an entry whose whole trimmed text is the name, with an empty value.
  line.name = std::string(trim(body.substr(0, eq)));
  if (eq != std::string_view::npos) line.value = std::string(trim(body.substr(eq + 1)));
  return line;
}

IniFile::IniFile(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    // A '\r' is taken as part of the ending only before '\n'; a last line without '\n' keeps an
    // empty ending.
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    std::string ending;
    if (nl != std::string_view::npos) {
      ending = "\n";
      if (!raw.empty() && raw.back() == '\r') {
        raw.remove_suffix(1);
        ending = "\r\n";
      }
    }
    // Only the first line is checked for a byte-order mark.
    m_lines.push_back(classify(std::string(raw), ending, m_lines.empty()));
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
  }
}

std::string IniFile::text() const {
  std::string out;
  for (const auto& l : m_lines) out += l.raw + l.ending;
  return out;
}

std::string IniFile::newLineEnding() const {
  for (const auto& l : m_lines)
    if (!l.ending.empty()) return l.ending;
  // An edited text with no line break yet gets Windows endings.
  return "\r\n";
}

std::vector<std::string> IniFile::sections() const {
  std::vector<std::string> out;
  for (const auto& l : m_lines) {
    if (l.kind != Kind::Section) continue;
    // A duplicate section is listed once, in its first spelling.
    if (std::none_of(out.begin(), out.end(), [&](const std::string& s) { return sameName(s, l.name); }))
      out.push_back(l.name);
  }
  return out;
}

std::optional<std::pair<size_t, size_t>> IniFile::findSection(std::string_view section) const {
  for (size_t i = 0; i < m_lines.size(); ++i) {
    if (m_lines[i].kind != Kind::Section || !sameName(m_lines[i].name, section)) continue;
    size_t end = i + 1;
    while (end < m_lines.size() && m_lines[end].kind != Kind::Section) ++end;
    return std::make_pair(i, end);
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> IniFile::keys(std::string_view section) const {
  auto range = findSection(section);
  if (!range) return std::nullopt;
  std::vector<std::string> out;
  for (size_t i = range->first + 1; i < range->second; ++i)
    if (m_lines[i].kind == Kind::Entry) out.push_back(m_lines[i].name);
  return out;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
  auto range = findSection(section);
  if (!range) return std::nullopt;
  for (size_t i = range->first + 1; i < range->second; ++i)
    if (m_lines[i].kind == Kind::Entry && sameName(m_lines[i].name, key)) return m_lines[i].value;
  return std::nullopt;
}

bool IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
  std::string eol = newLineEnding();
  auto range = findSection(section);
  if (!range) {
    // Gives the last line an ending, so the new header does not join it.
    if (!m_lines.empty() && m_lines.back().ending.empty()) m_lines.back().ending = eol;
    m_lines.push_back(classify("[" + std::string(trim(section)) + "]", eol, m_lines.empty()));
    m_lines.push_back(classify(std::string(trim(key)) + "=" + std::string(value), eol, false));
    return true;
  }
  size_t insertAt = range->first + 1;
  for (size_t i = range->first + 1; i < range->second; ++i) {
    Line& l = m_lines[i];
    if (l.kind != Kind::Entry) continue;
    insertAt = i + 1;
    if (!sameName(l.name, key)) continue;
    // The key keeps its stored spelling but loses any spaces around '='. "size = 4" set to "10"
    // becomes "size=10" with its old ending.
    std::string raw = l.name + "=" + std::string(value);
    if (raw == l.raw) return false;
    std::string ending = l.ending;
    l = classify(raw, ending, false);
    return true;
  }
  // The new key goes after the section's last entry, or else right after the header; that line
  // gets an ending if it was the file's last line.
  if (m_lines[insertAt - 1].ending.empty()) m_lines[insertAt - 1].ending = eol;
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                 classify(std::string(trim(key)) + "=" + std::string(value), eol, false));
  return true;
}

bool IniFile::removeKey(std::string_view section, std::string_view key) {
  auto range = findSection(section);
  if (!range) return false;
  bool changed = false;
  // Counting down keeps erasures from shifting lines not yet visited; every duplicate of the key
  // in this section goes.
  for (size_t i = range->second; i-- > range->first + 1;) {
    if (m_lines[i].kind == Kind::Entry && sameName(m_lines[i].name, key)) {
      m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
      changed = true;
    }
  }
  return changed;
}

bool IniFile::removeSection(std::string_view section) {
  bool changed = false;
  // Repeats until no section of that name is left, so duplicates are removed too.
  while (auto range = findSection(section)) {
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(range->first),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(range->second));
    changed = true;
  }
  return changed;
}

}  // namespace skarn
