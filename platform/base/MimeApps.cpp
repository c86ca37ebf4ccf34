#include "platform/base/MimeApps.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/base/AsciiLower.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Roots.h"
#include "platform/base/WholeFile.h"

namespace fs = std::filesystem;

namespace skarn {

namespace {

constexpr std::string_view kDefaultGroup = "[Default Applications]";
constexpr std::string_view kAddedGroup = "[Added Associations]";
constexpr std::string_view kRemovedGroup = "[Removed Associations]";
constexpr std::string_view kCacheGroup = "[MIME Cache]";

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

std::vector<std::string> entriesOf(std::string_view list) {
  std::vector<std::string> entries;
  while (!list.empty()) {
    const size_t semicolon = list.find(';');
    const std::string_view entry = trimmed(list.substr(0, semicolon));
    if (!entry.empty()) entries.emplace_back(entry);
    if (semicolon == std::string_view::npos) break;
    list.remove_prefix(semicolon + 1);
  }
  return entries;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

fs::path fromHome(const char* below) {
  const char* home = std::getenv("HOME");
  return (home && *home == '/' ? fs::path(home) : fs::path("/")) / below;
}

fs::path xdgFolder(const char* variable, const char* belowHome) {
  if (const char* folder = std::getenv(variable); folder && *folder == '/') return folder;
  return fromHome(belowHome);
}

// The absolute folders of a colon-separated list (the fallback when the variable is unset or empty).
std::vector<fs::path> xdgFolders(const char* variable, std::string_view fallback) {
  const char* value = std::getenv(variable);
  std::string_view list = value && *value ? std::string_view(value) : fallback;
  std::vector<fs::path> folders;
  while (!list.empty()) {
    const size_t colon = list.find(':');
    const std::string_view folder = list.substr(0, colon);
    if (!folder.empty() && folder.front() == '/') folders.emplace_back(folder);
    list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
  }
  return folders;
}

// The session's desktops, lowercased, in the order it names them.
std::vector<std::string> currentDesktops() {
  std::vector<std::string> desktops;
  const char* value = std::getenv("XDG_CURRENT_DESKTOP");
  std::string_view list = value ? value : "";
  while (!list.empty()) {
    const size_t colon = list.find(':');
    std::string name(list.substr(0, colon));
    if (!name.empty()) desktops.push_back(asciiLower(name));
    list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
  }
  return desktops;
}

std::vector<fs::path> listsIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const std::string& desktop : currentDesktops()) files.push_back(folder / (desktop + "-mimeapps.list"));
  files.push_back(folder / "mimeapps.list");
  return files;
}

// A list's text; nullopt when it is missing or cannot be read (with the reason in *error, and
// *missing set for a missing one).
std::optional<std::string> readList(const fs::path& file, std::string* error = nullptr,
                                    bool* missing = nullptr) {
  return WholeFile::read(file, error, missing, WholeFile::kLargestSettings);
}

// A file kept elsewhere behind a link (a dotfiles folder) is written where it lives.
fs::path whereItLives(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_symlink(file, ec)) return file;
  const fs::path target = fs::canonical(file, ec);
  return ec ? file : target;
}

// Sets the entry as the default of the types in the list: always (`always`), or only of the types
// it names. False with the reason when it cannot be read (other than missing) or written.
bool setIn(const fs::path& list, std::string_view desktopEntry, std::span<const char* const> mimeTypes,
           bool always, std::string* error) {
  const fs::path file = whereItLives(list);
  bool missing = false;
  std::optional<std::string> read = readList(file, error, &missing);
  if (!read && !missing) return false;
  const std::string text = read.value_or(std::string());
  std::string updated = text;
  for (const char* mimeType : mimeTypes)
    if (always || MimeApps::defaultsIn(updated, mimeType))
      updated = MimeApps::withDefault(updated, desktopEntry, mimeType);
  if (updated == text) return true;
  if (!Roots::createPrivateFolders(file.parent_path())) {
    if (error) *error = "the folder " + file.parent_path().string() + " cannot be made";
    return false;
  }
  return AtomicFile::write(file, updated, error);
}

bool contains(const std::vector<std::string>& entries, std::string_view entry) {
  for (const std::string& e : entries)
    if (e == entry) return true;
  return false;
}

