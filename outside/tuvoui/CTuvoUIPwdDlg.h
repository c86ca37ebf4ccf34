// The password dialog: a prompt and a masked edit. The text entered goes into the caller's buffer
// (at most TUVO_PASSWORD_MAX bytes, never cut inside a character, and its terminator), which must
// hold TUVO_PASSWORD_BUFFER bytes.
#pragma once

#include "platform/mfc/MFC.h"

// What the dialog asks for.
enum ePwdPrompt {
  ePwdPromptUser = 0,           // the user's password (user switch, showing private records)
  ePwdPromptPrivateRecord = 1,  // to open one private record
  ePwdPromptMaskedRecords = 2,  // to use private records while they are masked
  ePwdPromptNew = 3,            // a new password
  ePwdPromptConfirm = 4,        // the new password again
};

constexpr int TUVO_PASSWORD_MAX = 32;
constexpr int TUVO_PASSWORD_BUFFER = TUVO_PASSWORD_MAX + 1;

class CTuvoUIPwdDlg : public CDialog {
 public:
  // `text`: the user's name, put into the prompt of the kind. `mask` hides the characters typed.
  CTuvoUIPwdDlg(LPSTR buffer, LPCTSTR text, int kind, CWnd* parent = nullptr, BOOL mask = TRUE);

  // The prompt of a kind for a user's name.
  static CString PromptText(int kind, const CString& text);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  LPSTR m_buffer;
  CString m_strText;
  int m_nKind;
  BOOL m_bMask;
};
