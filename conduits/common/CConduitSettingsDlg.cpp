/*
 * Shows the choice of synchronisation action with a picture beside each of the four options and a
 * make-default check box. The choice is exchanged as a radio index and the check as 0 or 1. The
 * prompt text comes from the dialog library's resources, with m_strName put in by formatPrompt.
 */
#include "conduits/common/CConduitSettingsDlg.h"

#include <string>

#include "conduits/common/CConduitApp.h"

// Double-clicks on all four options go to one handler; help comes from the help button,
// kHelpCommand or WM_COMMANDHELP.
BEGIN_MESSAGE_MAP(CConduitSettingsDlg, CBaseDialog)
ON_BN_CLICKED(IDC_SYNCHRONISE, OnSynchronise)
ON_BN_CLICKED(IDC_DESKTOP_OVERWRITES, OnDesktopOverwrites)
ON_BN_CLICKED(IDC_HANDHELD_OVERWRITES, OnHandheldOverwrites)
ON_BN_CLICKED(IDC_DO_NOTHING, OnDoNothing)
ON_BN_DOUBLECLICKED(IDC_SYNCHRONISE, OnRadioDoubleClicked)
ON_BN_DOUBLECLICKED(IDC_DESKTOP_OVERWRITES, OnRadioDoubleClicked)
ON_BN_DOUBLECLICKED(IDC_HANDHELD_OVERWRITES, OnRadioDoubleClicked)
ON_BN_DOUBLECLICKED(IDC_DO_NOTHING, OnRadioDoubleClicked)
ON_COMMAND(IDC_HELP_BUTTON, OnHelp)
ON_COMMAND(kHelpCommand, OnHelp)
ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

CConduitSettingsDlg::CConduitSettingsDlg() : CBaseDialog(IDD, CWnd::GetActiveWindow(), 1, 0) {}

void CConduitSettingsDlg::DoDataExchange(CDataExchange* pDX) {
  CBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SYNC_PICTURE, m_btnSynchronise);
  DDX_Control(pDX, IDC_DESKTOP_PICTURE, m_btnDesktop);
  DDX_Control(pDX, IDC_HANDHELD_PICTURE, m_btnHandheld);
  DDX_Control(pDX, IDC_NOTHING_PICTURE, m_btnNothing);
  // m_nRadio counts from IDC_SYNCHRONISE through the radios of its group.
  DDX_Radio(pDX, IDC_SYNCHRONISE, m_nRadio);
  DDX_Check(pDX, IDC_MAKE_DEFAULT, m_bCheck);
}

BOOL CConduitSettingsDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  const std::pair<CTuvoBitmapButton*, UINT> pictures[] = {
      {&m_btnSynchronise, IDB_VDCMN_SYNCHRONISE},
      {&m_btnDesktop, IDB_VDCMN_DESKTOP_TO_HANDHELD},
      {&m_btnHandheld, IDB_VDCMN_HANDHELD_TO_DESKTOP},
      {&m_btnNothing, IDB_VDCMN_NOTHING},
  };
  for (const auto& [button, bitmap] : pictures) {
    button->LoadBitmaps(VdCmnResourceHandle(), bitmap);
    button->SizeToContent();
  }
  if (CWnd* prompt = GetDlgItem(IDC_PROMPT)) {
    char format[255] = {};
    LoadString(VdCmnResourceHandle(), IDS_VDCMN_ACTION_PROMPT, format, sizeof format);
    prompt->SetWindowText(skarn::conduit::formatPrompt(format, m_strName));
  }
  return TRUE;
}

void CConduitSettingsDlg::selectRadio(int index) {
  m_nRadio = index;
  // The refresh below writes the check box too: keep what the user set there.
  m_bCheck = IsDlgButtonChecked(IDC_MAKE_DEFAULT) == BST_CHECKED ? 1 : 0;
  UpdateData(FALSE);
}

// Without an application object, no help is shown.
void CConduitSettingsDlg::OnHelp() {
  if (CConduitApp* app = GetConduitApp()) app->WinHelp(kHelpContext, HELP_CONTEXT);
}

LRESULT CConduitSettingsDlg::OnCommandHelp(WPARAM, LPARAM) {
  OnHelp();
  return TRUE;
}

namespace skarn::conduit {

// Replaces "%%" with "%" and only the first "%s" with name; a later "%s" stays as typed. For
// example, "Sync %s (100%%)" with name "Mail" gives "Sync Mail (100%)".
CString formatPrompt(const CString& format, const CString& name) {
  constexpr size_t kLimit = 254;
  std::string out;
  bool substituted = false;
  const std::string text = format.GetString();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
      out += '%';
      ++i;
    } else if (!substituted && text.compare(i, 2, "%s") == 0) {
      out += name.GetString();
      substituted = true;
      ++i;
    } else {
      out += text[i];
    }
  }
  // Over 254 bytes, the cut moves back past continuation bytes so no UTF-8 character is split:
  // when byte 254 continues a character, that whole character is dropped.
  if (out.size() > kLimit) {
    size_t cut = kLimit;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;  // a continuation byte
    out.resize(cut);
  }
  return CString(out.c_str());
}

}  // namespace skarn::conduit
