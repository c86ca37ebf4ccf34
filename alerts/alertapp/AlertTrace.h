// Trace output of the alarm application: written to the debug output when "Alarms"/"Trace" of
// "C:\Tuvo\Alarms.ini" is non-zero (read on every call).
#pragma once

void AlertTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void AlertTraceOutput(const char* text);
