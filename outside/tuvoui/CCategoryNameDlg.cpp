/*
 * Builds a modal dialog that asks for a category name, from an in-memory template so no dialog
 * resource is needed. The constructor stores the caption and the starting name, with null taken as
 * empty. OnInitDialog binds the edit, caps its length at the category table's name limit and
 * selects the starting text. OnOK keeps the dialog open on a blank name, so after DoModal answers
 * IDOK, m_strName holds a trimmed, non-empty name.
 */
#include "outside/tuvoui/CCategoryNameDlg.h"

#include "outside/tabula/CategoryList.h"

namespace {
// The "&" in the label makes Alt+N a mnemonic, which moves focus to the next tab stop, the name
// edit.
const skarn::res::DialogItem kItems[] = {
    {"STATIC", "&Name:", 101, WS_CHILD | WS_VISIBLE, 0, 7, 9, 30, 10},
    {"EDIT", "", CCategoryNameDlg::IDC_NAME, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
     0, 40, 7, 110, 13},
    {"BUTTON", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 46, 28, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 100, 28, 50, 14},
};
// The caption is empty here because OnInitDialog replaces it with the caller's caption.
const skarn::res::Dialog kTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                   0,
                                   0,
                                   0,
                                   157,
                                   49,
                                   "",
                                   nullptr,
                                   0,
                                   8,
                                   "MS Shell Dlg",
                                   kItems};
}  // namespace

CCategoryNameDlg::CCategoryNameDlg(LPCTSTR caption, LPCTSTR name, CWnd* parent)
    : m_strName(name ? name : ""), m_strCaption(caption ? caption : "") {
  // Only records the template; the window itself is created when the caller runs DoModal.
  InitModalIndirect(&kTemplate, parent);
}

BOOL CCategoryNameDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_strCaption);
  // Must come after the base OnInitDialog has created the controls, so that m_edit takes over the
  // template's edit and receives its messages.
  m_edit.SubclassDlgItem(IDC_NAME, this);
  m_edit.SetLimitText(static_cast<UINT>(skarn::tabula::CategoryList::kMaxNameBytes));
  m_edit.SetWindowText(m_strName);
  // Selecting all the text means typing replaces the starting name instead of adding to it.
  m_edit.SetSel(0, -1);
  m_edit.SetFocus();
  // FALSE tells the dialog manager that focus has been set here, so it must not move focus to the
  // first tab stop.
  return FALSE;
}

void CCategoryNameDlg::OnOK() {
  m_edit.GetWindowText(m_strName);
  // A name of only spaces trims down to empty and is refused below like an empty one.
  m_strName.Trim();
  // The dialog stays open: a beep, focus back in the edit, and CDialog::OnOK is not reached.
  if (m_strName.IsEmpty()) {
    ::MessageBeep(MB_OK);
    m_edit.SetFocus();
    return;
  }
  CDialog::OnOK();
}
