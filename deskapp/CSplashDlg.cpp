#include "deskapp/CSplashDlg.h"

#include "deskapp/DeskAppResource.h"

IMPLEMENT_DYNAMIC(CSplashDlg, CBaseDialog)

CSplashDlg::CSplashDlg(CWnd* parent) : CBaseDialog(IDD_SPLASH, parent), m_pParent(parent) {}

BOOL CSplashDlg::CreateSplash() {
  if (!Create(IDD_SPLASH, m_pParent)) return FALSE;
  ShowWindow(SW_SHOW);
  UpdateWindow();
  return TRUE;
}

BOOL CSplashDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  CenterWindow(GetDesktopWindow());
  EnableWindow(FALSE);
  return TRUE;
}
