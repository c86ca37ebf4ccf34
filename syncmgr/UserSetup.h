// The manager's user set-up: a dialog listing the desktop's users, where a person adds, renames and
// deletes them. Each change is written to the user list under its lock and then told to the
// running desktop (WM_DESKTOP_USERS_CHANGED to its main window), which re-reads the list.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/WinUser.h"

namespace skarn::syncmgr {

class UserSetup {
 public:
  static constexpr const char* kTitle = "Desktop Users";
  static constexpr const char* kMessageCaption = "User Set-up";

  // `say` gets one line for each change made and each refusal shown.
  explicit UserSetup(std::function<void(const std::string&)> say);

  // Runs the dialog until it is closed; while it is open a further call brings it to the front.
  void run();

 private:
  static INT_PTR CALLBACK SetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK NameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  void fillList(const std::string& select);
  std::string selectedName() const;
  void addUser();
  void renameUser();
  void deleteUser();
  // Asks for a name until one is accepted (true) or the person cancels.
  bool askName(const char* title, const std::string& initial,
               const std::function<std::string(const std::string&)>& accept);
  // Shows a refusal in a message box over `over`, and says it.
  void refuse(HWND over, const std::string& text);
  void changed(const std::string& line, uint32_t userId);

  std::function<void(const std::string&)> m_say;
  HWND m_dialog = nullptr;
};

}  // namespace skarn::syncmgr
