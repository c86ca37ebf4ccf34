#include "agendo/dialogs/CTimeEdit.h"

#include <cctype>
#include <cstdlib>

#include "agendo/dialogs/DialogResources.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "platform/base/Locale.h"
#include "platform/base/Utf.h"

namespace {

constexpr UINT kExclamationBeep = 0x30;

bool containsNone(const CString& upper) {
  return upper.FindOneOf("NOE") >= 0;
}

bool isDigit(TCHAR c) {
  return c >= '0' && c <= '9';
}

bool isDigits(const CString& text) {
  if (text.IsEmpty()) return false;
  for (int i = 0; i < text.GetLength(); ++i)
    if (!isDigit(text[i])) return false;
  return true;
}

// The number the first digits form, after whatever stands before them (blanks, a designator written
// before the hour); no sign is read, so no hour comes out negative.
int number(const CString& text) {
  int i = 0, value = 0;
  while (i < text.GetLength() && !isDigit(text[i])) ++i;
  for (; i < text.GetLength() && isDigit(text[i]); ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// Two digits that only a 24-hour clock reads as an hour.
bool isAfternoonHour(const CString& two) {
  const int value = number(two);
  return isDigits(two) && value > 12 && value <= 24;
}

CString localeItem(LCTYPE type) {
  char buffer[32] = {};
  ::GetLocaleInfo(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer);
  return CString(buffer);
}

// A designator in an upper-cased text: the English one, which text from anywhere may carry, or the
// locale's own in any case.
bool showsDesignator(const std::string& upper, LCTYPE item, const char* english) {
  const std::string own = skarn::Utf::toUpper(static_cast<LPCTSTR>(localeItem(item)));
  return upper.find(english) != std::string::npos || (!own.empty() && upper.find(own) != std::string::npos);
}

}  // namespace

IMPLEMENT_DYNAMIC(CTimeEdit, CTuvoEdit)

BEGIN_MESSAGE_MAP(CTimeEdit, CTuvoEdit)
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONUP()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CTimeEdit::CTimeEdit(int pivotHour)
    : m_strSeparator(CIntlTime::GetTimeSeperator()),
      m_nPivotHour(pivotHour),
      m_b24Hour(CIntlTime::Is24HrFormat() ? 1 : 0) {
  // ":" too: times come typed as people write them everywhere, whatever the locale's own separator.
  m_strAllowed = "0123456789";
  m_strAllowed += m_strSeparator;
  if (m_strSeparator != ":") m_strAllowed += ":";
}

int CTimeEdit::findSeparator(const CString& text, int* length) const {
  int found = -1, foundLength = 0;
  for (const CString& candidate : {separator(), CString(":")}) {
    const int at = text.Find(candidate);
    if (at >= 0 && (found < 0 || at < found)) {
      found = at;
      foundLength = candidate.GetLength();
    }
  }
  if (length) *length = foundLength;
  return found;
}

void CTimeEdit::SetTime(int hour, int minute, int redisplay) {
  m_nHour = hour;
  m_nMinute = minute;
  // A time set as a whole replaces the one an A or P key was pressed for: its own half of the day
  // holds, as the text then shows it.
  m_bDesignatorKeyed = false;
  m_bOwnSplit = false;
  if (hour >= 0 && hour < 24) {
    m_bAM = hour < 12;
    m_bPM = hour >= 12;
  }
  if (redisplay) ShowTime();
}

int CTimeEdit::ShowTime() {
  if (m_nHour > 24 || m_nMinute > 60) return 0;
  CIntlTime time(1990, 1, 1, m_nHour, m_nMinute, 0);
  SetWindowText(time.FormatTime());
  return 1;
}

void CTimeEdit::SetNoTime() {
  m_bAM = m_bPM = 0;
  m_bDesignatorKeyed = false;
  m_bOwnSplit = false;
  SetWindowText(LoadDialogString(IDS_TIME_NONE));
}

void CTimeEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_DELETE) m_bValid = 0;
  LPARAM step = 0;
  if (nChar == VK_UP || nChar == VK_PRIOR) step = -1;
  if (nChar == VK_DOWN || nChar == VK_NEXT) step = 1;
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_TIMEEDIT_STEP, static_cast<WPARAM>(GetDlgCtrlID()), step);
  if (step == 0) CTuvoEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CTimeEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_BACK) {
    m_bValid = 0;
    typeAllowed(nChar, nRepCnt, nFlags);
    return;
  }
  if (nChar == ' ') {
    if (spaceIsTyped())
      typeAllowed(nChar, nRepCnt, nFlags);
    else
      stepUp();
    return;
  }
  switch (nChar) {
    case '+':
    case '=':
      stepUp();
      return;
    case '-':
      stepDown();
      return;
    case 'A':
    case 'a':
      setDesignator(false);
      return;
    case 'P':
    case 'p':
      setDesignator(true);
      return;
    default:
      break;
  }
  if (m_strAllowed.Find(static_cast<TCHAR>(nChar)) < 0) return;
  typeAllowed(nChar, nRepCnt, nFlags);
}

