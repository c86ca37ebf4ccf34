// A check list of a table's categories; each item's data is its category id. Mode 1 lists the
// categories in the manager's order ("Unfiled" first), mode 2 in name order with "Unfiled" last.
// Binding again empties the checks; owners remember the checked ids and check them again.
#pragma once

#include "outside/tabula50/CDbCatMgr.h"
#include "platform/mfc/MFC.h"

class CCategoryCheckListBox : public CCheckListBox {
  DECLARE_DYNAMIC(CCategoryCheckListBox)

 public:
  // Fills the list; FALSE for an unknown mode.
  BOOL SetCategoryManager(CDbCatMgr* pManager, int nMode);
  int GetMode() const { return m_nMode; }
  // Id of the item, -1 for an index outside the list.
  int GetCatID(int nIndex) const;
  BOOL IsCatCheck(int nID) const;
  // Checks (or clears) the item of the category; FALSE when the list has no such category.
  BOOL SetCatCheck(int nID, BOOL bCheck = TRUE);

 private:
  int indexOf(int nID) const;
  CDbCatMgr* m_pManager = nullptr;
  int m_nMode = 0;
};
