// The progress window of an import (dialog 4017): made hidden when the import starts and shown once
// the import has taken more than a moment, with the number of the record being written, a bar of
// the records done and a Cancel button. While the import runs its owner takes no input and the
// window pumps the thread's messages, so the desktop keeps painting and answering.
#pragma once

#include <cstdint>

#include "platform/mfc/MFC.h"

// Sent by the import's writer to its progress dialog after each record with the number of records
// done in wParam; an answer other than 0 asks the writer to stop. A plain dialog answers 0.
constexpr UINT WM_XFER_IMPORT_STEP = WM_APP + 0x4017;

class CImportProgressDlg : public CDialog {
 public:
  // The window shows once this many records are done, or after kShowAfterMs, whichever comes first.
  static constexpr int kShowAfterRecords = 100;
  static constexpr uint64_t kShowAfterMs = 500;
  // Messages are pumped every kPumpEveryRecords records and whenever kPumpEveryMs has passed.
  static constexpr int kPumpEveryRecords = 16;
  static constexpr uint64_t kPumpEveryMs = 50;

  // `total`: the records the import will write (the bar's range).
  CImportProgressDlg(CWnd* owner, int total);
  ~CImportProgressDlg() override;
  CImportProgressDlg(const CImportProgressDlg&) = delete;
  CImportProgressDlg& operator=(const CImportProgressDlg&) = delete;

  // After record `done`: the number and bar, the window shown once the import has run a moment,
  // messages pumped. False once the person pressed Cancel (or the session ends).
  bool Step(int done);
  bool Cancelled() const { return m_cancelled; }
  bool WasShown() const { return m_shown; }

 protected:
  afx_msg LRESULT OnImportStep(WPARAM wParam, LPARAM lParam);
  void OnOK() override {}
  void OnCancel() override;
  DECLARE_MESSAGE_MAP()

 private:
  void show();
  void pump();

  CWnd* m_owner;
  bool m_ownerWasEnabled = false;
  int m_total;
  uint64_t m_startMs;
  uint64_t m_lastPumpMs;
  bool m_shown = false;
  bool m_cancelled = false;
  CProgressCtrl m_bar;
};
