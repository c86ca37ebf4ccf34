/*
 * Reads a settings value only when section and key are both given; the TUI and ZOV readers behave
 * the same.
 */
#include "outside/tuvoutility/ProfileReaders.h"

#include "outside/tuvocmn/SettingsStore.h"

CString TUIGetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText) {
  if (section != nullptr && key != nullptr) {
    if (auto value = skarn::SettingsStore::readString(section, key)) return CString(value->c_str());
  }
  return CString(defaultText);
}

CString ZOVGetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText) {
  return TUIGetProfileString(section, key, defaultText);
}
