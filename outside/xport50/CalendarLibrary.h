// The calendar reader and writer (readCalendarText, writeCalendarText) live in a library of their
// own, Xport50Calendar.dll, with the calendar and Unicode libraries they use: it is loaded at the
// first import or export, so a desktop that imports nothing never maps them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "outside/xport50/VCalEvent.h"
#include "outside/xport50/VCalImport.h"

namespace skarn::xport {

class CalendarLibrary {
 public:
  // Loads the library (at most once): false when it cannot be loaded. A thread that reads while
  // another may load it calls this first on the other.
  static bool load();
  // readCalendarText; kVCalCannotOpen with the reason when the library cannot be loaded.
  static VCalReadResult read(std::string_view text, VCalReadSteps* steps = nullptr);
  // writeCalendarText; empty when the library cannot be loaded.
  static std::string write(const std::vector<VCalEvent>& events);
};

}  // namespace skarn::xport
