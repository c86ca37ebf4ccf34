// Date Book events to vCalendar 1.0 text, written through libical's vCalendar writer. Times are
// written in GMT ("Z"); untimed events as dates. What vCalendar 1.0 cannot say is kept in two
// properties of our own that other programs pass over: X-SKARN-TZID (the event's zone, so its
// repeats stay on the zone's clock) and X-SKARN-WKST (a weekly rule's week start).
#pragma once

#include <string>
#include <vector>

#include "outside/xport50/VCalEvent.h"

namespace skarn::xport {

std::string writeVCalendarText(const std::vector<VCalEvent>& events);

}  // namespace skarn::xport
