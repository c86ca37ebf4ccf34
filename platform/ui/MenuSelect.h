// What a tracked pop-up menu tells its owner about the highlighted item: WM_MENUSELECT with the
// item's command (a submenu's position) and flags, and (0, 0xFFFF) when the menu closes, so that a
// frame shows the item's prompt in its status bar and its idle text again afterwards.
#pragma once

#include "platform/ui/WinUser.h"

namespace skarn {

// The item at `position` of `menu` is highlighted (nothing for a negative position, without an
// owner, or with TPM_NONOTIFY among the tracking's flags).
void announceMenuItem(HWND owner, UINT trackFlags, HMENU menu, int position);
// The menu closed.
void announceMenuClosed(HWND owner, UINT trackFlags);

}  // namespace skarn