// A space is typed text only at a caret after something typed, in a valid time that shows its
// separator (3:30, a space, then p). Over a selection it would leave a blank for a time, and before
// the whole time it adds nothing, so there it steps like "+" (a step leaves the caret at the start).
bool CTimeEdit::spaceIsTyped() const {
  int start = 0, end = 0;
  GetSel(start, end);
  return m_bSeparatorTyped && m_bValid && start == end && start > 0;
}

// A step sets the time as a whole: the half of the day follows the hour it reaches, as the text
// then shows it (11:45 AM stepped up is 12:00 PM, not midnight).
void CTimeEdit::stepUp() {
  if ((m_nHour == 23 && m_nMinute == 55) || m_nHour < 0) {
    ::MessageBeep(kExclamationBeep);
    return;
  }
  int hour = m_nHour, minute = m_nMinute + 15;
  if (minute >= 60) {
    if (hour + 1 == 24) {
      hour = 23;
      minute = 55;
    } else {
      hour += 1;
      minute -= 60;
    }
  }
  SetTime(hour, minute, 1);
}

void CTimeEdit::stepDown() {
  if (!(m_nHour > 0 || m_nMinute > 0)) {
    ::MessageBeep(kExclamationBeep);
    return;
  }
  int hour = m_nHour, minute = m_nMinute - 15;
  if (minute < 0) {
    if (hour - 1 < 0) {
      hour = 0;
      minute = 0;
    } else {
      hour -= 1;
      minute += 60;
    }
  }
  SetTime(hour, minute, 1);
}

void CTimeEdit::setDesignator(bool pm) {
  if (m_b24Hour || m_nHour == -1) {
    ::MessageBeep(kExclamationBeep);
    return;
  }
  m_bAM = pm ? 0 : 1;
  m_bPM = pm ? 1 : 0;
  m_bDesignatorKeyed = true;
  ParseText();
  ShowTime();
  // All of it selected with the caret at its start: the field shows the hour however wide the time.
  SetSel(GetWindowTextLength(), 0);
}

// Pasted text is read as it shows: a designator in it gives the half of the day on either clock
// (text from a mail says "PM" whatever the desktop's locale), and an A or P pressed before no longer
// holds. The time is shown again at once in the locale's form, so the field shows what it holds.
void CTimeEdit::Paste() {
  m_bDesignatorKeyed = false;
  m_typedOverStart = -1;
  m_bOwnSplit = false;
  CTuvoEdit::Paste();
  CString text;
  GetWindowText(text);
  CString upper = text;
  upper.MakeUpper();
  if (upper.FindOneOf("0123456789") < 0 || containsNone(upper)) {
    ParseText();
    return;
  }
  const Reading reading = read(text, false);
  m_bAM = m_bPM = 0;
  readDesignators(reading);
  m_nHour = reading.hour;
  m_nMinute = reading.minute;
  normalise();
  SetTime(m_nHour, m_nMinute, 1);
}

void CTimeEdit::typeAllowed(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CString text;
  GetWindowText(text);
  text.MakeUpper();
  if (containsNone(text)) SetSel(0, -1);
  // A character that replaces the whole text starts a new time: an A or P pressed for the old one
  // no longer holds. The designators the new text shows are read by ParseText.
  int start = 0, end = 0;
  GetSel(start, end);
  if (start == 0 && end >= GetWindowTextLength()) m_bDesignatorKeyed = false;
  if (beginsNoMinutes(nChar, start, end)) {
    // The first key over the minutes, a digit no minutes begin with: a whole time begins, typed
    // into the field as into an empty one ("7" over the minutes of 09:00 is 7:00, "745" 7:45).
    m_typedOverStart = -1;
    m_bDesignatorKeyed = false;
    rewrite("");
    start = end = 0;
  }
  if (refusesDigit(nChar)) {
    ::MessageBeep(kExclamationBeep);
    return;
  }
  typeOverPart(nChar, start, end);
  CTuvoEdit::OnChar(nChar, nRepCnt, nFlags);
  if (nChar != VK_BACK) ParseText();
}

