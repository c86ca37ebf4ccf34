// The main frame as the object model's shell (CDesktopObjectModelHost): its window, menu and
// status bar, its users, components and option set, Save All and the component switch.
#pragma once

#include "deskapp/DesktopObjectModelHost.h"

class CMainFrame;

class CMainFrameObjectModelHost : public CDesktopObjectModelHost {
 public:
  explicit CMainFrameObjectModelHost(CMainFrame& frame) : m_frame(frame) {}

  HWND GetMainWindow() override;
  CProgressStatusBar* GetStatusBar() override;
  CUserMgr* GetUserManager() override;
  CUser* GetCurrentUser() override;
  CComponentManager* GetComponentManager() override;
  DWORD GetActiveCreator() override;
  CTuvoDesktopOptions* GetOptions() override;
  // The language value the desktop application's language library reported (0 without one).
  LONG GetLanguage() override;
  BOOL SaveAll() override;
  void ActivateComponentByCreator(DWORD creator) override;
  BOOL BringUpExtension(CComponentExt* extension) override;

 private:
  CMainFrame& m_frame;
};
