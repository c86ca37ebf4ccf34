/*
 * Reads and writes the preferences text. read bounds the file and hands its text to parse, which
 * keeps the first valid Page line and counts the others. write refuses a value that parse would
 * reject, then replaces the file through AtomicFile.
 */
#include "outside/exthub/ExthubPrefsFile.h"

#include <algorithm>
#include <sstream>

#include "platform/base/AtomicFile.h"
#include "platform/base/WholeFile.h"

namespace skarn::exthub {

namespace {

bool hasControlBytes(std::string_view value) {
  // Any byte below 0x20 counts, tab included.
  return std::any_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

PrefsRead ExthubPrefsFile::parse(std::string_view text) {
  PrefsRead result;
  result.exists = true;
  bool pageSeen = false;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank lines are neither used nor counted.
    if (line.empty()) continue;
    size_t equals = line.find('=');
    std::string_view name = line.substr(0, equals);
    std::string_view value = equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
    // Only the first Page line is used: for 'Junk', 'Page=a', 'Page=b' the page is 'a' and
    // damagedLines is 2. 'Page=' is accepted and leaves the page empty.
    if (equals == std::string_view::npos || name != "Page" || pageSeen || hasControlBytes(value)) {
      ++result.damagedLines;
      continue;
    }
    pageSeen = true;
    result.prefs.page = value;
  }
  return result;
}

std::string ExthubPrefsFile::format(const ExthubPrefs& prefs) {
  // No page gives an empty file instead of a bare 'Page=' line.
  return prefs.page.empty() ? std::string() : "Page=" + prefs.page + "\n";
}

PrefsRead ExthubPrefsFile::read(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return {};
  PrefsRead unreadable;
  unreadable.exists = true;
  unreadable.readable = false;
  auto size = std::filesystem::file_size(file, ec);
  // A size error, as for a folder, or more than kMaxBytes marks the file unreadable without
  // reading it.
  if (ec || size > kMaxBytes) return unreadable;
  const std::optional<std::string> text = WholeFile::read(file, nullptr, nullptr, kMaxBytes);
  if (!text) return unreadable;
  return parse(*text);
}

bool ExthubPrefsFile::write(const std::filesystem::path& file, const ExthubPrefs& prefs, std::string* error) {
  if (hasControlBytes(prefs.page)) {
    if (error) *error = "The address holds control characters.";
    return false;
  }
  return AtomicFile::write(file, format(prefs), error);
}

}  // namespace skarn::exthub
