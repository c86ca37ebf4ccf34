// CSoundFileDialog: an open-file dialog with Play and Stop buttons that preview the selected wave
// file. Play is enabled while a file is selected; Stop once something was played.
#pragma once

#include "platform/mfc/MFC.h"

constexpr UINT IDC_SOUND_PLAY = 9170;
constexpr UINT IDC_SOUND_STOP = 9171;

class CSoundFileDialog : public CFileDialog {
 public:
  CSoundFileDialog(CString initialFolder, BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr,
                   LPCTSTR lpszFileName = nullptr, DWORD dwFlags = OFN_HIDEREADONLY | OFN_EXPLORER,
                   LPCTSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);
  ~CSoundFileDialog() override = default;

 protected:
  BOOL OnInitDialog() override;
  void OnFileNameChange() override;
  afx_msg void OnPlay();
  afx_msg void OnStop();
  DECLARE_MESSAGE_MAP()

 private:
  void enable(UINT id, BOOL on);

  CString m_strInitialFolder;  // kept while the dialog is shown
  CBitmap m_bmpPlay;
  CBitmap m_bmpStop;
};
