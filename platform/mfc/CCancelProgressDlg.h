// The progress window of a long task run on the calling thread (an import): a modeless dialog from
// a template holding a progress bar and a Cancel button, made hidden when the task starts and shown
// once the task has taken more than a moment. While the task runs the owner takes no input and
// each step pumps the thread's messages, so the program keeps painting and answering.
#pragma once

#include <cstdint>

#include "platform/mfc/CDialog.h"
#include "platform/mfc/CommonCtrls.h"
#include "platform/ui/ModalLoop.h"

// Sent by a task to its progress dialog after each step with the steps done in wParam; an answer
// other than 0 asks the task to stop. A plain dialog answers 0.
constexpr UINT WM_PROGRESS_STEP = WM_APP + 0x4017;

class CCancelProgressDlg : public CDialog {
 public:
  // The window shows once this many steps are done, or after kShowAfterMs, whichever comes first.
  static constexpr int kShowAfterSteps = 100;
  static constexpr uint64_t kShowAfterMs = 500;
  // Messages are pumped every kPumpEverySteps steps and whenever kPumpEveryMs has passed.
  static constexpr int kPumpEverySteps = 16;
  static constexpr uint64_t kPumpEveryMs = 50;

  // `total`: the steps the task will take (the bar's range); `barId`: the template's progress bar;
  // `numberId`, when not 0: a control that shows the number of the step.
  CCancelProgressDlg(UINT templateId, CWnd* owner, int total, UINT barId, UINT numberId = 0);
  ~CCancelProgressDlg() override;
  CCancelProgressDlg(const CCancelProgressDlg&) = delete;
  CCancelProgressDlg& operator=(const CCancelProgressDlg&) = delete;

  void SetTotal(int total);
  // After step `done`: the number and bar, the window shown once the task has run a moment,
  // messages pumped. False once the person pressed Cancel (or the session ends).
  bool Step(int done) { return Step(done, done); }
  // The same with the bar at `position` (when the bar counts something other than the steps).
  bool Step(int done, int position);
  bool Cancelled() const { return m_cancelled; }
  bool WasShown() const { return m_shown; }

 protected:
  afx_msg LRESULT OnProgressStep(WPARAM wParam, LPARAM lParam);
  void OnOK() override {}
  void OnCancel() override;
  DECLARE_MESSAGE_MAP()

 private:
  void show();
  void pump();

  CWnd* m_owner;
  bool m_ownerWasEnabled = false;
  int m_total = 0;
  UINT m_numberId;
  uint64_t m_startMs;
  uint64_t m_lastPumpMs;
  int m_pumpedAtStep = 0;
  bool m_shown = false;
  bool m_cancelled = false;
  CProgressCtrl m_bar;
  // While the task runs the process counts as in a modal loop: nothing is pulled from under it.
  skarn::ModalLoop::Running m_running;
};
