/*
 * Lets the user pick which of a list control's columns to show, in a dialog built from an
 * in-memory template. OnInitDialog creates a check list and adds one entry per defined column,
 * each storing that column's index as item data. OnCheckChange puts the check back on columns that
 * cannot be hidden. OnOK turns the checks into (column id, shown) pairs, which the caller reads
 * through choices().
 */
#include "outside/tuvoui/CSelectColumnsDlg.h"

#include "outside/tuvoui/CTuvoUIListViewCtrl.h"
#include "outside/tuvoui/ControlTheme.h"

namespace {
const skarn::res::DialogItem kItems[] = {
    {"STATIC", "Check the columns to show:", 101, WS_CHILD | WS_VISIBLE, 0, 7, 7, 150, 10},
    {"BUTTON", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 165, 20, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 165, 38, 50, 14},
};
const skarn::res::Dialog kTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                   0,
                                   0,
                                   0,
                                   222,
                                   140,
                                   "Show Columns",
                                   nullptr,
                                   0,
                                   8,
                                   "MS Shell Dlg",
                                   kItems};
}  // namespace

BEGIN_MESSAGE_MAP(CSelectColumnsDlg, CDialog)
ON_CONTROL(CLBN_CHKCHANGE, CSelectColumnsDlg::IDC_COLUMN_LIST, OnCheckChange)
END_MESSAGE_MAP()

CSelectColumnsDlg::CSelectColumnsDlg(CTuvoUIListViewCtrl* list) : m_list(list) {
  // The dialog is owned by the list's parent window, or by none when no list is given.
  InitModalIndirect(&kTemplate, list ? list->GetParent() : nullptr);
}

BOOL CSelectColumnsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The rectangle is in dialog units, left of the OK and Cancel buttons at x 165; MapDialogRect
  // turns it into pixels for Create.
  CRect area(7, 20, 157, 133);
  MapDialogRect(&area);
  m_checks.Create(
      WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
      area, this, IDC_COLUMN_LIST);
  m_checks.SetFont(skarn::tuvoui::controlFont());
  for (int i = 0; m_list && i < m_list->GetColumnDefCount(); ++i) {
    const CTuvoLVColumn* def = m_list->GetColumnDef(i);
    // The name is used when it is set; otherwise the entry shows the header caption.
    int item = m_checks.AddString(def->m_strName.IsEmpty() ? def->m_strCaption : def->m_strName);
    // OnCheckChange and OnOK find the column through this stored index, not through the entry's
    // position.
    m_checks.SetItemData(item, static_cast<DWORD_PTR>(i));
    // A column that may not be hidden starts checked whatever its m_bShown says.
    m_checks.SetCheck(item, def->m_bShown || !def->m_bCanHide ? BST_CHECKED : BST_UNCHECKED);
  }
  if (m_checks.GetCount() > 0) m_checks.SetCurSel(0);
  m_checks.SetFocus();
  // FALSE because the focus was given to the check list above.
  return FALSE;
}

void CSelectColumnsDlg::OnCheckChange() {
  // The current selection is taken as the entry whose check changed.
  int item = m_checks.GetCurSel();
  const CTuvoLVColumn* def =
      m_list && item >= 0 ? m_list->GetColumnDef(static_cast<int>(m_checks.GetItemData(item))) : nullptr;
  // Clearing the check of a column that cannot be hidden is undone at once, with a beep.
  if (def && !def->m_bCanHide) {
    m_checks.SetCheck(item, BST_CHECKED);
    ::MessageBeep(MB_OK);
  }
}

void CSelectColumnsDlg::OnOK() {
  m_choices.clear();
  for (int item = 0; item < m_checks.GetCount(); ++item) {
    const CTuvoLVColumn* def = m_list->GetColumnDef(static_cast<int>(m_checks.GetItemData(item)));
    // A column that may not be hidden is reported as shown even if its entry is unchecked.
    m_choices.emplace_back(def->m_nID, m_checks.GetCheck(item) == BST_CHECKED || !def->m_bCanHide);
  }
  CDialog::OnOK();
}
