/*
 * Lets a dialog borrow the mouse from a tracked pop-up menu: construction releases a menu window's
 * capture and notes it for this thread, and destruction returns it.
 */
#include "platform/ui/MenuCaptureLoan.h"

#include <cstring>

namespace skarn {

namespace {

// The menu whose capture is lent now, on this thread.
thread_local HWND t_lentMenu = nullptr;

bool isMenuWindow(HWND hwnd) {
  char name[16] = {};
  return GetClassName(hwnd, name, sizeof name) > 0 && std::strcmp(name, "#32768") == 0;
}

}  // namespace

MenuCaptureLoan::MenuCaptureLoan() : lentBefore_(t_lentMenu) {
  HWND captured = GetCapture();
  if (!captured || !isMenuWindow(captured)) return;
  menu_ = captured;
  t_lentMenu = menu_;
  // Released only after t_lentMenu is set, so the menu's WM_CAPTURECHANGED check already sees the
  // loan.
  ReleaseCapture();
}

MenuCaptureLoan::~MenuCaptureLoan() {
  if (!menu_) return;
  if (IsWindow(menu_) && !GetCapture()) SetCapture(menu_);
  t_lentMenu = lentBefore_;
}

bool MenuCaptureLoan::IsLentBy(HWND menu) {
  return menu && menu == t_lentMenu;
}

}  // namespace skarn
