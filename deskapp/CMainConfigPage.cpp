/*
 * Shows and stores the Options sheet's General page. OnInitDialog reads the options object and the
 * profile into the controls. OnMakeDefault only records the request and shows the new status.
 * OnApply writes every value back and carries out the handler change. m_strStartupApp carries the
 * stored name into FillStartupList and brings the chosen entry back in OnApply.
 */
#include "deskapp/CMainConfigPage.h"

#include <cstdio>

#include "deskapp/CComponent.h"
#include "deskapp/CComponentManager.h"
#include "deskapp/DesktopFileTypes.h"
#include "deskapp/OptionsSheetResource.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "sharekit/CTuvoDesktopOptions.h"

IMPLEMENT_DYNAMIC(CMainConfigPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CMainConfigPage, CPropertyPage)
ON_BN_CLICKED(IDC_MAKE_DEFAULT, OnMakeDefault)
END_MESSAGE_MAP()

CMainConfigPage::CMainConfigPage(CTuvoDesktopOptions& options, CComponentManager& components)
    : CPropertyPage(IDD_OPTIONS_GENERAL), m_options(options), m_components(components) {}

BOOL CMainConfigPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_strStartupApp = m_options.GetStartupApp();
  CheckDlgButton(IDC_CONFIRM_DELETE, m_options.IsConfirmOnDelete() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_ARCHIVE_DELETED, m_options.IsAutoArchive() ? BST_CHECKED : BST_UNCHECKED);
  FillStartupList();
  // When the file types are already the desktop's, Make Default starts disabled, so m_bMakeDefault
  // can be set only while they are not.
  const BOOL ours = DesktopFileTypes::AreFileTypesOurs();
  CString status;
  status.LoadString(ours ? IDS_DEFAULT_HANDLER : IDS_NOT_DEFAULT_HANDLER);
  SetDlgItemText(IDC_HANDLER_STATUS, status);
  if (ours) GetDlgItem(IDC_MAKE_DEFAULT)->EnableWindow(FALSE);
  CheckDlgButton(IDC_CHECK_FILE_TYPES,
                 TUIGetProfileInt("Preferences", "CheckFileTypes", 1) ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

// The module and extension components by their short names; the entry that begins with the
// start-up name is selected, else the first.
void CMainConfigPage::FillStartupList() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_STARTUP_APP));
  if (!combo) return;
  for (int i = 0; i < m_components.GetCount(COMPONENT_KIND_ALL); ++i) {
    CComponent* component = m_components.GetAt(COMPONENT_KIND_ALL, i);
    if (component->m_nKind == COMPONENT_KIND_MODULE || component->m_nKind == COMPONENT_KIND_EXTENSION)
      combo->AddString(component->GetShortName());
  }
  LOGFONT font{};
  font.lfHeight = -12;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_TT_PRECIS;
  font.lfPitchAndFamily = FF_SWISS;
  CString face;
  int height = 0;
  // The face is taken only when Ordinal137 succeeds with a non-empty name; otherwise the font
  // keeps an empty face name.
  if (Ordinal137(&face, &height) && !face.IsEmpty())
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face.GetString());
  if (m_comboFont.CreateFontIndirect(&font)) combo->SetFont(&m_comboFont);
  const int count = combo->GetCount();
  if (count == 0) return;
  int selected = 0;
  if (!m_strStartupApp.IsEmpty())
    for (int i = 0; i < count; ++i) {
      CString entry;
      combo->GetLBText(i, entry);
      // This is a case-blind prefix match, and the first entry that matches wins: a stored "cal"
      // selects "Calendar". An empty stored name skips the search, so entry 0 is selected.
      if (entry.Left(m_strStartupApp.GetLength()).CompareNoCase(m_strStartupApp) == 0) {
        selected = i;
        break;
      }
    }
  combo->SetCurSel(selected);
  combo->SetFocus();
}

void CMainConfigPage::OnMakeDefault() {
  m_bMakeDefault = TRUE;
  CWnd* button = GetDlgItem(IDC_MAKE_DEFAULT);
  // The focus moves on before the button is disabled, so the keyboard is not left on a disabled
  // control.
  if (button && GetFocus() == button) NextDlgCtrl();
  if (button) button->EnableWindow(FALSE);
  CString status;
  status.LoadString(IDS_DEFAULT_HANDLER);
  SetDlgItemText(IDC_HANDLER_STATUS, status);
}

BOOL CMainConfigPage::OnApply() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_STARTUP_APP));
  // With no selection, the name read in OnInitDialog is written back unchanged.
  if (combo && combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), m_strStartupApp);
  m_options.SetStartupApp(m_strStartupApp);
  m_options.SetConfirmOnDelete(IsDlgButtonChecked(IDC_CONFIRM_DELETE) == BST_CHECKED);
  m_options.SetAutoArchive(IsDlgButtonChecked(IDC_ARCHIVE_DELETED) == BST_CHECKED);
  TUIWriteProfileInt("Preferences", "CheckFileTypes",
                     IsDlgButtonChecked(IDC_CHECK_FILE_TYPES) == BST_CHECKED);
  // This page registers the handler only here, so Make Default does nothing in this page until
  // Apply runs.
  if (m_bMakeDefault) DesktopFileTypes::MakeDefaultHandler();
  return CPropertyPage::OnApply();
}
