/*
 * Implements the shell's open, find-program and icon calls. A name first goes through locate,
 * which yields a Linux path and a program flag. Programs are started with CreateProcess;
 * documents, folders and addresses go through the Launcher to xdg-open or lp. FindExecutable asks
 * xdg-mime for the file's type and default application, then reads that application's desktop
 * entry. ExtractIcon opens a module only when it carries our version record, loads it as a data
 * file, keeps it for the life of the process, and probes its group-icon numbers.
 */
#include "platform/ui/Shell.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/CommandLine.h"
#include "platform/base/KernelObject.h"
#include "platform/base/LastError.h"
#include "platform/base/Launcher.h"
#include "platform/base/ModuleLocator.h"
#include "platform/base/ModuleTable.h"
#include "platform/base/PathMap.h"
#include "platform/base/Process.h"
#include "platform/base/Resources.h"
#include "platform/base/VersionInfo.h"
#include "platform/ui/ApplicationEntries.h"
#include "platform/ui/DesktopEntry.h"
#include "platform/ui/IconStore.h"

namespace fs = std::filesystem;
using namespace skarn;

namespace {

// The one success value every call returns; it is above 32, as the header's rule requires.
constexpr INT_PTR kDone = 42;

HINSTANCE result(INT_PTR code) {
  return reinterpret_cast<HINSTANCE>(code);
}

// The colon must come at index 2 or later, so "C:\dir" (colon at 1) stays a drive path while
// "mailto:x" (colon at 6) is an address. The scheme may hold only letters, digits, '+', '-' and
// '.', and must start with a letter, so "1ab:x" is refused.
bool isAddress(std::string_view text) {
  size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;
  for (size_t i = 0; i < colon; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return std::isalpha(static_cast<unsigned char>(text[0])) != 0;
}

struct Target {
  fs::path path;  // the Linux file
  bool program = false;
};

// The file behind a name: an existing file or folder (relative names against `directory`), else a
// program found by name.
std::optional<Target> locate(const std::string& file, LPCSTR directory) {
  fs::path p = PathMap::toLinux(file);
  // A relative name is joined to the folder only when a non-empty folder is given; otherwise it
  // stays relative to the current directory.
  if (p.is_relative() && directory && *directory) p = PathMap::toLinux(directory) / p;
  std::error_code ec;
  // A path that exists wins over a search by program name. An existing file that is not a program
  // becomes a document, with program false.
  if (fs::exists(p, ec)) return Target{p, ModuleLocator::isProgramFile(p)};
  if (auto program = ModuleLocator::findProgram(file))
    return Target{*program, ModuleLocator::isProgramFile(*program)};
  return std::nullopt;
}

INT_PTR startProgram(const fs::path& program, LPCSTR parameters, LPCSTR directory) {
  // The program path is quoted as the first word, and the parameters are appended unchanged.
  std::string commandLine = CommandLine::quote(program.string());
  if (parameters && *parameters) commandLine += std::string(" ") + parameters;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string folder = directory && *directory ? directory : "";
  if (!CreateProcess(program.c_str(), commandLine.c_str(), nullptr, nullptr, FALSE, 0, nullptr,
                     folder.empty() ? nullptr : folder.c_str(), &si, &pi)) {
    DWORD error = GetLastError();
    // Access denied and path not found get their own codes; every other failure is reported as
    // file not found.
    return error == ERROR_ACCESS_DENIED    ? SE_ERR_ACCESSDENIED
           : error == ERROR_PATH_NOT_FOUND ? SE_ERR_PNF
                                           : SE_ERR_FNF;
  }
  // Both handles are closed at once, so the call returns without waiting for the new process.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return kDone;
}

// The lines of a program's output, trimmed; empty when it failed.
std::string firstLineOf(const std::string& program, const std::vector<std::string>& arguments) {
  std::string out;
  // Gives up after five seconds, and any non-zero result from the run is treated as no answer.
  if (Launcher::run(program, arguments, &out, std::chrono::seconds(5)) != 0) return {};
  // Only the text before the first newline is kept, and trailing whitespace is then removed.
  out = out.substr(0, out.find('\n'));
  while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back()))) out.pop_back();
  return out;
}

// Modules opened for their icons stay loaded, so the icons they gave stay valid.
std::mutex g_modulesMutex;
std::map<std::string, HMODULE> g_iconModules;

