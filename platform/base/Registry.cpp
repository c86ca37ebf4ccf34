/*
 * Implements the Win32 registry calls over the hives of RegistryStore. A handle resolves either to
 * an OpenKey (hive, key path, granted access) held in a table, or to a hive root for the
 * predefined keys. readKey and writeKey check the granted access, then run a call's work inside
 * RegistryStore::read or write. There the key is found again by its path, so a handle whose key
 * was deleted gives ERROR_KEY_DELETED. Writers set *changed to say whether the hive was modified.
 */
#include "platform/base/Registry.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/RegistryStore.h"

using skarn::RegistryHive;
using skarn::RegistryKey;
using skarn::RegistryStore;
using skarn::RegistryValue;

namespace {

using Hive = RegistryStore::Hive;

constexpr size_t kMaxKeyNameLength = RegistryHive::kMaxKeyNameLength;
constexpr size_t kMaxValueNameLength = RegistryHive::kMaxValueNameLength;
// Handles start well above zero and go in steps of 4, so a null HKEY is never an open key.
constexpr uintptr_t kFirstHandle = 0x1000;
constexpr uintptr_t kHandleStep = 4;

// The key is named by its path from the hive root rather than held by reference, so the handle
// survives changes to the hive.
struct OpenKey {
  Hive hive;
  std::vector<std::string> path;
  REGSAM access;
};

// Open keys are small numbers in a table; the predefined keys are their Win32 values.
class HandleTable {
 public:
  // The first free slot is reused: with slot 2 free the handle is 0x1000 + 2 * 4 = 0x1008, even
  // when later slots are in use.
  HKEY add(OpenKey key) {
    std::lock_guard guard(m_mutex);
    size_t i = 0;
    while (i < m_slots.size() && m_slots[i]) ++i;
    if (i == m_slots.size()) m_slots.emplace_back();
    m_slots[i] = std::move(key);
    return reinterpret_cast<HKEY>(kFirstHandle + i * kHandleStep);
  }

  // Returns a copy, so the table's lock is not held while the hive is read or written. Predefined
  // keys give the hive root with full access.
  std::optional<OpenKey> get(HKEY h) {
    if (auto hive = predefined(h)) return OpenKey{*hive, {}, KEY_ALL_ACCESS};
    std::lock_guard guard(m_mutex);
    size_t i = 0;
    if (!index(h, &i)) return std::nullopt;
    return m_slots[i];
  }

  LONG close(HKEY h) {
    // Closing a predefined key is a successful no-op; closing an unknown or already-closed handle
    // gives ERROR_INVALID_HANDLE.
    if (predefined(h)) return ERROR_SUCCESS;
    std::lock_guard guard(m_mutex);
    size_t i = 0;
    if (!index(h, &i)) return static_cast<LONG>(ERROR_INVALID_HANDLE);
    m_slots[i].reset();
    return ERROR_SUCCESS;
  }

 private:
  static std::optional<Hive> predefined(HKEY h) {
    if (h == HKEY_CLASSES_ROOT) return Hive::ClassesRoot;
    if (h == HKEY_CURRENT_USER) return Hive::CurrentUser;
    if (h == HKEY_LOCAL_MACHINE) return Hive::LocalMachine;
    return std::nullopt;
  }

  bool index(HKEY h, size_t* i) const {
    auto v = reinterpret_cast<uintptr_t>(h);
    // Inverse of add: 0x1008 gives slot 2; values below the base or off the step are rejected.
    if (v < kFirstHandle || (v - kFirstHandle) % kHandleStep != 0) return false;
    *i = (v - kFirstHandle) / kHandleStep;
    return *i < m_slots.size() && m_slots[*i].has_value();
  }

