// The modal sheet in which the user creates a To Do record ("New To Do") or changes one ("Edit To
// Do"): the General and Note pages, and to their right a column of its own with OK, Cancel, New,
// Help, the category controls and the Private check box. It writes the record itself: on OK it
// validates the pages, then changes the record of the id it was given in the table held then (it
// shows a copy of that record), or appends a new record to the table and inserts it at the top of
// the To Do list. New writes the same way and keeps the sheet open for the next new record.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "outside/tabula50/CTodoTable.h"
#include "outside/tuvoui/CCategoryCheckListBox.h"
#include "outside/tuvoui/CCategoryCombo.h"
#include "outside/tuvoui/CTuvoPropertySheet.h"
#include "tasklist/dialogs/CPageGeneral.h"
#include "tasklist/dialogs/CPageNote.h"

class CTaskList;

class CTodoPropertySheet : public CTuvoPropertySheet {
  DECLARE_DYNAMIC(CTodoPropertySheet)

 public:
  // table: the document's table; list: the view's list or null; record: the record to change, or
  // null for a new one; categoryId: the view's category (-3 "All" is taken as Unfiled); listIndex:
  // -1 for New, the selected item for Edit; startOnNote: the Note page is shown first.
  CTodoPropertySheet(CString caption, CTodoTable* table, CTaskList* list, CTodoRecord* record, int categoryId,
                     BOOL hidePrivate, int listIndex, BOOL startOnNote, CWnd* parent);
  ~CTodoPropertySheet() override;

  // After IDOK: the new record's list item (-1 when the list does not show it) or the edited item.
  int GetListIndex() const { return m_nListIndex; }
  // After IDOK on Edit: the id of the record written last (the edited one; a new one when that was
  // gone or when New was pressed).
  DWORD GetWrittenRecordId() const { return m_recordId; }
  // TRUE once the user opened the category manager from this sheet.
  BOOL AreCategoriesEdited() const { return m_bCategoriesEdited; }
  BOOL IsMultiCategory() const { return m_bMultiCategory; }
  // Where the table is taken when a record is written: the document's table may be read anew while
  // the sheet is open.
  void SetTableSource(std::function<CTodoTable*()> source) { m_tableSource = std::move(source); }

  CPageGeneral& General() { return m_general; }
  CPageNote& Note() { return m_note; }

  // Writes the pages into the record the sheet was opened with; FALSE when there is no table or
  // record or the due date is invalid. The record is forgotten afterwards.
  BOOL ApplyToRecord();
  // Appends a new record from the pages and inserts it at the top of the list (unless the list's
  // filter hides it); FALSE, with a message, when it could not be added.
  BOOL CreateRecord();

 protected:
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnOK();
  afx_msg void OnSaveAndNew();
  afx_msg void OnCategorySelEndOk();
  afx_msg void OnCategoryListMode();
  afx_msg void OnEditCategories();
  DECLARE_MESSAGE_MAP()

  int m_nListIndex;
  BOOL m_bCategoriesEdited = FALSE;
  BOOL m_bMultiCategory = FALSE;

 private:
  void LayOutColumn();
  void BindCategories();
  std::vector<int> CheckedCategories() const;
  void RecheckCategories(const std::vector<int>& ids);
  void RebindCategoryList();
  void RunCategoryManager();
  // The checks OK and New share: some text, and a valid due date. FALSE keeps the sheet open.
  BOOL ValidatePages(BOOL generalUsed);
  BOOL WriteRecord();
  void WriteCategories(CTodoRecord& record, BOOL replaceAll);
  void ShowStop(UINT id);

  // Taken again from the source, when there is one, before a record is written.
  void takeTableAgain();
  // The record of the edited id in the table held now; a new record holding the copy's fields
  // when it is gone, deleted or archived. Null when the table takes no new record.
  std::unique_ptr<CTodoRecord> editedRecord();

  CTodoTable* m_pTable;
  std::function<CTodoTable*()> m_tableSource;
  CDbCatMgr* m_pCatMgr = nullptr;
  CTaskList* m_pList;
  // The sheet shows a copy of the record it was opened with, in a table of its own: the list's
  // record objects and the document's table may be replaced while it is open.
  std::unique_ptr<CTodoTable> m_copyTable;
  std::unique_ptr<CTodoRecord> m_copy;
  CTodoRecord* m_pRecord;  // the copy until it was written; null for a new record
  DWORD m_recordId;        // the edited record's, then the one written last
  int m_nCategory;
  [[maybe_unused]] BOOL m_bHidePrivate;
  BOOL m_bStartOnNote;
  BOOL m_bPrivate = FALSE;
  CPageGeneral m_general;
  CPageNote m_note;
  CCategoryCombo m_categoryCombo;
  CCategoryCheckListBox m_categoryList;
  CButton m_listModeRadio;
  std::vector<std::unique_ptr<CWnd>> m_columnControls;
  HICON m_hIcon = nullptr;
};
