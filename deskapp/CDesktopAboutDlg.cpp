/*
 * Builds the About dialog. OnInitDialog loads the picture, hands it to the picture control and
 * sizes the dialog around it with LayOut, then shows the version line. The version text comes from
 * VersionLine over m_programFile. m_bBuildDisplay, toggled by Ctrl in PreTranslateMessage, chooses
 * the plain or build form each time ShowVersionLine redraws it. LayOut measures captions with
 * TextWidth in the dialog's font, so the buttons and the dialog's width follow the loaded
 * captions.
 */
#include "deskapp/CDesktopAboutDlg.h"

#include <cstdio>

#include "deskapp/AboutResource.h"
#include "deskapp/CSplashDlg.h"
#include "deskapp/CVersionDlg.h"
#include "deskapp/DeskAppResource.h"
#include "outside/tuvoui/CBmpCtrl.h"
#include "outside/tuvoui/DisplayFunctions.h"
#include "outside/tuvoutility/ProfileReaders.h"
#include "platform/base/Files.h"
#include "sharekit/TuvoQueryVersionValue.h"

IMPLEMENT_DYNAMIC(CDesktopAboutDlg, CBaseDialog)

BEGIN_MESSAGE_MAP(CDesktopAboutDlg, CBaseDialog)
ON_BN_CLICKED(IDC_ABOUT_SYSTEM_INFO, OnSystemInfo)
ON_BN_CLICKED(IDC_ABOUT_VERSION_BUTTON, OnVersion)
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {

constexpr int kBandHeight = 40;  // the buttons' band below the picture
// Pixels between neighbouring buttons, and between the version text and the leftmost button.
constexpr int kGap = 5;
constexpr int kButtonPadding = 6;  // each side of a button's text
// Lower bound for a button's width when its caption is short or missing.
constexpr int kMinButtonWidth = 40;

// Gives an empty string when the resource cannot be loaded.
CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

}  // namespace

// m_programFile is resolved once here; SetProgramFile can replace it before the dialog is shown.
CDesktopAboutDlg::CDesktopAboutDlg(CWnd* parent)
    : CBaseDialog(IDD_ABOUT, parent), m_programFile(ProgramFile()) {}

// ---- The version line ------------------------------------------------------------------------------

CString CDesktopAboutDlg::ShortVersion(const CString& productVersion) {
  int major = 0, minor = 0, patch = 0;
  const int numbers = std::sscanf(productVersion.GetString(), "%d.%d.%d", &major, &minor, &patch);
  // sscanf returns how many numbers it read. "4.1.0" gives 3 with patch 0 and becomes "4.1";
  // "4.1.2" is returned whole; "4.1" gives 2 and becomes "4.1"; "4" or plain text gives fewer than
  // 2 and is returned unchanged.
  if (numbers < 2 || (numbers == 3 && patch != 0)) return productVersion;
  CString text;
  text.Format("%d.%d", major, minor);
  return text;
}

CString CDesktopAboutDlg::ProgramFile() {
  CString folder = ZOVGetProfileString("Core", "DesktopPath", "");
  const char* name = AfxGetApp() && AfxGetApp()->m_pszExeName ? AfxGetApp()->m_pszExeName : nullptr;
  // The configured folder is used only together with the application's executable name; otherwise
  // the running process's own module path is returned.
  if (!folder.IsEmpty() && name) return folder + "\\" + name + ".exe";
  char module[MAX_PATH] = {};
  ::GetModuleFileName(nullptr, module, sizeof module);
  return module;
}

CString CDesktopAboutDlg::VersionLine(const CString& programFile, BOOL build) {
  CString line = LoadText(IDS_VERSION_PREFIX);
  char value[256] = {};
  // A failed lookup appends "<unknown>" after the prefix.
  if (TuvoQueryVersionValue(programFile, "ProductVersion", value))
    line += ShortVersion(value);
  else
    line += "<unknown>";
  char special[256] = {};
  // The build form replaces the whole line, prefix included. It needs build, a SpecialBuild value
  // that can be read, and one that is non-empty; otherwise the ordinary line stands.
  if (build && TuvoQueryVersionValue(programFile, "SpecialBuild", special) && special[0]) {
    line = CString("(Build ") + special + ")";
    WIN32_FIND_DATA found{};
    // The file search serves only to read the last-write time; when the file cannot be found the
    // date line is left off.
    HANDLE search = ::FindFirstFile(programFile, &found);
    if (search != INVALID_HANDLE_VALUE) {
      ::FindClose(search);
      line += "\n" + CTime(found.ftLastWriteTime).Format("%b %d, %Y");
    }
  }
  return line;
}

