// A combo box of a table's categories. Each entry's item data is its id; two entries stand for
// no single category: -3 "All" and -2 "Edit Categories..." (the owner opens the category manager
// when it is chosen). What the list holds depends on the mode it is bound in:
//   1  "All", then the categories   (filters that do not edit categories)
//   2  the categories, then "Edit Categories..."   (a record's one category)
//   3  "All", the categories, then "Edit Categories..."   (a view's filter)
// The categories come in name order (letter case ignored) with "Unfiled" last.
#pragma once

#include "outside/tabula50/CDbCatMgr.h"
#include "outside/tuvoui/CTuvoComboBox.h"

class CCategoryCombo : public CTuvoComboBox {
  DECLARE_DYNAMIC(CCategoryCombo)

 public:
  static constexpr int kAll = -3;
  static constexpr int kEditCategories = -2;

  // Fills the list from the manager (null empties it); the entry that was selected stays selected
  // when the list still has its id. FALSE for an unknown mode.
  BOOL SetCategoryManager(CDbCatMgr* pManager, int nMode);
  CDbCatMgr* GetCategoryManager() const { return m_pManager; }
  int GetMode() const { return m_nMode; }

  // Id of the selected entry (-3 and -2 included), -1 when none is selected.
  int GetCurCatID() const;
  // Selects the entry with the id; its index, or -1 (selection unchanged) when the list has none.
  int SetCurCatID(int nID);
  // Id of the entry at the index, -1 for an index outside the list.
  int GetCatID(int nIndex) const;
  // Id of the selected entry when it is a category, else -1.
  int GetSelID() const;
  // Text of the selected entry, "" when none.
  CString GetCurCatName() const;

 private:
  int addEntry(LPCTSTR text, int id);
  CDbCatMgr* m_pManager = nullptr;
  int m_nMode = 0;
};

// Text of the entries that stand for no single category.
CString CategoryAllText();
CString CategoryEditText();
