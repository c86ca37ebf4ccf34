// GUIDs: compile-time construction from the registry text form, and the text conversions
// (always the braced form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/com/ComTypes.h"

namespace skarn::com {

constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", with or without braces. Used at compile time for
// the identifiers of interfaces and classes; a malformed text there stops the build.
constexpr GUID MakeGuid(std::string_view text) {
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
    throw "malformed GUID text";
  auto hex = [&](size_t pos, size_t count) {
    uint64_t v = 0;
    for (size_t i = 0; i < count; ++i) {
      int d = HexDigit(text[pos + i]);
      if (d < 0) throw "malformed GUID text";
      v = v * 16 + static_cast<uint64_t>(d);
    }
    return v;
  };
  GUID g{};
  g.Data1 = static_cast<uint32_t>(hex(0, 8));
  g.Data2 = static_cast<uint16_t>(hex(9, 4));
  g.Data3 = static_cast<uint16_t>(hex(14, 4));
  g.Data4[0] = static_cast<uint8_t>(hex(19, 2));
  g.Data4[1] = static_cast<uint8_t>(hex(21, 2));
  for (int i = 0; i < 6; ++i) g.Data4[2 + i] = static_cast<uint8_t>(hex(24 + 2 * i, 2));
  return g;
}

// Braced upper-case text, as the registry keys use it.
std::string GuidToString(const GUID& guid);
// Accepts the braced form only (the form CLSIDFromString reads); nullopt for anything else.
std::optional<GUID> GuidFromString(std::string_view text);
std::optional<GUID> GuidFromString(const OLECHAR* text);

}  // namespace skarn::com

inline constexpr GUID GUID_NULL{};
inline constexpr IID IID_NULL{};
inline constexpr CLSID CLSID_NULL{};

// Writes the braced form with its terminator; returns the characters written including the
// terminator, or 0 when cchMax is too small.
int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
// The braced form in memory from CoTaskMemAlloc.
HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz);
HRESULT StringFromIID(REFIID riid, LPOLESTR* lplpsz);
// A braced GUID, else a registered ProgID (CO_E_CLASSSTRING when neither).
HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);
// A braced GUID only (E_INVALIDARG otherwise).
HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid);
