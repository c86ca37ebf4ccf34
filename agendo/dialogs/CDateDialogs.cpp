#include "agendo/dialogs/CDateDialogs.h"

#include "agendo/dialogs/CEventPropertySheet.h"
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

std::unique_ptr<IEventPropertySheet> CDateDialogs::CreateEventPropertySheet(CDateTable* table, DWORD category,
                                                                            const CString& title,
                                                                            CDateEvent* event, int mode,
                                                                            int argument) {
  // An existing event is opened on the page the argument names; a new one on the day the argument
  // (a 32-bit time) falls on.
  if (mode == 1)
    return std::make_unique<CEventPropertySheet>(table, category, title, event, 1, 0, argument, nullptr);
  return std::make_unique<CEventPropertySheet>(table, category, title, event, 0, __int64(DWORD(argument)), -1,
                                               nullptr);
}
