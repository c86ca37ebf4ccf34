// Date and time texts in the user's locale settings (platform/base Locale): formats, separators,
// 12/24-hour clock, day names and parsing. An object holds an automation date (the wall-clock
// parts of the time it was made from) and a validity status.
#pragma once

#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/COleDateTime.h"
#include "platform/base/CString.h"

class CIntlTime {
 public:
  enum Status { valid = 0, invalid = 1 };
  // Format types of FormatDate and GetDateFormat.
  enum { kLongDate = 1, kShortDate = 2, kDayPaneDate = 3 };

  // The current local time.
  CIntlTime();
  // The wall-clock parts of the time in its own zone ("GMT" for due dates).
  explicit CIntlTime(const CTimeTz& time);
  // Local wall-clock parts (month 1..12); parts out of range make the object invalid.
  CIntlTime(int year, int month, int day, int hour, int minute, int second);

  Status GetStatus() const { return m_date.GetStatus() == COleDateTime::valid ? valid : invalid; }
  const COleDateTime& GetOleDateTime() const { return m_date; }
  // The time: the one it was made from, or the parts read in the system zone; -1 when invalid.
  __int64 GetTime() const;

  // Type 1 the long date, 2 the short date, 3 the day pane's form (abbreviated weekday, month
  // and year in the locale's date order: "Tue, Mar 5, 2024", "Di 5 Mär 2024"); any other type the
  // short date. "" when invalid.
  CString FormatDate(int type) const;
  // A date picture of the locale form ("MMMM d", "dddd") or, when it holds '%', of the C run
  // time's strftime ("%a %#d").
  CString FormatDate(LPCSTR picture) const;
  // The locale's time form without seconds ("9:05 AM", "09:05" with a 24-hour clock).
  CString FormatTime() const;
  CString FormatTime(LPCSTR picture) const { return FormatDate(picture); }

  static BOOL Is24HrFormat();
  // Day 1 (Sunday) .. 7; form 0 the full name, 1 the short one. "" for another day.
  static CString GetDayName(int day, int form);
  // The locale's picture for a format type (1 long, 2 short, 3 the day pane's form). `flag` is
  // kept for callers; the picture is the same.
  static CString GetDateFormat(int type, BOOL flag = TRUE);
  static CString GetDateSeperator();
  static CString GetTimeSeperator();
  // Reads a numeric date written in the order of the picture's letters (y, M or m, d or D), the
  // numbers separated by any character of `separator` or blanks. Only the form is checked: the
  // caller judges the values (month 13, 30 February, a two-digit year as typed). A text of two
  // numbers has no year and leaves `year` as it was. FALSE for a text of another form.
  static BOOL ParseDateFromFormat(LPCSTR picture, LPCSTR text, LPCSTR separator, int& year, int& month,
                                  int& day);

 private:
  std::tm fields() const;

  COleDateTime m_date;
  __int64 m_time = -1;
  bool m_fromTime = false;
};
