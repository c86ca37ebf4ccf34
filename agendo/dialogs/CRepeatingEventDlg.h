// "Repeating Event": whether a change applies to this occurrence (IDC_REPEAT_CURRENT), to this and
// the future ones (IDC_REPEAT_FUTURE) or to all (IDC_REPEAT_ALL); DoModal answers the button's id
// or IDCANCEL.
#pragma once

#include "agendo/data/DateDialogServices.h"
#include "outside/vdcmn50/CBaseDialog.h"

class CRepeatingEventDlg : public CBaseDialog {
 public:
  CRepeatingEventDlg(UINT questionId, int disableAll, CWnd* pParent);

  CButton m_buttonAll;
  CString m_strQuestion;
  int m_bDisableAll;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// "Monthly Repeat": whether a monthly repeat in the fourth week means the fourth (m_nChoice 0) or
// the last week (1). There is no Cancel: the choice holds whatever DoModal answers.
class CMonthlyRepeatDlg : public CBaseDialog {
 public:
  explicit CMonthlyRepeatDlg(CWnd* pParent);

  int m_nChoice = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
