// The category manager: lists a table's categories, adds, renames and deletes them, and merges
// two (renaming one to the other's name). A table holds at most 15 categories besides "Unfiled",
// which can be neither renamed nor deleted. Changes are made on a copy and reach the manager and
// the table's records only on OK: a deleted category's records become unfiled (or keep their
// other categories), a merged one's records go to the category it was merged into. The manager
// keeps each change for the next synchronisation: a new category is marked added, a renamed one
// renamed, and a deleted or merged one stays in it, marked deleted, until then.
//
// In check mode the list has a check box per category: the caller presets the checked ids and
// reads them back after OK (to set a record's categories). In either mode the category selected
// in the list at OK is the chosen category.
#pragma once

#include <vector>

#include "outside/tabula50/CDbCatMgr.h"
#include "outside/tabula50/CDbTable.h"
#include "outside/tuvoui/CCategoryCheckListBox.h"
#include "platform/mfc/MFC.h"

class CTuvoUICatMgrDlg : public CDialog {
 public:
  static constexpr UINT IDC_CATEGORY_LIST = 1000;
  static constexpr UINT IDC_NEW = 1001;
  static constexpr UINT IDC_RENAME = 1002;
  static constexpr UINT IDC_DELETE = 1003;

  // nHelpID non-zero shows a Help button for that help context; bCheckMode gives the check boxes;
  // pView, when given, is the dialog's parent.
  CTuvoUICatMgrDlg(CDbCatMgr* pManager, CDbTable* pTable, LPCTSTR lpszTitle, LPCTSTR lpszUser, int nHelpID,
                   BOOL bCheckMode, CView* pView);

  // Checked ids (check mode): preset before DoModal, read after OK.
  void SetCatCheck(int nID);
  int GetCheckedCount() const { return static_cast<int>(m_checked.size()); }
  int GetCheckedID(int nIndex) const { return m_checked[static_cast<size_t>(nIndex)]; }

  // Results after OK.
  int m_nSelectedCatID = -1;          // the category selected in the list, -1 for none
  BOOL m_bCategoriesChanged = FALSE;  // the manager's list changed
  BOOL m_bRecordsChanged = FALSE;     // records changed categories

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnNew();
  afx_msg void OnRename();
  afx_msg void OnDelete();
  afx_msg void OnHelpButton();
  afx_msg void OnSelChange();
  DECLARE_MESSAGE_MAP()

 private:
  void fillList(int selectId);
  int selectedId() const;
  void rememberChecks();
  void updateButtons();
  void moveRecords(int fromId, int toId);
  void showError(LPCTSTR text);

  CDbCatMgr* m_pManager;
  CDbTable* m_pTable;
  CString m_strTitle, m_strUser;
  int m_nHelpID;
  BOOL m_bCheckMode;
  CDbCatMgr m_work;                          // the list being edited
  std::vector<std::pair<int, int>> m_moves;  // records' category changes, in order
  std::vector<int> m_checked;
  CCategoryCheckListBox m_checks;
  CListBox m_list;
};
