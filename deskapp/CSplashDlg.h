// The splash shown over the main frame while the desktop starts: a modeless dialog that takes no
// input, centred on the screen, showing the current theme's splash picture (theme item 11, a file
// in the themes folder) or, without one, the built-in picture. The start-up's prompts use it as
// their parent.
#pragma once

#include "outside/vdcmn50/CBaseDialog.h"

class CSplashDlg : public CBaseDialog {
  DECLARE_DYNAMIC(CSplashDlg)

 public:
  explicit CSplashDlg(CWnd* parent);
  // Creates, shows and disables the dialog. FALSE when it cannot be made (start-up goes on).
  BOOL CreateSplash();

  // The theme's splash picture: "Core" "DesktopPath", "\", the themes folder ("Themes\") and the
  // theme's item 11; empty when the theme names none or the desktop path is not set.
  static CString ThemeSplashPath();
  // The picture shown, and whether it came from the theme.
  HBITMAP GetPicture() const { return static_cast<HBITMAP>(m_picture.GetSafeHandle()); }
  BOOL IsThemePicture() const { return m_bThemePicture; }

 protected:
  BOOL OnInitDialog() override;

 private:
  void LoadPicture();

  CWnd* m_pParent;
  CBitmap m_picture;
  BOOL m_bThemePicture = FALSE;
};
