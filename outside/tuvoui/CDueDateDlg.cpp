/*
 * Shows a modal dialog holding a month calendar picker and the OK and Cancel buttons, and turns
 * the picked day into GMT midnight. The picker is created at run time in OnInitDialog and starts
 * on the current due date when there is one. A "chosen" notification from the picker runs OnOK,
 * just as the OK button does. PickDueDateGMT wraps the whole exchange and answers -1 on cancel.
 */
#include "outside/tuvoui/CDueDateDlg.h"

#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoutility/CTimeTz.h"

namespace {
// Only the buttons are in the template; the calendar is created in OnInitDialog.
const skarn::res::DialogItem kItems[] = {
    {"BUTTON", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 42, 112, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 98, 112, 50, 14},
};
const skarn::res::Dialog kTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                   0,
                                   0,
                                   0,
                                   155,
                                   133,
                                   "Choose Due Date",
                                   nullptr,
                                   0,
                                   8,
                                   "MS Shell Dlg",
                                   kItems};
// The value that stands for "no due date"; no picker selection is set for it.
constexpr LONG kNoDate = 0x749EAFFF;
}  // namespace

// Routes the picker's notification message to OnPickerNotify.
BEGIN_MESSAGE_MAP(CDueDateDlg, CDialog)
ON_MESSAGE(WM_DATEPICKER_NOTIFY, OnPickerNotify)
END_MESSAGE_MAP()

CDueDateDlg::CDueDateDlg(__int64 currentDueDate, CWnd* pParent) : m_current(currentDueDate) {
  InitModalIndirect(&kTemplate, pParent);
}

BOOL CDueDateDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The area is given in dialog units and converted to pixels for this dialog's font before the
  // picker is created.
  CRect area(7, 7, 148, 105);
  MapDialogRect(&area);
  m_picker.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, area, this, IDC_CALENDAR, 1, 1, -1, -1);
  // The picker is first in the tab order.
  m_picker.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Zero, negative and no-date values leave the picker on its own starting selection.
  if (m_current > 0 && m_current != kNoDate) {
    CTimeTz due(m_current, "GMT");
    m_picker.SetSelection(due.GetYear(), due.GetMonth(), due.GetDay(), FALSE);
  }
  m_picker.SetFocus();
  return FALSE;
}

LRESULT CDueDateDlg::OnPickerNotify(WPARAM wParam, LPARAM) {
  // The high word carries the kind of hit. A chosen day closes the dialog through OnOK, so the
  // caller sees IDOK.
  if (HIWORD(wParam) == CTuvoUIDatePicker::kHitChosen) OnOK();
  return 0;
}

void CDueDateDlg::OnOK() {
  int y = 0, m = 0, d = 0;
  m_picker.GetSelection(y, m, d);
  // The day is stored as midnight GMT, the form the constructor takes for the current due date.
  m_chosen = CTimeTz(y, m, d, 0, 0, 0, "GMT").GetTime();
  CDialog::OnOK();
}

__int64 PickDueDateGMT(__int64 currentDueDate) {
  CDueDateDlg dialog(currentDueDate, AfxGetMainWnd());
  // m_chosen is read only after IDOK; any other result gives -1.
  return dialog.DoModal() == IDOK ? dialog.GetChosenDate() : -1;
}
