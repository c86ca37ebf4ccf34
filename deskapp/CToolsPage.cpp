/*
 * Runs the Tools options page. It loads the auto-save flag and interval into the controls and
 * keeps the interval edit and spin enabled only while auto-save is checked. It refuses to leave
 * the page with a bad interval and writes both values back on Apply. Check Now hands the data-file
 * check to the component manager together with m_bringUpExtension, and OnPaint draws a themed
 * separator where a hidden static sits.
 */
#include "deskapp/CToolsPage.h"

#include "deskapp/CComponentManager.h"
#include "deskapp/OptionsSheetResource.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "sharekit/CTuvoDesktopOptions.h"

IMPLEMENT_DYNAMIC(CToolsPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CToolsPage, CPropertyPage)
ON_BN_CLICKED(IDC_AUTO_SAVE, OnAutoSave)
ON_BN_CLICKED(IDC_CHECK_NOW, OnCheckNow)
ON_WM_PAINT()
END_MESSAGE_MAP()

CToolsPage::CToolsPage(CTuvoDesktopOptions& options, CComponentManager& components)
    : CPropertyPage(IDD_OPTIONS_TOOLS), m_options(options), m_components(components) {}

BOOL CToolsPage::IsValidInterval(const CString& text) {
  // The length cap keeps atoi within range before the bounds test: "0120" passes as 120, "5" fails
  // as below 10, and "12345" fails on length alone.
  if (text.IsEmpty() || text.GetLength() > 4) return FALSE;
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] < '0' || text[i] > '9') return FALSE;
  const int minutes = atoi(text);
  return minutes >= AUTO_SAVE_MIN_MINUTES && minutes <= AUTO_SAVE_MAX_MINUTES;
}

BOOL CToolsPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CheckDlgButton(IDC_AUTO_SAVE, m_options.IsAutoSave() ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemInt(IDC_AUTO_SAVE_INTERVAL, static_cast<UINT>(m_options.GetAutoSaveInterval()), FALSE);
  if (CWnd* spin = GetDlgItem(IDC_AUTO_SAVE_SPIN))
    spin->SendMessage(UDM_SETRANGE, 0, MAKELPARAM(AUTO_SAVE_MAX_MINUTES, AUTO_SAVE_MIN_MINUTES));
  EnableInterval();
  // The static only marks where the separator line is drawn.
  if (CWnd* line = GetDlgItem(IDC_TOOLS_SEPARATOR)) line->ShowWindow(SW_HIDE);
  return TRUE;
}

void CToolsPage::EnableInterval() {
  const BOOL on = IsDlgButtonChecked(IDC_AUTO_SAVE) == BST_CHECKED;
  GetDlgItem(IDC_AUTO_SAVE_INTERVAL)->EnableWindow(on);
  GetDlgItem(IDC_AUTO_SAVE_SPIN)->EnableWindow(on);
}

void CToolsPage::OnAutoSave() {
  EnableInterval();
}

BOOL CToolsPage::OnKillActive() {
  if (IsDlgButtonChecked(IDC_AUTO_SAVE) == BST_CHECKED) {
    CString text;
    GetDlgItemText(IDC_AUTO_SAVE_INTERVAL, text);
    if (!IsValidInterval(text)) {
      CString format, message;
      format.LoadString(IDS_AUTO_SAVE_RANGE);
      message.Format(format, AUTO_SAVE_MIN_MINUTES, AUTO_SAVE_MAX_MINUTES);
      AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
      GetDlgItem(IDC_AUTO_SAVE_INTERVAL)->SetFocus();
      // Returning FALSE keeps this page active with the focus on the interval, so the sheet
      // neither switches pages nor applies.
      return FALSE;
    }
  }
  return CPropertyPage::OnKillActive();
}

BOOL CToolsPage::OnApply() {
  CString text;
  GetDlgItemText(IDC_AUTO_SAVE_INTERVAL, text);
  // An empty interval is stored as 0, and the text is read and passed even when auto-save is off.
  m_options.SetAutoSave(IsDlgButtonChecked(IDC_AUTO_SAVE) == BST_CHECKED, text.IsEmpty() ? 0 : atoi(text));
  return CPropertyPage::OnApply();
}

void CToolsPage::OnCheckNow() {
  CString report;
  // A true result shows the all-clear message; otherwise the report text that the manager filled
  // in is shown as it stands.
  if (m_components.CheckAllDataFiles(1, &report, m_bringUpExtension)) {
    AfxMessageBox(IDS_NO_CORRUPTED_RECORDS, MB_OK | MB_ICONINFORMATION);
  } else {
    AfxMessageBox(report, MB_OK | MB_ICONEXCLAMATION);
  }
}

// The separator line over static 6042, in the theme's line colours of element 41.
void CToolsPage::OnPaint() {
  constexpr int kSeparatorElement = 41;
  CPaintDC dc(this);
  CWnd* line = GetDlgItem(IDC_TOOLS_SEPARATOR);
  if (!line) return;
  CRect r;
  line->GetWindowRect(&r);
  ScreenToClient(&r);
  // The line colours start as the system shadow and highlight colours before the theme is asked
  // for element 41's colours; only the two line colours are drawn.
  COLORREF fill = 0, topLeft = ::GetSysColor(COLOR_BTNSHADOW),
           bottomRight = ::GetSysColor(COLOR_BTNHIGHLIGHT), accent = 0;
  Ordinal115(kSeparatorElement, &fill, &topLeft, &bottomRight, &accent);
  dc.Draw3dRect(&r, topLeft, bottomRight);
}
