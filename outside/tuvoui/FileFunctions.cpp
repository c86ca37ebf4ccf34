/*
 * Finds the folder of this library from the address of its own code, creates temporary files and
 * strips leading blanks from text. GetTuvoLangDllDirectory only drops AppGetInstalledDirectory's
 * result flag, so a failure there gives an empty folder.
 */
#include "outside/tuvoui/FileFunctions.h"

#include <string_view>

#include "platform/base/Files.h"
#include "platform/base/ModuleTable.h"

CString GetTuvoLangDllDirectory() {
  CString folder;
  AppGetInstalledDirectory(folder);
  return folder;
}

BOOL AppGetInstalledDirectory(CString& folder) {
  folder.Empty();
  // The address of this very function picks the module that holds it, so the answer is this
  // library's folder, not the program's.
  HMODULE module = skarn::ModuleTable::fromAddress(reinterpret_cast<const void*>(&AppGetInstalledDirectory));
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileName(module, path, sizeof path);
  // A length equal to the buffer size means the path was cut.
  if (module == nullptr || length == 0 || length >= sizeof path) return FALSE;
  CString full(path);
  const int slash = full.ReverseFind('\\');
  if (slash <= 0) return FALSE;
  folder = full.Left(slash);
  return TRUE;
}

BOOL CreateTemporaryFile(LPCSTR prefix, LPSTR name) {
  if (name == nullptr) return FALSE;
  // Emptied first so a failure leaves no stale path behind.
  name[0] = '\0';
  char folder[MAX_PATH] = {};
  const DWORD length = GetTempPath(sizeof folder, folder);
  if (length == 0 || length >= sizeof folder) return FALSE;
  // A unique number of 0 makes GetTempFileName create the file itself.
  return GetTempFileName(folder, prefix ? prefix : "", 0, name) != 0;
}

CString& RemoveLeadingSpacesEx(CString& text) {
  static constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
  std::string_view rest = text.str();
  while (!rest.empty()) {
    if (rest.front() == ' ' || rest.front() == '\t') {
      rest.remove_prefix(1);
    } else if (rest.substr(0, kIdeographicSpace.size()) == kIdeographicSpace) {
      rest.remove_prefix(kIdeographicSpace.size());
    } else {
      break;
    }
  }
  // The text is rebuilt only when something was removed; "\t  ab" becomes "ab".
  if (rest.size() != static_cast<size_t>(text.GetLength()))
    text = CString(rest.data(), static_cast<int>(rest.size()));
  return text;
}
