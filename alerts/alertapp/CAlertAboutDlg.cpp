#include "alerts/alertapp/CAlertAboutDlg.h"

#include <cstdio>

#include "outside/tuvoui/CBmpCtrl.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "sharekit/TuvoQueryVersionValue.h"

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
  Ordinal137(&face, &height);
  m_font.CreateFont(-height, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, 0x20,
                    DEFAULT_QUALITY, FF_SWISS, face);
  if (CWnd* version = GetDlgItem(IDC_ABOUT_VERSION)) version->SetFont(&m_font);

  const std::string folder(static_cast<LPCSTR>(ZOVGetProfileString("Core", "DesktopPath", "")));
  const std::string file(static_cast<LPCSTR>(ZOVGetProfileString("Alarms", "AboutBoxBitmapFile", "")));
  HBITMAP picture = nullptr;
  if (!folder.empty() && !file.empty())
    picture = static_cast<HBITMAP>(LoadImage(nullptr, (folder + "\\" + file).c_str(), IMAGE_BITMAP, 0, 0,
                                             LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (!picture) picture = LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_ALERT_ABOUT));
  if (!picture) {
    CenterWindow();
    return TRUE;
  }
  m_bitmap.Attach(picture);
  BITMAP info{};
  m_bitmap.GetBitmap(&info);
  const int w = info.bmWidth, h = info.bmHeight;
  if (CWnd* control = GetDlgItem(IDC_ABOUT_BITMAP)) {
    control->SendMessage(BMPM_SETBITMAP, reinterpret_cast<WPARAM>(picture), 0);
    control->MoveWindow(2, 2, w, h);
  }
  if (CWnd* version = GetDlgItem(IDC_ABOUT_VERSION)) {
    CRect r;
    version->GetWindowRect(&r);
    version->MoveWindow(7, h + 7, r.Width(), r.Height());
  }
  if (CWnd* ok = GetDlgItem(IDOK)) {
    CRect r;
    ok->GetWindowRect(&r);
    ok->MoveWindow(2 + w - 10 - r.Width(), 2 + h + (40 - r.Height()) / 2, r.Width(), r.Height());
  }
  CRect window(0, 0, w + 4, h + 42);
  // No frame or caption of ours where the window manager draws them.
  ::AdjustWindowRectEx(&window, GetStyle(), FALSE, GetExStyle());
  SetWindowPos(nullptr, 0, 0, window.Width(), window.Height(), SWP_NOMOVE | SWP_NOZORDER);

  char product[256] = "";
  char moduleName[MAX_PATH] = "AlertApp";
  const std::string program = folder + "\\" + moduleName + ".exe";
  const bool found = TuvoQueryVersionValue(program.c_str(), "ProductVersion", product);
  CString text;
  GetDlgItemText(IDC_ABOUT_VERSION, text);
  text += FormatAboutVersion(found ? product : nullptr).c_str();
  SetDlgItemText(IDC_ABOUT_VERSION, text);
  CenterWindow();
  return TRUE;
}
