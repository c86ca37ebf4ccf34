// Pop-up menus of the record views: the category menu and the context menu's routing.
#pragma once

#include "outside/tabula50/CDbCatMgr.h"
#include "outside/tuvoui/CCategoryCombo.h"
#include "platform/mfc/MFC.h"

// The first command of the category menu; an item's command is this plus the combo index.
constexpr UINT ID_CATEGORY_MENU_FIRST = 2304;

// Appends one item per category of the combo (its entries -3 and -2 are left out), in the combo's
// order, with command 2304 + the entry's index; the item of the combo's selected category is
// checked. Answers the number of items appended (0 without a manager, combo or menu).
int FillCategoryMenu(CDbCatMgr* pManager, CCategoryCombo* pCombo, CMenu* pMenu);

// Shows a context menu at a screen point and hands the chosen command (WM_COMMAND, sent) to the
// window that carries it out: the owner, or the frame when there is no owner. The frame gets the
// menu's WM_INITMENUPOPUP first, so its command handlers enable and check the items. nFlags 1 lets
// the right button choose items too. dwCreator names the component whose menu it is; it does not
// change the routing. Answers the command chosen, 0 when the menu was dismissed.
UINT HandlePimContextMenu(CMenu* pPopup, CWnd* pFrame, CWnd* pOwner, int x, int y, DWORD dwCreator,
                          int nFlags);
