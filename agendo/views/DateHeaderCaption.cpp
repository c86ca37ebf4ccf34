/*
 * Builds the date header's caption: the long date for a day style, a first-to-last-day range
 * followed by the week word and number for a week style, or month and year otherwise. It also cuts
 * a week caption down to a pixel width.
 */
#include "agendo/views/DateHeaderCaption.h"

#include "agendo/data/CalendarFunctions.h"
#include "agendo/views/ViewStrings.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "outside/tuvoutility/TextFunctions.h"

namespace {

CString lower(CString text) {
  text.MakeLower();
  return text;
}

int textWidth(const CString& text, HDC dc) {
  return GetTextWidth(text, dc);
}

}  // namespace

CTimeTz GetWeekCaptionEnd(const CTimeTz& first, int weekStartDay) {
  CTimeTz end = first;
  // weekStartDay 0 adds 2 days and any other value 3. Other weeks add 6 days to the first day.
  if (first.GetYear() == 1970 && first.GetMonth() == 1 && first.GetDay() == 1)
    end.AdjustDays(weekStartDay == 0 ? 2 : 3);
  else
    end.AdjustDays(6);
  return end;
}

CString StripLeadingDayName(const CString& picture) {
  if (picture.Find("dddd") < 0) return picture;
  // The first four characters are taken as the day name. With "dddd, MMMM d, yyyy" the comma is
  // dropped too, leaving " MMMM d, yyyy"; the leading space disappears when BuildWeekCaption trims
  // the formatted dates.
  if (picture.GetLength() > 4 && picture[4] == ',') return picture.Mid(5);
  // A quoted literal right after the day name, as in "dddd', 'MMMM d", keeps its opening quote:
  // the result is "' 'MMMM d".
  if (picture.GetLength() > 5 && picture[4] == '\'' && picture[5] == ',') return "'" + picture.Mid(6);
  return picture.Mid(4);
}

CString BuildWeekCaption(const CTimeTz& first, int weekStartDay) {
  const CTimeTz end = GetWeekCaptionEnd(first, weekStartDay);
  const CString longPicture = CIntlTime::GetDateFormat(CIntlTime::kLongDate);
  CString caption;
  if (longPicture.Find("dddd") >= 0) {
    const CString picture = StripLeadingDayName(longPicture);
    CString from = CIntlTime(first).FormatDate(picture);
    CString to = CIntlTime(end).FormatDate(picture);
    from.Trim();
    to.Trim();
    caption = from + " - " + to;
  } else {
    caption = CIntlTime(first).FormatDate(CIntlTime::kLongDate) + " - " +
              CIntlTime(end).FormatDate(CIntlTime::kLongDate);
  }
  // The %1 in the loaded week string becomes the week number of the first day.
  CString week = LoadViewString(6718);
  CString number;
  number.Format("%d", GetWeekOfYear(first, nullptr));
  week.Replace("%1", number);
  return caption + " " + week;
}

CString BuildHeaderCaption(DWORD style, const CTimeTz& date, int weekStartDay) {
  if (style & kHeaderShowsDay) return CIntlTime(date).FormatDate(CIntlTime::kLongDate);
  if (style & kHeaderShowsWeek) return BuildWeekCaption(date, weekStartDay);
  return CIntlTime(date).FormatDate("MMMM, yyyy");
}

void FitWeekCaption(CString& caption, HDC dc, int width) {
  // A zero or negative width gives an empty caption.
  if (width <= 0) {
    caption.Empty();
    return;
  }
  if (textWidth(caption, dc) <= width) return;
  // The week word is searched for case-insensitively. When it is absent, the tail is only "...".
  int n = lower(caption).Find(lower(LoadViewString(6518)));
  if (n < 0) n = caption.GetLength();
  const CString tail = "..." + caption.Mid(n);
  // When the tail alone does not fit, the caption becomes the tail, even if it still overflows.
  if (textWidth(tail, dc) >= width) {
    caption = tail;
    return;
  }
  CString head = caption.Left(n);
  while (!head.IsEmpty() && textWidth(head + tail, dc) > width)
    LeftAndValidateDec(head, head.GetLength() - 1);
  caption = head + tail;
}
