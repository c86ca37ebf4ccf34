// What another module reads of and writes into the Address Book view (the Date Book's address side
// list). The view answers WM_MODULE_ADDRESS_REQUEST (sharekit/HostMessages.h):
//   ADDRESS_REQUEST_TABLE       *(CAddrTable**)lParam = its table (null before a user's data is open)
//   ADDRESS_REQUEST_LIST_STATE  *(ADDRESS_LIST_STATE*)lParam = its category filter and selected item
//   ADDRESS_REQUEST_VIEW        *(CWnd**)lParam = the view, whose pending members below are written
//                               through IModuleViewHandover (sharekit/ModuleViewHandover.h)
//   ADDRESS_REQUEST_COMMAND_ID  the reply: its component's command id, -1 when the desktop has none
//   ADDRESS_REQUEST_LIST_BY     *(LONG*)lParam = its list-by mode (1: by name)
// The pending members wait until the view is next activated, which takes them over and clears them.
#pragma once

#include "platform/base/Base.h"

struct ADDRESS_LIST_STATE {
  LONG category;      // the category filter (-3: all)
  LONG selectedItem;  // the first selected item, -1 when none
};
static_assert(sizeof(ADDRESS_LIST_STATE) == 8);

struct CAddressViewLink {
  LONG m_nPendingCategory = -1;  // the category to filter by, -1 none
  LONG m_nPendingItem = -1;      // the item to select, -1 none
  BOOL m_bReselect = FALSE;      // records changed elsewhere: fill again and select again
};