// Adds the entries not yet in `to` nor in `refused`, in their order.
void appendNew(std::vector<std::string>& to, const std::vector<std::string>& entries,
               const std::vector<std::string>* refused = nullptr) {
  for (const std::string& entry : entries)
    if (!contains(to, entry) && !(refused && contains(*refused, entry))) to.push_back(entry);
}

// The shared MIME database's aliases ("alias type" lines in mime/aliases of $XDG_DATA_HOME and of
// each of $XDG_DATA_DIRS; the first folder that names an alias holds).
class Aliases {
 public:
  static Aliases load() {
    Aliases aliases;
    std::vector<fs::path> folders{xdgFolder("XDG_DATA_HOME", ".local/share")};
    for (fs::path& folder : xdgFolders("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
      folders.push_back(std::move(folder));
    for (const fs::path& folder : folders) {
      const std::optional<std::string> text = readList(folder / "mime" / "aliases");
      if (!text) continue;
      for (const std::string& line : linesOf(*text)) {
        const std::string_view pair = trimmed(line);
        const size_t blank = pair.find_first_of(" \t");
        if (pair.empty() || pair.front() == '#' || blank == std::string_view::npos) continue;
        aliases.m_types.emplace(std::string(pair.substr(0, blank)),
                                std::string(trimmed(pair.substr(blank + 1))));
      }
    }
    return aliases;
  }

  // The type an alias stands for; any other type as it is.
  std::string unaliased(std::string_view type) const {
    const auto found = m_types.find(std::string(type));
    return found == m_types.end() ? std::string(type) : found->second;
  }

 private:
  std::map<std::string, std::string> m_types;
};

// The entries a list's groups of the name give the type, its aliases included, as the desktop's
// library reads them: the keys in the order they first come (groups of one name are one group),
// each key's last line, entries named once. Nothing when no key names the type.
std::optional<std::vector<std::string>> listedIn(std::string_view text, std::string_view group,
                                                 const std::string& type, const Aliases& aliases) {
  std::vector<std::string> keys;
  std::map<std::string, std::string, std::less<>> lastValue;
  bool inGroup = false;
  for (const std::string& line : linesOf(text)) {
    if (isGroupHeader(line)) {
      inGroup = trimmed(line) == group;
      continue;
    }
    const std::string_view key = keyOf(line);
    if (!inGroup || key.empty()) continue;
    if (!lastValue.contains(key)) keys.emplace_back(key);
    lastValue[std::string(key)] = std::string(valueOf(line));
  }
  std::optional<std::vector<std::string>> found;
  for (const std::string& key : keys) {
    if (aliases.unaliased(key) != type) continue;
    if (!found) found.emplace();
    appendNew(*found, entriesOf(lastValue[key]));
  }
  return found;
}

// What one folder's lists add to a type and remove from it.
struct FolderAssociations {
  std::vector<std::string> added;
  std::vector<std::string> removed;
};

}  // namespace

fs::path MimeApps::userFile() {
  return xdgFolder("XDG_CONFIG_HOME", ".config") / "mimeapps.list";
}

std::vector<std::vector<fs::path>> MimeApps::lists() {
  std::vector<fs::path> folders{userFile().parent_path()};
  for (fs::path& folder : xdgFolders("XDG_CONFIG_DIRS", "/etc/xdg")) folders.push_back(std::move(folder));
  folders.push_back(xdgFolder("XDG_DATA_HOME", ".local/share") / "applications");
  for (const fs::path& folder : xdgFolders("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
    folders.push_back(folder / "applications");
  std::vector<std::vector<fs::path>> lists;
  for (const fs::path& folder : folders) lists.push_back(listsIn(folder));
  return lists;
}

std::optional<std::vector<std::string>> MimeApps::defaultsIn(std::string_view text,
                                                             std::string_view mimeType) {
  const Aliases aliases = Aliases::load();
  return listedIn(text, kDefaultGroup, aliases.unaliased(mimeType), aliases);
}

std::string MimeApps::defaultIn(std::string_view text, std::string_view mimeType) {
  const std::optional<std::vector<std::string>> entries = defaultsIn(text, mimeType);
  return entries && !entries->empty() ? entries->front() : std::string();
}

std::string MimeApps::withDefault(std::string_view text, std::string_view desktopEntry,
                                  std::string_view mimeType) {
  const Aliases aliases = Aliases::load();
  const std::string type = aliases.unaliased(mimeType);
  std::vector<std::string> lines = linesOf(text);
  const std::string entryLine = std::string(mimeType) + "=" + std::string(desktopEntry);
  std::optional<size_t> firstGroupLast;  // the first default group's last line that is not blank
  bool inDefaults = false;
  bool inFirst = false;
  bool named = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (isGroupHeader(lines[i])) {
      inDefaults = trimmed(lines[i]) == kDefaultGroup;
      inFirst = inDefaults && !firstGroupLast;
      if (inFirst) firstGroupLast = i;
      continue;
    }
    if (!inDefaults) continue;
    if (const std::string_view key = keyOf(lines[i]); !key.empty() && aliases.unaliased(key) == type) {
      // A line of an alias of the type (the same type to the desktop) names the entry too; the
      // type's own line is there whatever the machine's aliases say.
      named = named || key == mimeType;
      lines[i] = std::string(key) + "=" + std::string(desktopEntry);
    }
    if (inFirst && !trimmed(lines[i]).empty()) firstGroupLast = i;
  }
  if (named) return joined(lines);
  if (!firstGroupLast) {
    if (!lines.empty() && !trimmed(lines.back()).empty()) lines.emplace_back();
    lines.emplace_back(kDefaultGroup);
    lines.push_back(entryLine);
    return joined(lines);
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*firstGroupLast + 1), entryLine);
  return joined(lines);
}

std::string MimeApps::defaultFor(std::string_view mimeType, const Installed& installed) {
  const Aliases aliases = Aliases::load();
  const std::string type = aliases.unaliased(mimeType);
  // Every list's defaults come first, folder after folder; then the programs the lists add to the
  // type, less those a list of the same folder or one read before removes.
  std::vector<std::string> candidates;
  std::vector<FolderAssociations> associations;
  const std::vector<std::vector<fs::path>> folders = lists();
  const size_t settingsFolders = 1 + xdgFolders("XDG_CONFIG_DIRS", "/etc/xdg").size();
  for (size_t f = 0; f < folders.size(); ++f) {
    FolderAssociations& associated = associations.emplace_back();
    const auto read = [&](const fs::path& list, bool associates, bool defaults) {
      const std::optional<std::string> text = readList(list);
      if (!text) return;
      if (associates) {
        if (const auto added = listedIn(*text, kAddedGroup, type, aliases))
          appendNew(associated.added, *added, &associated.removed);
        if (const auto removed = listedIn(*text, kRemovedGroup, type, aliases))
          appendNew(associated.removed, *removed, &associated.added);
      }
      if (const auto named = defaults ? listedIn(*text, kDefaultGroup, type, aliases) : std::nullopt)
        appendNew(candidates, *named);
    };
    // Only mimeapps.list adds and removes programs; a desktop's own list gives defaults only.
    for (const fs::path& list : folders[f]) read(list, list.filename() == "mimeapps.list", true);
    if (f < settingsFolders) continue;
    // An applications folder also holds the older defaults.list, and the cache of the types its
    // entries declare, which adds them.
    const fs::path applications = folders[f].back().parent_path();
    read(applications / "defaults.list", false, true);
    if (const std::optional<std::string> cache = readList(applications / "mimeinfo.cache"))
      if (const auto declared = listedIn(*cache, kCacheGroup, type, aliases))
        appendNew(associated.added, *declared, &associated.removed);
  }
  std::vector<std::string> refused;
  for (const FolderAssociations& folder : associations) {
    for (const std::string& entry : folder.added)
      if (!contains(refused, entry) && !contains(candidates, entry)) candidates.push_back(entry);
    for (const std::string& entry : folder.removed)
      if (!contains(candidates, entry) && !contains(refused, entry)) refused.push_back(entry);
  }
  for (const std::string& entry : candidates)
    if (!installed || installed(entry)) return entry;
  return {};
}

bool MimeApps::setDefault(std::string_view desktopEntry, std::span<const char* const> mimeTypes,
                          std::string* error) {
  // A desktop's list read before mimeapps.list is changed only where it names a type.
  const std::vector<fs::path> own = listsIn(userFile().parent_path());
  for (size_t i = 0; i < own.size(); ++i)
    if (!setIn(own[i], desktopEntry, mimeTypes, i + 1 == own.size(), error)) return false;
  return true;
}

}  // namespace skarn
