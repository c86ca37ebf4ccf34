/*
 * Reads and writes a calendar date in an edit control, using the user's short date format. Setters
 * check the date and write it out through CIntlTime. Getters trim the text, bring it into the
 * format's own layout with inPicture, parse it, widen two-digit years and check the range and
 * calendar. The time-valued getters and setters turn the day into local or GMT midnight through
 * CTimeTz. Every call needs the edit's window to exist.
 */
#include "outside/tuvoui/CEditDate.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "outside/tuvoutility/CIntlTime.h"
#include "outside/tuvoutility/CTimeTz.h"

IMPLEMENT_DYNAMIC(CEditDate, CTuvoEdit)

namespace {

// The accepted year range; both ends are inclusive.
constexpr int kFirstYear = 1970, kLastYear = 2031;

bool isRealDate(int y, int m, int d) {
  if (y < kFirstYear || y > kLastYear || m < 1 || m > 12 || d < 1) return false;
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Adds one day to February in leap years; for example, 2024 gives 29 and 2023 gives 28.
  int inMonth = days[m - 1] + (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0));
  return d <= inMonth;
}

// The text as the picture writes it: any run of other characters between the numbers (a "-", a
// ".") becomes the picture's separator, and six or eight digits alone are cut into its fields (two
// digits each, the year two or four). Text with letters stays as it is.
CString inPicture(const CString& text, const CString& picture, const CString& separator) {
  std::string in = text.GetString(), out;
  if (std::any_of(in.begin(), in.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
    return text;
  // A slash is used when the locale reports no separator.
  const std::string sep = separator.IsEmpty() ? std::string("/") : std::string(separator.GetString());
  if ((in.size() == 6 || in.size() == 8) &&
      std::all_of(in.begin(), in.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    const std::string p = picture.GetString();
    const size_t year = p.find('y');
    // If the picture has neither 'M' nor 'd', both finds are npos, so any 'y' counts as first.
    const bool yearFirst = year != std::string::npos && year < std::min(p.find('M'), p.find('d'));
    // Eight digits give four year digits and six give two. For example, "12252024" with "M/d/yyyy"
    // becomes "12/25/2024".
    const size_t yearDigits = in.size() - 4;
    if (yearFirst)
      return (in.substr(0, yearDigits) + sep + in.substr(yearDigits, 2) + sep + in.substr(yearDigits + 2))
          .c_str();
    return (in.substr(0, 2) + sep + in.substr(2, 2) + sep + in.substr(4)).c_str();
  }
  // Non-digits before the first digit and after the last are dropped. For example, "1-2-24"
  // becomes "1/2/24".
  bool between = false;
  for (char c : in) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      if (between && !out.empty()) out += sep;
      between = false;
      out += c;
    } else {
      between = true;
    }
  }
  return out.c_str();
}

}  // namespace

void CEditDate::SetBlank() {
  // Without a window there is nothing to clear, so the call does nothing.
  if (m_hWnd) SetWindowText("");
}

BOOL CEditDate::SetDate(int nYear, int nMonth, int nDay) {
  // The field is left unchanged for an invalid date or a missing window.
  if (!isRealDate(nYear, nMonth, nDay) || !m_hWnd) return FALSE;
  CIntlTime date(nYear, nMonth, nDay, 0, 0, 0);
  SetWindowText(date.FormatDate(CIntlTime::kShortDate));
  return TRUE;
}

BOOL CEditDate::SetDate(__int64 localTime) {
  CTimeTz t(localTime);
  return SetDate(t.GetYear(), t.GetMonth(), t.GetDay());
}

BOOL CEditDate::SetDateGMT(__int64 gmtTime) {
  CTimeTz t(gmtTime, "GMT");
  return SetDate(t.GetYear(), t.GetMonth(), t.GetDay());
}

BOOL CEditDate::GetDateEntered(int& nYear, int& nMonth, int& nDay) const {
  if (!m_hWnd) return FALSE;
  CString text;
  GetWindowText(text);
  text.Trim();
  int y = CIntlTime().GetOleDateTime().GetYear(), m = 0, d = 0;  // two numbers: this year
  CString picture = CIntlTime::GetDateFormat(CIntlTime::kShortDate);
  const CString separator = CIntlTime::GetDateSeperator();
  if (!CIntlTime::ParseDateFromFormat(picture, inPicture(text, picture, separator), separator, y, m, d))
    return FALSE;
  // Years 0 to 69 become 2000 to 2069, and 70 to 99 become 1970 to 1999. Those past 2031 are then
  // refused by isRealDate.
  if (y >= 0 && y < 100) y += y >= 70 ? 1900 : 2000;
  if (!isRealDate(y, m, d)) return FALSE;
  nYear = y;
  nMonth = m;
  nDay = d;
  return TRUE;
}

BOOL CEditDate::GetDateEntered(__int64& localTime) const {
  int y = 0, m = 0, d = 0;
  if (!GetDateEntered(y, m, d)) return FALSE;
  localTime = CTimeTz(y, m, d, 0, 0, 0).GetTime();
  return TRUE;
}

BOOL CEditDate::GetDateEnteredGMT(__int64& gmtTime) const {
  int y = 0, m = 0, d = 0;
  if (!GetDateEntered(y, m, d)) return FALSE;
  gmtTime = CTimeTz(y, m, d, 0, 0, 0, "GMT").GetTime();
  return TRUE;
}

CString CEditDate::GetDay() const {
  int y = 0, m = 0, d = 0;
  if (!GetDateEntered(y, m, d)) return CString();
  // The weekday is taken from noon GMT of the typed day.
  return CIntlTime::GetDayName(CTimeTz(y, m, d, 12, 0, 0, "GMT").GetDayOfWeek(), 0);
}