  std::mutex m_mutex;
  std::vector<std::optional<OpenKey>> m_slots;
};

HandleTable& handles() {
  static HandleTable table;
  return table;
}

REGSAM grantedAccess(REGSAM desired) {
  // Without MAXIMUM_ALLOWED exactly the requested bits are granted, and later calls check against
  // them.
  return (desired & MAXIMUM_ALLOWED) ? KEY_ALL_ACCESS : desired;
}

// Splits "A\B\C" into names. A trailing backslash is allowed; a leading one or an empty name in
// between is a bad path name. With forCreate, names must also be creatable.
LONG splitSubKey(LPCSTR subKey, bool forCreate, std::vector<std::string>* names) {
  // Null or empty names the key itself: no names are added.
  if (!subKey || !*subKey) return ERROR_SUCCESS;
  std::string_view rest(subKey);
  if (rest.front() == '\\') return static_cast<LONG>(ERROR_BAD_PATHNAME);
  while (!rest.empty()) {
    size_t end = rest.find('\\');
    std::string_view name = rest.substr(0, end);
    if (name.empty()) return static_cast<LONG>(ERROR_BAD_PATHNAME);
    if (forCreate) {
      // Only names for creation are limited in length and barred from holding control characters
      // or DEL.
      if (name.size() > kMaxKeyNameLength) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
      for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
    }
    names->emplace_back(name);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return ERROR_SUCCESS;
}

// Whether the keys named below hKey stay within the hive's depth limit (an unknown handle is left
// to the call to report).
bool withinDepth(HKEY hKey, const std::vector<std::string>& names) {
  std::optional<OpenKey> open = handles().get(hKey);
  // Example: a handle 3 keys deep plus 2 new names needs a depth limit of at least 5.
  return !open || open->path.size() + names.size() <= RegistryHive::kMaxDepth;
}

template <typename Fn>
LONG readKey(HKEY hKey, REGSAM needed, Fn fn) {
  std::optional<OpenKey> open = handles().get(hKey);
  if (!open) return static_cast<LONG>(ERROR_INVALID_HANDLE);
  // Every needed bit must be granted; needed 0 lets any handle through.
  if ((open->access & needed) != needed) return static_cast<LONG>(ERROR_ACCESS_DENIED);
  return RegistryStore::read(open->hive, [&](const RegistryHive& hive) -> LONG {
    const RegistryKey* key = hive.find(open->path);
    // The key may have been deleted since its handle was opened.
    if (!key) return static_cast<LONG>(ERROR_KEY_DELETED);
    return fn(*key, *open);
  });
}

template <typename Fn>
LONG writeKey(HKEY hKey, REGSAM needed, Fn fn) {
  std::optional<OpenKey> open = handles().get(hKey);
  if (!open) return static_cast<LONG>(ERROR_INVALID_HANDLE);
  if ((open->access & needed) != needed) return static_cast<LONG>(ERROR_ACCESS_DENIED);
  return RegistryStore::write(open->hive, [&](RegistryHive& hive, bool* changed) -> LONG {
    RegistryKey* key = hive.find(open->path);
    if (!key) return static_cast<LONG>(ERROR_KEY_DELETED);
    return fn(*key, *open, changed);
  });
}

bool isStringType(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// The data part of RegQueryValueEx and RegEnumValue.
LONG copyData(const RegistryValue& v, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (lpType) *lpType = v.type;
  // Without a size pointer only the type is returned, and a data buffer is then an error.
  if (!lpcbData)
    return lpData ? static_cast<LONG>(ERROR_INVALID_PARAMETER) : static_cast<LONG>(ERROR_SUCCESS);
  auto size = static_cast<DWORD>(v.data.size());
  if (!lpData) {
    *lpcbData = size;
    return ERROR_SUCCESS;
  }
  // A short buffer gets nothing copied but learns the needed size.
  if (*lpcbData < size) {
    *lpcbData = size;
    return static_cast<LONG>(ERROR_MORE_DATA);
  }
  // Example: REG_SZ stored as the 2 bytes "ab" with a 3-byte buffer returns a, b, 0 and a size of
  // 2; the terminator lies past the reported size.
  std::memcpy(lpData, v.data.data(), size);
  // A string stored without its terminator is still handed back terminated when there is room.
  if (isStringType(v.type) && (size == 0 || v.data.back() != '\0') && *lpcbData > size) lpData[size] = 0;
  *lpcbData = size;
  return ERROR_SUCCESS;
}

// Copies name into a buffer of *capacity characters (terminator included).
LONG copyName(const std::string& name, LPSTR buffer, LPDWORD capacity) {
  if (!buffer || !capacity) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  // Capacity counts the terminator on the way in but not on the way out: "Run" needs 4 and leaves
  // 3. On ERROR_MORE_DATA capacity is left unchanged.
  if (name.size() + 1 > *capacity) return static_cast<LONG>(ERROR_MORE_DATA);
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *capacity = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

void clearFileTime(LPFILETIME t) {
  if (t) *t = FILETIME{0, 0};
}

}  // namespace

LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  // Past this check the result is cleared first, so every later failure leaves a null handle.
  if (!phkResult) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  *phkResult = nullptr;
  std::vector<std::string> names;
  if (LONG r = splitSubKey(lpSubKey, false, &names); r != ERROR_SUCCESS) return r;
  std::vector<std::string> path;
  Hive hive{};
  // Opening asks no rights of the parent handle; the new handle's rights come from samDesired.
  LONG r = readKey(hKey, 0, [&](const RegistryKey& parent, const OpenKey& open) -> LONG {
    const RegistryKey* key = &parent;
    for (const auto& n : names) {
      key = key->subkey(n);
      if (!key) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    }
    hive = open.hive;
    path = open.path;
    path.insert(path.end(), names.begin(), names.end());
    return ERROR_SUCCESS;
  });
  // The handle is added after the store's read returns, so its key may be deleted before use;
  // later calls then report ERROR_KEY_DELETED.
  if (r != ERROR_SUCCESS) return r;
  *phkResult = handles().add(OpenKey{hive, std::move(path), grantedAccess(samDesired)});
  return ERROR_SUCCESS;
}

LONG RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  return RegOpenKeyEx(hKey, lpSubKey, 0, MAXIMUM_ALLOWED, phkResult);
}

LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired, LPSECURITY_ATTRIBUTES,
                    PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  *phkResult = nullptr;
  std::vector<std::string> names;
  if (LONG r = splitSubKey(lpSubKey, true, &names); r != ERROR_SUCCESS) return r;
  if (!withinDepth(hKey, names)) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  std::vector<std::string> path;
  bool createdAny = false;
  Hive hive{};
  LONG r = writeKey(hKey, 0, [&](RegistryKey& parent, const OpenKey& open, bool* changed) -> LONG {
    // KEY_CREATE_SUB_KEY on the parent is needed only if some name is missing; opening an existing
    // path needs no rights.
    bool mayCreate = (open.access & KEY_CREATE_SUB_KEY) != 0;
    RegistryKey* key = &parent;
    for (const auto& n : names) {
      if (RegistryKey* existing = key->subkey(n)) {
        key = existing;
        continue;
      }
      if (!mayCreate) return static_cast<LONG>(ERROR_ACCESS_DENIED);
      key = &key->addSubkey(n);
      // createdAny both marks the hive changed and picks the disposition: REG_CREATED_NEW_KEY when
      // any key on the path was made, even if the first names existed.
      createdAny = true;
    }
    *changed = createdAny;
    hive = open.hive;
    path = open.path;
    path.insert(path.end(), names.begin(), names.end());
    return ERROR_SUCCESS;
  });
  if (r != ERROR_SUCCESS) return r;
  *phkResult = handles().add(OpenKey{hive, std::move(path), grantedAccess(samDesired)});
  if (lpdwDisposition) *lpdwDisposition = createdAny ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LONG RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  return RegCreateKeyEx(hKey, lpSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, MAXIMUM_ALLOWED, nullptr,
                        phkResult, nullptr);
}

