// Reading the desktop's installed configuration from the registry: the key opener with its
// per-user fallback, and single string and DWORD values of a key that is already open.
#pragma once

#include "platform/base/Base.h"

// The machine-wide desktop key and the per-user key it falls back to.
constexpr const char* QMX_MACHINE_ROOT_KEY = "Software\\Kelvory\\Desktop";
constexpr const char* QMX_USER_ROOT_KEY = "Software\\Dornwell\\Skarn Desktop";

// Opens subKey (null: the root key itself) under HKEY_LOCAL_MACHINE's desktop key, else under the
// per-user key of HKEY_CURRENT_USER. Returns the error code of the last attempt; *root (when
// given) names the hive that was opened, or is 0 when both failed. The caller closes *key.
LONG QMXRegOpenKeyEx(const char* subKey, DWORD options, REGSAM access, HKEY* key, HKEY* root);

class CRegistryHelper {
 public:
  CRegistryHelper() = default;
  CRegistryHelper(const CRegistryHelper&) {}
  CRegistryHelper& operator=(const CRegistryHelper&) { return *this; }
  virtual ~CRegistryHelper() = default;

  // A REG_SZ value of at most kStringBufferSize bytes; value is emptied first and stays empty on
  // failure (another type, a longer value, a missing value).
  BOOL GetStringValue(HKEY key, const char* name, CString& value);
  // A REG_DWORD value; *value is 0 on failure.
  BOOL GetDwordValue(HKEY key, const char* name, DWORD* value);
  // REG_SZ with the text and its terminator.
  BOOL WriteStringValue(HKEY key, const char* name, const char* text);
  BOOL WriteDwordValue(HKEY key, const char* name, DWORD value);

  static constexpr DWORD kStringBufferSize = 1024;
};
