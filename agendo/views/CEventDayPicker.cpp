#include "agendo/views/CDayPaneDatePicker.h"

void CDayPaneDatePicker::RemoveEvent(int year, int month, int day) {
  const CTuvoUIDate date(year, month, day);
  CTuvoUIDatePicker::RemoveEvent(&date, 1, FALSE);
}

void CDayPaneDatePicker::GetDateRange(int* firstYear, int* firstMonth, int* firstDay, int* lastYear,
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
