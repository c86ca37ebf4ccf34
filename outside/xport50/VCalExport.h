// Date Book events as iCalendar text (RFC 5545), as other programs read it: timed events in their
// zone's local time with TZID and a VTIMEZONE for each zone used (GMT times for zones that keep
// GMT's clock, and for a time the zone's clock shows twice), untimed events as dates, repeat rules
// as RRULEs that expand to the Date Book's own occurrences, one EXDATE for each excluded one.
#pragma once

#include <string>
#include <vector>

#include "outside/xport50/VCalEvent.h"

namespace skarn::xport {

std::string writeCalendarText(const std::vector<VCalEvent>& events);

}  // namespace skarn::xport
