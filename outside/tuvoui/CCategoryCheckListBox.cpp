/*
 * Fills a check list box with the manager's categories and finds items again by the category id
 * stored as each item's data.
 */
#include "outside/tuvoui/CCategoryCheckListBox.h"

#include "outside/tuvoui/CategoryOrder.h"

IMPLEMENT_DYNAMIC(CCategoryCheckListBox, CCheckListBox)

BOOL CCategoryCheckListBox::SetCategoryManager(CDbCatMgr* pManager, int nMode) {
  if (nMode != 1 && nMode != 2) return FALSE;
  m_pManager = pManager;
  m_nMode = nMode;
  // Without a window, the manager and mode are kept but this call lists nothing.
  if (!m_hWnd) return TRUE;
  // Emptying the list also drops every check.
  ResetContent();
  auto entries =
      nMode == 1 ? skarn::tuvoui::categoriesInListOrder(pManager) : skarn::tuvoui::categoriesByName(pManager);
  for (const auto& [id, name] : entries) {
    // Items go in the order given, whatever the list's sort style.
    int index = InsertString(GetCount(), name);
    if (index >= 0) SetItemData(index, static_cast<DWORD_PTR>(id));
  }
  return TRUE;
}

int CCategoryCheckListBox::GetCatID(int nIndex) const {
  if (!m_hWnd || nIndex < 0 || nIndex >= GetCount()) return -1;
  return static_cast<int>(GetItemData(nIndex));
}

int CCategoryCheckListBox::indexOf(int nID) const {
  // A linear search in which the first item with the id wins; it gives -1 when there is no such
  // item or no window.
  for (int i = 0; m_hWnd && i < GetCount(); ++i)
    if (GetCatID(i) == nID) return i;
  return -1;
}

BOOL CCategoryCheckListBox::IsCatCheck(int nID) const {
  int index = indexOf(nID);
  return index >= 0 && GetCheck(index) == BST_CHECKED;
}

BOOL CCategoryCheckListBox::SetCatCheck(int nID, BOOL bCheck) {
  int index = indexOf(nID);
  if (index < 0) return FALSE;
  SetCheck(index, bCheck ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}
