// The context menus of the Date Book grids and of their in-place edit, and showing one through
// the desktop's context-menu routing.
#pragma once

#include "platform/mfc/MFC.h"

// Menu ids and the commands the grid answers itself.
constexpr UINT IDM_EVENT_PROPERTIES = 6500;              // on an event
constexpr UINT IDM_EVENT_PROPERTIES_NO_CATEGORY = 6812;  // on an event of a table in the desktop's own format
constexpr UINT IDM_GRID_NEW_EVENT = 6513;                // on an empty place of the grid
constexpr UINT IDM_EDIT_POPUP = 6678;                    // on the in-place edit
constexpr UINT ID_GRID_NEW_EVENT = 6697;
constexpr UINT ID_GRID_PASTE_AT_POINT = 6689;
constexpr UINT ID_GRID_ZOOM_IN = 6809;
constexpr UINT ID_GRID_ZOOM_OUT = 6810;
constexpr DWORD kDateMenuCreator = 0x64617465;  // the four letters "date"

// Fills `menu` with the popup of menu 6500, 6812, 6513 or 6678; FALSE for any other id.
BOOL LoadGridMenu(UINT id, CMenu* menu);