LONG RegCloseKey(HKEY hKey) {
  return handles().close(hKey);
}

LONG RegFlushKey(HKEY hKey) {
  // Every change is already on disk when its function returns.
  return handles().get(hKey) ? static_cast<LONG>(ERROR_SUCCESS) : static_cast<LONG>(ERROR_INVALID_HANDLE);
}

LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                     LPDWORD lpcbData) {
  return readKey(hKey, KEY_QUERY_VALUE, [&](const RegistryKey& key, const OpenKey&) -> LONG {
    // A null value name means the key's default value, named by the empty string.
    const RegistryValue* v = key.value(lpValueName ? lpValueName : "");
    if (!v) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    return copyData(*v, lpType, lpData, lpcbData);
  });
}

LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  if (!lpData && cbData) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  std::string name = lpValueName ? lpValueName : "";
  if (name.size() > kMaxValueNameLength) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  // A null pointer with size 0 stores empty data; the bytes are stored as given, with no
  // terminator added.
  std::string data(reinterpret_cast<const char*>(lpData), lpData ? cbData : 0);
  return writeKey(hKey, KEY_SET_VALUE, [&](RegistryKey& key, const OpenKey&, bool* changed) -> LONG {
    // An identical type and data leaves the hive unchanged.
    const RegistryValue* old = key.value(name);
    *changed = !old || old->type != dwType || old->data != data;
    if (*changed) key.setValue(name, dwType, data);
    return ERROR_SUCCESS;
  });
}