// A digit refused: one that would stand in the tens of the minutes above 5 ("9:7", or "27", which
// the field shows as "2:7"). No reading makes a time of it, and read as tens it would move the hour.
// (Typed over the minutes as the first key, it begins a whole time instead: beginsNoMinutes.)
bool CTimeEdit::refusesDigit(UINT nChar) const {
  if (!isDigit(static_cast<TCHAR>(nChar))) return false;
  CString text;
  GetWindowText(text);
  int start = 0, end = 0;
  GetSel(start, end);
  CString typed = text.Left(start) + static_cast<TCHAR>(nChar) + text.Mid(end);
  typed.MakeUpper();
  bool split = false;
  return tensOfMinutesAboveFive(shownText(typed, m_bOwnSplit, &split));
}

bool CTimeEdit::beginsNoMinutes(UINT nChar, int start, int end) const {
  if (start == end || nChar <= '5' || nChar > '9') return false;
  CString text;
  GetWindowText(text);
  int length = 0;
  const int s = findSeparator(text, &length);
  return s >= 0 && start == s + length;
}

bool CTimeEdit::tensOfMinutesAboveFive(const CString& upper) const {
  int length = 0;
  const int s = findSeparator(upper, &length);
  return s >= 0 && s + length < upper.GetLength() && upper[s + length] > '5' && upper[s + length] <= '9';
}

// Digits typed over the hour or the minutes change that part alone. Once the run typed there holds
// the separator, a space or a third character it is a whole time: what it typed before this
// character takes the place of the whole field (leftover minutes and designator included), read as
// that field typed anew would read it, and this character is typed after it as into that field.
void CTimeEdit::typeOverPart(UINT nChar, int start, int end) {
  if (start == 0 && end >= GetWindowTextLength()) {
    m_typedOverStart = -1;
    return;
  }
  if (start != end) {
    m_typedOver.Empty();
    m_typedOverStart = start;
  } else if (m_typedOverStart < 0 || start != m_typedOverStart + m_typedOver.GetLength() ||
             (nChar == VK_BACK && m_typedOver.IsEmpty())) {
    m_typedOverStart = -1;  // the caret was moved: an edit in place
    return;
  }
  if (nChar == VK_BACK) {
    if (start == end) m_typedOver.Delete(m_typedOver.GetLength() - 1);
    return;
  }
  const CString before = m_typedOver;
  m_typedOver += static_cast<TCHAR>(nChar);
  if (findSeparator(m_typedOver) < 0 && m_typedOver.Find(' ') < 0 && m_typedOver.GetLength() <= 2) return;
  m_typedOverStart = -1;
  m_bDesignatorKeyed = false;
  rewrite(before);
  ParseText();  // as typed into an empty field: "93" shows as "9:3"
}

void CTimeEdit::readDesignators(const Reading& reading) {
  // Flags that no key set follow the text as it is now, so a designator that was overwritten no
  // longer moves the time into its half of the day.
  if (!m_bDesignatorKeyed) m_bAM = m_bPM = 0;
  m_bTextAM = reading.am;
  m_bTextPM = reading.pm;
  if (reading.pm && !m_bAM) m_bPM = 1;
  if (reading.am && !m_bPM) m_bAM = 1;
}

// The caret goes to the end of what the field then shows: an owner that reads the text on every
// change may have rewritten it meanwhile.
void CTimeEdit::rewrite(const CString& text) {
  SetWindowText(text);
  const int length = GetWindowTextLength();
  SetSel(length, length);
}

// The text with the separator where the keys put one. Two digits that make an hour stay as they
// are ("14" is 14:00 on either clock); others become hour and tens of minutes ("25" is 2:50). Three
// digits on a 12-hour clock that start with an hour only a 24-hour clock has are the hour and the
// minutes ("145" is 1:45), unless those cannot be minutes ("194" is 19:40); a fourth digit then
// makes them the 24-hour time they started ("1450" is 14:50).
CString CTimeEdit::shownText(const CString& upper, bool ownSplit, bool* splitByField) const {
  const int n = upper.GetLength();
  int length = 0;
  const int s = findSeparator(upper, &length);
  if (s < 0) {
    if (n == 2) return number(upper) <= 24 ? upper : upper.Left(1) + separator() + upper.Mid(1);
    if (n < 3) return upper;
    if (upper.FindOneOf("AMP") >= 0) return upper.Left(1);
    if (!m_b24Hour && n == 3 && isAfternoonHour(upper.Left(2)) && upper[1] <= '5') {
      *splitByField = true;
      return upper.Left(1) + separator() + upper.Mid(1);
    }
    return upper.Left(2) + separator() + upper.Mid(2);
  }
  const CString after = upper.Mid(s + length);
  if (ownSplit && s == 1 && after.GetLength() == 3 && isDigits(after)) {
    const CString digits = upper.Left(1) + after;
    return digits.Left(2) + separator() + digits.Mid(2);
  }
  return upper;
}

