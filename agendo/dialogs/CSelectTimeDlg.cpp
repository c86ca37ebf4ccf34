/*
 * Picks a start and an end time through an hour list (index = hour) and a five-minute list (index
 * = minute / 5). The radio pair, tracked in m_bEditingEnd, chooses which time edit the lists
 * change. Moving the start moves the end by KeepLength so the length stays the same. No Time
 * clears both edits, and Alt with a localized key or a click on an edit switches the radio.
 */
#include "agendo/dialogs/CSelectTimeDlg.h"

#include "agendo/dialogs/DialogResources.h"
#include "outside/tuvoutility/CIntlTime.h"

namespace {
constexpr int IDC_START_RADIO = 6665;
constexpr int IDC_END_RADIO = 6666;
constexpr int IDC_START_EDIT = 5113;
constexpr int IDC_END_EDIT = 5114;
constexpr int IDC_NO_TIME = 6659;
constexpr int IDC_HOURS = 5115;
constexpr int IDC_MINUTES = 5116;
}  // namespace

BEGIN_MESSAGE_MAP(CSelectTimeDlg, CBaseDialog)
ON_LBN_SELCHANGE(IDC_HOURS, OnHourChanged)
ON_LBN_SELCHANGE(IDC_MINUTES, OnMinuteChanged)
ON_BN_CLICKED(IDC_NO_TIME, OnNoTime)
ON_BN_CLICKED(IDC_START_RADIO, OnStartRadio)
ON_BN_CLICKED(IDC_END_RADIO, OnEndRadio)
ON_WM_CTLCOLOR()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CSelectTimeDlg::CSelectTimeDlg(int startHour, int startMinute, int endHour, int endMinute, int pivotHour, int,
                               CWnd* pParent)
    : CBaseDialog(IDD_SELECT_TIME, pParent, 1, 0),
      m_editStart(pivotHour),
      m_editEnd(pivotHour),
      m_nStartHour(startHour),
      m_nStartMinute(startMinute),
      m_nEndHour(endHour),
      m_nEndMinute(endMinute),
      m_nPivotHour(pivotHour) {}

void CSelectTimeDlg::DoDataExchange(CDataExchange* pDX) {
  CBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MINUTES, m_listMinutes);
  DDX_Control(pDX, IDC_HOURS, m_listHours);
  DDX_Control(pDX, IDC_START_EDIT, m_editStart);
  DDX_Control(pDX, IDC_END_EDIT, m_editEnd);
  DDX_Radio(pDX, IDC_START_RADIO, m_nRadio);
}

BOOL CSelectTimeDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  CString text;
  const bool twentyFour = CIntlTime::Is24HrFormat();
  // There are 24 entries either way, so the index is the hour; in 12-hour format the labels run
  // 12a, 1..11, 12p, 1..11.
  for (int h = 0; h < 24; ++h) {
    if (twentyFour)
      text.Format("%02d", h);
    else if (h % 12 == 0)
      text = h == 0 ? "12a" : "12p";
    else
      text.Format("%d", h % 12);
    m_listHours.AddString(text);
  }
  for (int m = 0; m < 60; m += 5) {
    text.Format("%02d", m);
    m_listMinutes.AddString(text);
  }
  m_listHours.SetTopIndex(m_nPivotHour);
  m_listHours.SetCurSel(m_nStartHour < 0 ? m_nPivotHour : m_nStartHour);
  // A minute that is not a multiple of 5 shows rounded down, so 37 selects 35.
  m_listMinutes.SetCurSel(m_nStartMinute < 0 ? -1 : m_nStartMinute / 5);
  // A start hour of -1 means no time, and showNoTime clears the pivot selection just made.
  if (m_nStartHour == -1) {
    showNoTime();
  } else {
    m_editStart.SetTime(m_nStartHour, m_nStartMinute, 1);
    m_editEnd.SetTime(m_nEndHour, m_nEndMinute, 1);
    m_editStart.m_bValid = m_editEnd.m_bValid = 1;
  }
  // The brush lives with the dialog and is what OnCtlColor returns for both edits.
  m_brushFace.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
  m_listHours.SetFocus();
  return FALSE;
}

