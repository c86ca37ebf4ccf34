/*
 * Keeps settings as registry values under one fixed key of HKEY_CURRENT_USER, with one subkey per
 * section. Reads accept string and DWORD values. They give nullopt for a missing key or value, a
 * failed query or any other type. Writes create the key when needed and return the registry's
 * result code. Key closes each handle it opened when it leaves scope.
 */
#include "outside/tuvocmn/SettingsStore.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "platform/base/Registry.h"

namespace skarn {

namespace {

// An empty section names the root key itself; otherwise the section becomes a subkey path below
// it.
std::string keyPath(std::string_view section) {
  std::string path = SettingsStore::rootKey();
  if (!section.empty()) {
    path += '\\';
    path += section;
  }
  return path;
}

class Key {
 public:
  ~Key() {
    if (m_key) RegCloseKey(m_key);
  }
  HKEY* out() { return &m_key; }
  HKEY get() const { return m_key; }

 private:
  HKEY m_key = nullptr;
};

}  // namespace

const char* SettingsStore::rootKey() {
  return "Software\\Dornwell\\Skarn Desktop";
}

std::optional<std::string> SettingsStore::readString(std::string_view section, std::string_view name) {
  Key key;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath(section).c_str(), 0, KEY_QUERY_VALUE, key.out()) !=
      ERROR_SUCCESS)
    return std::nullopt;
  const std::string valueName(name);
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueEx(key.get(), valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  // The first query gave only the size. One extra zeroed byte keeps the text terminated when the
  // stored string lacks its NUL, and strnlen below never reads past size.
  std::vector<BYTE> data(size + 1, 0);
  if (RegQueryValueEx(key.get(), valueName.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
    return std::nullopt;
  if (type == REG_DWORD && size == 4) {
    uint32_t value = 0;
    std::memcpy(&value, data.data(), 4);
    // A DWORD is returned as signed decimal text, so 0xFFFFFFFF gives "-1".
    return std::to_string(static_cast<int32_t>(value));
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  const char* text = reinterpret_cast<const char*>(data.data());
  return std::string(text, strnlen(text, size));
}

std::optional<int> SettingsStore::readInt(std::string_view section, std::string_view name) {
  Key key;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath(section).c_str(), 0, KEY_QUERY_VALUE, key.out()) !=
      ERROR_SUCCESS)
    return std::nullopt;
  const std::string valueName(name);
  DWORD type = 0;
  BYTE data[64] = {};
  // Leaving one byte spare keeps a terminating zero. A value longer than 63 bytes makes the query
  // fail, which gives nullopt.
  DWORD size = sizeof data - 1;
  if (RegQueryValueEx(key.get(), valueName.c_str(), nullptr, &type, data, &size) != ERROR_SUCCESS)
    return std::nullopt;
  if (type == REG_DWORD && size == 4) {
    uint32_t value = 0;
    std::memcpy(&value, data, 4);
    return static_cast<int32_t>(value);
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  const char* text = reinterpret_cast<const char*>(data);
  const char* end = text + strnlen(text, size);
  while (text < end && (*text == ' ' || *text == '\t')) ++text;
  // Leading blanks and one plus sign are skipped. from_chars then reads a decimal with an optional
  // minus and stops at the first other character, so " +42x" gives 42. It fails when there are no
  // digits or the value is outside int.
  if (text < end && *text == '+') ++text;
  int value = 0;
  auto [ptr, ec] = std::from_chars(text, end, value);
  if (ec != std::errc() || ptr == text) return std::nullopt;
  return value;
}

long SettingsStore::writeString(std::string_view section, std::string_view name, std::string_view value) {
  Key key;
  LONG result = RegCreateKeyEx(HKEY_CURRENT_USER, keyPath(section).c_str(), 0, nullptr,
                               REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, key.out(), nullptr);
  if (result != ERROR_SUCCESS) return result;
  const std::string valueName(name);
  const std::string text(value);
  // The size counts the terminating NUL along with the text.
  return RegSetValueEx(key.get(), valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>(text.size() + 1));
}

long SettingsStore::writeInt(std::string_view section, std::string_view name, int value) {
  Key key;
  LONG result = RegCreateKeyEx(HKEY_CURRENT_USER, keyPath(section).c_str(), 0, nullptr,
                               REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, key.out(), nullptr);
  if (result != ERROR_SUCCESS) return result;
  const std::string valueName(name);
  const uint32_t data = static_cast<uint32_t>(value);
  // Stored as the int's bit pattern, so -1 becomes 0xFFFFFFFF, which readInt turns back into -1.
  return RegSetValueEx(key.get(), valueName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), 4);
}

}  // namespace skarn