CTimeEdit::Reading CTimeEdit::read(const CString& text, bool ownSplit) const {
  Reading reading;
  CString upper = text;
  upper.MakeUpper();
  reading.shown = shownText(upper, ownSplit, &reading.splitByField);
  int length = 0;
  const int s = findSeparator(reading.shown, &length);
  if (s < 0) {
    reading.hour = number(reading.shown);
  } else {
    reading.hour = number(reading.shown.Left(s));
    const CString after = reading.shown.Mid(s + length);
    if (after.GetLength() == 1) {
      // One digit is the tens ("3:3" is 3:30); one above 5 cannot be, and is the minutes.
      const int digit = number(after);
      reading.minute = digit > 5 ? digit : 10 * digit;
    } else if (!after.IsEmpty()) {
      reading.minute = number(after.Left(2));
    }
  }
  const std::string marks = skarn::Utf::toUpper(static_cast<LPCTSTR>(text));
  reading.pm = showsDesignator(marks, LOCALE_S2359, "PM");
  reading.am = showsDesignator(marks, LOCALE_S1159, "AM");
  return reading;
}

void CTimeEdit::ParseText(int) {
  CString text;
  GetWindowText(text);
  CString upper = text;
  upper.MakeUpper();
  const int n = upper.GetLength();
  const bool ownSplit = m_bOwnSplit;
  m_bOwnSplit = false;
  m_bSeparatorTyped = findSeparator(upper) >= 0 ? 1 : 0;
  if (n == 0) {
    m_nHour = m_nMinute = 0;
    m_bValid = 0;
    return;
  }
  if (containsNone(upper)) return;
  const Reading reading = read(text, ownSplit);
  readDesignators(reading);

  if (n == 1) {
    if (m_bSeparatorTyped) {
      m_bValid = 0;
      SetWindowText("");
      return;
    }
    if (!isDigit(upper[0])) {  // a blank: no time read
      m_nHour = m_nMinute = 0;
      m_bValid = 0;
      return;
    }
    m_nHour = upper[0] - '0';
    m_nMinute = 0;
  } else {
    if (reading.shown != upper) {
      // Set before the text changes: an owner that reads the text on every change reads it again.
      m_bOwnSplit = reading.splitByField;
      rewrite(reading.shown);
    } else {
      int length = 0;
      const int s = findSeparator(upper, &length);
      const CString after = upper.Mid(s + length);
      m_bOwnSplit = ownSplit && s == 1 && after.GetLength() <= 2 && isDigits(after);
    }
    m_nHour = reading.hour;
    m_nMinute = reading.minute;
    m_bSeparatorTyped = findSeparator(reading.shown) >= 0 ? 1 : 0;
  }
  normalise();
}

void CTimeEdit::normalise() {
  if (!m_b24Hour) {
    if (!m_bAM && !m_bPM && m_nHour < m_nPivotHour)
      m_nHour += 12;
    else if (m_bAM && m_nHour >= 12)
      m_nHour -= 12;
    else if (m_bPM && m_nHour < 12)
      m_nHour += 12;
  } else if (m_bTextPM && m_nHour < 12) {
    m_nHour += 12;  // a pasted "2:30 PM": no key of a 24-hour field writes a designator
  } else if (m_bTextAM && m_nHour == 12) {
    m_nHour = 0;
  }
  m_bValid = 1;
  const int q = m_nMinute / 5, r = m_nMinute % 5;
  if (r != 0) m_nMinute = q * 5 + (r >= 3 ? 5 : 0);
  if (m_nMinute >= 60) {
    m_nHour += 1;
    m_nMinute -= 60;
  }
  if (m_nHour * 100 + m_nMinute > 2355) {
    m_nHour = 23;
    m_nMinute = 55;
  }
}

void CTimeEdit::OnLButtonDblClk(UINT, CPoint) {
  SetSel(0, -1);
}

void CTimeEdit::OnRButtonUp(UINT, CPoint) {}

// A 24-hour time typed into a 12-hour field ("14:30") is shown in the locale's form once the person
// moves on to another control ("2:30 PM"). Only then: while the field is being typed in, its text
// stays as typed, and a window closing or losing the keyboard to another program rewrites nothing.
void CTimeEdit::OnKillFocus(CWnd* pNewWnd) {
  CTuvoEdit::OnKillFocus(pNewWnd);
  if (pNewWnd && ::GetAncestor(pNewWnd->m_hWnd, GA_ROOT) == ::GetAncestor(m_hWnd, GA_ROOT) &&
      showsTwentyFourHourTime())
    ShowTime();
}