void CSelectTimeDlg::showNoTime() {
  for (CTimeEdit* edit : {&m_editStart, &m_editEnd}) {
    edit->SetNoTime();
    edit->SetTime(-1, -1, 0);
  }
  m_listHours.SetCurSel(-1);
  m_listMinutes.SetCurSel(-1);
}

void CSelectTimeDlg::OnNoTime() {
  showNoTime();
  if (CWnd* button = GetDlgItem(IDC_NO_TIME)) button->SetFocus();
}

void CSelectTimeDlg::showInLists(const CTimeEdit& edit) {
  if (edit.m_nHour == -1) {
    m_listHours.SetCurSel(-1);
    m_listMinutes.SetCurSel(-1);
  } else {
    m_listHours.SetCurSel(edit.m_nHour);
    m_listMinutes.SetCurSel(edit.m_nMinute / 5);
  }
  m_listHours.SetFocus();
}

void CSelectTimeDlg::OnStartRadio() {
  m_bEditingEnd = 0;
  showInLists(m_editStart);
}

void CSelectTimeDlg::OnEndRadio() {
  m_bEditingEnd = 1;
  showInLists(m_editEnd);
}

void CSelectTimeDlg::selectRadio(int radio) {
  m_nRadio = radio;
  // Pushes m_nRadio to the buttons, because callers change it without a click on them.
  UpdateData(FALSE);
  if (radio == 0)
    OnStartRadio();
  else
    OnEndRadio();
}

BOOL CSelectTimeDlg::KeepLength(int prevHour, int prevMinute, int sh, int sm, int eh, int em, int& newHour,
                                int& newMinute) {
  // A start out of range gives FALSE, and the caller leaves the end as it was.
  if (sh > 23 || sm > 55) return FALSE;
  // Without an end, the length defaults to one hour; otherwise it is the end minus the previous
  // start, borrowing an hour when the minutes go negative.
  int dh = 1, dm = 0;
  if (eh != -1) {
    dh = eh - prevHour;
    dm = em - prevMinute;
    if (dm < 0) {
      dm += 60;
      dh -= 1;
    }
  }
  if (sm + dm >= 60) {
    dm -= 60;
    dh += 1;
  }
  // Example: a previous start of 22:00 and an end of 23:55 give a length of 1:55, read as 2:00, so
  // a new start of 21:00 gives an end of 23:00.
  if (eh == 23 && dm == 55 && sh != 23) dm = 60;  // an end at 23:55 stands for midnight
  int h = sh + dh;
  int m = sm + dm;
  // Example: a previous 9:00 to 10:30 with a new start of 11:15 gives 12:45; a carry into hour 24
  // here is held at 23.
  if (h < 24) {
    if (m >= 60) {
      h += 1;
      m -= 60;
    }
    if (h > 23) h = 23;
    if (h < 0) h += 24;
  } else if (h == 24) {
    if (m >= 60) {
      h = 25;
      m -= 60;
    } else {
      h = 0;
    }
  } else if (m >= 60) {
    h += 1;
    m -= 60;
  }
  newHour = h;
  newMinute = m;
  return TRUE;
}

void CSelectTimeDlg::moveEndWithStart(int prevHour, int prevMinute) {
  int h = 0, m = 0;
  if (KeepLength(prevHour, prevMinute, m_editStart.m_nHour, m_editStart.m_nMinute, m_editEnd.m_nHour,
                 m_editEnd.m_nMinute, h, m))
    m_editEnd.SetTime(h, m, 1);
  m_editEnd.m_bValid = 1;
}

