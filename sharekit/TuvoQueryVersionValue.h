// One string of a file's version resource ("ProductVersion", "FileDescription" ...), read through
// the file's first translation.
#pragma once

#include "platform/base/Base.h"

// Copies the value with its terminator into `out`, which holds `outSize` bytes. FALSE, with `out`
// left as it was, when the file is missing, has no version resource or no such value, or the
// value does not fit (ERROR_INSUFFICIENT_BUFFER).
BOOL TuvoQueryVersionValue(const char* file, const char* name, char* out, size_t outSize);

// The same into a character array, whose size bounds the copy.
template <size_t N>
BOOL TuvoQueryVersionValue(const char* file, const char* name, char (&out)[N]) {
  return TuvoQueryVersionValue(file, name, out, N);
}
