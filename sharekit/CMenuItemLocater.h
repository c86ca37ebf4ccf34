// Finds menu entries by a locator value kept in each entry's item data, so the desktop and its
// modules find their own popups and items in the shared main menu whatever their position.
#pragma once

#include "platform/base/Base.h"
#include "platform/ui/Menus.h"

class CMenuItemLocater {
 public:
  CMenuItemLocater() = default;
  CMenuItemLocater(const CMenuItemLocater&) {}
  CMenuItemLocater& operator=(const CMenuItemLocater&) { return *this; }
  virtual ~CMenuItemLocater() = default;

  // Derived classes may record positions; the base records nothing and returns 0.
  virtual BOOL InitializeMenuPositions(HMENU menu);

  // The zero-based position of the first item whose item data equals `locator`; FALSE (and
  // `position` untouched) when no item matches.
  BOOL GetMenuPosition(HMENU menu, DWORD locator, UINT* position);
  // Stores `locator` as the item data of the item at `position`.
  BOOL SetMenuLocator(HMENU menu, UINT position, DWORD locator);
  // The position of the item `itemLocator` inside the submenu of the popup `popupLocator`.
  BOOL GetMenuItemPosition(HMENU menu, DWORD popupLocator, DWORD itemLocator, UINT* position);
};