LONG RegQueryValue(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, LPLONG lpcbData) {
  std::vector<std::string> names;
  if (LONG r = splitSubKey(lpSubKey, false, &names); r != ERROR_SUCCESS) return r;
  return readKey(hKey, KEY_QUERY_VALUE, [&](const RegistryKey& parent, const OpenKey&) -> LONG {
    const RegistryKey* key = &parent;
    for (const auto& n : names) {
      key = key->subkey(n);
      if (!key) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    }
    // A missing default value reads as an empty string: a single terminator, size 1.
    RegistryValue empty{"", REG_SZ, std::string(1, '\0')};
    const RegistryValue* v = key->value("");
    if (!v) v = &empty;
    if (v->type != REG_SZ) return static_cast<LONG>(ERROR_INVALID_DATA);
    // The caller's LONG size goes through a DWORD for copyData and is written back, including the
    // needed size on ERROR_MORE_DATA.
    DWORD size = lpcbData ? static_cast<DWORD>(*lpcbData) : 0;
    LONG r = copyData(*v, nullptr, reinterpret_cast<LPBYTE>(lpData), lpcbData ? &size : nullptr);
    if (lpcbData) *lpcbData = static_cast<LONG>(size);
    return r;
  });
}

LONG RegSetValue(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD) {
  if (dwType != REG_SZ || !lpData) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  std::vector<std::string> names;
  if (LONG r = splitSubKey(lpSubKey, true, &names); r != ERROR_SUCCESS) return r;
  if (!withinDepth(hKey, names)) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  // The stored data includes the terminator.
  std::string data(lpData, std::strlen(lpData) + 1);
  return writeKey(hKey, KEY_SET_VALUE, [&](RegistryKey& parent, const OpenKey&, bool* changed) -> LONG {
    RegistryKey* key = &parent;
    for (const auto& n : names) key = &key->addSubkey(n);
    // Always reported as a change, even when the value was already the same.
    key->setValue("", REG_SZ, data);
    *changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName) {
  std::string name = lpValueName ? lpValueName : "";
  return writeKey(hKey, KEY_SET_VALUE, [&](RegistryKey& key, const OpenKey&, bool* changed) -> LONG {
    *changed = key.removeValue(name);
    // A value that was not there gives ERROR_FILE_NOT_FOUND and no change.
    return *changed ? static_cast<LONG>(ERROR_SUCCESS) : static_cast<LONG>(ERROR_FILE_NOT_FOUND);
  });
}

LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey) {
  if (!lpSubKey) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  std::vector<std::string> names;
  if (LONG r = splitSubKey(lpSubKey, false, &names); r != ERROR_SUCCESS) return r;
  std::optional<OpenKey> open = handles().get(hKey);
  if (!open) return static_cast<LONG>(ERROR_INVALID_HANDLE);
  // The key to delete is named by its full path from the hive root; an empty subkey names hKey's
  // own key.
  std::vector<std::string> full = open->path;
  full.insert(full.end(), names.begin(), names.end());
  if (full.empty()) return static_cast<LONG>(ERROR_ACCESS_DENIED);  // a hive's root stays
  return RegistryStore::write(open->hive, [&](RegistryHive& hive, bool* changed) -> LONG {
    // A deleted parent handle gives ERROR_KEY_DELETED before the target is looked for.
    if (!hive.find(open->path)) return static_cast<LONG>(ERROR_KEY_DELETED);
    RegistryKey* key = hive.find(full);
    if (!key) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    // Only a key without subkeys can be deleted; its children must be removed first.
    if (!key->subkeys().empty()) return static_cast<LONG>(ERROR_ACCESS_DENIED);
    // full names an existing key, so its parent path is found.
    std::vector<std::string> parentPath(full.begin(), full.end() - 1);
    *changed = hive.find(parentPath)->removeSubkey(full.back());
    return ERROR_SUCCESS;
  });
}

LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR lpClass,
                  LPDWORD lpcchClass, LPFILETIME lpftLastWriteTime) {
  return readKey(hKey, KEY_ENUMERATE_SUB_KEYS, [&](const RegistryKey& key, const OpenKey&) -> LONG {
    // The index is a position in the key's subkey list; past the end gives ERROR_NO_MORE_ITEMS,
    // which ends an enumeration loop.
    if (dwIndex >= key.subkeys().size()) return static_cast<LONG>(ERROR_NO_MORE_ITEMS);
    LONG r = copyName(key.subkeys()[dwIndex].name(), lpName, lpcchName);
    if (r != ERROR_SUCCESS) return r;
    // No class is stored, so a requested class is returned empty.
    if (lpClass && lpcchClass && *lpcchClass > 0) {
      lpClass[0] = '\0';
      *lpcchClass = 0;
    }
    clearFileTime(lpftLastWriteTime);
    return ERROR_SUCCESS;
  });
}