HMODULE moduleForIcons(const std::string& file) {
  std::optional<fs::path> found = VersionRecord::locate(file);
  if (!found) return nullptr;
  fs::path onDisk = *found;
  std::error_code ec;
  // The running program is answered with its own module handle and is never loaded a second time.
  if (fs::equivalent(onDisk, ModuleLocator::programFile(), ec)) return GetModuleHandle(nullptr);
  std::lock_guard lock(g_modulesMutex);
  // The cache is keyed by the on-disk path, so repeated calls reuse one module and never free it.
  auto it = g_iconModules.find(onDisk.string());
  if (it != g_iconModules.end()) return it->second;
  // Only files that carry our version record are opened: loading runs a module's code.
  if (!fs::is_regular_file(onDisk, ec) || !VersionRecord::read(onDisk)) return nullptr;
  HMODULE module = LoadLibraryEx(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module) g_iconModules.emplace(onDisk.string(), module);
  return module;
}

}  // namespace

HINSTANCE ShellExecute(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT) {
  if (!file || !*file) return result(SE_ERR_FNF);
  std::string verb = operation ? operation : "";
  // The verb is lowered first, so "Print" and "OPEN" are accepted.
  for (char& c : verb) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool print = verb == "print";
  if (!verb.empty() && verb != "open" && !print) return result(SE_ERR_NOASSOC);
  // Addresses are checked before any file lookup, so "http:..." is never searched for on disk;
  // printing an address is refused.
  if (isAddress(file)) {
    if (print) return result(SE_ERR_NOASSOC);
    return result(Launcher::start("xdg-open", {file}) ? kDone : SE_ERR_NOASSOC);
  }
  std::optional<Target> target = locate(file, directory);
  if (!target) return result(SE_ERR_FNF);
  if (target->program)
    return result(print ? SE_ERR_NOASSOC : startProgram(target->path, parameters, directory));
  // The "--" stops lp from reading a path that starts with '-' as an option.
  if (print) return result(Launcher::start("lp", {"--", target->path.string()}) ? kDone : SE_ERR_NOASSOC);
  return result(Launcher::start("xdg-open", {target->path.string()}) ? kDone : SE_ERR_NOASSOC);
}

HINSTANCE FindExecutable(LPCSTR file, LPCSTR directory, LPSTR out) {
  // The buffer is emptied first, so a caller that passed one sees an empty string on every
  // failure.
  if (out) *out = '\0';
  if (!file || !*file || !out) return result(SE_ERR_FNF);
  std::optional<Target> target = locate(file, directory);
  if (!target) return result(SE_ERR_FNF);
  fs::path program;
  if (target->program) {
    program = target->path;
  } else {
    std::string type = firstLineOf("xdg-mime", {"query", "filetype", target->path.string()});
    std::string id = type.empty() ? "" : firstLineOf("xdg-mime", {"query", "default", type});
    std::optional<fs::path> entryFile = ApplicationEntries::find(id);
    if (!entryFile) return result(SE_ERR_NOASSOC);
    std::optional<DesktopEntry> entry = DesktopEntry::read(*entryFile);
    std::vector<std::string> exec =
        entry ? DesktopEntry::splitExec(entry->value("Exec")) : std::vector<std::string>{};
    std::optional<fs::path> found = exec.empty() ? std::nullopt : ModuleLocator::findProgram(exec.front());
    if (!found) return result(SE_ERR_NOASSOC);
    program = *found;
  }
  std::string windows = PathMap::toWindows(program);
  // The terminating NUL needs room too, so at most 259 characters fit when MAX_PATH is 260.
  if (windows.size() >= MAX_PATH) return result(SE_ERR_NOASSOC);
  std::memcpy(out, windows.c_str(), windows.size() + 1);
  return result(kDone);
}

HICON ExtractIcon(HINSTANCE, LPCSTR exeFileName, UINT iconIndex) {
  if (!exeFileName || !*exeFileName) return nullptr;
  HMODULE module = moduleForIcons(exeFileName);
  if (!module) return nullptr;
  // Group icons by number; there is no enumeration of a module's resources, so numbers are tried.
  UINT seen = 0;
  // With index 0xFFFFFFFF, seen never matches, so every id up to 0x7FFF is probed and counted. For
  // groups numbered 3 and 7, index 1 returns the group with id 7.
  for (WORD id = 1; id < 0x8000; ++id) {
    if (!FindResource(module, MAKEINTRESOURCE(id), RT_GROUP_ICON)) continue;
    if (iconIndex != 0xFFFFFFFF && seen == iconIndex)
      return IconStore::fromModule(module, MAKEINTRESOURCE(id), false);
    ++seen;
  }
  // The count is returned cast into an HICON, as the index-count convention asks.
  return iconIndex == 0xFFFFFFFF ? reinterpret_cast<HICON>(static_cast<UINT_PTR>(seen)) : nullptr;
}
