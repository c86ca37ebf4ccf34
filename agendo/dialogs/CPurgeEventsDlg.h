// "Purge Events": how old the events to purge must be (m_nAge: 0 one week, 1 two weeks, 2 three
// weeks, 3 one month) and whether the deleted events are archived. The view presets m_bArchive and
// m_bHideArchive and carries out the purge.
#pragma once

#include "outside/vdcmn50/CBaseDialog.h"

class CPurgeEventsDlg : public CBaseDialog {
 public:
  explicit CPurgeEventsDlg(CWnd* pParent);

  CComboBox m_comboAge;
  int m_bArchive = 0;
  int m_bHideArchive = 0;
  int m_nAge = -1;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
};
