// The Options sheet's Security page: whether the desktop data need the password, and the current
// user's password, set, changed or removed. Typed passwords live only in buffers that are wiped
// after use; the two entries of a new password are compared, and the user store keeps only its
// salted hash.
#pragma once

#include "platform/mfc/MFC.h"

class CTuvoDesktopOptions;
class CUser;

class CSecurityPage : public CPropertyPage {
  DECLARE_DYNAMIC(CSecurityPage)

 public:
  CSecurityPage(CTuvoDesktopOptions& options, CUser* user);

  BOOL OnApply() override;
  BOOL HasPassword() const { return m_bHasPassword; }

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnPasswordButton();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowPasswordState();
  // Asks for the present password until it is right (three tries); FALSE on Cancel or three wrong.
  BOOL AskPresentPassword(char* buffer, size_t size);

  CTuvoDesktopOptions& m_options;
  CUser* m_pUser;
  BOOL m_bHasPassword = FALSE;
  BOOL m_bDesktopManagesPassword = FALSE;
};
