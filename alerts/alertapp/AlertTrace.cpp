/*
 * Formats trace messages into a 1024-byte buffer, truncating longer ones, and writes them to the
 * debug output only while the ini file's Alarms/Trace value is non-zero.
 */
#include "alerts/alertapp/AlertTrace.h"

#include <cstdarg>
#include <cstdio>

#include "platform/base/PrivateProfile.h"
#include "platform/base/DebugOutput.h"

void AlertTrace(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  AlertTraceOutput(buffer);
}

void AlertTraceOutput(const char* text) {
  if (GetPrivateProfileInt("Alarms", "Trace", 0, "C:\\Tuvo\\Alarms.ini") != 0) OutputDebugString(text);
}
