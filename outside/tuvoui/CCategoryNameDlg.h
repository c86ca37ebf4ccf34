// Asks for a category name: an edit that takes at most the table's name length.
#pragma once

#include "outside/tuvoui/CTuvoEdit.h"
#include "platform/mfc/MFC.h"

class CCategoryNameDlg : public CDialog {
 public:
  static constexpr UINT IDC_NAME = 100;
  CCategoryNameDlg(LPCTSTR caption, LPCTSTR name, CWnd* parent);
  CString m_strName;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CString m_strCaption;
  CTuvoEdit m_edit;
};
