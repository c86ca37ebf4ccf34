// The question before completed To Do records are purged: a title, the question and a check box
// "archive them instead", which is hidden while an archive file is shown.
#pragma once

#include "outside/vdcmn50/CBaseDialog.h"

class CTodoPurgeDlg : public CBaseDialog {
 public:
  CTodoPurgeDlg(const CString& title, const CString& question, const CString& checkText,
                CWnd* parent = nullptr);

  BOOL m_bArchive = FALSE;      // in: the check's default; out: the choice
  BOOL m_bArchiveOpen = FALSE;  // an archive file is shown: nothing can be archived

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

 private:
  CString m_strTitle, m_strQuestion, m_strCheck;
};
