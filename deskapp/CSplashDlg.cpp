/*
 * Builds the start-up splash window's picture and size: it looks for the theme's splash bitmap
 * file, falls back to the built-in bitmap resource, then sizes the dialog so its client area
 * matches the bitmap and centres it on the screen. ThemeSplashPath feeds LoadPicture, which
 * OnInitDialog calls while Create is making the window.
 */
#include "deskapp/CSplashDlg.h"

#include "deskapp/DeskAppResource.h"
#include "outside/tuvoui/CBmpCtrl.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoutility/ProfileReaders.h"
#include "outside/tuvoui/ThemeFunctions.h"

IMPLEMENT_DYNAMIC(CSplashDlg, CBaseDialog)

namespace {

constexpr int kThemeSplashItem = 11;

}  // namespace

CSplashDlg::CSplashDlg(CWnd* parent) : CBaseDialog(IDD_SPLASH, parent), m_pParent(parent) {}

BOOL CSplashDlg::CreateSplash() {
  // Create makes the dialog modeless, so OnInitDialog has already run, picture and size included,
  // before the window is shown.
  if (!Create(IDD_SPLASH, m_pParent)) return FALSE;
  ShowWindow(SW_SHOW);
  UpdateWindow();
  return TRUE;
}

CString CSplashDlg::ThemeSplashPath() {
  char item[MAX_PATH] = {};
  // A failed theme query, an empty item or an unset desktop path gives an empty path, which
  // LoadPicture takes as a sign to use the built-in picture.
  if (!Ordinal105(kThemeSplashItem, item, sizeof item) || !item[0]) return CString();
  const CString desktopPath = ZOVGetProfileString("Core", "DesktopPath", "");
  if (desktopPath.IsEmpty()) return CString();
  CString themes;
  AfxLoadString(IDS_THEMES_FOLDER, themes);
  return desktopPath + "\\" + themes + item;
}

void CSplashDlg::LoadPicture() {
  const CString themePath = ThemeSplashPath();
  if (!themePath.IsEmpty()) {
    auto picture = static_cast<HBITMAP>(
        ::LoadImage(nullptr, themePath, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (picture) {
      m_picture.Attach(picture);
      // Set only when the file loaded; a theme file that fails to load falls through to the
      // resource and leaves this FALSE.
      m_bThemePicture = TRUE;
      return;
    }
  }
  if (HBITMAP builtIn = ::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_SPLASH)))
    m_picture.Attach(builtIn);
}

BOOL CSplashDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  LoadPicture();
  BITMAP info{};
  if (m_picture.GetSafeHandle() && m_picture.GetBitmap(&info)) {
    if (CWnd* control = GetDlgItem(IDC_SPLASH_BITMAP)) {
      control->SendMessage(BMPM_SETBITMAP, reinterpret_cast<WPARAM>(GetPicture()), 0);
      control->MoveWindow(0, 0, info.bmWidth, info.bmHeight);
    }
    // The dialog's client area is the picture.
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // Adds the frame's non-client size to the bitmap: with a 400x300 bitmap, a 306x229 window and
    // a 300x200 client area, the dialog becomes 406x329.
    SetWindowPos(nullptr, 0, 0, info.bmWidth + window.Width() - client.Width(),
                 info.bmHeight + window.Height() - client.Height(), SWP_NOMOVE | SWP_NOZORDER);
  }
  CenterWindow(GetDesktopWindow());
  EnableWindow(FALSE);
  return TRUE;
}
