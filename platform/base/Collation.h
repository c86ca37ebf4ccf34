// Locale-aware string comparison in the manner of CompareString: letters compare alphabetically
// first, then by accents, then by case (lower case first); symbols sort before digits and digits
// before letters. Without SORT_STRINGSORT ("word sort") hyphens and apostrophes count only when
// the strings are otherwise equal, so "co-op" sorts next to "coop".
#pragma once

#include <string_view>

#include "platform/base/Locale.h"

constexpr DWORD NORM_IGNORECASE = 0x00000001;
constexpr DWORD NORM_IGNORENONSPACE = 0x00000002;
constexpr DWORD NORM_IGNORESYMBOLS = 0x00000004;
constexpr DWORD LINGUISTIC_IGNORECASE = 0x00000010;
constexpr DWORD LINGUISTIC_IGNOREDIACRITIC = 0x00000020;
constexpr DWORD SORT_STRINGSORT = 0x00001000;
constexpr DWORD NORM_IGNOREKANATYPE = 0x00010000;
constexpr DWORD NORM_IGNOREWIDTH = 0x00020000;
constexpr DWORD NORM_LINGUISTIC_CASING = 0x08000000;

constexpr int CSTR_LESS_THAN = 1;
constexpr int CSTR_EQUAL = 2;
constexpr int CSTR_GREATER_THAN = 3;

namespace skarn {

class Collation {
 public:
  // Negative, zero or positive as a sorts before, with or after b (UTF-8 text).
  static int compare(std::string_view a, std::string_view b, DWORD flags);
};

}  // namespace skarn

// The strings are UTF-8 (the ANSI code page); a count of -1 means NUL-terminated. NUL characters
// inside a counted string are ignored. Returns CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN;
// 0 on error (ERROR_INVALID_PARAMETER, ERROR_INVALID_FLAGS).
int CompareStringA(LCID locale, DWORD flags, LPCSTR string1, int count1, LPCSTR string2, int count2);
int CompareStringW(LCID locale, DWORD flags, LPCWSTR string1, int count1, LPCWSTR string2, int count2);
#define CompareString CompareStringA
