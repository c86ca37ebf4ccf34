/*
 * Forwards each object model request to the CMainFrame given at construction, held by reference,
 * so that frame must outlive this host. Most calls pass straight through, while a few adapt the
 * answer: a null status bar while its window is missing, a creator of 0 with no active component,
 * and a BOOL made from BringUpExtension's EXTENSION_UP result.
 */
#include "deskapp/CMainFrameObjectModelHost.h"

#include "deskapp/CComponentExt.h"
#include "deskapp/CDesktopApp.h"
#include "deskapp/CMainFrame.h"

HWND CMainFrameObjectModelHost::GetMainWindow() {
  return m_frame.GetSafeHwnd();
}

CProgressStatusBar* CMainFrameObjectModelHost::GetStatusBar() {
  // A status bar whose window is not created is reported as null.
  return m_frame.GetStatusBar().GetSafeHwnd() ? &m_frame.GetStatusBar() : nullptr;
}

CUserMgr* CMainFrameObjectModelHost::GetUserManager() {
  return m_frame.GetUserManager();
}

CUser* CMainFrameObjectModelHost::GetCurrentUser() {
  return m_frame.GetCurrentUser();
}

CComponentManager* CMainFrameObjectModelHost::GetComponentManager() {
  return m_frame.GetComponentManager();
}

DWORD CMainFrameObjectModelHost::GetActiveCreator() {
  CComponent* active = m_frame.GetActiveComponent();
  // With no active component, the creator is 0.
  return active ? active->m_dwCreator : 0;
}

CTuvoDesktopOptions* CMainFrameObjectModelHost::GetOptions() {
  return m_frame.GetOptions();
}

BOOL CMainFrameObjectModelHost::SaveAll() {
  return m_frame.SaveAll();
}

void CMainFrameObjectModelHost::ActivateComponentByCreator(DWORD creator) {
  m_frame.ActivateComponentByCreator(creator);
}

BOOL CMainFrameObjectModelHost::BringUpExtension(CComponentExt* extension) {
  return m_frame.GetComponentManager()->BringUpExtension(extension, m_frame.GetUserManager(),
                                                         m_frame.GetCurrentUser()) == EXTENSION_UP;
}

LONG CMainFrameObjectModelHost::GetLanguage() {
  auto* app = dynamic_cast<CDesktopApp*>(AfxGetApp());
  // Gives 0 when the running application is not a CDesktopApp.
  return app ? app->GetLanguageCode() : 0;
}
