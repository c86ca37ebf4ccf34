#include "xferkit/CImportProgressDlg.h"

#include "platform/base/Clock.h"
#include "platform/ui/Dialogs.h"
#include "xferkit/XferKitResource.h"

BEGIN_MESSAGE_MAP(CImportProgressDlg, CDialog)
ON_MESSAGE(WM_XFER_IMPORT_STEP, OnImportStep)
END_MESSAGE_MAP()

CImportProgressDlg::CImportProgressDlg(CWnd* owner, int total)
    : m_owner(owner), m_total(total), m_startMs(skarn::Clock::tickMs()), m_lastPumpMs(m_startMs) {
  if (!Create(IDD_IMPORT_PROGRESS, owner)) return;
  m_bar.SubclassDlgItem(IDC_IMPORT_PROGRESS_BAR, this);
  m_bar.SetRange32(0, total > 0 ? total : 1);
  // Input to the owner while the import runs would start it again or change what it reads.
  m_ownerWasEnabled = owner && owner->GetSafeHwnd() && owner->IsWindowEnabled();
  if (m_ownerWasEnabled) owner->EnableWindow(FALSE);
}

CImportProgressDlg::~CImportProgressDlg() {
  if (m_ownerWasEnabled && m_owner->GetSafeHwnd()) m_owner->EnableWindow(TRUE);
  if (GetSafeHwnd()) DestroyWindow();
}

void CImportProgressDlg::OnCancel() {
  m_cancelled = true;
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->EnableWindow(FALSE);
}

LRESULT CImportProgressDlg::OnImportStep(WPARAM wParam, LPARAM) {
  const LRESULT stop = Step(static_cast<int>(wParam)) ? 0 : 1;
  // A dialog's answer to a message of its own is its message result.
  ::SetWindowLongPtr(m_hWnd, DWLP_MSGRESULT, stop);
  return stop;
}

bool CImportProgressDlg::Step(int done) {
  if (!GetSafeHwnd()) return !m_cancelled;
  const uint64_t now = skarn::Clock::tickMs();
  m_bar.SetPos(done);
  const bool showNow = !m_shown && (done >= kShowAfterRecords || now - m_startMs >= kShowAfterMs);
  if (showNow) show();
  if (showNow || done % kPumpEveryRecords == 0 || now - m_lastPumpMs >= kPumpEveryMs || done >= m_total) {
    m_lastPumpMs = now;
    pump();
  }
  return !m_cancelled;
}

void CImportProgressDlg::show() {
  m_shown = true;
  CenterWindow();
  ShowWindow(SW_SHOW);
  UpdateWindow();
}

void CImportProgressDlg::pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The session ends: stop here and leave the quit for the loop outside.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      m_cancelled = true;
      return;
    }
    if (!::IsDialogMessage(m_hWnd, &msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
  if (m_shown) skarn::DialogScript::offer(m_hWnd);
}
