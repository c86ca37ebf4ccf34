/*
 * Shows the restarter dialog with the icon of the current resource handle, then calls
 * CDesktopRestart::Tick every 500 ms and closes itself once a tick reports the new desktop's
 * window.
 */
#include "companions/restarter/CRestarterDlg.h"

#include "companions/restarter/RestarterResource.h"

IMPLEMENT_DYNAMIC(CRestarterDlg, CDialog)

BEGIN_MESSAGE_MAP(CRestarterDlg, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

CRestarterDlg::CRestarterDlg() : CDialog(IDD_RESTARTER) {}

BOOL CRestarterDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (HICON icon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_RESTARTER_ICON))) {
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }
  SetTimer(kTimerId, kTickMs, nullptr);
  return TRUE;
}

void CRestarterDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kTimerId) return;
  // OnCancel ends the modal loop, so DoModal in CRestarterApp returns and the program ends.
  if (m_restart.Tick() == CDesktopRestart::Action::done) {
    KillTimer(kTimerId);
    OnCancel();
  }
}
