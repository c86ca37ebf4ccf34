// Replaces delimited tokens in a text through a callback: with "%" as both delimiters,
// "a%x%b" gives "a", then the value the callback gives for the token "x", then "b".
#pragma once

#include "platform/base/Base.h"

// Called for each token; sets `value` (which starts empty for every token). The result is not
// used. `context` is the caller's value, passed on unchanged (pointer-sized, so it may carry an
// object's address).
typedef int (*TRANSFORMTOKENSPROC)(const char* token, CString& value, LONG_PTR context);

// FALSE when the text ends inside a token; `out` then holds what was produced before it.
BOOL TransformTokens(const char* text, char open, char close, CString& out, TRANSFORMTOKENSPROC callback,
                     LONG_PTR context);
