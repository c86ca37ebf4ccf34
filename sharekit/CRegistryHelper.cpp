/*
 * Reads and writes the desktop configuration in the registry. QMXRegOpenKeyEx opens a subkey under
 * the machine-wide root in HKEY_LOCAL_MACHINE and falls back to the per-user root in
 * HKEY_CURRENT_USER, reporting which hive answered. CRegistryHelper reads and writes single values
 * of a key that is already open. Its readers check both type and size and leave a defined output
 * on failure.
 */
#include "sharekit/CRegistryHelper.h"

#include <cstring>

namespace {

// keyPath("R", "Sub") gives "R\Sub"; a null subKey gives "R".
CString keyPath(const char* root, const char* subKey) {
  CString path = root;
  if (subKey) {
    path += "\\";
    path += subKey;
  }
  return path;
}

}  // namespace

LONG QMXRegOpenKeyEx(const char* subKey, DWORD options, REGSAM access, HKEY* key, HKEY* root) {
  if (root) *root = HKEY_LOCAL_MACHINE;
  LONG result =
      RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath(QMX_MACHINE_ROOT_KEY, subKey), options, access, key);
  if (result == ERROR_SUCCESS) return result;

  if (root) *root = HKEY_CURRENT_USER;
  result = RegOpenKeyExA(HKEY_CURRENT_USER, keyPath(QMX_USER_ROOT_KEY, subKey), options, access, key);
  // When both hives fail, *root is cleared and the result is the user-hive error.
  if (result != ERROR_SUCCESS && root) *root = nullptr;
  return result;
}

BOOL CRegistryHelper::GetStringValue(HKEY key, const char* name, CString& value) {
  value.Empty();
  char buffer[kStringBufferSize];
  DWORD size = sizeof buffer;
  DWORD type = REG_NONE;
  // A value longer than the buffer makes RegQueryValueExA fail, so FALSE is returned and value
  // stays empty.
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return FALSE;
  // A value that fills the buffer may carry no terminator: take no more than was read.
  const size_t length = strnlen(buffer, size);
  value = CString(buffer, static_cast<int>(length));
  return TRUE;
}

BOOL CRegistryHelper::GetDwordValue(HKEY key, const char* name, DWORD* value) {
  *value = 0;
  DWORD number = 0;
  DWORD size = sizeof number;
  DWORD type = REG_NONE;
  // The size check means only a full four-byte value is accepted.
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof number)
    return FALSE;
  *value = number;
  return TRUE;
}

BOOL CRegistryHelper::WriteStringValue(HKEY key, const char* name, const char* text) {
  // The +1 stores the terminating null, as REG_SZ data is expected to carry one.
  const DWORD size = static_cast<DWORD>(std::strlen(text) + 1);
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size) == ERROR_SUCCESS;
}

BOOL CRegistryHelper::WriteDwordValue(HKEY key, const char* name, DWORD value) {
  return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
         ERROR_SUCCESS;
}
