// A repeat rule as a record stores it. The day, date and month it repeats on come from the
// event's start; the rule adds only what the start cannot say.
#pragma once

#include <cstdint>
#include <vector>

namespace skarn::tabula {

enum class RepeatKind : uint8_t {
  None = 0,
  Daily = 1,
  Weekly = 2,
  MonthlyByDay = 3,
  MonthlyByDate = 4,
  YearlyByDate = 5,
  YearlyByDay = 6  // every n-th year on the start's weekday of week weekIndex in the start's month
};

// The "no date" value: no end date of a rule, no due date of a task, no further occurrence.
constexpr int64_t kNoDate = 0x749EAFFF;

struct RepeatRule {
  RepeatKind kind = RepeatKind::None;
  int interval = 1;                 // every n days, weeks, months or years (1..0xFFFF)
  int64_t end = kNoDate;            // last day an occurrence may start on; kNoDate for none
  uint8_t dayMask = 0;              // weekly: bit 0 Sunday ... bit 6 Saturday
  uint8_t weekIndex = 0;            // monthly by day: 0..3 first to fourth week, 4 last week
  uint8_t weekStart = 0;            // weekly: the day weeks begin on when counting every n weeks (0 Sunday)
  std::vector<int64_t> exceptions;  // days (any time of the day) on which no occurrence falls

  static RepeatRule make(RepeatKind kind, int interval = 1, int64_t end = kNoDate, uint8_t dayMask = 0,
                         uint8_t weekIndex = 0, uint8_t weekStart = 0) {
    RepeatRule r;
    r.kind = kind;
    r.interval = interval;
    r.end = end;
    r.dayMask = dayMask;
    r.weekIndex = weekIndex;
    r.weekStart = weekStart;
    return r;
  }

  bool operator==(const RepeatRule&) const = default;
  // True when the rule's values are in range for its kind.
  bool valid() const;
};

}  // namespace skarn::tabula