LONG RegEnumKey(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName) {
  // cchName is passed by the address of the parameter copy, so the name's length does not reach
  // the caller.
  return RegEnumKeyEx(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                  LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  return readKey(hKey, KEY_QUERY_VALUE, [&](const RegistryKey& key, const OpenKey&) -> LONG {
    if (dwIndex >= key.values().size()) return static_cast<LONG>(ERROR_NO_MORE_ITEMS);
    const RegistryValue& v = key.values()[dwIndex];
    LONG r = copyName(v.name, lpValueName, lpcchValueName);
    if (r != ERROR_SUCCESS) return r;
    return copyData(v, lpType, lpData, lpcbData);
  });
}

LONG RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                     LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                     LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                     LPFILETIME lpftLastWriteTime) {
  return readKey(hKey, KEY_QUERY_VALUE, [&](const RegistryKey& key, const OpenKey&) -> LONG {
    if (lpClass && lpcchClass) {
      // A class buffer of size 0 cannot hold even the empty class's terminator.
      if (*lpcchClass == 0) return static_cast<LONG>(ERROR_MORE_DATA);
      lpClass[0] = '\0';
    }
    if (lpcchClass) *lpcchClass = 0;
    // Name maxima count characters without a terminator; maxData counts bytes.
    DWORD maxSubKey = 0, maxName = 0, maxData = 0;
    for (const auto& sub : key.subkeys())
      maxSubKey = std::max(maxSubKey, static_cast<DWORD>(sub.name().size()));
    for (const auto& v : key.values()) {
      maxName = std::max(maxName, static_cast<DWORD>(v.name.size()));
      maxData = std::max(maxData, static_cast<DWORD>(v.data.size()));
    }
    if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(key.subkeys().size());
    if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = maxSubKey;
    if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
    if (lpcValues) *lpcValues = static_cast<DWORD>(key.values().size());
    if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = maxName;
    if (lpcbMaxValueLen) *lpcbMaxValueLen = maxData;
    if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
    clearFileTime(lpftLastWriteTime);
    return ERROR_SUCCESS;
  });
}

// Any handle other than the three predefined keys gives an empty string.
std::string skarn::RegistryHiveProblem(HKEY root) {
  if (root == HKEY_CLASSES_ROOT) return RegistryStore::problem(RegistryStore::Hive::ClassesRoot);
  if (root == HKEY_CURRENT_USER) return RegistryStore::problem(RegistryStore::Hive::CurrentUser);
  if (root == HKEY_LOCAL_MACHINE) return RegistryStore::problem(RegistryStore::Hive::LocalMachine);
  return {};
}
