/*
 * Maps each exported ordinal number to a function name and exports the Ordinal<n> symbols, each of
 * which passes its arguments to the named function and returns that function's result. The enum,
 * this table and the forwarding functions must list the same numbers. The ordinal test walks the
 * table and looks up every entry both by number and by name, so an entry with no matching Ordinal
 * function fails there.
 */
#include "outside/tuvocmn/TuvoCmnOrdinals.h"

#include <algorithm>

#include "outside/tuvocmn/LanguageLibrary.h"
#include "outside/tuvocmn/Settings.h"
#include "platform/base/Export.h"

namespace skarn::tuvocmn {

namespace {
constexpr OrdinalEntry kOrdinals[] = {
    {kLoadLanguageLibrary, "LoadLanguageLibrary"},
    {kFreeLanguageLibrary, "FreeLanguageLibrary"},
    {kGetSettingString, "GetSettingString"},
    {kGetSettingInt, "GetSettingInt"},
    {kWriteSettingString, "WriteSettingString"},
    {kWriteSettingInt, "WriteSettingInt"},
    {kWriteInstallSettingString, "WriteInstallSettingString"},
    {kGetDesktopSettingString, "GetDesktopSettingString"},
    {kGetInstallSettingString, "GetInstallSettingString"},
};
}  // namespace

// The span views the static table, so it stays valid for the life of the process.
std::span<const OrdinalEntry> ordinals() {
  return kOrdinals;
}

// A linear search of the nine entries; a number that is not in the table, such as 1005, gives
// nullptr.
const char* ordinalName(int ordinal) {
  auto it = std::find_if(std::begin(kOrdinals), std::end(kOrdinals),
                         [ordinal](const OrdinalEntry& entry) { return entry.ordinal == ordinal; });
  return it == std::end(kOrdinals) ? nullptr : it->name;
}

}  // namespace skarn::tuvocmn

SKARN_EXPORT_C HINSTANCE Ordinal2(LPCSTR path, HINSTANCE ownModule, int* languageCode) {
  return LoadLanguageLibrary(path, ownModule, languageCode);
}
SKARN_EXPORT_C BOOL Ordinal3(HINSTANCE first, HINSTANCE second) {
  return FreeLanguageLibrary(first, second);
}
SKARN_EXPORT_C int Ordinal1000(LPCSTR section, LPCSTR name, LPSTR buffer, DWORD* size, LPCSTR defaultText) {
  return GetSettingString(section, name, buffer, size, defaultText);
}
SKARN_EXPORT_C int Ordinal1001(LPCSTR section, LPCSTR name, int* value, int defaultValue) {
  return GetSettingInt(section, name, value, defaultValue);
}
SKARN_EXPORT_C int Ordinal1002(LPCSTR section, LPCSTR name, LPCSTR value) {
  return WriteSettingString(section, name, value);
}
SKARN_EXPORT_C int Ordinal1003(LPCSTR section, LPCSTR name, int value) {
  return WriteSettingInt(section, name, value);
}
SKARN_EXPORT_C int Ordinal1014(LPCSTR section, LPCSTR name, LPCSTR value) {
  return WriteInstallSettingString(section, name, value);
}
SKARN_EXPORT_C int Ordinal1024(LPCSTR section, LPCSTR name, LPSTR buffer, DWORD* size, LPCSTR defaultText) {
  return GetDesktopSettingString(section, name, buffer, size, defaultText);
}
SKARN_EXPORT_C int Ordinal1026(LPCSTR section, LPCSTR name, LPSTR buffer, DWORD* size, LPCSTR defaultText) {
  return GetInstallSettingString(section, name, buffer, size, defaultText);
}
