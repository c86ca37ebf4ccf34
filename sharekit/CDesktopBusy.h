// While the object lives the desktop counts a modal box of a module open: WM_DESKTOP_BUSY enter to
// the main window when it is made, leave when it goes (the desktop holds back its own work
// meanwhile). Nothing is sent without a main window.
#pragma once

#include "platform/mfc/MFC.h"
#include "sharekit/HostMessages.h"

class CDesktopBusy {
 public:
  explicit CDesktopBusy(CWnd* main = AfxGetMainWnd()) : m_main(main && main->GetSafeHwnd() ? main : nullptr) {
    if (m_main) m_main->SendMessage(WM_DESKTOP_BUSY, DESKTOP_BUSY_ENTER, DESKTOP_BUSY_MODAL);
  }
  ~CDesktopBusy() {
    if (m_main) m_main->SendMessage(WM_DESKTOP_BUSY, DESKTOP_BUSY_LEAVE, DESKTOP_BUSY_MODAL);
  }
  CDesktopBusy(const CDesktopBusy&) = delete;
  CDesktopBusy& operator=(const CDesktopBusy&) = delete;

 private:
  CWnd* m_main;
};
