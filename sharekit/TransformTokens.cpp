#include "sharekit/TransformTokens.h"

BOOL TransformTokens(const char* text, char open, char close, CString& out, TRANSFORMTOKENSPROC callback,
                     LONG_PTR context) {
  out.Empty();
  if (!text) return TRUE;
  CString token;
  CString value;
  for (const char* p = text; *p; ++p) {
    if (*p != open) {
      out += *p;
      continue;
    }
    token.Empty();
    for (++p; *p != close; ++p) {
      if (!*p) return FALSE;
      token += *p;
    }
    // A token the callback leaves alone gives no value (not the previous token's).
    value.Empty();
    if (callback) callback(token, value, context);
    out += value;
  }
  return TRUE;
}
