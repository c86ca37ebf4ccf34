/*
 * Keeps the picker's event-day marks in step with the months it shows. RebuildMarks remembers the
 * pane, marks the shown range anew and records it as the marked span of day numbers.
 * OnShownMonthsChanged then widens that span, marking only the newly shown days, or rebuilds when
 * the new months neither touch nor overlap it. The other methods pass the IEventDayPicker calls to
 * the library picker with its redraw off.
 */
#include "agendo/views/CEventDayPicker.h"

#include <algorithm>

#include "agendo/data/DayEventLists.h"

void CEventDayPicker::RebuildMarks(IDatePane* pane, BOOL redraw) {
  m_pane = pane;
  MarkEventDays(pane, this, nullptr, redraw);
  CTuvoUIDate first, last;
  CTuvoUIDatePicker::GetDateRange(first, last);
  m_markedFirst = first.DayNumber();
  m_markedLast = last.DayNumber();
}

void CEventDayPicker::OnShownMonthsChanged() {
  if (!m_pane) return;
  CTuvoUIDate first, last;
  CTuvoUIDatePicker::GetDateRange(first, last);
  const int shownFirst = first.DayNumber(), shownLast = last.DayNumber();
  // Nothing needs marking while the shown days lie inside the marked span.
  if (shownFirst >= m_markedFirst && shownLast <= m_markedLast) return;
  // Months far from those marked (a jump of years) start a new span rather than mark the gap.
  if (shownLast < m_markedFirst - 1 || shownFirst > m_markedLast + 1) {
    RebuildMarks(m_pane, FALSE);
    return;
  }
  // Only the uncovered ends are marked. For example, with 100 to 190 marked and 80 to 150 shown,
  // days 80 to 99 are marked and the span becomes 80 to 190.
  if (shownFirst < m_markedFirst)
    MarkEventDaysBetween(m_pane, this, first, CTuvoUIDate::FromDayNumber(m_markedFirst - 1));
  if (shownLast > m_markedLast)
    MarkEventDaysBetween(m_pane, this, CTuvoUIDate::FromDayNumber(m_markedLast + 1), last);
  // The span only grows, so months scrolled away keep their marks until the next rebuild.
  m_markedFirst = std::min(m_markedFirst, shownFirst);
  m_markedLast = std::max(m_markedLast, shownLast);
}

void CEventDayPicker::RemoveEvent(int year, int month, int day) {
  const CTuvoUIDate date(year, month, day);
  CTuvoUIDatePicker::RemoveEvent(&date, 1, FALSE);
}

void CEventDayPicker::GetDateRange(int* firstYear, int* firstMonth, int* firstDay, int* lastYear,
                                   int* lastMonth, int* lastDay) const {
  CTuvoUIDate first, last;
  CTuvoUIDatePicker::GetDateRange(first, last);
  *firstYear = first.GetYear();
  *firstMonth = first.GetMonth();
  *firstDay = first.GetDay();
  *lastYear = last.GetYear();
  *lastMonth = last.GetMonth();
  *lastDay = last.GetDay();
}
