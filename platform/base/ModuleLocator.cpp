/*
 * Maps a Windows module or program name to a Linux file, and a Linux file back to its Windows name
 * and path. find builds an ordered list of file names with candidates. It then asks findIn, folder
 * by folder, for the first candidate that usable accepts, trying each name exactly first and then
 * by a case-blind scan of the folder. A name with a folder is searched only in its mapped folder.
 * A bare name is searched in the program's folder, the library folder and the current folder, and
 * for programs also in each PATH entry.
 */
#include "platform/base/ModuleLocator.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/base/AsciiLower.h"
#include "platform/base/PathMap.h"

namespace fs = std::filesystem;

namespace skarn {
namespace {

enum class Kind { Library, Program };

// The tail is lowered before comparing, so "APP.EXE" ends with ".exe"; a suffix longer than s
// never matches.
bool endsWithNoCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && asciiLower(s.substr(s.size() - suffix.size())) == asciiLower(suffix);
}

// The Linux file names that can stand for a Windows file name, in order of preference.
std::vector<std::string> candidates(std::string name, Kind kind) {
  // A trailing '.' means "no extension", so "Tool." becomes "Tool" with nothing added; a name
  // containing any dot keeps what it has.
  if (!name.empty() && name.back() == '.') {
    name.pop_back();
  } else if (name.find('.') == std::string::npos) {
    name += kind == Kind::Library ? ".dll" : ".exe";
  }
  std::string stem = name;
  // The stem drops only the last extension. Library "Agendo.dll" tries "Agendo.so",
  // "libAgendo.so", then "Agendo.dll"; program "DeskApp.exe" tries "DeskApp", then "DeskApp.exe".
  if (auto dot = name.rfind('.'); dot != std::string::npos) stem = name.substr(0, dot);
  if (kind == Kind::Program) {
    // A program with another extension, such as "run.bat", is looked for under that name alone.
    if (endsWithNoCase(name, ".exe")) return {stem, name};
    return {name};
  }
  // The stem equals the name only when no dot is left, that is, after a trailing '.': "Tool."
  // tries "Tool.so", "libTool.so", "Tool".
  if (stem == name) return {name + ".so", "lib" + name + ".so", name};
  return {stem + ".so", "lib" + stem + ".so", name};
}

bool usable(const fs::path& p, Kind kind) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file counts; folders and devices never do.
  // Programs also need execute permission for this process.
  if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return kind == Kind::Library || ::access(p.c_str(), X_OK) == 0;
}

std::optional<fs::path> findIn(const fs::path& folder, const std::vector<std::string>& names, Kind kind) {
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return std::nullopt;
  for (const auto& name : names) {
    // An exact hit avoids listing the folder. The listing is repeated for each candidate, so an
    // earlier candidate wins over a later one whatever the folder order is.
    if (usable(folder / name, kind)) return folder / name;
    std::string wanted = asciiLower(name);
    // A listing error, such as an unreadable folder, ends the scan for this name without failing
    // the search.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (asciiLower(it->path().filename().string()) == wanted && usable(it->path(), kind)) return it->path();
    }
  }
  return std::nullopt;
}

bool hasFolder(std::string_view name) {
  // A backslash, slash or drive colon marks a path rather than a bare name.
  return name.find_first_of("\\/:") != std::string_view::npos;
}

std::optional<fs::path> find(std::string_view windowsName, Kind kind) {
  if (windowsName.empty()) return std::nullopt;
  if (hasFolder(windowsName)) {
    fs::path linux = PathMap::toLinux(windowsName);
    std::string file = linux.filename().string();
    // A path ending in a separator has no file name and finds nothing.
    if (file.empty()) return std::nullopt;
    fs::path folder = linux.parent_path();
    if (folder.empty()) folder = ".";
    return findIn(folder, candidates(file, kind), kind);
  }
  auto names = candidates(std::string(windowsName), kind);
  // The order of this list is the search order. An empty path (programFile, libraryFolder or
  // current_path failing) is skipped by findIn.
  std::vector<fs::path> folders{ModuleLocator::programFile().parent_path(), ModuleLocator::libraryFolder()};
  std::error_code ec;
  folders.push_back(fs::current_path(ec));
  if (kind == Kind::Program) {
    if (const char* path = std::getenv("PATH")) {
      std::string_view rest(path);
      while (!rest.empty()) {
        // PATH is split at colons, and empty entries are dropped rather than read as the current
        // folder: "/bin::/usr/bin" gives "/bin" and "/usr/bin".
        size_t colon = rest.find(':');
        std::string_view entry = rest.substr(0, colon);
        if (!entry.empty()) folders.emplace_back(entry);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
      }
    }
  }
  for (const auto& folder : folders)
    if (auto found = findIn(folder, names, kind)) return found;
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> ModuleLocator::findLibrary(std::string_view windowsName) {
  return find(windowsName, Kind::Library);
}

std::optional<fs::path> ModuleLocator::findProgram(std::string_view windowsName) {
  return find(windowsName, Kind::Program);
}

fs::path ModuleLocator::programFile() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : p;
}

fs::path ModuleLocator::libraryFolder() {
  Dl_info info{};
  // dladdr on a function of this code names the object it is linked into, and that object's
  // canonical folder is the result; an empty path means lookup failed.
  if (::dladdr(reinterpret_cast<const void*>(&ModuleLocator::libraryFolder), &info) == 0 || !info.dli_fname)
    return {};
  std::error_code ec;
  fs::path p = fs::canonical(info.dli_fname, ec);
  return ec ? fs::path() : p.parent_path();
}

std::string ModuleLocator::windowsNameOf(const fs::path& linuxFile) {
  std::string name = linuxFile.filename().string();
  // ".so" is matched case-sensitively, and "lib" is stripped only if something remains:
  // "libPlatformBase.so" gives "PlatformBase.dll", while "lib.so" gives "lib.dll".
  if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) {
    name.resize(name.size() - 3);
    if (name.size() > 3 && name.compare(0, 3, "lib") == 0) name.erase(0, 3);
    return name + ".dll";
  }
  if (name.find('.') == std::string::npos) return name + ".exe";
  return name;
}

std::string ModuleLocator::windowsPathOf(const fs::path& linuxFile) {
  std::string folder = PathMap::toWindows(linuxFile.parent_path());
  // The separator is added only when the folder lacks one, so a root such as "Z:\" is not doubled.
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder + windowsNameOf(linuxFile);
}

bool ModuleLocator::isProgramFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec) || ::access(file.c_str(), X_OK) != 0) return false;
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension.empty() || extension == ".exe";
}

}  // namespace skarn
