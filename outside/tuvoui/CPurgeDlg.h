// Asks whether to delete records, with a check box for archiving them instead of dropping them.
// The check starts as given; while an archive file is open it cannot be changed (nothing can be
// archived from an archive). After OK, m_bArchive holds the check.
#pragma once

#include "platform/mfc/MFC.h"

class CPurgeDlg : public CDialog {
 public:
  static constexpr UINT IDC_QUESTION = 100;
  static constexpr UINT IDC_ARCHIVE = 101;

  CPurgeDlg(LPCTSTR lpszTitle, LPCTSTR lpszQuestion, LPCTSTR lpszCheckText, BOOL bArchive, BOOL bArchiveOpen,
            CWnd* pParent = nullptr);

  BOOL m_bArchive;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CString m_strTitle, m_strQuestion, m_strCheck;
  BOOL m_bArchiveOpen;
};
