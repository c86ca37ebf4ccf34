#include "agendo/dialogs/CTimeEdit.h"

#include <cstdlib>

#include "agendo/dialogs/DialogResources.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "platform/base/Locale.h"

namespace {

constexpr UINT kExclamationBeep = 0x30;

bool containsNone(const CString& upper) {
  return upper.FindOneOf("NOE") >= 0;
}

// The number the leading digits form (after blanks); no sign is read, so no hour comes out negative.
int number(const CString& text) {
  int i = 0, value = 0;
  while (i < text.GetLength() && text[i] == ' ') ++i;
  for (; i < text.GetLength() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

CString localeItem(LCTYPE type) {
  char buffer[32] = {};
  ::GetLocaleInfo(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer);
  return CString(buffer);
}

}  // namespace

IMPLEMENT_DYNAMIC(CTimeEdit, CTuvoEdit)

BEGIN_MESSAGE_MAP(CTimeEdit, CTuvoEdit)
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

CTimeEdit::CTimeEdit(int pivotHour)
    : m_strSeparator(CIntlTime::GetTimeSeperator()),
      m_nPivotHour(pivotHour),
      m_b24Hour(CIntlTime::Is24HrFormat() ? 1 : 0) {
  m_strAllowed = "0123456789";
  m_strAllowed += m_strSeparator;
}

void CTimeEdit::SetTime(int hour, int minute, int redisplay) {
  m_nHour = hour;
  m_nMinute = minute;
  // A time set as a whole replaces the one an A or P key was pressed for: its own half of the day
  // holds, as the text then shows it.
  m_bDesignatorKeyed = false;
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

// Pasted text is read as it shows: a designator in it gives the half of the day, and an A or P
// pressed before no longer holds.
void CTimeEdit::Paste() {
  m_bDesignatorKeyed = false;
  m_typedOverStart = -1;
  CTuvoEdit::Paste();
  ParseText();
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
  typeOverPart(nChar, start, end);
  CTuvoEdit::OnChar(nChar, nRepCnt, nFlags);
  if (nChar != VK_BACK) ParseText();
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
  if (m_typedOver.Find(separatorChar()) < 0 && m_typedOver.Find(' ') < 0 && m_typedOver.GetLength() <= 2)
    return;
  m_typedOverStart = -1;
  m_bDesignatorKeyed = false;
  rewrite(before);
  ParseText();  // as typed into an empty field: "93" shows as "9:3"
}

void CTimeEdit::readDesignators(const CString& upper) {
  // Flags that no key set follow the text as it is now, so a designator that was overwritten no
  // longer moves the time into its half of the day.
  if (!m_bDesignatorKeyed) m_bAM = m_bPM = 0;
  const CString pm = localeItem(LOCALE_S2359);
  const CString am = localeItem(LOCALE_S1159);
  if (!pm.IsEmpty() && upper.Find(pm) >= 0 && !m_bAM) m_bPM = 1;
  if (!am.IsEmpty() && upper.Find(am) >= 0 && !m_bPM) m_bAM = 1;
}

// The caret goes to the end of what the field then shows: an owner that reads the text on every
// change may have rewritten it meanwhile.
void CTimeEdit::rewrite(const CString& text) {
  SetWindowText(text);
  const int length = GetWindowTextLength();
  SetSel(length, length);
}

void CTimeEdit::ParseText(int) {
  CString text;
  GetWindowText(text);
  text.MakeUpper();
  const int n = text.GetLength();
  const int s = text.Find(separatorChar());
  m_bSeparatorTyped = s >= 0 ? 1 : 0;
  if (n == 0) {
    m_nHour = m_nMinute = 0;
    m_bValid = 0;
    return;
  }
  if (containsNone(text)) return;
  readDesignators(text);

  if (n == 1) {
    if (s == 0) {
      m_bValid = 0;
      SetWindowText("");
      return;
    }
    if (text[0] < '0' || text[0] > '9') {  // a blank: no time read
      m_nHour = m_nMinute = 0;
      m_bValid = 0;
      return;
    }
    m_nHour = text[0] - '0';
    m_nMinute = 0;
  } else if (s < 0 && n == 2) {
    const int v = number(text);
    if (v <= 12) {
      m_nHour = v;
      m_nMinute = 0;
    } else if (m_b24Hour && v <= 24) {
      m_nHour = v;
      m_nMinute = 0;
      m_bSeparatorTyped = 0;
    } else {
      rewrite(text.Left(1) + separatorChar() + text.Mid(1));
      m_nHour = text[0] - '0';
      m_nMinute = 10 * (text[1] - '0');
      m_bSeparatorTyped = 1;
    }
  } else if (s < 0) {
    if (text.FindOneOf("AMP") >= 0) {
      rewrite(text.Left(1));
      m_nHour = text[0] - '0';
      m_nMinute = 0;
    } else {
      rewrite(text.Left(2) + separatorChar() + text.Mid(2));
      m_nHour = number(text.Left(2));
      m_nMinute = 10 * number(text.Mid(2));
    }
    m_bSeparatorTyped = 1;
  } else {
    m_nHour = number(text.Left(s));
    const CString after = text.Mid(s + 1);
    if (after.IsEmpty())
      m_nMinute = 0;
    else if (after.GetLength() == 1)
      m_nMinute = 10 * number(after);
    else
      m_nMinute = number(after.Left(2));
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
  const CString separator(separatorChar());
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
  return text.Find(separatorChar());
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
    SetSel(s + 4, s + 6);
  }
  SetFocus();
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
      SetSel(s + 4, s + 6);
  }
  CTimeEdit::OnLButtonUp(nFlags, point);
}

void CSpinTimeEdit::OnSettingChange(UINT, LPCTSTR) {
  m_b24Hour = CIntlTime::Is24HrFormat() ? 1 : 0;
  ShowTime();
}
