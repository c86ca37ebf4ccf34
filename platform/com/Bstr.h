// BSTR: UTF-16 text with a 32-bit byte-length prefix in front of the first character and a
// terminating zero after the last; it may hold embedded zeros. A null BSTR is the empty string.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/ComTypes.h"

typedef OLECHAR* BSTR;
typedef BSTR* LPBSTR;

BSTR SysAllocString(const OLECHAR* psz);
BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui);
// Copies len bytes (may be odd; the string is terminated after them); psz null leaves the bytes
// uninitialised but terminated.
BSTR SysAllocStringByteLen(LPCSTR psz, UINT len);
// Replaces *pbstr by a copy of psz; FALSE (and *pbstr unchanged) when out of memory.
INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz);
INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len);
void SysFreeString(BSTR bstrString);
UINT SysStringLen(BSTR pbstr);
UINT SysStringByteLen(BSTR bstr);

namespace skarn::com {

// Conversions at the boundary between the system's UTF-8 text and BSTRs. Invalid UTF-8 bytes
// become U+FFFD; unpaired surrogates in UTF-16 become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
BSTR AllocBstr(std::string_view utf8);
BSTR AllocBstr(std::u16string_view text);
std::string BstrToUtf8(BSTR bstr);
inline std::u16string_view BstrView(BSTR bstr) {
  return bstr ? std::u16string_view(bstr, SysStringLen(bstr)) : std::u16string_view();
}
// Length of a zero-terminated UTF-16 string.
size_t OleStrLen(const OLECHAR* s);

}  // namespace skarn::com
