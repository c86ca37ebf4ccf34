// The bounds a calendar text keeps before libical reads it. libical's parser takes time that grows
// with the square of a line's length and a fixed, large cost per component, so a file that is
// small enough to read can still stop the reader for minutes. Files that real programs write stay
// far inside these bounds; a text beyond one is refused as a whole with what it exceeds, except
// that of a text with too many components the entries that fit are read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace skarn::xport {

class CalendarLimits {
 public:
  // One property (its folded lines joined; a vCalendar quoted-printable value joined at its soft
  // breaks and counted decoded) and one of its parameters.
  static constexpr size_t kMaxLineBytes = size_t(1) << 20;
  static constexpr size_t kMaxParameterBytes = size_t(64) << 10;
  // The sum of the squares of the lengths of all long lines: many long lines cost as one line of
  // kMaxLineBytes does.
  static constexpr size_t kLongLine = size_t(4) << 10;
  static constexpr double kMaxLineWork = double(kMaxLineBytes) * double(kMaxLineBytes);
  // Components (BEGIN lines) of the whole text, time zones, and components inside one event.
  static constexpr size_t kMaxComponents = 100000;
  static constexpr size_t kMaxTimeZones = 100;
  static constexpr size_t kMaxComponentsInEvent = 100;

  // Empty when the text keeps every bound; otherwise the message that says which it exceeds.
  static std::string exceeded(std::string_view text);

  // Where a text of more than kMaxComponents components is cut so that what is read keeps the
  // bound: the start of the calendar's first entry (event, to-do, time zone ...) that would go
  // beyond it; npos when the text keeps it. `eventsLeftOut` counts the events from there on, and
  // `insideCalendar` tells whether the cut falls inside a VCALENDAR (its END line is then missing).
  static size_t componentCut(std::string_view text, size_t& eventsLeftOut, bool& insideCalendar);
};

}  // namespace skarn::xport