bool CTimeEdit::showsTwentyFourHourTime() const {
  if (m_b24Hour || !m_bValid || m_nHour < 13 || m_nHour > 23) return false;
  CString text;
  GetWindowText(text);
  for (int i = 0; i < text.GetLength(); ++i)
    if (std::isalpha(static_cast<unsigned char>(text[i]))) return false;
  const int s = findSeparator(text);
  return number(s < 0 ? text : text.Left(s)) > 12;
}

// CSpinTimeEdit

IMPLEMENT_DYNAMIC(CSpinTimeEdit, CTimeEdit)

BEGIN_MESSAGE_MAP(CSpinTimeEdit, CTimeEdit)
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_SETTINGCHANGE()
ON_WM_GETDLGCODE()
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

int CSpinTimeEdit::ShowTime() {
  CString text;
  const CString separator = CTimeEdit::separator();
  if (m_b24Hour) {
    text.Format("%02d%s%02d", m_nHour, static_cast<LPCTSTR>(separator), m_nMinute);
  } else {
    const int hour12 = m_nHour % 12 == 0 ? 12 : m_nHour % 12;
    const std::string designator =
        m_nHour < 12 ? skarn::Locale::amDesignator() : skarn::Locale::pmDesignator();
    text.Format("%02d%s%02d %s", hour12, static_cast<LPCTSTR>(separator), m_nMinute, designator.c_str());
  }
  SetWindowText(text);
  return 1;
}

int CSpinTimeEdit::separatorPos() const {
  CString text;
  GetWindowText(text);
  return findSeparator(text);
}

void CSpinTimeEdit::Spin(int delta) {
  int p = 0, end = 0;
  GetSel(p, end);
  const int s = separatorPos();
  if (p <= s) {
    // The hour steps within the half of the day it is in (a time typed without a designator
    // included: 7:15 read as 19:15 steps to 8:15 PM).
    int low = 0, high = 11;
    if (m_b24Hour)
      high = 23;
    else if (m_nHour >= 12)
      low = 12, high = 23;
    int h = m_nHour - delta;
    if (h > high) h = low;
    if (h < low) h = high;
    SetTime(h, m_nMinute, 1);
    SetSel(0, s);
  } else if (p <= s + 3) {
    int m = delta <= 0 ? m_nMinute + 5 : m_nMinute - 5;
    if (m >= 60) m = 0;
    if (m < 0) m = 55;
    SetTime(m_nHour, m, 1);
    SetSel(s + 1, s + 3);
  } else {
    if (!m_b24Hour) {
      m_nHour = m_nHour >= 12 ? m_nHour - 12 : m_nHour + 12;
      m_bAM = !m_bAM;
      m_bPM = !m_bPM;
    }
    SetTime(m_nHour, m_nMinute, 1);
    selectDesignator();
  }
  SetFocus();
}

// The designator ends the text; it may be longer than two letters ("a.m.") or two characters of
// several bytes each ("μμ").
void CSpinTimeEdit::selectDesignator() {
  SetSel(separatorPos() + 4, GetWindowTextLength());
}

void CSpinTimeEdit::OnLButtonDblClk(UINT, CPoint) {}

// The field selects its text itself when the focus comes (the dialog would select it with the caret
// at the end, and a time wider than the field would scroll its hour out of sight).
UINT CSpinTimeEdit::OnGetDlgCode() {
  return CTimeEdit::OnGetDlgCode() & ~DLGC_HASSETSEL;
}

// All the text is selected, so typing replaces the time, with the caret at its start, so the field
// shows the hour.
void CSpinTimeEdit::OnSetFocus(CWnd* pOldWnd) {
  CTimeEdit::OnSetFocus(pOldWnd);
  SetSel(GetWindowTextLength(), 0);
}

void CSpinTimeEdit::OnLButtonUp(UINT nFlags, CPoint point) {
  int start = 0, end = 0;
  GetSel(start, end);
  if (!(start == 0 && end >= GetWindowTextLength())) {
    const int index = LOWORD(CharFromPos(point));
    const int s = separatorPos();
    if (index <= s)
      SetSel(0, s);
    else if (index <= s + 3)
      SetSel(s + 1, s + 3);
    else
      selectDesignator();
  }
  CTimeEdit::OnLButtonUp(nFlags, point);
}

void CSpinTimeEdit::OnSettingChange(UINT, LPCTSTR) {
  m_b24Hour = CIntlTime::Is24HrFormat() ? 1 : 0;
  ShowTime();
}
