// The Date Book's page of the host's Preferences sheet: work-day start, first day of the week and
// the alarm preset for new events, edited in the host's option set.
#pragma once

#include "outside/tuvoui/CTuvoComboBox.h"
#include "platform/mfc/MFC.h"

class CDateConfigPage : public CPropertyPage {
  DECLARE_DYNCREATE(CDateConfigPage)

 public:
  CDateConfigPage();

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnApply() override;

  int m_nWorkDayBegins = -1;
  int m_nWeekBegins = -1;
  int m_bAlarmPreset = 0;
  int m_nAlarmAdvance = 5;
  int m_nAlarmUnit = 1;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnAlarmPresetClicked();
  DECLARE_MESSAGE_MAP()

 private:
  void FillWorkDayHours();
  CTuvoComboBox m_workDay;
  CTuvoComboBox m_weekStart;
};
