// An edit that holds a date, typed in the user's short date format (the locale's order; any other
// characters between the numbers separate them too, and six or eight digits alone are the fields
// of two digits and the year). Two numbers are a day and month of the current year; a year
// of two digits is 1970-2069 (70-99 the 1900s). Dates the system keeps lie in 1970-2031; a date
// outside, or one the calendar does not have (31 April), is not a date.
#pragma once

#include "outside/tuvoui/CTuvoEdit.h"

class CEditDate : public CTuvoEdit {
  DECLARE_DYNAMIC(CEditDate)

 public:
  // Empties the field.
  void SetBlank();
  // Shows a date; FALSE (field unchanged) for a date that is not one.
  BOOL SetDate(int nYear, int nMonth, int nDay);
  // Shows the local date of a time (seconds since 1970).
  BOOL SetDate(__int64 localTime);
  // Shows the GMT date of a time (due dates and untimed events are GMT midnights).
  BOOL SetDateGMT(__int64 gmtTime);

  // The date typed; FALSE when the text is not a date.
  BOOL GetDateEntered(int& nYear, int& nMonth, int& nDay) const;
  // Local midnight of the date typed.
  BOOL GetDateEntered(__int64& localTime) const;
  // GMT midnight of the date typed.
  BOOL GetDateEnteredGMT(__int64& gmtTime) const;
  // The full weekday name of the date typed, "" when there is none.
  CString GetDay() const;
};
