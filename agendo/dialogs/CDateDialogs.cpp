#include "agendo/dialogs/CDateDialogs.h"

#include "agendo/dialogs/CRepeatingEventDlg.h"

INT_PTR CDateDialogs::RunRepeatingEventDlg(UINT questionId, int extra) {
  CRepeatingEventDlg dlg(questionId, extra, nullptr);
  return dlg.DoModal();
}

BOOL CDateDialogs::RunMonthlyRepeatDlg() {
  CMonthlyRepeatDlg dlg(nullptr);
  dlg.DoModal();
  return dlg.m_nChoice == 1;
}

std::unique_ptr<IEventPropertySheet> CDateDialogs::CreateEventPropertySheet(CDateTable*, DWORD,
                                                                            const CString&, CDateEvent*, int,
                                                                            int) {
  return nullptr;
}
