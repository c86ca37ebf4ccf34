/*
 * Records the path of Exthub.dll, in the folder of the running program, under the extensions key;
 * a string value already there is left alone, and Ordinal205 only forwards to InstRegisterDesktop.
 */
#include "outside/insthelp/InstHelp.h"

#include <string>

#include "platform/base/Modules.h"
#include "platform/base/Registry.h"

namespace {

// True only for a REG_SZ value longer than one byte, so a value holding just its terminator counts
// as not recorded and is overwritten.
bool exthubRecorded(HKEY key) {
  DWORD type = 0, bytes = 0;
  return RegQueryValueEx(key, kInstHelpExthubValue, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
         type == REG_SZ && bytes > 1;
}

}  // namespace

SKARN_EXPORT_C LONG InstRegisterDesktop() {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kInstHelpExtensionsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                     nullptr) != ERROR_SUCCESS)
    return -1;
  LONG result = 0;
  if (!exthubRecorded(key)) {
    char program[MAX_PATH] = {};
    if (!GetModuleFileName(nullptr, program, MAX_PATH)) {
      result = -1;
    } else {
      std::string path = program;
      size_t slash = path.find_last_of('\\');
      // With no backslash in the program path, the bare file name is stored.
      path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "Exthub.dll";
      if (RegSetValueEx(key, kInstHelpExthubValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                        DWORD(path.size() + 1)) != ERROR_SUCCESS)
        result = -1;
    }
  }
  RegCloseKey(key);
  return result;
}

SKARN_EXPORT_C LONG Ordinal205() {
  return InstRegisterDesktop();
}
