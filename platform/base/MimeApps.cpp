#include "platform/base/MimeApps.h"

#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/Roots.h"
#include "platform/base/WholeFile.h"

namespace fs = std::filesystem;

namespace skarn {

namespace {

constexpr std::string_view kDefaultGroup = "[Default Applications]";

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The file's lines without their line ends (a last line end adds no empty line).
std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

bool isGroupHeader(std::string_view line) {
  line = trimmed(line);
  return !line.empty() && line.front() == '[';
}

// The key of a "key=value" line; empty for a comment, a header or a line without "=".
std::string_view keyOf(std::string_view line) {
  line = trimmed(line);
  if (line.empty() || line.front() == '#' || line.front() == '[') return {};
  const size_t equals = line.find('=');
  return equals == std::string_view::npos ? std::string_view() : trimmed(line.substr(0, equals));
}

std::string_view valueOf(std::string_view line) {
  const size_t equals = line.find('=');
  return equals == std::string_view::npos ? std::string_view() : trimmed(line.substr(equals + 1));
}

std::string firstEntry(std::string_view list) {
  while (!list.empty()) {
    const size_t semicolon = list.find(';');
    const std::string_view entry = trimmed(list.substr(0, semicolon));
    if (!entry.empty()) return std::string(entry);
    if (semicolon == std::string_view::npos) break;
    list.remove_prefix(semicolon + 1);
  }
  return {};
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

fs::path xdgConfigHome() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') return config;
  const char* home = std::getenv("HOME");
  return (home && *home == '/' ? fs::path(home) : fs::path("/")) / ".config";
}

}  // namespace

fs::path MimeApps::userFile() {
  return xdgConfigHome() / "mimeapps.list";
}

std::string MimeApps::defaultIn(std::string_view text, std::string_view mimeType) {
  bool inDefaults = false;
  for (const std::string& line : linesOf(text)) {
    if (isGroupHeader(line)) {
      inDefaults = trimmed(line) == kDefaultGroup;
      continue;
    }
    if (inDefaults && keyOf(line) == mimeType) return firstEntry(valueOf(line));
  }
  return {};
}

std::string MimeApps::withDefault(std::string_view text, std::string_view desktopEntry,
                                  std::string_view mimeType) {
  std::vector<std::string> lines = linesOf(text);
  const std::string entryLine = std::string(mimeType) + "=" + std::string(desktopEntry);
  size_t group = 0;
  while (group < lines.size() && trimmed(lines[group]) != kDefaultGroup) ++group;
  if (group == lines.size()) {
    if (!lines.empty() && !trimmed(lines.back()).empty()) lines.emplace_back();
    lines.emplace_back(kDefaultGroup);
    lines.push_back(entryLine);
    return joined(lines);
  }
  size_t last = group;  // the group's last line that is not blank
  for (size_t i = group + 1; i < lines.size() && !isGroupHeader(lines[i]); ++i) {
    if (keyOf(lines[i]) == mimeType) {
      lines[i] = entryLine;
      return joined(lines);
    }
    if (!trimmed(lines[i]).empty()) last = i;
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last + 1), entryLine);
  return joined(lines);
}

std::string MimeApps::defaultFor(std::string_view mimeType) {
  const std::optional<std::string> text =
      WholeFile::read(userFile(), nullptr, nullptr, WholeFile::kLargestSettings);
  return text ? defaultIn(*text, mimeType) : std::string();
}

bool MimeApps::setDefault(std::string_view desktopEntry, std::span<const char* const> mimeTypes,
                          std::string* error) {
  fs::path file = userFile();
  // A file kept elsewhere behind a link (a dotfiles folder) is written where it lives.
  std::error_code ec;
  if (fs::is_symlink(file, ec)) {
    const fs::path target = fs::canonical(file, ec);
    if (!ec) file = target;
  }
  std::string text;
  bool missing = false;
  if (std::optional<std::string> read = WholeFile::read(file, error, &missing, WholeFile::kLargestSettings))
    text = std::move(*read);
  else if (!missing)
    return false;
  std::string updated = text;
  for (const char* mimeType : mimeTypes) updated = withDefault(updated, desktopEntry, mimeType);
  if (updated == text) return true;
  if (!Roots::createPrivateFolders(file.parent_path())) {
    if (error) *error = "the folder " + file.parent_path().string() + " cannot be made";
    return false;
  }
  return AtomicFile::write(file, updated, error);
}

}  // namespace skarn
