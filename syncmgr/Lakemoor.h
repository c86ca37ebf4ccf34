// The synchronisation manager's window "Lakemoor": it answers the desktop's WM_SYNCMGR_REQUEST
// (ping, "is a run going on", and the desktop's notices) and ends the program on WM_CLOSE.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "syncmgr/MessageWindow.h"

namespace skarn::syncmgr {

class Lakemoor {
 public:
  // `notice` gets one line for each notice the desktop sends (exiting, show, user, user set-up).
  explicit Lakemoor(std::function<void(const std::string&)> notice);

  HWND handle() const { return m_window.handle(); }
  // While set, the running query answers -1 and the user set-up is refused.
  void setRunning(bool running) { m_running = running; }
  // What the desktop's request for the user set-up opens; it runs after the request was answered.
  void setUserSetup(std::function<void()> open) { m_userSetup = std::move(open); }
  // While set, the window closes (and the program ends) once the user set-up closed with no
  // further request of the desktop waiting.
  void setEndAfterUserSetup(bool end) { m_endAfterUserSetup = end; }

 private:
  std::optional<LRESULT> answer(UINT message, WPARAM wParam, LPARAM lParam);

  std::function<void(const std::string&)> m_notice;
  std::function<void()> m_userSetup;
  std::atomic<bool> m_running{false};
  bool m_endAfterUserSetup = false;
  bool m_inUserSetup = false;
  standin::MessageWindow m_window;
};

}  // namespace skarn::syncmgr
