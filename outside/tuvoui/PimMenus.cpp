/*
 * Fills a category menu from a category combo and runs context menus, passing the chosen command
 * on as a sent WM_COMMAND.
 */
#include "outside/tuvoui/PimMenus.h"

int FillCategoryMenu(CDbCatMgr* pManager, CCategoryCombo* pCombo, CMenu* pMenu) {
  if (!pManager || !pCombo || !pCombo->m_hWnd || !pMenu || !pMenu->GetSafeHmenu()) return 0;
  const int current = pCombo->GetCurCatID();
  int added = 0;
  for (int index = 0; index < pCombo->GetCount(); ++index) {
    const int id = pCombo->GetCatID(index);
    // Negative ids and ids the manager rejects are skipped; commands follow the combo index, so
    // skipped entries leave gaps: with -3 and -2 at indexes 0 and 1, the first category gets
    // command 2306.
    if (id < 0 || !pManager->IsValidID(id)) continue;
    CString name;
    pCombo->GetLBText(index, name);
    UINT flags = MF_STRING | (id == current ? MF_CHECKED : MF_UNCHECKED);
    if (pMenu->AppendMenu(flags, ID_CATEGORY_MENU_FIRST + static_cast<UINT>(index), name)) ++added;
  }
  return added;
}

UINT HandlePimContextMenu(CMenu* pPopup, CWnd* pFrame, CWnd* pOwner, int x, int y, DWORD /*dwCreator*/,
                          int nFlags) {
  CWnd* target = pOwner ? pOwner : pFrame;
  if (!pPopup || !pPopup->GetSafeHmenu() || !target) return 0;
  CWnd* menuOwner = pFrame ? pFrame : target;
  // TPM_RETURNCMD makes the menu return the choice instead of posting it, so it can go to the
  // target rather than to the menu's owner.
  UINT flags = TPM_LEFTALIGN | TPM_RETURNCMD | (nFlags & 1 ? TPM_RIGHTBUTTON : 0);
  UINT command =
      static_cast<UINT>(::TrackPopupMenu(pPopup->GetSafeHmenu(), flags, x, y, 0, menuOwner->m_hWnd, nullptr));
  if (command != 0) target->SendMessage(WM_COMMAND, MAKEWPARAM(command, 0), 0);
  return command;
}
