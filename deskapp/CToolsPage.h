// The Options sheet's Tools page: auto-save and its interval (10 to 120 minutes), and the check of
// every component's data files.
#pragma once

#include <functional>

#include "platform/mfc/MFC.h"

class CComponentExt;
class CComponentManager;
class CTuvoDesktopOptions;

constexpr int AUTO_SAVE_MIN_MINUTES = 10;
constexpr int AUTO_SAVE_MAX_MINUTES = 120;

class CToolsPage : public CPropertyPage {
  DECLARE_DYNAMIC(CToolsPage)

 public:
  CToolsPage(CTuvoDesktopOptions& options, CComponentManager& components);

  // Whether an interval text is accepted while auto-save is on: decimal digits, 10 to 120.
  static BOOL IsValidInterval(const CString& text);

  BOOL OnKillActive() override;
  BOOL OnApply() override;

  // How Check Now brings an extension up with the current user's data before checking it.
  std::function<void(CComponentExt*)> m_bringUpExtension;

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnAutoSave();
  afx_msg void OnCheckNow();
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableInterval();

  CTuvoDesktopOptions& m_options;
  CComponentManager& m_components;
};
