#include "outside/xport50/CImportProgress.h"

#include "outside/xport50/Xport50Resource.h"

CImportProgress::CImportProgress(CWnd* main) {
  if (!m_window.Create(IDD_XPORT_IMPORT_PROGRESS, main)) return;
  CString text;
  AfxLoadString(IDS_XPORT_IMPORTING, text);
  m_window.SetDlgItemText(IDC_XPORT_PROGRESS_TEXT, text);
  // A window that only says the import runs: it has no number, no bar and cannot be cancelled;
  // its text takes the room.
  for (UINT id : {IDC_XPORT_PROGRESS_NUMBER, IDC_XPORT_PROGRESS_BAR, static_cast<UINT>(IDCANCEL)})
    if (CWnd* item = m_window.GetDlgItem(id)) item->ShowWindow(SW_HIDE);
  if (CWnd* item = m_window.GetDlgItem(IDC_XPORT_PROGRESS_TEXT)) {
    CRect place;
    item->GetWindowRect(&place);
    m_window.ScreenToClient(&place);
    item->SetWindowPos(nullptr, 0, 0, place.Width() * 110 / 84, place.Height(), SWP_NOMOVE | SWP_NOZORDER);
  }
  CRect below(0, 0, 0, 22);  // the bar's and the button's rows
  m_window.MapDialogRect(&below);
  CRect frame;
  m_window.GetWindowRect(&frame);
  m_window.SetWindowPos(nullptr, 0, 0, frame.Width(), frame.Height() - below.Height(),
                        SWP_NOMOVE | SWP_NOZORDER);
  m_window.CenterWindow();
  m_window.ShowWindow(SW_SHOW);
  m_window.UpdateWindow();
}

void CImportProgress::Close() {
  if (m_window.GetSafeHwnd()) m_window.DestroyWindow();
}
