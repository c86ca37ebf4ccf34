#include "tasklist/dialogs/CDueDateCombo.h"

IMPLEMENT_DYNAMIC(CDueDateCombo, CTuvoComboBox)

BEGIN_MESSAGE_MAP(CDueDateCombo, CTuvoComboBox)
ON_WM_CTLCOLOR()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_CONTROL_REFLECT(CBN_CLOSEUP, OnCloseUp)
ON_MESSAGE(WM_COMBOEDIT_KEYDOWN, OnEditKeyDown)
ON_MESSAGE(WM_COMBOEDIT_KEYUP, OnEditKeyUp)
END_MESSAGE_MAP()

CDueDateCombo::CDueDateCombo() : m_background(::GetSysColor(COLOR_WINDOW)) {}

HBRUSH CDueDateCombo::OnCtlColor(CDC* pDC, CWnd*, UINT) {
  pDC->SetBkColor(m_background);
  return reinterpret_cast<HBRUSH>(Default());
}

void CDueDateCombo::ReportChoice(bool post) {
  CWnd* parent = GetParent();
  if (!parent) return;
  const WPARAM command = MAKEWPARAM(GetDlgCtrlID(), CBN_SELENDOK);
  if (post)
    parent->PostMessage(WM_COMMAND, command, reinterpret_cast<LPARAM>(m_hWnd));
  else
    parent->SendMessage(WM_COMMAND, command, reinterpret_cast<LPARAM>(m_hWnd));
}

void CDueDateCombo::ChooseCurrentEntry(bool post) {
  int entry = GetCurSel();
  if (entry < 0) entry = 0;
  ShowDropDown(FALSE);
  SetCurSel(entry);
  ReportChoice(post);
}

void CDueDateCombo::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const BOOL dropped = GetDroppedState();
  if (dropped && nChar == VK_RETURN) {
    ChooseCurrentEntry(true);
    return;
  }
  if (dropped && nChar == VK_ESCAPE) {
    ShowDropDown(FALSE);
    return;
  }
  if (!dropped && (nChar == VK_LEFT || nChar == VK_UP || nChar == VK_RIGHT || nChar == VK_DOWN)) {
    SetCurSel(0);
    ShowDropDown(TRUE);
    return;
  }
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
  Default();
}

void CDueDateCombo::OnKeyUp(UINT nChar, UINT, UINT) {
  const BOOL dropped = GetDroppedState();
  if (dropped && nChar == VK_RETURN) {
    ChooseCurrentEntry(true);
    return;
  }
  if (dropped && nChar == VK_ESCAPE) {
    ShowDropDown(FALSE);
    return;
  }
  Default();
}

LRESULT CDueDateCombo::OnEditKeyDown(WPARAM key, LPARAM) {
  const BOOL dropped = GetDroppedState();
  if (dropped && key == VK_RETURN) {
    ChooseCurrentEntry(true);
    return WM_COMBOEDIT_KEYDOWN;
  }
  if (dropped && key == VK_ESCAPE) {
    ShowDropDown(FALSE);
    return WM_COMBOEDIT_KEYDOWN;
  }
  if (!dropped && (key == VK_UP || key == VK_DOWN)) {
    SetCurSel(0);
    ShowDropDown(TRUE);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return WM_COMBOEDIT_KEYDOWN;
  }
  return 0;
}

LRESULT CDueDateCombo::OnEditKeyUp(WPARAM key, LPARAM) {
  const BOOL dropped = GetDroppedState();
  if (dropped && key == VK_RETURN) {
    ChooseCurrentEntry(true);
    return WM_COMBOEDIT_KEYUP;
  }
  if (dropped && key == VK_ESCAPE) {
    ShowDropDown(FALSE);
    return WM_COMBOEDIT_KEYUP;
  }
  return 0;
}

void CDueDateCombo::OnCloseUp() {
  ReportChoice(false);
}
