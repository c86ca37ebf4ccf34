// A long vCalendar text cut into calendars the vCalendar parser reads whole: the parser gives up on
// a calendar of more than some four hundred entries, so each part holds the calendar's own lines
// (its version, zone and daylight lines) and at most `entriesAPart` of its entries, in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace skarn::xport::vcal {

constexpr size_t kEntriesAPart = 200;

// One part (the text itself) when the text is short enough or is more than one calendar.
std::vector<std::string> vcalParts(std::string_view text, size_t entriesAPart = kEntriesAPart);

}  // namespace skarn::xport::vcal
