#include "syncmgr/Lakemoor.h"

#include "syncmgr/SyncMessages.h"

namespace skarn::syncmgr {

using namespace skarn::standin;

namespace {
constexpr UINT kOpenUserSetup = WM_APP + 9;
}  // namespace

Lakemoor::Lakemoor(std::function<void(const std::string&)> notice)
    : m_notice(std::move(notice)),
      m_window(
          kManagerWindowClass, "Synchronisation Manager",
          [this](UINT message, WPARAM wParam, LPARAM lParam) { return answer(message, wParam, lParam); }) {}

std::optional<LRESULT> Lakemoor::answer(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    ::PostQuitMessage(0);
    return 0;
  }
  if (message == kOpenUserSetup) {
    // A request while the set-up is open only brings it forward.
    const bool outermost = !m_inUserSetup;
    m_inUserSetup = true;
    if (m_userSetup) m_userSetup();
    m_inUserSetup = !outermost;
    MSG waiting;
    if (outermost && m_endAfterUserSetup &&
        !::PeekMessage(&waiting, m_window.handle(), kManagerRequest, kManagerRequest, PM_NOREMOVE) &&
        !::PeekMessage(&waiting, m_window.handle(), kOpenUserSetup, kOpenUserSetup, PM_NOREMOVE))
      ::PostMessage(m_window.handle(), WM_CLOSE, 0, 0);
    return 0;
  }
  if (message != kManagerRequest) return std::nullopt;
  switch (wParam) {
    case kManagerPing:
      return LRESULT(kManagerRequest);
    case kRunQuery:
      return m_running ? -1 : 0;
    case kDesktopExiting:
      m_notice("The desktop is closing.");
      return 0;
    case kShowManager:
      m_notice("The desktop asks the manager to show itself.");
      return 0;
    case kDesktopUser:
      m_notice("The desktop's current user is " + std::to_string(static_cast<long>(lParam)) + ".");
      return 0;
    case kUserSetup:
      // The user list is the run's: it is not changed under it.
      if (m_running) {
        m_notice("The desktop asks for the user set-up: refused while a synchronisation runs.");
        return 0;
      }
      m_notice("The desktop asks for the user set-up.");
      // Opened once the desktop's request is answered, so no sender waits on the dialog. One open
      // already comes forward at once: a close that came after the request then finds it served,
      // rather than the set-up opening again after the close with no one to close it.
      if (m_userSetup && m_inUserSetup)
        m_userSetup();
      else if (m_userSetup)
        ::PostMessage(m_window.handle(), kOpenUserSetup, 0, 0);
      return 0;
    default:
      return -1;
  }
}

}  // namespace skarn::syncmgr
