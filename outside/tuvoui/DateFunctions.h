// Date functions of the UI library. Dates lie in the valid range: from midnight of 1 January 1970
// up to, not including, midnight of 1 January 2032, both in the zone the value is kept in (the
// system zone for timed values, "GMT" for untimed events and due dates).
#pragma once

#include "outside/tuvoutility/CIntlTime.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/CString.h"

// The value that means "no due date".
constexpr __int64 kNoDueDate = 0x749EAFFF;

// Moves the date by whole calendar days in `zone` (null: the system zone), keeping its time of
// day. FALSE, and the date unchanged, when the result would leave the valid range.
BOOL IncreaseDate(__int64& date, int days, LPCSTR zone = nullptr);
BOOL IncreaseDate(CTimeTz& date, int days);

// A due date (GMT midnight of its date) is overdue when its date is before today's local date.
// The no-date value is never overdue.
BOOL IsOverdue(__int64 dueDate);
// A new due date for a choice: 0 today, 1 tomorrow, 2 one week and 3 two weeks after today (GMT
// midnight of the local date), 4 no date (kNoDueDate), 5 the day the user picks in a calendar
// dialog (-1 when it is cancelled). -1 for any other choice.
__int64 GetADueDateGMT(__int64 currentDueDate, int choice);

// The long date text (the locale's long date); `form` is kept for callers.
CString GetLongDateString(const CIntlTime& date, int form);
// The short date text of a local time; "" for 0 and earlier (no date).
CString GetShortDateString(__int64 time);
// The short date and the full weekday name of a GMT date; both empty for kNoDueDate.
void BuildDateStringGMT(__int64 dueDate, CString& dateText, CString& weekdayText);
