// The day pane's month picker: the UI library's date picker, with the event marks the Date Book
// draws on it (IEventDayPicker, through MarkEventDays).
#pragma once

#include "agendo/data/DateViewServices.h"
#include "outside/tuvoui/CTuvoUIDatePicker.h"

class CDayPaneDatePicker : public CTuvoUIDatePicker, public IEventDayPicker {
 public:
  void RemoveEvent(int year, int month, int day) override;
  void ResetEventArray() override { CTuvoUIDatePicker::ResetEventArray(FALSE); }
  void GetDateRange(int* firstYear, int* firstMonth, int* firstDay, int* lastYear, int* lastMonth,
                    int* lastDay) const override;
  void AddEvent(int year, int month, int day) override {
    CTuvoUIDatePicker::AddEvent(year, month, day, FALSE);
  }
  void Redraw() override {
    if (m_hWnd) Invalidate(FALSE);
  }
};