void CDesktopAboutDlg::ShowVersionLine() {
  // Rebuilt from the file each time, so the current value of m_bBuildDisplay decides the form.
  SetDlgItemText(IDC_ABOUT_VERSION, VersionLine(m_programFile, m_bBuildDisplay));
}

CString CDesktopAboutDlg::GetVersionText() const {
  CString text;
  // Empty when the version control does not exist.
  if (CWnd* item = GetDlgItem(IDC_ABOUT_VERSION)) item->GetWindowText(text);
  return text;
}

// ---- Starting -----------------------------------------------------------------------------------------

void CDesktopAboutDlg::LoadPicture() {
  const CString themePath = CSplashDlg::ThemeSplashPath();
  // A theme splash bitmap is loaded from its file as a DIB section; without a theme path, or when
  // that file will not load, the built-in resource is tried.
  if (!themePath.IsEmpty())
    if (auto picture = static_cast<HBITMAP>(
            ::LoadImage(nullptr, themePath, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION))) {
      // m_picture takes ownership of the handle and deletes it with itself.
      m_picture.Attach(picture);
      return;
    }
  // If both loads fail, m_picture stays empty, and OnInitDialog then leaves the control and the
  // template layout as they are.
  if (HBITMAP builtIn = ::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_SPLASH)))
    m_picture.Attach(builtIn);
}

BOOL CDesktopAboutDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  // Every showing starts in the plain form.
  m_bBuildDisplay = FALSE;
  LoadPicture();
  BITMAP info{};
  if (m_picture.GetSafeHandle() && m_picture.GetBitmap(&info)) {
    if (CWnd* control = GetDlgItem(IDC_ABOUT_PICTURE))
      control->SendMessage(BMPM_SETBITMAP, reinterpret_cast<WPARAM>(GetPicture()), 0);
    LayOut(info.bmWidth, info.bmHeight);
  }
  ShowVersionLine();
  CenterWindow();
  // OK has the keyboard, so that Return closes the box.
  GotoDlgCtrl(GetDlgItem(IDOK));
  // FALSE because focus was already set with GotoDlgCtrl; TRUE would let the dialog manager move
  // it to the first control.
  return FALSE;
}

// The widest line of `text` in the dialog's font.
int CDesktopAboutDlg::TextWidth(const CString& text) {
  // The dialog's font is selected so the widths match what the controls draw; the old font goes
  // back before the DC is released.
  CClientDC dc(this);
  CFont* old = dc.SelectObject(GetFont());
  int widest = 0;
  // The condition start <= length measures the last line, and an empty string, exactly once. For
  // example, "ab\ncd" measures "ab", then "cd", and stops with start = 6, past the length of 5.
  for (int start = 0; start <= text.GetLength();) {
    int end = text.Find('\n', start);
    if (end < 0) end = text.GetLength();
    widest = std::max<int>(widest, dc.GetTextExtent(text.Mid(start, end - start)).cx);
    start = end + 1;
  }
  dc.SelectObject(old);
  return widest;
}

