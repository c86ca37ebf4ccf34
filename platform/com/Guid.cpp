/*
 * Turns GUIDs into the braced upper-case text and reads it back. The text is checked first so that
 * MakeGuid, which throws on malformed input, only sees valid text; the wide-character entry points
 * narrow their input and delegate to these.
 */
#include "platform/com/Guid.h"

#include <cstdio>
#include <cstring>

#include "platform/com/Bstr.h"
#include "platform/com/Unknown.h"

namespace skarn::com {

std::string GuidToString(const GUID& g) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                g.Data4[7]);
  return buf;
}

std::optional<GUID> GuidFromString(std::string_view text) {
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
  for (size_t i = 1; i < 37; ++i) {
    // Offsets count the opening brace, so the dashes sit at 9, 14, 19 and 24, and every other
    // character must be a hex digit.
    bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash ? text[i] != '-' : HexDigit(text[i]) < 0) return std::nullopt;
  }
  return MakeGuid(text);
}

std::optional<GUID> GuidFromString(const OLECHAR* text) {
  if (!text) return std::nullopt;
  std::string narrow;
  for (const OLECHAR* p = text; *p; ++p) {
    // Non-ASCII characters fail, and copying stops once the text is already too long to be a
    // braced GUID.
    if (*p > 0x7F || narrow.size() > 38) return std::nullopt;
    narrow.push_back(static_cast<char>(*p));
  }
  return GuidFromString(std::string_view(narrow));
}

}  // namespace skarn::com

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
  // 39 holds the 38 characters of the braced form plus the terminator, which is also what this
  // returns.
  if (!lpsz || cchMax < 39) return 0;
  std::string text = skarn::com::GuidToString(rguid);
  for (size_t i = 0; i < text.size(); ++i) lpsz[i] = static_cast<OLECHAR>(text[i]);
  lpsz[text.size()] = 0;
  return static_cast<int>(text.size() + 1);
}

HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz) {
  if (!lplpsz) return E_INVALIDARG;
  *lplpsz = static_cast<LPOLESTR>(CoTaskMemAlloc(39 * sizeof(OLECHAR)));
  if (!*lplpsz) return E_OUTOFMEMORY;
  StringFromGUID2(rclsid, *lplpsz, 39);
  return S_OK;
}

HRESULT StringFromIID(REFIID riid, LPOLESTR* lplpsz) {
  return StringFromCLSID(riid, lplpsz);
}

HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid) {
  if (!lpiid) return E_INVALIDARG;
  auto g = skarn::com::GuidFromString(lpsz);
  if (!g) return E_INVALIDARG;
  *lpiid = *g;
  return S_OK;
}
