/*
 * Exported C entry points that pass calendar reading and writing on to readCalendarText and
 * writeCalendarText, returning results through `out`.
 */
#include "outside/xport50/Xport50Calendar.h"

#include "outside/xport50/VCalExport.h"

void Xport50ReadCalendar(std::string_view text, skarn::xport::VCalReadSteps* steps,
                         skarn::xport::VCalReadResult& out) {
  out = skarn::xport::readCalendarText(text, steps);
}

void Xport50WriteCalendar(const std::vector<skarn::xport::VCalEvent>& events, std::string& out) {
  out = skarn::xport::writeCalendarText(events);
}
