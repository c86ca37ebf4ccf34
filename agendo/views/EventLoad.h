// Loading the events of the day and week grids from the Date Book table: one event object per
// part of an event shown on a day, with the pane's category filter and hidden private records.
#pragma once
#include <vector>

#include "outside/tabula50/Tabula50.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/Base.h"

class CDateEvent;
class IDatePane;

struct EventLoadFilter {
  int category = -3;  // -3 all categories
  BOOL hidePrivate = FALSE;
  // The pane's category combo (all without one).
  static EventLoadFilter FromPane(IDatePane* pane, BOOL hidePrivate);
  // The record is valid (not archived, not deleted), not a hidden private one, in the category.
  bool Accepts(CDateRecord& record) const;
  bool operator==(const EventLoadFilter&) const = default;
};

// The events of `days` calendar days from the local day of firstDay; result[k] holds day k's:
// untimed events first in record-id order, then the timed ones. An event that covers several of
// the days shows on each (on the later days marked continued); an occurrence of a series shows
// once on every day it covers. Every event owns its own record object; the caller owns the events.
std::vector<std::vector<CDateEvent*>> LoadEventDays(CDateTable* table, const EventLoadFilter& filter,
                                                    const CTimeTz& firstDay, int days);

// The seven days of the week that holds date, beginning on the module's first day of the week.
CTimeTz FirstDayOfWeek(const CTimeTz& date, int weekStart);

// Index of the day of `date` within the week beginning on firstDay, counted in calendar days (a
// daylight-saving day is one day); -1 outside the seven days.
int WeekColumnOf(const CTimeTz& firstDay, int year, int month, int day);
