// The About dialog: the theme's picture (else the built-in one), the program's version line and the
// System Info, Version and OK buttons, laid out by the picture's size. Holding Ctrl shows the build
// line; a double click with Shift and Ctrl on the version text opens the UI library's status dialog.
#pragma once

#include "outside/vdcmn50/CBaseDialog.h"

class CDesktopAboutDlg : public CBaseDialog {
  DECLARE_DYNAMIC(CDesktopAboutDlg)

 public:
  explicit CDesktopAboutDlg(CWnd* parent = nullptr);

  // "Version " and the program file's product version: "4.1" for 4.1.0, "4.1.2" as it is, a value
  // that is not at least two numbers as it is, "<unknown>" without one. With `build`, a program
  // that names its special build shows "(Build <name>)" and the file's date instead.
  static CString VersionLine(const CString& programFile, BOOL build);
  static CString ShortVersion(const CString& productVersion);
  // "Core" "DesktopPath", "\" and the program's name with ".exe"; the running program when the
  // desktop path is not set.
  static CString ProgramFile();

  // The file whose version is shown (the program file unless a test sets another).
  void SetProgramFile(const CString& file) { m_programFile = file; }
  CString GetVersionText() const;
  BOOL IsBuildDisplay() const { return m_bBuildDisplay; }
  HBITMAP GetPicture() const { return static_cast<HBITMAP>(m_picture.GetSafeHandle()); }

 protected:
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnSystemInfo();
  afx_msg void OnVersion();
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadPicture();
  void LayOut(int width, int height);
  int TextWidth(const CString& text);
  void ShowVersionLine();

  CBitmap m_picture;
  BOOL m_bBuildDisplay = FALSE;
  CString m_programFile;
};
