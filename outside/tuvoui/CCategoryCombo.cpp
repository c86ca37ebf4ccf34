/*
 * Fills the category combo according to its mode and maps between entries and category ids through
 * each entry's item data.
 */
#include "outside/tuvoui/CCategoryCombo.h"

#include "outside/tuvoui/CategoryOrder.h"

IMPLEMENT_DYNAMIC(CCategoryCombo, CTuvoComboBox)

CString CategoryAllText() {
  return "All";
}
CString CategoryEditText() {
  return "Edit Categories...";
}

int CCategoryCombo::addEntry(LPCTSTR text, int id) {
  int index = InsertString(GetCount(), text);  // in the order given, whatever the style
  // The id passes through LONG_PTR so that -3 and -2 are sign-extended and come back unchanged
  // from GetCatID.
  if (index >= 0) SetItemData(index, static_cast<DWORD_PTR>(static_cast<LONG_PTR>(id)));
  return index;
}

BOOL CCategoryCombo::SetCategoryManager(CDbCatMgr* pManager, int nMode) {
  if (nMode < 1 || nMode > 3) return FALSE;
  // The selection is read before the list is emptied so it can be restored; -1 means nothing was
  // selected.
  const int previous = GetCurCatID();
  m_pManager = pManager;
  m_nMode = nMode;
  if (!m_hWnd) return TRUE;
  ResetContent();
  if (nMode != 2) addEntry(CategoryAllText(), kAll);
  for (const auto& [id, name] : skarn::tuvoui::categoriesByName(pManager)) addEntry(name, id);
  if (nMode != 1) addEntry(CategoryEditText(), kEditCategories);
  if (previous != -1) SetCurCatID(previous);
  return TRUE;
}

int CCategoryCombo::GetCatID(int nIndex) const {
  if (!m_hWnd || nIndex < 0 || nIndex >= GetCount()) return -1;
  return static_cast<int>(static_cast<LONG_PTR>(GetItemData(nIndex)));
}

int CCategoryCombo::GetCurCatID() const {
  // GetCurSel gives -1 when nothing is selected, and GetCatID passes that through as -1.
  return m_hWnd ? GetCatID(GetCurSel()) : -1;
}

int CCategoryCombo::SetCurCatID(int nID) {
  if (!m_hWnd) return -1;
  for (int i = 0; i < GetCount(); ++i)
    if (GetCatID(i) == nID) return SetCurSel(i);
  return -1;
}

int CCategoryCombo::GetSelID() const {
  int id = GetCurCatID();
  // -3 and -2 are negative, so the special entries report -1 here.
  return id >= 0 ? id : -1;
}

CString CCategoryCombo::GetCurCatName() const {
  CString name;
  int index = m_hWnd ? GetCurSel() : -1;
  if (index >= 0) GetLBText(index, name);
  return name;
}
