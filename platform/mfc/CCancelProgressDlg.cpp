#include "platform/mfc/CCancelProgressDlg.h"

#include "platform/base/Clock.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FrameworkHooks.h"

BEGIN_MESSAGE_MAP(CCancelProgressDlg, CDialog)
ON_MESSAGE(WM_PROGRESS_STEP, OnProgressStep)
END_MESSAGE_MAP()

CCancelProgressDlg::CCancelProgressDlg(UINT templateId, CWnd* owner, int total, UINT barId, UINT numberId)
    : m_owner(owner), m_numberId(numberId), m_startMs(skarn::Clock::tickMs()), m_lastPumpMs(m_startMs) {
  if (!Create(templateId, owner)) return;
  m_bar.SubclassDlgItem(barId, this);
  SetTotal(total);
  // Input to the owner while the task runs would start it again or change what it reads.
  m_ownerWasEnabled = owner && owner->GetSafeHwnd() && owner->IsWindowEnabled();
  if (m_ownerWasEnabled) owner->EnableWindow(FALSE);
}

CCancelProgressDlg::~CCancelProgressDlg() {
  if (m_ownerWasEnabled && m_owner->GetSafeHwnd()) m_owner->EnableWindow(TRUE);
  if (GetSafeHwnd()) DestroyWindow();
}

void CCancelProgressDlg::SetTotal(int total) {
  m_total = total;
  if (m_bar.GetSafeHwnd()) m_bar.SetRange32(0, total > 0 ? total : 1);
}

void CCancelProgressDlg::OnCancel() {
  m_cancelled = true;
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->EnableWindow(FALSE);
}

LRESULT CCancelProgressDlg::OnProgressStep(WPARAM wParam, LPARAM) {
  const LRESULT stop = Step(static_cast<int>(wParam)) ? 0 : 1;
  // A dialog's answer to a message of its own is its message result.
  ::SetWindowLongPtr(m_hWnd, DWLP_MSGRESULT, stop);
  return stop;
}

bool CCancelProgressDlg::Step(int done, int position) {
  if (!GetSafeHwnd()) return !m_cancelled;
  const uint64_t now = skarn::Clock::tickMs();
  m_bar.SetPos(position);
  if (m_numberId) SetDlgItemInt(m_numberId, static_cast<UINT>(done), FALSE);
  const bool showNow = !m_shown && (done >= kShowAfterSteps || now - m_startMs >= kShowAfterMs);
  if (showNow) show();
  // Every kPumpEverySteps steps, whatever steps the task takes at a time.
  const bool stepsPassed = done / kPumpEverySteps != m_pumpedAtStep / kPumpEverySteps;
  if (showNow || stepsPassed || now - m_lastPumpMs >= kPumpEveryMs || position >= m_total) {
    m_lastPumpMs = now;
    m_pumpedAtStep = done;
    pump();
  }
  return !m_cancelled;
}

void CCancelProgressDlg::show() {
  m_shown = true;
  CenterWindow();
  ShowWindow(SW_SHOW);
  UpdateWindow();
}

void CCancelProgressDlg::pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The session ends: stop here and leave the quit for the loop outside.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      m_cancelled = true;
      return;
    }
    // A command posted to another window (the main window) goes to the application first, as in a
    // modal dialog's loop, which may keep it until the task is done; keys stay the window's own.
    if (msg.message == WM_COMMAND && ::GetAncestor(msg.hwnd, GA_ROOT) != m_hWnd &&
        skarn::callModalMessageFilter(skarn::kModalFilterDialogBox, m_hWnd, &msg))
      continue;
    if (!::IsDialogMessage(m_hWnd, &msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
  if (m_shown) skarn::DialogScript::offer(m_hWnd);
}
