// The Options sheet's General page: the start-up application, confirm before deleting, archive
// deleted records, and the vCard/vCalendar file association (check at start-up, Make Default).
#pragma once

#include "platform/mfc/MFC.h"

class CComponentManager;
class CTuvoDesktopOptions;

class CMainConfigPage : public CPropertyPage {
  DECLARE_DYNAMIC(CMainConfigPage)

 public:
  CMainConfigPage(CTuvoDesktopOptions& options, CComponentManager& components);

  BOOL OnApply() override;
  BOOL IsMakeDefaultRequested() const { return m_bMakeDefault; }

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnMakeDefault();
  DECLARE_MESSAGE_MAP()

 private:
  void FillStartupList();

  CTuvoDesktopOptions& m_options;
  CComponentManager& m_components;
  CString m_strStartupApp;
  BOOL m_bMakeDefault = FALSE;
  CFont m_comboFont;
};
