// The entry points of Xport50Calendar.dll, found by name (see CalendarLibrary).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "outside/xport50/VCalEvent.h"
#include "outside/xport50/VCalImport.h"

extern "C" {
// readCalendarText(text, steps) into `out`.
void Xport50ReadCalendar(std::string_view text, skarn::xport::VCalReadSteps* steps,
                         skarn::xport::VCalReadResult& out);
// writeCalendarText(events) into `out`.
void Xport50WriteCalendar(const std::vector<skarn::xport::VCalEvent>& events, std::string& out);
}

using Xport50ReadCalendarFunction = decltype(&Xport50ReadCalendar);
using Xport50WriteCalendarFunction = decltype(&Xport50WriteCalendar);
