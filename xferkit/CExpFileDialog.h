// "Export To File": the file dialog of an export, with the range choice "All" or "Currently
// selected records" (the latter disabled when the caller has no selection).
#pragma once

#include "platform/mfc/MFC.h"

class CExpFileDialog : public CFileDialog {
 public:
  // The parent is not the dialog's owner: the dialog is made without an explicit owner.
  CExpFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                 LPCTSTR lpszFilter, CWnd* pParentWnd, int selectionAvailable);
  ~CExpFileDialog() override = default;

  // 1 when "All" was chosen, else 0.
  int ExportAll() const { return m_range == 0 ? 1 : 0; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnHelp();
  afx_msg LRESULT OnSpecialCommandHelp(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  int m_range = -1;
  int m_selectionAvailable;
};
