/*
 * Writes text to standard error, flushed at once, only while SKARN_TRACE is non-empty.
 */
#include "platform/base/DebugOutput.h"

#include <cstdio>
#include <cstdlib>

void OutputDebugString(LPCSTR text) {
  const char* trace = std::getenv("SKARN_TRACE");
  if (!text || !trace || !*trace) return;
  std::fputs(text, stderr);
  std::fflush(stderr);
}
