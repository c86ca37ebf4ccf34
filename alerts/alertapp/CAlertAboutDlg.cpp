/*
 * Builds the About box around a picture and a version line. The picture comes from a file named in
 * the profile, inside the desktop folder, or else from the built-in bitmap; without either, the
 * dialog keeps its resource layout and is only centered. OnInitDialog drives the work. VersionText
 * adds the product version of the program's file, shaped by FormatAboutVersion, to the control's
 * existing text. TextWidth measures that text in the dialog's font, so the box can be sized for a
 * version line that never wraps.
 */
#include "alerts/alertapp/CAlertAboutDlg.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "outside/tuvoui/CBmpCtrl.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "sharekit/TuvoQueryVersionValue.h"

// Traced: "4.2.0" scans three numbers with patch 0 and gives "4.2". "4.2.1" and "4.2" (only two
// numbers scanned) come back unchanged.
std::string FormatAboutVersion(const char* productVersion) {
  if (!productVersion) return "<unknown>";
  int major = 0, minor = 0, patch = 0;
  if (std::sscanf(productVersion, "%d.%d.%d", &major, &minor, &patch) == 3 && patch == 0) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d", major, minor);
    return text;
  }
  return productVersion;
}

BOOL CAlertAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString face;
  int height = 0;
  // Supplies the face and height for the version font. The height is negated so that CreateFont
  // matches the character height, not the cell height.
  Ordinal137(&face, &height);
  m_font.CreateFont(-height, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, 0x20,
                    DEFAULT_QUALITY, FF_SWISS, face);
  if (CWnd* version = GetDlgItem(IDC_ABOUT_VERSION)) version->SetFont(&m_font);

  const std::string folder(static_cast<LPCSTR>(ZOVGetProfileString("Core", "DesktopPath", "")));
  const std::string file(static_cast<LPCSTR>(ZOVGetProfileString("Alarms", "AboutBoxBitmapFile", "")));
  HBITMAP picture = nullptr;
  // Both profile values must be non-empty; otherwise only the built-in bitmap is tried.
  if (!folder.empty() && !file.empty())
    picture = static_cast<HBITMAP>(LoadImage(nullptr, (folder + "\\" + file).c_str(), IMAGE_BITMAP, 0, 0,
                                             LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (!picture) picture = LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_ALERT_ABOUT));
  // With no picture at all, none of the controls are moved or resized.
  if (!picture) {
    CenterWindow();
    return TRUE;
  }
  // Read before SetDlgItemText below replaces the control's text, because VersionText appends to
  // whatever the control holds now.
  const CString text = VersionText(folder);
  m_bitmap.Attach(picture);
  BITMAP info{};
  m_bitmap.GetBitmap(&info);
  const int w = info.bmWidth, h = info.bmHeight;
  if (CWnd* control = GetDlgItem(IDC_ABOUT_BITMAP)) {
    control->SendMessage(BMPM_SETBITMAP, reinterpret_cast<WPARAM>(picture), 0);
    // The picture sits 2 pixels in from the top left; the box width of at least w + 4 keeps a
    // 2-pixel margin on the right as well.
    control->MoveWindow(2, 2, w, h);
  }
  // Under the picture the version line and the OK button share a row: the box is at least as wide
  // as the two need, the line as wide as its text (it never wraps).
  CRect versionRect, okRect;
  if (CWnd* version = GetDlgItem(IDC_ABOUT_VERSION)) version->GetWindowRect(&versionRect);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->GetWindowRect(&okRect);
  const int textWidth = std::max(TextWidth(text), 1);
  // Worked example: w = 300, text 120, OK 75 gives 7+120+10+75+12 = 224, so the width is 304. A
  // picture narrower than 220 lets the text row decide the width.
  const int width = std::max(w + 4, 7 + textWidth + 10 + okRect.Width() + 12);
  if (CWnd* version = GetDlgItem(IDC_ABOUT_VERSION))
    version->MoveWindow(7, h + 7, textWidth, versionRect.Height());
  if (CWnd* ok = GetDlgItem(IDOK))
    ok->MoveWindow(width - 2 - 10 - okRect.Width(), 2 + h + (40 - okRect.Height()) / 2, okRect.Width(),
                   okRect.Height());
  // Client height: 2 pixels of top margin, the picture, then the 40-pixel band.
  CRect window(0, 0, width, h + 42);
  // No frame or caption of ours where the window manager draws them.
  ::AdjustWindowRectEx(&window, GetStyle(), FALSE, GetExStyle());
  SetWindowPos(nullptr, 0, 0, window.Width(), window.Height(), SWP_NOMOVE | SWP_NOZORDER);

  SetDlgItemText(IDC_ABOUT_VERSION, text);
  CenterWindow();
  return TRUE;
}

// "Version " and the product version of the program's file.
CString CAlertAboutDlg::VersionText(const std::string& folder) const {
  char product[256] = "";
  char moduleName[MAX_PATH] = "AlertApp";
  const std::string program = folder + "\\" + moduleName + ".exe";
  // When the value is not found, nullptr is passed on, so the line ends in "<unknown>".
  const bool found = TuvoQueryVersionValue(program.c_str(), "ProductVersion", product);
  CString text;
  GetDlgItemText(IDC_ABOUT_VERSION, text);
  text += FormatAboutVersion(found ? product : nullptr).c_str();
  return text;
}

// The width of a text in the version line's font.
int CAlertAboutDlg::TextWidth(const CString& text) const {
  HDC dc = ::GetDC(m_hWnd);
  // Falls back to the stock GUI font when CreateFont gave no handle, so the measurement still uses
  // a real font.
  HGDIOBJ old = ::SelectObject(
      dc, m_font.GetSafeHandle() ? m_font.GetSafeHandle() : ::GetStockObject(DEFAULT_GUI_FONT));
  RECT r{0, 0, 0, 0};
  ::DrawText(dc, text, -1, &r, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  return static_cast<int>(r.right - r.left);
}
