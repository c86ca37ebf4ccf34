/*
 * Wraps registry calls on paths under a root hive. Each helper opens or creates the key through
 * the Key holder, makes one call, and reports failure as false or nullopt instead of an error
 * code. Deletion is built from SubKeys and KeyExists and removes a tree leaf first.
 */
#include "platform/com/RegistryAccess.h"

namespace skarn::com::reg {

namespace {

// Owns one open key handle for the length of a call and closes it on destruction; copying is
// deleted so the handle is closed only once. With create, missing keys along the path are created
// too.
class Key {
 public:
  Key(HKEY root, std::string_view path, bool create) {
    std::string p(path);
    LONG rc = create ? RegCreateKeyEx(root, p.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr)
                     : RegOpenKeyEx(root, p.c_str(), 0, KEY_ALL_ACCESS, &key_);
    if (rc != ERROR_SUCCESS) key_ = nullptr;
  }
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  explicit operator bool() const { return key_ != nullptr; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

std::optional<std::string> ReadString(HKEY root, std::string_view path, std::string_view name) {
  Key key(root, path, false);
  if (!key) return std::nullopt;
  std::string n(name);
  DWORD type = 0, size = 0;
  // The first query only learns the type and byte size; the second reads into a buffer of that
  // size.
  if (RegQueryValueEx(key.get(), n.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  std::string value(size, '\0');
  if (RegQueryValueEx(key.get(), n.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(value.data()), &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  // The second query may report fewer bytes, and stored strings usually end in NULs, which are
  // stripped: "abc\0" of size 4 becomes "abc".
  value.resize(size);
  while (!value.empty() && value.back() == '\0') value.pop_back();
  return value;
}

bool WriteString(HKEY root, std::string_view path, std::string_view name, std::string_view value) {
  Key key(root, path, true);
  if (!key) return false;
  std::string n(name), v(value);
  // The size counts the terminating NUL that c_str supplies.
  return RegSetValueEx(key.get(), n.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                       static_cast<DWORD>(v.size() + 1)) == ERROR_SUCCESS;
}

bool WriteDword(HKEY root, std::string_view path, std::string_view name, DWORD value) {
  Key key(root, path, true);
  if (!key) return false;
  std::string n(name);
  return RegSetValueEx(key.get(), n.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof value) == ERROR_SUCCESS;
}

bool WriteBinary(HKEY root, std::string_view path, std::string_view name, const std::vector<BYTE>& value) {
  Key key(root, path, true);
  if (!key) return false;
  std::string n(name);
  return RegSetValueEx(key.get(), n.c_str(), 0, REG_BINARY, value.data(), static_cast<DWORD>(value.size())) ==
         ERROR_SUCCESS;
}

bool CreateKey(HKEY root, std::string_view path) {
  return static_cast<bool>(Key(root, path, true));
}

bool KeyExists(HKEY root, std::string_view path) {
  return static_cast<bool>(Key(root, path, false));
}

bool DeleteValue(HKEY root, std::string_view path, std::string_view name) {
  Key key(root, path, false);
  // A missing key or a missing value counts as deleted.
  if (!key) return true;
  std::string n(name);
  LONG rc = RegDeleteValue(key.get(), n.c_str());
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

std::vector<std::string> SubKeys(HKEY root, std::string_view path) {
  std::vector<std::string> names;
  Key key(root, path, false);
  if (!key) return names;
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD size = sizeof name;
    // Enumeration stops at the first failing index, which is how the end of the list is reported.
    if (RegEnumKeyEx(key.get(), i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, size);
  }
  return names;
}

bool DeleteTree(HKEY root, std::string_view path) {
  if (!KeyExists(root, path)) return true;
  for (const std::string& child : SubKeys(root, path))
    if (!DeleteTree(root, std::string(path) + "\\" + child)) return false;
  std::string p(path);
  return RegDeleteKey(root, p.c_str()) == ERROR_SUCCESS;
}

bool DeleteIfEmpty(HKEY root, std::string_view path) {
  DWORD subKeys = 0, values = 0;
  {
    Key key(root, path, false);
    if (!key) return true;
    if (RegQueryInfoKey(key.get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                        nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      return false;
  }
  if (subKeys || values) return false;
  std::string p(path);
  return RegDeleteKey(root, p.c_str()) == ERROR_SUCCESS;
}

}  // namespace skarn::com::reg
