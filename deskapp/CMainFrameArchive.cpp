// The main frame's archive mode: the archive's title, "Open Current" in the File menu and the
// "Archive" pane while an archive is shown, and the way back to the user's own data.
#include "deskapp/CMainFrame.h"
#include "deskapp/DeskAppResource.h"
#include "sharekit/CMenuItemLocater.h"
#include "sharekit/HostMessages.h"

HMENU CMainFrame::GetFilePopup() {
  CMenu* menu = GetMenu();
  UINT position = 0;
  CMenuItemLocater locater;
  if (!menu || !locater.GetMenuPosition(menu->m_hMenu, MENU_LOCATOR_FILE, &position)) return nullptr;
  return ::GetSubMenu(menu->m_hMenu, static_cast<int>(position));
}

void CMainFrame::EnterArchiveMode(const CString& path) {
  CString format, current;
  AfxLoadString(IDS_ARCHIVE_TITLE, format);
  GetWindowText(current);
  const BOOL entering = !m_archive.IsOpen();
  SetWindowText(m_archive.Retitle(current, path, format));
  if (!entering) return;
  if (HMENU file = GetFilePopup()) {
    CString openCurrent;
    AfxLoadString(IDS_OPEN_CURRENT, openCurrent);
    ::InsertMenu(file, ID_FILE_OPEN_ARCHIVE, MF_BYCOMMAND | MF_STRING, ID_OPEN_CURRENT, openCurrent);
  }
  m_wndStatusBar.ShowArchivePane(TRUE);
  RecalcLayout();
  m_archive.SetOpen(TRUE);
}

BOOL CMainFrame::LeaveArchiveMode() {
  if (!m_archive.IsOpen()) return TRUE;
  if (!m_pActiveComponent || !m_users.ReloadComponent(m_pActiveComponent)) return FALSE;
  if (HMENU file = GetFilePopup()) ::DeleteMenu(file, ID_OPEN_CURRENT, MF_BYCOMMAND);
  SetWindowText(m_archive.TakeSavedTitle());
  m_wndStatusBar.ShowArchivePane(FALSE);
  RecalcLayout();
  m_archive.SetOpen(FALSE);
  return TRUE;
}

void CMainFrame::OnOpenCurrent() {
  LeaveArchiveMode();
}
