/*
 * Finds menu entries by a locator stored as their item data rather than by fixed position.
 * GetMenuPosition scans one menu level, and SetMenuLocator stores a locator. GetMenuItemPosition
 * chains two scans: it finds the popup in the main menu, then the item in that popup's submenu.
 */
#include "sharekit/CMenuItemLocater.h"

namespace {

MENUITEMINFO dataQuery() {
  MENUITEMINFO info{};
  info.cbSize = sizeof(MENUITEMINFO);
  // Only MIIM_DATA is set, so SetMenuItemInfoA changes the item data and leaves text, state and
  // submenu as they are.
  info.fMask = MIIM_DATA;
  return info;
}

}  // namespace

BOOL CMenuItemLocater::InitializeMenuPositions(HMENU) {
  return 0;
}

BOOL CMenuItemLocater::GetMenuPosition(HMENU menu, DWORD locator, UINT* position) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFO info = dataQuery();
    // An item whose info cannot be read is skipped, not treated as a failure of the whole search.
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info)) continue;
    if (info.dwItemData == locator) {
      if (position) *position = static_cast<UINT>(i);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CMenuItemLocater::SetMenuLocator(HMENU menu, UINT position, DWORD locator) {
  MENUITEMINFO info = dataQuery();
  info.dwItemData = locator;
  return SetMenuItemInfoA(menu, position, TRUE, &info);
}

BOOL CMenuItemLocater::GetMenuItemPosition(HMENU menu, DWORD popupLocator, DWORD itemLocator,
                                           UINT* position) {
  UINT popupPosition = 0;
  if (!GetMenuPosition(menu, popupLocator, &popupPosition)) return FALSE;
  HMENU popup = GetSubMenu(menu, static_cast<int>(popupPosition));
  // A popup locator found on an entry without a submenu gives FALSE.
  if (!popup) return FALSE;
  return GetMenuPosition(popup, itemLocator, position);
}
