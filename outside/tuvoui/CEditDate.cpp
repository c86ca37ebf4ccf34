#include "outside/tuvoui/CEditDate.h"

#include "outside/tuvoutility/CIntlTime.h"
#include "outside/tuvoutility/CTimeTz.h"

IMPLEMENT_DYNAMIC(CEditDate, CTuvoEdit)

namespace {

constexpr int kFirstYear = 1970, kLastYear = 2031;

bool isRealDate(int y, int m, int d) {
  if (y < kFirstYear || y > kLastYear || m < 1 || m > 12 || d < 1) return false;
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int inMonth = days[m - 1] + (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0));
  return d <= inMonth;
}

}  // namespace

void CEditDate::SetBlank() {
  if (m_hWnd) SetWindowText("");
}

BOOL CEditDate::SetDate(int nYear, int nMonth, int nDay) {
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
  if (!CIntlTime::ParseDateFromFormat(picture, text, CIntlTime::GetDateSeperator(), y, m, d)) return FALSE;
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
  return CIntlTime::GetDayName(CTimeTz(y, m, d, 12, 0, 0, "GMT").GetDayOfWeek(), 0);
}
