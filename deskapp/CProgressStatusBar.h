// The main frame's status bar: the message pane, the record-position pane and a progress control
// (hidden until a long load or save runs) placed right of the widest status text.
#pragma once

#include "platform/mfc/MFC.h"

class CProgressStatusBar : public CStatusBar {
  DECLARE_DYNAMIC(CProgressStatusBar)

 public:
  // The bar with its panes and its progress control (id 999).
  BOOL CreateBar(CWnd* parent);

  // Text into the message pane, range 0..steps, position 0, the control shown.
  void BeginProgress(LPCTSTR text, int steps);
  void StepProgress();
  // "Ready" in the message pane, the control hidden.
  void EndProgress();

  // Three panes while an archive is open (the last one showing "Archive"), else two.
  BOOL ShowArchivePane(BOOL show);

  CProgressCtrl* GetProgressCtrl() { return m_progress.GetSafeHwnd() ? &m_progress : nullptr; }
  int GetProgressLeft() const { return m_progressLeft; }

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  void MeasureProgressLeft();
  void PlaceProgress();

  CProgressCtrl m_progress;
  int m_progressLeft = 0;
};
