// One calendar event as the import/export library carries it between calendar files and Date Book
// records: the Date Book's fields, nothing of libical's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "outside/tabula/RepeatRule.h"

namespace skarn::xport {

struct VCalEvent {
  std::string summary;  // the Date Book's description (line breaks as "\r\n")
  std::string note;     // the record's note
  std::string location;
  std::vector<std::string> categories;
  bool isPrivate = false;
  bool untimed = false;
  int64_t start = 0;  // timed: the instant; untimed: 00:00 GMT of the date
  int64_t end = 0;
  std::string zone;  // tz name; empty for the desktop's zone (and for untimed events)
  bool alarm = false;
  int alarmAdvance = 0;                           // in alarmUnit units before the start
  int alarmUnit = 0;                              // 0 minutes, 1 hours, 2 days (eAlarmUnit)
  std::optional<skarn::tabula::RepeatRule> rule;  // with its exception days (00:00 of each)

  bool operator==(const VCalEvent&) const = default;
};

// Something of an event the Date Book cannot hold: a repeat rule (the event is imported as its
// first occurrence), the further days of an all-day event that repeats, or further alarms.
struct VCalRefusal {
  std::string summary;
  std::string rule;  // the rule as the file gave it; empty for what is not a rule
  std::string reason;
  bool aboutFile = false;  // said of the file or the import as a whole: the reason alone is shown
};

}  // namespace skarn::xport
