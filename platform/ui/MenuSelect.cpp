/*
 * Sends WM_MENUSELECT to a tracked menu's owner, describing either the highlighted item or the
 * menu's closing.
 */
#include "platform/ui/MenuSelect.h"

#include "platform/ui/Menus.h"

namespace skarn {

void announceMenuItem(HWND owner, UINT trackFlags, HMENU menu, int position) {
  if (!owner || (trackFlags & TPM_NONOTIFY) || position < 0) return;
  const UINT at = static_cast<UINT>(position);
  const UINT state = GetMenuState(menu, at, MF_BYPOSITION);
  // A state of all ones is taken to mean there is no such item, so nothing is sent.
  if (state == static_cast<UINT>(-1)) return;
  const bool sub = GetSubMenu(menu, position) != nullptr;
  const UINT flags =
      (state & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_CHECKED)) | (sub ? MF_POPUP : 0) | MF_HILITE;
  // A submenu item reports its position in place of a command id.
  const UINT id = sub ? at : GetMenuItemID(menu, position);
  SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(id, flags), reinterpret_cast<LPARAM>(menu));
}

void announceMenuClosed(HWND owner, UINT trackFlags) {
  if (owner && !(trackFlags & TPM_NONOTIFY)) SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
}

}  // namespace skarn
