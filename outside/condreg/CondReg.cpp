/*
 * Reads and writes string values under one key of HKEY_CURRENT_USER: the manager path is a value
 * of that root key, and each conduit's file is the value "Conduit" of a subkey named after its
 * creator. readText and writeText do all of the registry access, and the exported functions only
 * choose the key and the value name. CondInstallManager reads before it writes, so a path that is
 * already stored is kept. The three Ordinal functions forward to the named exports unchanged.
 */
#include "outside/condreg/CondReg.h"

#include <cstring>
#include <string>

#include "platform/base/ModuleTable.h"
#include "platform/base/Registry.h"

namespace {

constexpr const char* kRoot = "Software\\Dornwell\\Skarn Desktop\\Conduits";

// Copies a REG_SZ value with a size handshake. A missing key or value, another value type or an
// empty string gives kCondRegNotFound. Otherwise *size becomes the length plus the NUL, and the
// text is copied only when buffer is non-null and that many bytes fit. Example: a 29-character
// path needs 30, so with *size 4 the call returns kCondRegBufferTooSmall and sets *size to 30.
LONG readText(const std::string& key, const char* value, LPSTR buffer, LONG* size) {
  if (!size || *size < 0) return kCondRegFailed;
  HKEY k;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return kCondRegNotFound;
  // The buffer is zeroed and one byte is held back from the read size, so the text ends in a NUL
  // even when the stored value has none; a value longer than that fails the query and reads as not
  // found.
  char text[1024] = {};
  DWORD bytes = sizeof text - 1, type = 0;
  LONG rc = RegQueryValueEx(k, value, nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes);
  RegCloseKey(k);
  if (rc != ERROR_SUCCESS || type != REG_SZ || !text[0]) return kCondRegNotFound;
  LONG needed = LONG(std::strlen(text) + 1);
  if (!buffer || *size < needed) {
    *size = needed;
    return kCondRegBufferTooSmall;
  }
  std::memcpy(buffer, text, size_t(needed));
  *size = needed;
  return 0;
}

// Creates the key when it is missing and stores the text as REG_SZ, with the terminating NUL
// counted in the size.
LONG writeText(const std::string& key, const char* value, const char* text) {
  HKEY k;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) !=
      ERROR_SUCCESS)
    return kCondRegFailed;
  LONG rc =
      RegSetValueEx(k, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), DWORD(std::strlen(text) + 1));
  RegCloseKey(k);
  return rc == ERROR_SUCCESS ? 0 : kCondRegFailed;
}

}  // namespace

SKARN_EXPORT_C LONG CondGetManagerPath(LPSTR buffer, LONG* size) {
  return readText(kRoot, "ManagerPath", buffer, size);
}

SKARN_EXPORT_C LONG CondSetManagerPath(LPCSTR path) {
  if (!path || !*path) return kCondRegFailed;
  return writeText(kRoot, "ManagerPath", path);
}

SKARN_EXPORT_C LONG CondInstallManager() {
  char existing[2] = {};
  LONG size = sizeof existing;
  // Two bytes are enough to learn whether a path exists: any answer other than not found,
  // including buffer too small, means one is stored and nothing is written.
  if (CondGetManagerPath(existing, &size) != kCondRegNotFound) return 0;
  char program[MAX_PATH] = {};
  if (!GetModuleFileName(nullptr, program, MAX_PATH)) return kCondRegFailed;
  std::string path = program;
  size_t slash = path.find_last_of('\\');
  // Replaces the program's file name with SyncMgr.exe and keeps the directory with its trailing
  // backslash; a module path without a backslash gives the bare name.
  path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "SyncMgr.exe";
  return CondSetManagerPath(path.c_str());
}

SKARN_EXPORT_C LONG CondRegisterDesktopConduits(LONG) {
  struct Entry {
    const char* creator;
    const char* file;
  };
  static constexpr Entry kConduits[] = {{"addr", "ContactCond.dll"},
                                        {"KAdd", "ContactCond.dll"},
                                        {"memo", "NoteCond.dll"},
                                        {"KMem", "NoteCond.dll"}};
  // Stops at the first failed write and returns its code, so the entries written before it stay
  // registered.
  for (const Entry& e : kConduits)
    if (LONG rc = writeText(std::string(kRoot) + "\\" + e.creator, "Conduit", e.file)) return rc;
  return 0;
}

SKARN_EXPORT_C LONG CondGetConduitFile(LPCSTR creator, LPSTR buffer, LONG* size) {
  // Only four-character creators without a slash or backslash are looked up, so the subkey read is
  // always a direct child of the root key.
  if (!creator || std::strlen(creator) != 4 || std::strpbrk(creator, "\\/")) return kCondRegNotFound;
  return readText(std::string(kRoot) + "\\" + creator, "Conduit", buffer, size);
}

SKARN_EXPORT_C LONG Ordinal90(LPSTR buffer, LONG* size) {
  return CondGetManagerPath(buffer, size);
}
SKARN_EXPORT_C LONG Ordinal150(LONG flags) {
  return CondRegisterDesktopConduits(flags);
}
SKARN_EXPORT_C LONG Ordinal153() {
  return CondInstallManager();
}
