// Calendar text (vCalendar 1.0 or iCalendar 2.0) to Date Book events. libical parses the text;
// this code maps its components to VCalEvent values (README.md, "Calendar files and records").
// A text that cannot be read as a whole is refused with nothing kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "outside/xport50/VCalEvent.h"

namespace skarn::xport {

// Results of reading and writing calendar files (0 = success).
enum VCalResult {
  kVCalOK = 0,
  kVCalCannotOpen = 1,    // the file could not be opened or read
  kVCalTooLarge = 2,      // larger than kMaxCalendarBytes
  kVCalMalformed = 3,     // not a complete calendar (the parser refused it, or it is cut short)
  kVCalNotCalendar = 4,   // no calendar object at all
  kVCalDamagedEvent = 5,  // an event has a value that cannot be read (a date, a rule, a duration ...)
  kVCalTableFull = 6,     // the table took no more records
  kVCalWriteFailed = 7,   // the file could not be written (the old file is unchanged)
  kVCalNoTable = 8,       // ReadTable without a table, or WriteRecord without a record
  kVCalCancelled = 9      // the person stopped the read
};

constexpr size_t kMaxCalendarBytes = size_t(16) << 20;
// More events than a Date Book table could take are refused as a whole.
constexpr size_t kMaxCalendarEvents = size_t(1) << 20;

struct VCalReadResult {
  int result = kVCalOK;
  std::string message;  // what was wrong, for a result other than kVCalOK
  std::vector<VCalEvent> events;
  std::vector<VCalRefusal> refusals;
};

// Told by a read how far it has come, on the thread that reads: in stage 0 the events the parser
// has begun of those the text holds, in stage 1 the events mapped of those. An answer of false
// stops the read; its result is then kVCalCancelled and it holds nothing.
class VCalReadSteps {
 public:
  enum Stage { kParsing = 0, kMapping = 1 };
  virtual ~VCalReadSteps() = default;
  virtual bool step(int stage, int done, int total) = 0;
};

VCalReadResult readCalendarText(std::string_view text, VCalReadSteps* steps = nullptr);

}  // namespace skarn::xport
