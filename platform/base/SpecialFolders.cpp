#include "platform/base/SpecialFolders.h"

#include <sstream>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/base/LastError.h"
#include "platform/base/PathMap.h"
#include "platform/base/Roots.h"
#include "platform/base/WholeFile.h"

namespace fs = std::filesystem;

namespace {

fs::path home() {
  const char* h = std::getenv("HOME");
  return h && *h == '/' ? fs::path(h) : fs::path("/");
}

fs::path xdg(const char* variable, const char* belowHome) {
  const char* v = std::getenv(variable);
  return v && *v == '/' ? fs::path(v) : home() / belowHome;
}

// The user's documents folder: below SKARN_HOME when it is set (a profile of its own), else the XDG
// documents folder ($XDG_DOCUMENTS_DIR, or its line in user-dirs.dirs), else ~/Documents.
fs::path documents() {
  if (const char* own = std::getenv("SKARN_HOME"); own && *own == '/') return fs::path(own) / "Documents";
  if (const char* v = std::getenv("XDG_DOCUMENTS_DIR"); v && *v == '/') return fs::path(v);
  std::istringstream dirs(skarn::WholeFile::read(xdg("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs",
                                                 nullptr, nullptr, skarn::WholeFile::kLargestSettings)
                              .value_or(std::string()));
  for (std::string line; std::getline(dirs, line);) {
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.rfind("$HOME", 0) == 0)
      return home() / value.substr(value.size() > 5 && value[5] == '/' ? 6 : 5);
    if (!value.empty() && value.front() == '/') return fs::path(value);
  }
  return home() / "Documents";
}

// The programs started at login: below SKARN_HOME when it is set, so that a profile of its own (a
// test's, a second one) never adds to what the login starts; else the XDG autostart folder.
fs::path startup() {
  if (const char* own = std::getenv("SKARN_HOME"); own && *own == '/') return fs::path(own) / "autostart";
  return xdg("XDG_CONFIG_HOME", ".config") / "autostart";
}

// The Linux folder behind a CSIDL value, or an empty path for one that is not offered.
fs::path folderOf(int csidl) {
  switch (csidl) {
    case CSIDL_STARTUP:
      return startup();
    case CSIDL_APPDATA:
      return xdg("XDG_CONFIG_HOME", ".config");
    case CSIDL_LOCAL_APPDATA:
      return xdg("XDG_DATA_HOME", ".local/share");
    case CSIDL_PERSONAL:
      return documents();
    case CSIDL_WINDOWS:
      return skarn::PathMap::toLinux("C:\\Windows");
    default:
      return {};
  }
}

// ERROR_SUCCESS with the Windows-form folder in out, else the error.
DWORD specialFolder(int csidl, bool create, LPSTR out) {
  if (!out) return ERROR_INVALID_PARAMETER;
  csidl &= ~CSIDL_FLAG_CREATE;
  fs::path folder = folderOf(csidl);
  if (folder.empty()) return ERROR_INVALID_PARAMETER;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    if (!create) return ERROR_FILE_NOT_FOUND;
    if (!skarn::Roots::createPrivateFolders(folder)) return ERROR_PATH_NOT_FOUND;
  }
  std::string windows =
      csidl == CSIDL_WINDOWS ? std::string("C:\\Windows") : skarn::PathMap::toWindows(folder);
  if (windows.size() >= MAX_PATH) return ERROR_INSUFFICIENT_BUFFER;
  std::memcpy(out, windows.c_str(), windows.size() + 1);
  return ERROR_SUCCESS;
}

}  // namespace

BOOL SHGetSpecialFolderPath(HWND, LPSTR pszPath, int csidl, BOOL fCreate) {
  DWORD error = specialFolder(csidl, fCreate || (csidl & CSIDL_FLAG_CREATE), pszPath);
  SetLastError(error);
  return error == ERROR_SUCCESS;
}

HRESULT SHGetFolderPath(HWND, int csidl, HANDLE, DWORD, LPSTR pszPath) {
  DWORD error = specialFolder(csidl, (csidl & CSIDL_FLAG_CREATE) != 0, pszPath);
  if (error == ERROR_INVALID_PARAMETER) return E_INVALIDARG;
  return error == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(error);
}
