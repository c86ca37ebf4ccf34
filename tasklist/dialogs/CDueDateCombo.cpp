/*
 * A drop-down combo that handles its own keys and leaves the outcome to one report from the
 * close-up. Keys come either to the combo itself or forwarded from its edit part as
 * WM_COMBOEDIT_KEYDOWN and WM_COMBOEDIT_KEYUP. Choosing sets a selection before closing, and
 * cancelling clears it. Each close-up sends the parent CBN_SELENDOK, and the parent tells a choice
 * from a cancel by the current selection.
 */
#include "tasklist/dialogs/CDueDateCombo.h"

#include <algorithm>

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

void CDueDateCombo::ReportChoice() {
  // Sent as a WM_COMMAND notification carrying the control's ID, so the parent's ON_CBN_SELENDOK
  // entry takes it; without a parent nothing is reported.
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_SELENDOK),
                        reinterpret_cast<LPARAM>(m_hWnd));
}

// The choice is reported once, by the close-up of the list.
void CDueDateCombo::ChooseCurrentEntry() {
  int entry = GetCurSel();
  // A selection of -1 counts as entry 0.
  if (entry < 0) entry = 0;
  // Set before closing, so the report from the close-up reads this entry.
  SetCurSel(entry);
  ShowDropDown(FALSE);
}

// No entry is chosen when the list closes: the parent puts back the text the field had.
void CDueDateCombo::CancelMenu() {
  // -1 is what the parent reads as a cancel.
  SetCurSel(-1);
  ShowDropDown(FALSE);
}

// Opened first, so the parent takes the field's date before the entry's name replaces it.
void CDueDateCombo::OpenOnFirstEntry() {
  ShowDropDown(TRUE);
  SetCurSel(0);
}

void CDueDateCombo::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const BOOL dropped = GetDroppedState();
  if (dropped && nChar == VK_RETURN) {
    ChooseCurrentEntry();
    return;
  }
  if (dropped && nChar == VK_ESCAPE) {
    CancelMenu();
    return;
  }
  // A closed list opens on an arrow key instead of passing the key on.
  if (!dropped && (nChar == VK_LEFT || nChar == VK_UP || nChar == VK_RIGHT || nChar == VK_DOWN)) {
    OpenOnFirstEntry();
    return;
  }
  // Any other key goes to the parent first, then to the default handling.
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
  Default();
}

void CDueDateCombo::OnKeyUp(UINT nChar, UINT, UINT) {
  const BOOL dropped = GetDroppedState();
  if (dropped && nChar == VK_RETURN) {
    ChooseCurrentEntry();
    return;
  }
  if (dropped && nChar == VK_ESCAPE) {
    CancelMenu();
    return;
  }
  Default();
}

LRESULT CDueDateCombo::OnEditKeyDown(WPARAM key, LPARAM) {
  const BOOL dropped = GetDroppedState();
  // F4 closes an open list with its entry, as Enter does; on a closed list it opens it, below.
  if (dropped && (key == VK_RETURN || key == VK_F4)) {
    ChooseCurrentEntry();
    return WM_COMBOEDIT_KEYDOWN;
  }
  if (dropped && key == VK_ESCAPE) {
    CancelMenu();
    return WM_COMBOEDIT_KEYDOWN;
  }
  if (!dropped && (key == VK_UP || key == VK_DOWN || key == VK_F4)) {
    OpenOnFirstEntry();
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return WM_COMBOEDIT_KEYDOWN;
  }
  if (dropped && (key == VK_UP || key == VK_DOWN)) {
    // Up and Down walk the open menu.
    const int entry = std::clamp(GetCurSel() + (key == VK_DOWN ? 1 : -1), 0, std::max(GetCount() - 1, 0));
    // Clamped to the list: Down on the last of four entries stays at 3, Up from -1 gives 0, and an
    // empty list gives 0.
    SetCurSel(entry);
    return WM_COMBOEDIT_KEYDOWN;
  }
  // 0 leaves the key to the edit; returning the message's own ID marks it as handled.
  return 0;
}

LRESULT CDueDateCombo::OnEditKeyUp(WPARAM key, LPARAM) {
  const BOOL dropped = GetDroppedState();
  if (dropped && key == VK_RETURN) {
    ChooseCurrentEntry();
    return WM_COMBOEDIT_KEYUP;
  }
  if (dropped && key == VK_ESCAPE) {
    CancelMenu();
    return WM_COMBOEDIT_KEYUP;
  }
  return 0;
}

void CDueDateCombo::OnCloseUp() {
  ReportChoice();
}
