// A hidden top-level window of a given class and title whose messages go to a handler: the windows
// other programs look for (the manager's "Lakemoor", the install tool's "Dropwin").
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/WinUser.h"

namespace skarn::standin {

class MessageWindow {
 public:
  // The handler's answer; nothing hands the message to DefWindowProc.
  using Handler = std::function<std::optional<LRESULT>(UINT message, WPARAM wParam, LPARAM lParam)>;

  MessageWindow(const std::string& className, const std::string& title, Handler handler);
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  HWND handle() const { return m_hwnd; }

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  Handler m_handler;
  HWND m_hwnd = nullptr;
};

// Serves this thread's messages until WM_QUIT; its exit code.
int ServeMessages();

}  // namespace skarn::standin
