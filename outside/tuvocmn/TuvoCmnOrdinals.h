// The functions of TuvoCmn that callers reach by ordinal: each is exported under its name (the
// headers of this folder) and as the symbol Ordinal<n>, which GetProcAddress(module,
// MAKEINTRESOURCE(n)) finds. The table ties the numbers to the names.
#pragma once

#include <span>

#include "platform/base/WinTypes.h"

namespace skarn::tuvocmn {

struct OrdinalEntry {
  int ordinal;
  const char* name;
};

enum Ordinal : int {
  kLoadLanguageLibrary = 2,
  kFreeLanguageLibrary = 3,
  kGetSettingString = 1000,
  kGetSettingInt = 1001,
  kWriteSettingString = 1002,
  kWriteSettingInt = 1003,
  kWriteInstallSettingString = 1014,
  kGetDesktopSettingString = 1024,
  kGetInstallSettingString = 1026,
};

std::span<const OrdinalEntry> ordinals();
// The name of an ordinal; nullptr when TuvoCmn has no such ordinal.
const char* ordinalName(int ordinal);

// The types of the functions, for callers that find them with GetProcAddress.
using LoadLanguageLibraryFn = HINSTANCE (*)(LPCSTR, HINSTANCE, int*);
using FreeLanguageLibraryFn = BOOL (*)(HINSTANCE, HINSTANCE);
using GetSettingStringFn = int (*)(LPCSTR, LPCSTR, LPSTR, DWORD*, LPCSTR);
using GetSettingIntFn = int (*)(LPCSTR, LPCSTR, int*, int);
using WriteSettingStringFn = int (*)(LPCSTR, LPCSTR, LPCSTR);
using WriteSettingIntFn = int (*)(LPCSTR, LPCSTR, int);

}  // namespace skarn::tuvocmn
