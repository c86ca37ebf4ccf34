#include "syncmgr/Lakemoor.h"

#include "syncmgr/SyncMessages.h"

namespace skarn::syncmgr {

using namespace skarn::standin;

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
      m_notice("The desktop asks for the user set-up.");
      return 0;
    default:
      return -1;
  }
}

}  // namespace skarn::syncmgr
