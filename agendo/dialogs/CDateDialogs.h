// The Date Book dialogs as the data side reaches them (g_pDateDialogs): the repeat-scope and the
// monthly-repeat questions and the event property sheet.
#pragma once

#include "agendo/data/DateDialogServices.h"

class CDateDialogs : public IDateDialogs {
 public:
  INT_PTR RunRepeatingEventDlg(UINT questionId, int extra) override;
  BOOL RunMonthlyRepeatDlg() override;
  std::unique_ptr<IEventPropertySheet> CreateEventPropertySheet(CDateTable* table, DWORD category,
                                                                const CString& title, CDateEvent* event,
                                                                int mode, int argument) override;
};
