// Text conversions between the system's UTF-8 strings and OLE (UTF-16) strings, written as the
// conversion macros of server code: USES_CONVERSION in a function, then OLE2A(x), A2OLE(x) ...
// The converted strings live until the function returns. A null string converts to null.
#pragma once

#include <deque>
#include <string>

#include "platform/com/Bstr.h"

namespace skarn::com {

class ConversionBuffers {
 public:
  LPSTR Narrow(LPCOLESTR s) {
    if (!s) return nullptr;
    return narrow_.emplace_back(Utf16ToUtf8(s)).data();
  }
  LPOLESTR Wide(LPCSTR s) {
    if (!s) return nullptr;
    return wide_.emplace_back(Utf8ToUtf16(s)).data();
  }

 private:
  std::deque<std::string> narrow_;
  std::deque<std::u16string> wide_;
};

inline BSTR A2Bstr(LPCSTR s) {
  return s ? AllocBstr(std::string_view(s)) : nullptr;
}

}  // namespace skarn::com

#define USES_CONVERSION ::skarn::com::ConversionBuffers _skarnConversion
#define OLE2A(s) _skarnConversion.Narrow(s)
#define OLE2CA(s) static_cast<LPCSTR>(_skarnConversion.Narrow(s))
#define OLE2T(s) OLE2A(s)
#define OLE2CT(s) OLE2CA(s)
#define W2A(s) OLE2A(s)
#define W2CA(s) OLE2CA(s)
#define W2T(s) OLE2A(s)
#define W2CT(s) OLE2CA(s)
#define A2OLE(s) _skarnConversion.Wide(s)
#define A2COLE(s) static_cast<LPCOLESTR>(_skarnConversion.Wide(s))
#define A2W(s) A2OLE(s)
#define A2CW(s) A2COLE(s)
#define T2OLE(s) A2OLE(s)
#define T2COLE(s) A2COLE(s)
#define T2W(s) A2OLE(s)
#define T2CW(s) A2COLE(s)
#define A2BSTR(s) ::skarn::com::A2Bstr(s)
#define T2BSTR(s) ::skarn::com::A2Bstr(s)
#define OLE2BSTR(s) SysAllocString(s)
