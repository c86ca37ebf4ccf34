// QDLOG20: the synchronisation log. Entries are appended to the file "SyncLog.txt" of the user's
// data root (format in README.md); tests and the manager stand-in read them back with
// skarn::qdlog::readEntries.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Export.h"
#include "platform/base/WinTypes.h"

// Ordinal 52: appends an entry (activity -1 is a plain line). 0, or -1 when it was not written.
SKARN_EXPORT_C LONG LogAddEntry(LPCSTR text, LONG activity, LONG reserved);
// Ordinal 56: the log's test state (0 unless set with LogSetTestState).
SKARN_EXPORT_C LONG LogTestState();

// Stand-in control: set the test state; empty the log file.
SKARN_EXPORT_C void LogSetTestState(LONG state);
SKARN_EXPORT_C LONG LogClear();

namespace skarn::qdlog {

struct Entry {
  int activity = -1;
  std::string text;
  bool operator==(const Entry&) const = default;
};

std::string logPath();
// The entries of the log file; malformed lines are skipped.
std::vector<Entry> readEntries();

}  // namespace skarn::qdlog
