// A modal dialog or message box that opens while a pop-up menu is tracked (from a timer, or a call
// another thread or process made meanwhile) borrows the mouse from the menu for as long as it runs.
// The menu's capture would otherwise take every click aimed at the dialog, leaving only its keys.
// The menu stays open and has the mouse again once the dialog is gone.
#pragma once

#include "platform/ui/WinUser.h"

namespace skarn {

class MenuCaptureLoan {
 public:
  // Takes the capture from the pop-up menu that holds it; does nothing when no menu does.
  MenuCaptureLoan();
  // Gives the capture back to the menu, when it is still open and nothing else took the mouse.
  ~MenuCaptureLoan();
  MenuCaptureLoan(const MenuCaptureLoan&) = delete;
  MenuCaptureLoan& operator=(const MenuCaptureLoan&) = delete;

  // Whether the menu window lost its capture to a dialog that only borrows it (the menu then
  // keeps tracking).
  static bool IsLentBy(HWND menu);

 private:
  HWND menu_ = nullptr;
  HWND lentBefore_ = nullptr;  // a loan made by a dialog below this one
};

}  // namespace skarn
