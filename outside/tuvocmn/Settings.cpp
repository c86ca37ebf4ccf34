/*
 * Implements the exported settings functions on SettingsStore. Reads copy the stored value, or the
 * caller's default, into the caller's buffer and return kSettingMissing when only the default was
 * given. Writes pass straight to the store. The desktop and install forms forward to these same
 * functions.
 */
#include "outside/tuvocmn/Settings.h"

#include <string>

#include "outside/tuvocmn/SettingsStore.h"
#include "platform/base/Utf.h"

namespace {

// An empty section is allowed and means the store's root key; only the name must be non-empty.
bool usable(LPCSTR section, LPCSTR name) {
  return section != nullptr && name != nullptr && *name != '\0';
}

void copyText(const std::string& text, LPSTR buffer, DWORD* size) {
  if (buffer == nullptr || size == nullptr || *size == 0) {
    if (size) *size = 0;
    return;
  }
  size_t count = text.size();
  // Cuts only at a character boundary. With *size 3 and the UTF-8 text "aé" (three bytes), the
  // limit of 2 falls inside é, so only "a" is copied and *size becomes 1.
  if (count > *size - 1) count = skarn::Utf::floorBoundary(text, *size - 1);
  text.copy(buffer, count);
  buffer[count] = '\0';
  *size = static_cast<DWORD>(count);
}

}  // namespace

int GetSettingString(LPCSTR section, LPCSTR name, LPSTR buffer, DWORD* size, LPCSTR defaultText) {
  const std::string fallback = defaultText ? defaultText : "";
  if (!usable(section, name)) {
    // Even with bad arguments the default is copied, so the buffer still holds text.
    copyText(fallback, buffer, size);
    return kSettingBadArgument;
  }
  auto value = skarn::SettingsStore::readString(section, name);
  copyText(value ? *value : fallback, buffer, size);
  return value ? 0 : kSettingMissing;
}

int GetSettingInt(LPCSTR section, LPCSTR name, int* value, int defaultValue) {
  if (!usable(section, name)) {
    if (value) *value = defaultValue;
    return kSettingBadArgument;
  }
  auto stored = skarn::SettingsStore::readInt(section, name);
  if (value) *value = stored ? *stored : defaultValue;
  return stored ? 0 : kSettingMissing;
}

int WriteSettingString(LPCSTR section, LPCSTR name, LPCSTR value) {
  if (!usable(section, name)) return kSettingBadArgument;
  // A null value is written as an empty string.
  return skarn::SettingsStore::writeString(section, name, value ? value : "") == ERROR_SUCCESS
             ? 0
             : kSettingWriteFailed;
}

int WriteSettingInt(LPCSTR section, LPCSTR name, int value) {
  if (!usable(section, name)) return kSettingBadArgument;
  return skarn::SettingsStore::writeInt(section, name, value) == ERROR_SUCCESS ? 0 : kSettingWriteFailed;
}

int GetDesktopSettingString(LPCSTR section, LPCSTR name, LPSTR buffer, DWORD* size, LPCSTR defaultText) {
  return GetSettingString(section, name, buffer, size, defaultText);
}

int GetInstallSettingString(LPCSTR section, LPCSTR name, LPSTR buffer, DWORD* size, LPCSTR defaultText) {
  return GetSettingString(section, name, buffer, size, defaultText);
}

int WriteInstallSettingString(LPCSTR section, LPCSTR name, LPCSTR value) {
  return WriteSettingString(section, name, value);
}
