/*
 * Binds the reader and writer entry points of Xport50Calendar.dll on first use and forwards read
 * and write to them. When an entry point is missing, read answers kVCalCannotOpen with a message
 * and write answers empty text.
 */
#include "outside/xport50/CalendarLibrary.h"

#include "outside/xport50/Xport50Calendar.h"
#include "platform/base/Modules.h"

namespace skarn::xport {

namespace {

constexpr char kLibrary[] = "Xport50Calendar.dll";

struct Entries {
  Xport50ReadCalendarFunction read = nullptr;
  Xport50WriteCalendarFunction write = nullptr;
};

// Loaded once and kept for the rest of the process.
const Entries& entries() {
  // A function-local static runs its initializer once, even with several threads calling. A failed
  // load is kept as well, so it is never tried again.
  static const Entries loaded = [] {
    Entries e;
    // The module is never freed, so the bound pointers stay valid for the rest of the process.
    if (HMODULE library = LoadLibrary(kLibrary)) {
      e.read = reinterpret_cast<Xport50ReadCalendarFunction>(GetProcAddress(library, "Xport50ReadCalendar"));
      e.write =
          reinterpret_cast<Xport50WriteCalendarFunction>(GetProcAddress(library, "Xport50WriteCalendar"));
    }
    return e;
  }();
  return loaded;
}

}  // namespace

bool CalendarLibrary::load() {
  return entries().read && entries().write;
}

VCalReadResult CalendarLibrary::read(std::string_view text, VCalReadSteps* steps) {
  VCalReadResult result;
  if (auto read = entries().read) {
    // The library fills `result` in place.
    read(text, steps, result);
  } else {
    result.result = kVCalCannotOpen;
    result.message = std::string("The calendar reader (") + kLibrary + ") could not be loaded.";
  }
  return result;
}

std::string CalendarLibrary::write(const std::vector<VCalEvent>& events) {
  std::string text;
  if (auto write = entries().write) write(events, text);
  return text;
}

}  // namespace skarn::xport
