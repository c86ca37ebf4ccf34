// The Date Book's date picker (the day pane's months, the year pane's year): the UI library's
// picker with the marks of the days that hold events (IEventDayPicker, through MarkEventDays). The
// marks follow the months shown: once built, every move to months not yet marked marks them too,
// and months marked before keep their marks, until the next rebuild starts anew.
#pragma once

#include "agendo/data/DateViewServices.h"
#include "outside/tuvoui/CTuvoUIDatePicker.h"

class IDatePane;

class CEventDayPicker : public CTuvoUIDatePicker, public IEventDayPicker {
 public:
  // Marks the event days of the pane's table in the months shown, anew (the events or the pane's
  // filter changed); from then on the marks follow the months shown.
  void RebuildMarks(IDatePane* pane, BOOL redraw);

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

 protected:
  void OnShownMonthsChanged() override;

 private:
  IDatePane* m_pane = nullptr;  // whose events are marked; none before the first rebuild
  // The days the marks are complete for (day numbers); the days shown at the last rebuild and
  // those shown since.
  int m_markedFirst = 0;
  int m_markedLast = -1;
};