void CSelectTimeDlg::OnHourChanged() {
  const int h = m_listHours.GetCurSel();
  if (h < 0) return;
  // The minute list gets its first entry if nothing was selected.
  if (m_listMinutes.GetCurSel() < 0) m_listMinutes.SetCurSel(0);
  if (!m_bEditingEnd) {
    const int prevHour = m_editStart.m_nHour, prevMinute = m_editStart.m_nMinute;
    // From no time, picking hour 9 gives a start of 9:00 and, through the default one-hour length,
    // an end of 10:00.
    if (prevHour == -1) {
      m_editEnd.SetTime(-1, -1, 0);
      m_editStart.SetTime(h, 0, 1);
    } else {
      m_editStart.SetTime(h, prevMinute, 1);
    }
    moveEndWithStart(prevHour, prevMinute);
    m_editStart.Invalidate();
  } else if (m_editEnd.m_nHour == -1) {
    // An end picked with no time set gets a start an hour earlier, never before 0:00: hour 1 gives
    // 0:00 to 1:00, and hour 0 gives 0:00 to 0:00.
    m_editEnd.SetTime(h, 0, 1);
    m_editStart.SetTime(h <= 1 ? 0 : h - 1, 0, 1);
  } else {
    m_editEnd.SetTime(h, m_editEnd.m_nMinute, 1);
  }
}

void CSelectTimeDlg::OnMinuteChanged() {
  const int index = m_listMinutes.GetCurSel();
  if (index < 0) return;
  const int m = 5 * index;
  // Minutes need both times set; otherwise the dialog beeps and clears the list.
  if (m_editStart.m_nHour == -1 || m_editEnd.m_nHour == -1) {
    ::MessageBeep(0xFFFFFFFF);
    m_listMinutes.SetCurSel(-1);
    return;
  }
  if (!m_bEditingEnd) {
    const int prevHour = m_editStart.m_nHour, prevMinute = m_editStart.m_nMinute;
    m_editStart.SetTime(prevHour, m, 1);
    moveEndWithStart(prevHour, prevMinute);
  } else if (m_editEnd.m_nHour == m_editStart.m_nHour && m < m_editStart.m_nMinute) {
    m_listMinutes.SetCurSel(m_editStart.m_nMinute / 5);
    m_editEnd.SetTime(m_editEnd.m_nHour, m_editStart.m_nMinute, 1);
  } else {
    m_editEnd.SetTime(m_editEnd.m_nHour, m, 1);
  }
}

BOOL CSelectTimeDlg::PreTranslateMessage(MSG* pMsg) {
  // Alt plus the first character of the localized start or end key switches the radio; GetKeyState
  // below 0 means Alt is held.
  if (pMsg->message == WM_SYSKEYDOWN && ::GetKeyState(VK_MENU) < 0) {
    const CString startKey = LoadDialogString(IDS_START_KEY), endKey = LoadDialogString(IDS_END_KEY);
    const auto key = static_cast<TCHAR>(pMsg->wParam);
    if (!startKey.IsEmpty() && key == startKey[0]) {
      selectRadio(0);
      return TRUE;
    }
    if (!endKey.IsEmpty() && key == endKey[0]) {
      selectRadio(1);
      return TRUE;
    }
  }
  return CBaseDialog::PreTranslateMessage(pMsg);
}

HBRUSH CSelectTimeDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (pWnd && (pWnd->m_hWnd == m_editStart.m_hWnd || pWnd->m_hWnd == m_editEnd.m_hWnd)) {
    pDC->SetBkColor(::GetSysColor(COLOR_BTNFACE));
    return static_cast<HBRUSH>(m_brushFace.GetSafeHandle());
  }
  return CBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CSelectTimeDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  const bool onStart = pWnd && pWnd->m_hWnd == m_editStart.m_hWnd;
  const bool onEnd = pWnd && pWnd->m_hWnd == m_editEnd.m_hWnd;
  if (!onStart && !onEnd) return CBaseDialog::OnSetCursor(pWnd, nHitTest, message);
  // A click on either edit selects its radio, and the arrow is set over both; TRUE keeps the
  // default cursor from replacing it.
  if (nHitTest == HTCLIENT && message == WM_LBUTTONDOWN) selectRadio(onEnd ? 1 : 0);
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}
