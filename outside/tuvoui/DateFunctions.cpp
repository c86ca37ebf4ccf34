/*
 * Date helpers for due dates: moving a date by days within 1970 to 2031, testing for overdue,
 * picking a due date from a menu choice, and formatting. A due date is the GMT midnight of a local
 * calendar date, so todayGmtPlus takes today's local year, month and day and rebuilds them at
 * midnight GMT.
 */
#include "outside/tuvoui/DateFunctions.h"

#include "outside/tuvoui/CDueDateDlg.h"

#include "platform/base/Clock.h"

namespace {

constexpr const char* kGmt = "GMT";

// Midnight of 1 January of `year` in the zone.
__int64 newYear(int year, LPCSTR zone) {
  return CTimeTz(year, 1, 1, 0, 0, 0, zone).GetTime();
}

bool inValidRange(__int64 time, LPCSTR zone) {
  // Accepts midnight of 1 January 1970 up to, but not including, midnight of 1 January 2032 in the
  // date's own zone.
  return time >= newYear(1970, zone) && time < newYear(2032, zone);
}

// GMT midnight of the local date `days` after today.
__int64 todayGmtPlus(int days) {
  CTimeTz today(skarn::Clock::nowSeconds());
  today.AdjustDays(days);
  return CTimeTz(today.GetYear(), today.GetMonth(), today.GetDay(), 0, 0, 0, kGmt).GetTime();
}

}  // namespace

BOOL IncreaseDate(__int64& date, int days, LPCSTR zone) {
  CTimeTz moved(date, zone);
  if (!IncreaseDate(moved, days)) return FALSE;
  date = moved.GetTime();
  return TRUE;
}

BOOL IncreaseDate(CTimeTz& date, int days) {
  CTimeTz moved(date);
  moved.AdjustDays(days);
  // Outside the range, `date` stays as it was.
  if (!inValidRange(moved.GetTime(), date.GetTimezone())) return FALSE;
  date = moved;
  return TRUE;
}

BOOL IsOverdue(__int64 dueDate) {
  if (dueDate == kNoDueDate) return FALSE;
  // A date due today is not overdue; only dates before today's GMT midnight are.
  return dueDate < todayGmtPlus(0);
}

__int64 GetADueDateGMT(__int64 currentDueDate, int choice) {
  // 0 gives today, 1 tomorrow, 2 and 3 one and two weeks ahead, 4 no due date, 5 the picker, and
  // anything else -1.
  switch (choice) {
    case 0:
      return todayGmtPlus(0);
    case 1:
      return todayGmtPlus(1);
    case 2:
      return todayGmtPlus(7);
    case 3:
      return todayGmtPlus(14);
    case 4:
      return kNoDueDate;
    case 5:
      return PickDueDateGMT(currentDueDate);
    default:
      return -1;
  }
}

CString GetLongDateString(const CIntlTime& date, int /*form*/) {
  return date.FormatDate(CIntlTime::kLongDate);
}

CString GetShortDateString(__int64 time) {
  // Zero or a negative time gives an empty text.
  if (time <= 0) return CString();
  return CIntlTime(CTimeTz(time)).FormatDate(CIntlTime::kShortDate);
}

void BuildDateStringGMT(__int64 dueDate, CString& dateText, CString& weekdayText) {
  dateText.Empty();
  weekdayText.Empty();
  if (dueDate == kNoDueDate) return;
  // Read in GMT so the date and weekday shown match the stored calendar date.
  const CTimeTz date(dueDate, kGmt);
  dateText = CIntlTime(date).FormatDate(CIntlTime::kShortDate);
  weekdayText = CIntlTime::GetDayName(date.GetDayOfWeek(), 0);
}
