/*
 * Shows whether the user has a password and stores the Password required choice on Apply. When the
 * user's data format is 0, the button checks the present password, takes and confirms a new one
 * (or an empty one, which removes it), and writes it to the user object and then to the user
 * store. For any other data format the button only says where to change the password.
 */
#include "deskapp/CSecurityPage.h"

#include <cstring>

#include "deskapp/OptionsSheetResource.h"
#include "outside/tuvoui/CTuvoUIPwdDlg.h"
#include "outside/tuvoui/CUser.h"
#include "outside/tuvoutility/DataFormat.h"
#include "outside/userstore/UserStore.h"
#include "sharekit/CTuvoDesktopOptions.h"

IMPLEMENT_DYNAMIC(CSecurityPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CSecurityPage, CPropertyPage)
ON_BN_CLICKED(IDC_PASSWORD_BUTTON, OnPasswordButton)
END_MESSAGE_MAP()

namespace {

constexpr int kAttempts = 3;

// A typed password: wiped when it goes.
struct PasswordBuffer {
  char text[TUVO_PASSWORD_BUFFER] = {};
  ~PasswordBuffer() {
    // Written through volatile so the clearing stores are not dropped as dead writes.
    volatile char* p = text;
    for (size_t i = 0; i < sizeof text; ++i) p[i] = 0;
  }
};

void Tell(UINT id, UINT icon = MB_ICONEXCLAMATION) {
  AfxMessageBox(id, MB_OK | icon);
}

}  // namespace

CSecurityPage::CSecurityPage(CTuvoDesktopOptions& options, CUser* user)
    : CPropertyPage(IDD_OPTIONS_SECURITY), m_options(options), m_pUser(user) {}

BOOL CSecurityPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_bDesktopManagesPassword = m_pUser && GetDesktopDataFormat(m_pUser->GetUserId()) == 0;
  m_bHasPassword = m_pUser && m_pUser->HasPassword();
  CheckDlgButton(IDC_PASSWORD_REQUIRED, m_options.IsPasswordRequired() ? BST_CHECKED : BST_UNCHECKED);
  if (!m_pUser) GetDlgItem(IDC_PASSWORD_BUTTON)->EnableWindow(FALSE);
  ShowPasswordState();
  return TRUE;
}

void CSecurityPage::ShowPasswordState() {
  CString text;
  text.LoadString(m_bHasPassword ? IDS_PASSWORD_ASSIGNED : IDS_PASSWORD_UNASSIGNED);
  SetDlgItemText(IDC_PASSWORD_BUTTON, text);
}

BOOL CSecurityPage::AskPresentPassword(char* buffer, size_t size) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // Cleared before each try so that a shorter entry leaves nothing of the one before.
    std::memset(buffer, 0, size);
    CTuvoUIPwdDlg dialog(buffer, m_pUser->GetName(), ePwdPromptUser, this, TRUE);
    if (dialog.DoModal() != IDOK) return FALSE;
    if (m_pUser->CheckPassword(buffer)) return TRUE;
    Tell(IDS_PASSWORD_WRONG);
  }
  // Three wrong entries or a cancel refuse the change.
  return FALSE;
}

void CSecurityPage::OnPasswordButton() {
  if (!m_pUser) return;
  if (!m_bDesktopManagesPassword) {
    Tell(m_bHasPassword ? IDS_CHANGE_PASSWORD_ON_HANDHELD : IDS_ASSIGN_PASSWORD_ON_HANDHELD,
         MB_ICONINFORMATION);
    return;
  }
  PasswordBuffer present, entered, confirmed;
  if (m_bHasPassword && !AskPresentPassword(present.text, sizeof present.text)) return;
  {
    CTuvoUIPwdDlg dialog(entered.text, m_pUser->GetName(), ePwdPromptNew, this, TRUE);
    if (dialog.DoModal() != IDOK) return;
  }
  // An empty new password means removing the present one; when there is none to remove, nothing
  // happens.
  const BOOL setting = entered.text[0] != 0;
  if (setting) {
    CTuvoUIPwdDlg dialog(confirmed.text, m_pUser->GetName(), ePwdPromptConfirm, this, TRUE);
    if (dialog.DoModal() != IDOK) return;
    if (std::strcmp(entered.text, confirmed.text) != 0) {
      Tell(IDS_PASSWORDS_DIFFER);
      return;
    }
  } else if (!m_bHasPassword) {
    return;
  }
  const DWORD id = m_pUser->GetUserId();
  // The user object takes the new password before the store is asked.
  m_pUser->SetPassword(setting ? entered.text : nullptr,
                       setting ? static_cast<int>(std::strlen(entered.text)) : 0);
  if (UserStoreChangePassword(id, present.text, setting ? entered.text : nullptr) != 0) {
    // The store kept the old password: so does the user object.
    m_pUser->SetPassword(present.text, static_cast<int>(std::strlen(present.text)));
    Tell(IDS_PASSWORD_NOT_CHANGED, MB_ICONSTOP);
    return;
  }
  m_bHasPassword = setting;
  ShowPasswordState();
}

BOOL CSecurityPage::OnApply() {
  // The checkbox is stored only here, so a cancelled sheet leaves the option as it was.
  m_options.SetPasswordRequired(IsDlgButtonChecked(IDC_PASSWORD_REQUIRED) == BST_CHECKED);
  return CPropertyPage::OnApply();
}