// The picture at the top, the buttons right-aligned in the band below it, each as wide as its text
// needs, the version text on the band's left up to System Info. The dialog grows wider than the
// picture when the band needs it, so that the version line never wraps.
void CDesktopAboutDlg::LayOut(int width, int height) {
  // Width is the caption's width plus padding on both sides, never below kMinButtonWidth; height
  // is the control's current height.
  auto sizeOf = [this](UINT id) {
    CRect r;
    CString text;
    if (CWnd* item = GetDlgItem(id)) {
      item->GetWindowRect(&r);
      item->GetWindowText(text);
    }
    return CSize(std::max<int>(kMinButtonWidth, TextWidth(text) + 2 * kButtonPadding), r.Height());
  };
  const UINT buttons[] = {static_cast<UINT>(IDOK), IDC_ABOUT_VERSION_BUTTON, IDC_ABOUT_SYSTEM_INFO};
  int buttonsWidth = 0;
  // Every button counts a trailing kGap, the last one included.
  for (UINT id : buttons) buttonsWidth += sizeOf(id).cx + kGap;
  // Measured in the plain form, so switching to the build line later does not resize anything.
  const int versionWidth = TextWidth(VersionLine(m_programFile, FALSE)) + 2;
  // The band holds a 7-pixel left margin, the version text, the buttons with their gaps and 8
  // pixels on the right; a wider picture wins. Example: picture 300, version text 150, three
  // 60-pixel buttons (195 with gaps) give 7+150+195+8 = 360, and the picture then sits 2+30 = 32
  // pixels from the left.
  const int bandWidth = std::max(width, 7 + versionWidth + buttonsWidth + 10 - 2);
  // A picture narrower than the band stands in its middle.
  if (CWnd* picture = GetDlgItem(IDC_ABOUT_PICTURE))
    picture->MoveWindow(2 + (bandWidth - width) / 2, 2, width, height);
  // The rightmost button ends 10 pixels before the band's right end, because the band starts at x
  // = 2.
  int right = bandWidth + 2 - 10;
  int systemInfoLeft = right;
  // Buttons are placed right to left: OK rightmost, then Version, then System Info, whose left
  // edge is kept in systemInfoLeft.
  for (UINT id : buttons) {
    const CSize size = sizeOf(id);
    const int left = right - size.cx;
    if (CWnd* item = GetDlgItem(id))
      item->MoveWindow(left, height + 2 + (kBandHeight - size.cy) / 2, size.cx, size.cy);
    systemInfoLeft = left;
    right = left - kGap;
  }
  CRect text;
  if (CWnd* version = GetDlgItem(IDC_ABOUT_VERSION)) {
    version->GetWindowRect(&text);
    // The version text runs from x = 7 up to kGap before System Info, at its current height.
    version->MoveWindow(7, height + 7, systemInfoLeft - kGap - 7, text.Height());
  }
  // Client area: the band plus 2 pixels on each side in width, and the picture, a 2-pixel top
  // margin and the band in height.
  CRect window(0, 0, bandWidth + 4, height + 2 + kBandHeight);
  // No frame or caption of ours where the window manager draws them.
  ::AdjustWindowRectEx(&window, GetStyle(), FALSE, GetExStyle());
  // Only the size changes; OnInitDialog centres the window afterwards.
  SetWindowPos(nullptr, 0, 0, window.Width(), window.Height(), SWP_NOMOVE | SWP_NOZORDER);
}

// ---- Input ---------------------------------------------------------------------------------------------

// Keys of the dialog's own windows only: a message box over it (System Info not launched) takes its
// own Escape.
BOOL CDesktopAboutDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)) return CBaseDialog::PreTranslateMessage(pMsg);
  const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  if (pMsg->message == WM_KEYDOWN) {
    // Escape ends the dialog here with IDCANCEL, before the base class sees the key.
    if (pMsg->wParam == VK_ESCAPE) {
      EndDialog(IDCANCEL);
      return TRUE;
    }
    // Any key pressed with Ctrl down, Ctrl itself included, switches to the build line once and is
    // swallowed, so Ctrl key combinations never reach the controls.
    if (ctrl) {
      if (!m_bBuildDisplay) {
        m_bBuildDisplay = TRUE;
        ShowVersionLine();
      }
      return TRUE;
    }
  } else if (pMsg->message == WM_KEYUP && !ctrl && m_bBuildDisplay) {
    m_bBuildDisplay = FALSE;
    ShowVersionLine();
    return TRUE;
  }
  return CBaseDialog::PreTranslateMessage(pMsg);
}

void CDesktopAboutDlg::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CRect text;
  if (CWnd* version = GetDlgItem(IDC_ABOUT_VERSION)) {
    version->GetWindowRect(&text);
    ScreenToClient(&text);
  }
  // Requires Shift and Ctrl held and the double click to fall on the version text; any other
  // double click goes to the base class.
  if ((nFlags & MK_SHIFT) && (nFlags & MK_CONTROL) && text.PtInRect(point))
    DisplayStatusDialog();
  else
    CBaseDialog::OnLButtonDblClk(nFlags, point);
}

void CDesktopAboutDlg::OnSystemInfo() {
  CWaitCursor wait;
  const HINSTANCE result = ::ShellExecute(m_hWnd, nullptr, "MSInfo32.exe", nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecute reports failure with a value of 32 or less, and that case is shown in a message
  // box.
  if (reinterpret_cast<INT_PTR>(result) <= 32) AfxMessageBox(IDS_CANNOT_LAUNCH, MB_OK | MB_ICONEXCLAMATION);
}

void CDesktopAboutDlg::OnVersion() {
  CWaitCursor wait;
  // The version sheet runs modally with this dialog as its parent.
  CVersionDlg sheet(this);
  sheet.DoModal();
}
