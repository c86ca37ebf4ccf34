/*
 * Creates a window under SYNC_MANAGER_WINDOW_CLASS whose procedure forwards to answer(). answer()
 * ends the message loop on WM_CLOSE and answers WM_SYNCMGR_REQUEST by its wParam code, reporting
 * each desktop notice as one line through the callback given at construction. It answers
 * std::nullopt for every other message.
 */
#include "outside/programs/Lakemoor.h"

#include "sharekit/HostMessages.h"

namespace skarn::syncmgr {

Lakemoor::Lakemoor(std::function<void(const std::string&)> notice)
    : m_notice(std::move(notice)),
      m_window(
          SYNC_MANAGER_WINDOW_CLASS, "Synchronisation Manager",
          [this](UINT message, WPARAM wParam, LPARAM lParam) { return answer(message, wParam, lParam); }) {}

std::optional<LRESULT> Lakemoor::answer(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    ::PostQuitMessage(0);
    return 0;
  }
  if (message != WM_SYNCMGR_REQUEST) return std::nullopt;
  switch (wParam) {
    case SYNCMGR_PING:
      // The ping answers with the request's own message number, so a caller can tell this window
      // from one that just returns 0.
      return LRESULT(WM_SYNCMGR_REQUEST);
    case SYNCMGR_QUERY_RUNNING:
      // -1 while setRunning(true) is in force, 0 otherwise.
      return m_running ? -1 : 0;
    case SYNCMGR_DESKTOP_EXITING:
      m_notice("The desktop is closing.");
      return 0;
    case SYNCMGR_SHOW:
      m_notice("The desktop asks the manager to show itself.");
      return 0;
    case SYNCMGR_CURRENT_USER:
      // lParam is read as a signed long, so 300 gives "The desktop's current user is 300.".
      m_notice("The desktop's current user is " + std::to_string(static_cast<long>(lParam)) + ".");
      return 0;
    case SYNCMGR_USER_SETUP:
      m_notice("The desktop asks for the user set-up.");
      return 0;
    default:
      // Codes matching no case answer -1.
      return -1;
  }
}

}  // namespace skarn::syncmgr
