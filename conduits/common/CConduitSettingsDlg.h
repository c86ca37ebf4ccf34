// The settings dialog of a conduit: what the next synchronisation of the application does
// (synchronise, desktop overwrites handheld, handheld overwrites desktop, do nothing) and whether
// that choice becomes the default. Template 399 of the conduit's language library.
#pragma once

#include "outside/vdcmn50/VdCmn50.h"

class CConduitSettingsDlg : public CBaseDialog {
 public:
  enum {
    IDD = 399,
    IDC_SYNC_PICTURE = 389,
    IDC_PROMPT = 403,
    IDC_SYNCHRONISE = 404,  // the radio group: 404-407
    IDC_DESKTOP_OVERWRITES = 405,
    IDC_HANDHELD_OVERWRITES = 406,
    IDC_DO_NOTHING = 407,
    IDC_DESKTOP_PICTURE = 408,
    IDC_HANDHELD_PICTURE = 409,
    IDC_NOTHING_PICTURE = 410,
    IDC_MAKE_DEFAULT = 411,
    IDC_HELP_BUTTON = 1017,
  };
  // The framework's help command (ID_HELP).
  static constexpr UINT kHelpCommand = 0xE146;
  // Help context of the dialog: 0x20000 + its template id.
  static constexpr DWORD kHelpContext = 0x20000 + IDD;

  // Parent: the active window.
  CConduitSettingsDlg();

  CString m_strName;  // the conduit's name, shown in the prompt
  int m_nRadio = -1;  // 0-3: the radio buttons 404-407
  int m_bCheck = 0;   // the "make default" check box

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg void OnSynchronise() { selectRadio(0); }
  afx_msg void OnDesktopOverwrites() { selectRadio(1); }
  afx_msg void OnHandheldOverwrites() { selectRadio(2); }
  afx_msg void OnDoNothing() { selectRadio(3); }
  afx_msg void OnRadioDoubleClicked() { OnOK(); }
  afx_msg void OnHelp();
  afx_msg LRESULT OnCommandHelp(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void selectRadio(int index);

  CTuvoBitmapButton m_btnSynchronise;
  CTuvoBitmapButton m_btnDesktop;
  CTuvoBitmapButton m_btnHandheld;
  CTuvoBitmapButton m_btnNothing;
};

namespace skarn::conduit {
// The prompt: `format` with its first "%s" replaced by `name` ("%%" gives '%'; any other '%'
// stands as it is), at most 254 bytes, never cutting a character.
CString formatPrompt(const CString& format, const CString& name);
}  // namespace skarn::conduit
