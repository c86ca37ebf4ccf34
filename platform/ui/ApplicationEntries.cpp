#include "platform/ui/ApplicationEntries.h"

#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/Roots.h"

namespace fs = std::filesystem;

namespace skarn {

namespace {

// The folders of a colon-separated list that are absolute.
std::vector<fs::path> folderList(std::string_view list) {
  std::vector<fs::path> folders;
  while (!list.empty()) {
    const size_t colon = list.find(':');
    const std::string_view folder = list.substr(0, colon);
    if (!folder.empty() && folder.front() == '/') folders.emplace_back(folder);
    list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
  }
  return folders;
}

std::vector<fs::path> dataFolders() {
  std::vector<fs::path> folders{ApplicationEntries::userFolder().parent_path()};
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  for (fs::path& folder : folderList(dirs && *dirs ? dirs : "/usr/local/share:/usr/share"))
    folders.push_back(std::move(folder));
  return folders;
}

// A regular file whose mode lets it run.
bool executable(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  constexpr fs::perms kRun = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  return !ec && fs::is_regular_file(status) && (status.permissions() & kRun) != fs::perms::none;
}

std::optional<fs::path> programNamed(const std::string& name) {
  if (name.find('/') != std::string::npos)
    return name.front() == '/' && executable(name) ? std::optional<fs::path>(name) : std::nullopt;
  const char* path = std::getenv("PATH");
  for (const fs::path& folder : folderList(path ? path : ""))
    if (executable(folder / name)) return folder / name;
  return std::nullopt;
}

bool validId(std::string_view id) {
  return !id.empty() && id.find('/') == std::string_view::npos && id != "." && id != "..";
}

// The file of the id in one applications folder: the id is the file's path below the folder with
// each "/" written "-", so "kde-other.desktop" is also kde/other.desktop. A file of the id's own
// name comes first, then those of the fewest subfolders, the leftmost split first.
std::optional<fs::path> fileOfId(const fs::path& folder, std::string_view id) {
  std::error_code ec;
  if (fs::exists(folder / id, ec)) return folder / id;
  for (size_t dash = id.find('-'); dash != std::string_view::npos; dash = id.find('-', dash + 1)) {
    const std::string_view sub = id.substr(0, dash);
    if (sub == "." || sub == ".." || !fs::is_directory(folder / sub, ec)) continue;
    if (std::optional<fs::path> file = fileOfId(folder / sub, id.substr(dash + 1))) return file;
  }
  return std::nullopt;
}

}  // namespace

fs::path ApplicationEntries::userFolder() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
    return fs::path(data) / "applications";
  const char* home = std::getenv("HOME");
  return (home && *home == '/' ? fs::path(home) : fs::path("/")) / ".local/share/applications";
}

std::optional<fs::path> ApplicationEntries::find(std::string_view id) {
  if (!validId(id)) return std::nullopt;
  for (const fs::path& folder : dataFolders())
    if (std::optional<fs::path> file = fileOfId(folder / "applications", id)) return file;
  return std::nullopt;
}

namespace {

// The entry the session starts for the id: the first file of the id, folder after folder, that
// is readable, an application, whose TryExec (when given) and whose Exec's program (when an Exec
// is given) can run.
std::optional<DesktopEntry> startableEntry(std::string_view id) {
  if (!validId(id)) return std::nullopt;
  for (const fs::path& folder : dataFolders()) {
    const std::optional<fs::path> file = fileOfId(folder / "applications", id);
    if (!file) continue;
    std::optional<DesktopEntry> entry = DesktopEntry::read(*file);
    if (!entry || entry->value("Type") != "Application") continue;
    const std::string tryExec = entry->value("TryExec");
    if (!tryExec.empty() && !programNamed(tryExec)) continue;
    const std::string exec = entry->value("Exec");
    const std::vector<std::string> words = DesktopEntry::splitExec(exec);
    if (!exec.empty() && (words.empty() || !programNamed(words.front()))) continue;
    return entry;
  }
  return std::nullopt;
}

}  // namespace

bool ApplicationEntries::startable(std::string_view id) {
  return startableEntry(id).has_value();
}

std::optional<fs::path> ApplicationEntries::programOf(std::string_view id) {
  const std::optional<DesktopEntry> entry = startableEntry(id);
  if (!entry) return std::nullopt;
  const std::vector<std::string> exec = DesktopEntry::splitExec(entry->value("Exec"));
  return exec.empty() ? std::nullopt : programNamed(exec.front());
}

bool ApplicationEntries::install(std::string_view id, const DesktopEntry& entry, std::string* error) {
  if (!validId(id)) {
    if (error) *error = "no menu entry can be named \"" + std::string(id) + "\"";
    return false;
  }
  const fs::path folder = userFolder();
  if (!Roots::createPrivateFolders(folder)) {
    if (error) *error = "the folder " + folder.string() + " cannot be made";
    return false;
  }
  return AtomicFile::write(folder / id, entry.text(), error);
}

}  // namespace skarn
