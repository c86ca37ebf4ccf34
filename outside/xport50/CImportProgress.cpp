#include "outside/xport50/CImportProgress.h"

#include "outside/xport50/Xport50Resource.h"

CImportProgress::CImportProgress(CWnd* main) {
  if (!m_window.Create(IDD_XPORT_IMPORT_PROGRESS, main)) return;
  CString text;
  AfxLoadString(IDS_XPORT_IMPORTING, text);
  m_window.SetDlgItemText(IDC_XPORT_PROGRESS_TEXT, text);
  m_window.CenterWindow();
  m_window.ShowWindow(SW_SHOW);
  m_window.UpdateWindow();
}

void CImportProgress::Close() {
  if (m_window.GetSafeHwnd()) m_window.DestroyWindow();
}
