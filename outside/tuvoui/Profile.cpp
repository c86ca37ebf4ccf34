/*
 * Reads and writes integer and text profile values through the settings store. A null section or
 * key answers the default on reads and FALSE on writes without touching the store. The trailing
 * flag is ignored, and the ZOV functions only forward to the TUI ones.
 */
#include "outside/tuvoui/Profile.h"

#include "outside/tuvocmn/SettingsStore.h"

int TUIGetProfileInt(LPCSTR section, LPCSTR key, int defaultValue) {
  if (section == nullptr || key == nullptr) return defaultValue;
  // A value missing from the store gives the caller's default.
  return skarn::SettingsStore::readInt(section, key).value_or(defaultValue);
}

BOOL TUIWriteProfileInt(LPCSTR section, LPCSTR key, int value, BOOL /*flag*/) {
  if (section == nullptr || key == nullptr) return FALSE;
  return skarn::SettingsStore::writeInt(section, key, value) == ERROR_SUCCESS;
}

BOOL TUIWriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value, BOOL /*flag*/) {
  if (section == nullptr || key == nullptr) return FALSE;
  return skarn::SettingsStore::writeString(section, key, value ? value : "") == ERROR_SUCCESS;
}

int ZOVGetProfileInt(LPCSTR section, LPCSTR key, int defaultValue) {
  return TUIGetProfileInt(section, key, defaultValue);
}

BOOL ZOVWriteProfileInt(LPCSTR section, LPCSTR key, int value, BOOL flag) {
  return TUIWriteProfileInt(section, key, value, flag);
}

BOOL ZOVWriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value, BOOL flag) {
  return TUIWriteProfileString(section, key, value, flag);
}
