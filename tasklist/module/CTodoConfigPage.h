// The To Do module's page of the host's Preferences sheet: show completed items, show only due
// items and record the completion date, edited in the host's option set.
#pragma once

#include "platform/mfc/MFC.h"

class CTodoConfigPage : public CPropertyPage {
  DECLARE_DYNCREATE(CTodoConfigPage)

 public:
  CTodoConfigPage();

  BOOL OnInitDialog() override;
  BOOL OnApply() override;

  int m_bShowCompleted = 0;
  int m_bShowDueOnly = 0;
  int m_bMarkCompletionDate = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
