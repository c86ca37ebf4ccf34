// The main frame's side of the object model: the application object's life, the events the
// frame's notifications raise, and the Find command.
#include "deskapp/CAddinManagerLink.h"
#include "deskapp/CComponentExt.h"
#include "deskapp/CDesktopApplication.h"
#include "deskapp/CDesktopFindDlg.h"
#include "deskapp/CMainFrame.h"
#include "deskapp/CTuvoDropTargetObj.h"
#include "outside/tuvoui/CTuvoUICompView.h"
#include "outside/tuvoui/CUser.h"
#include "sharekit/HostMessages.h"

// Does nothing if the object already exists; Publish runs only when the COM apartment is
// initialised.
BOOL CMainFrame::CreateDesktopApplication() {
  if (m_pApplication) return TRUE;
  if (FAILED(CDesktopApplication::Create(&m_objectModelHost, &m_pApplication))) return FALSE;
  if (skarn::com::ApartmentInitialized()) m_pApplication->Publish();
  // The add-ins get this application object, and its AddinManager reaches the frame's add-in host.
  SetApplicationFactory([this]() -> IDispatch* {
    IDispatch* application = GetDesktopApplication();
    // The caller gets its own reference, so AddRef is called before returning.
    if (application) application->AddRef();
    return application;
  });
  SetAddinManagerLink(&m_addinLink);
  return TRUE;
}

// Unhooks the add-in link and factory first, so no new reference can be handed out, then fires
// Close, releases automation objects, shuts down and releases.
void CMainFrame::ReleaseDesktopApplication() {
  if (!m_pApplication) return;
  if (GetAddinManagerLink() == &m_addinLink) SetAddinManagerLink(nullptr);
  SetApplicationFactory({});
  FireApplicationClose();
  m_components.ReleaseAutomationObjects();
  m_pApplication->Shutdown();
  m_pApplication->Release();
  m_pApplication = nullptr;
}

void CMainFrame::FireApplicationClose() {
  // m_bApplicationCloseFired makes the Close event fire at most once across calls.
  if (!m_pApplication || m_bApplicationCloseFired) return;
  m_bApplicationCloseFired = TRUE;
  m_pApplication->RaiseApplicationClose(0);
}

IDispatch* CMainFrame::GetDesktopApplication() {
  return m_pApplication ? static_cast<IDesktopApplication2*>(m_pApplication) : nullptr;
}

// Messages other than these four raise nothing.
void CMainFrame::RaiseObjectModelEvents(UINT message) {
  if (!m_pApplication) return;
  switch (message) {
    case WM_SYSCOLORCHANGE:
      m_pApplication->RaiseWmSysColorChange();
      break;
    case WM_TIMECHANGE:
      m_pApplication->RaiseWmTimeChange();
      break;
    case WM_SETTINGCHANGE:
      m_pApplication->RaiseWmSettingChange();
      break;
    case WM_DESKTOP_THEME_CHANGED:
      m_pApplication->RaiseThemeChange(0);
      break;
    default:
      break;
  }
}

CString CMainFrame::SyncUserName(DWORD userId) {
  CUser* user = m_users.GetUserManager().FindUserById(userId);
  return user ? user->GetName() : CString();
}

void CMainFrame::FindAcrossModules() {
  CDesktopFindDlg dialog(
      m_components, m_pActiveComponent,
      [this](CComponent* component) {
        auto* extension = dynamic_cast<CComponentExt*>(component);
        // Reports TRUE only when the component is an extension that was brought up.
        return extension && m_users.BringUpExtension(extension) == EXTENSION_UP ? TRUE : FALSE;
      },
      this);
  // A slot of -1 means nothing was chosen.
  if (dialog.DoModal() != IDOK || dialog.m_chosen.m_nSlot == -1) return;
  GoToItem(dialog.m_chosen.m_nSlot, dialog.m_chosen.m_lItemId, dialog.m_chosen.m_strFirst);
}
