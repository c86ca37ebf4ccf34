// The To Do module's view: the To Do list of the document's table, filtered by a category combo
// and ordered by a sort combo, with the details card right of it behind a draggable splitter, a
// tab strip at the bottom and the New, Edit and Show Details buttons. It answers the host's and
// the Date Book's messages, keeps its state in "UiPrefs.dat", runs the module's commands (new,
// edit, delete with undo, clipboard, purge, categories, Send To), searches and prints.
//
// The list owns its items' record objects; every command that adds records to the table either
// hands the object to the list or frees it. UI thread only.
#pragma once

#include <vector>

#include "outside/tuvoui/CCategoryCombo.h"
#include "outside/tuvoui/CDragManager.h"
#include "outside/tuvoui/CTuvoComboBox.h"
#include "outside/tuvoui/CTuvoFindReplaceDlg.h"
#include "outside/tuvoui/CTuvoUICompView.h"
#include "outside/tuvoui/CTuvoUITabCtrl.h"
#include "sharekit/CTaskList.h"
#include "sharekit/ModuleViewHandover.h"
#include "tasklist/module/TodoListHolder.h"
#include "tasklist/views/CTodoCard.h"

class CTodoDoc;
class CTuvoDesktopOptions;

// The list state the Date Book asks for (WM_DESKTOP_COMPONENT_REQUEST 1): ten 32-bit values.
struct TaskListState {
  LONG one1 = 1;
  LONG one2 = 1;
  LONG showDueOnly = 0;
  LONG hideCompleted = 0;
  LONG hidePrivate = 0;
  LONG category = -3;
  LONG sortOrder = 0;
  LONG recordCompletionDate = 0;
  LONG one3 = 1;
  LONG firstSelected = -1;
};
static_assert(sizeof(TaskListState) == 40);

class CTodoView : public CTuvoUICompView, public ITodoListHolder, public IModuleViewHandover {
  DECLARE_DYNCREATE(CTodoView)

 public:
  CTodoView();
  ~CTodoView() override;

  CTodoDoc* GetDocument() const;
  CTaskList* GetTodoList() override { return m_taskList.GetSafeHwnd() ? &m_taskList : nullptr; }
  CTodoTable* GetTable() const;

  // ---- Operations other parts call -------------------------------------------------------------------
  void RefreshCard(BOOL force);
  void ApplyCategorySelection();
  void AttachCategoryManager();
  void LayoutControls(int cx, int cy);
  BOOL IsPrivateRecordSelected();
  void ToggleCardPane();

  // ---- View state ("UiPrefs.dat") ---------------------------------------------------------------------
  void SaveUiState();
  void LoadUiState();
  // "<To Do data folder>\UiPrefs.dat"; empty without a parent frame or a folder.
  CString UiPrefsPath();
  // Before the table goes: when its file is read again (`sameFile`), the records selected now are
  // selected again by the next load of the view's state, wherever the reloaded list puts them.
  void KeepSelectionForReload(BOOL sameFile);

  // ---- Commands ---------------------------------------------------------------------------------------
  void OnNewToDo();
  void EditToDo(BOOL startOnNote);
  void DeleteSelected(BOOL ask);
  // Puts the selected records on the clipboard (text and To Do forms); FALSE when nothing was
  // copied.
  BOOL CopySelectedRecords();
  void OnPurgeCompleted();
  void MergeMenus(BOOL insert);
  void AddRecordsFromTable(CTodoTable* source);
  void CopySelectionToTable(CTodoTable* target);
  void CollectSelectedRecords(CPtrArray* out);
  void ApplyAutomationChanges(int flags);

  // ---- Search ------------------------------------------------------------------------------------------
  int MatchRecordText(CTodoRecord* record, const CString& text, BOOL matchCase, BOOL wholeWord, int offset);
  BOOL FindInList(BOOL matchCase, BOOL wholeWord, BOOL newSearch);
  BOOL FindInOtherCategories(BOOL matchCase, BOOL wholeWord);
  void ResetFind() override;
  BOOL FindNextForHost(CGlobalFindInfo* hit, const char* text, BOOL matchCase, BOOL wholeWord) override;
  BOOL GoToFindItem() override;
  // Runs one Find Next of the view's own find dialog for `text` (what the dialog's message does).
  void FindNext(const CString& text, BOOL matchCase, BOOL wholeWord);
  // The open find dialog, null when none (a dialog whose window went is forgotten).
  CTuvoFindReplaceDlg* GetFindDialog();

  // ---- Printing ------------------------------------------------------------------------------------------
  void CustomizePrintDialog(PRINTDLG& pd) override;
  BOOL CollectPrintRecords() override;
  CRecordPrintItem* GetRecordPrintItem(int n) override;
  CPageHeader* GetPageHeader() override;

  // ---- Parts, for the module and tests ----------------------------------------------------------------
  CTaskList& TaskList() { return m_taskList; }
  CCategoryCombo& CategoryCombo() { return m_categoryCombo; }
  CTuvoComboBox& SortCombo() { return m_sortCombo; }
  CTodoCard& Card() { return m_card; }
  CButton& ShowDetailsButton() { return m_btnShowDetails; }
  CButton& EditButton() { return m_btnEdit; }
  CButton& NewButton() { return m_btnNew; }
  CTuvoUITabCtrl& TabStrip() { return m_tabCtrl; }
  BOOL IsCardShown() const { return m_bCardShown; }
  int GetCardWidth() const { return m_nCardWidth; }
  int GetSplitterX() const { return m_nSplitterX; }
  CRect GetSplitterRect();
  BOOL IsMaskingPrivate() const { return m_bMaskPrivate; }
  int GetPrintNotes() const { return m_bPrintNotes; }
  const CString& GetSearchText() const { return m_strSearchText; }

  // Written by the Date Book's day pane before it hands the user over; consumed on activation.
  int m_nPendingCategory = -1;
  int m_nPendingItem = -1;
  int m_bPendingRefresh = 0;

  // IModuleViewHandover: the three members above.
  LONG GetPendingCategory() const override { return m_nPendingCategory; }
  void SetPendingCategory(LONG category) override { m_nPendingCategory = category; }
  LONG GetPendingItem() const override { return m_nPendingItem; }
  void SetPendingItem(LONG item) override { m_nPendingItem = item; }
  BOOL GetReselect() const override { return m_bPendingRefresh; }
  void SetReselect(BOOL reselect) override { m_bPendingRefresh = reselect; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC* pDC) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnTimeChange();
  afx_msg LRESULT OnComponentRequest(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPrivacyChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetDocumentPath(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPrefsChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEditSelection(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDropDownCombo(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFindReplace(WPARAM wParam, LPARAM lParam);
  afx_msg void OnCategoryDropDown();
  afx_msg void OnCategoryCloseUp();
  afx_msg void OnCategorySelEndOk();
  afx_msg void OnSortSelEndOk();
  afx_msg void OnListItemChanged();
  afx_msg void OnListRefilled();
  DECLARE_MESSAGE_MAP()

 private:
  // Set-up and layout.
  void ReadCardWidth();
  void RestoreCardPane();
  void InitTaskList();
  void FillSortCombo();
  void CalcCategoryLabelRect();
  void SplitterFromCardWidth(int clientWidth);
  CString CategoryLabelText() const;
  void OnSortSelected(int index);
  void DrawSplitterDrag(const CRect* rect, const CRect* last);

  // Answers and hints.
  void FillTaskListState(TaskListState& state);
  CTodoTable* ReloadTableKeepingEdits();
  CTuvoDesktopOptions* DesktopOptions();
  CString CurrentUserName();

  // Commands.
  void ResyncCategoriesAfterSheet();
  void SelectOnly(int index);
  void AfterItemsChanged(BOOL redraw);
  BOOL PromptIfPrivateSelected(int kind);
  CTodoRecord* RecordAt(int item) const;
  // The list item of the record with that id; -1 when the list does not show it.
  int ItemOfRecord(DWORD id) const;
  std::vector<int> SelectedItems() const;
  // Selects the kept records the list shows (the first one focused and scrolled into view); FALSE
  // when none was kept or the list shows none of them.
  BOOL SelectKeptRecords();
  // Puts a record the view made into the list at the top, selected; the list owns it then. A
  // failed insertion marks it deleted, frees it and says so; FALSE then.
  BOOL InsertOwnedRecord(CTodoRecord* record);
  void OnListRightClick(NMHDR* pNMHDR, LRESULT* pResult);
  void OnListDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);

 protected:
  // Commands and their enabling.
  afx_msg void OnSendTo(UINT nID);
  afx_msg void OnPaste();
  afx_msg void OnCut();
  afx_msg void OnCopy();
  afx_msg void OnUndo();
  afx_msg void OnSelectAll();
  afx_msg void OnEditCategories();
  afx_msg void OnEditFind();
  afx_msg void OnDeleteAsk() { DeleteSelected(TRUE); }
  afx_msg void OnDeleteNoAsk() { DeleteSelected(FALSE); }
  afx_msg void OnEditCommand() { EditToDo(FALSE); }
  afx_msg void OnImport();
  afx_msg void OnExport();
  afx_msg void OnShowColumns() { m_taskList.SelectColumns(); }
  afx_msg void OnSortCommand(UINT nID);
  afx_msg void OnCategoryCommand(UINT nID) { m_taskList.OnCategoryChange(nID); }
  afx_msg void OnCategoryDialogCommand() { m_taskList.OnCategoryChange(); }
  afx_msg void OnUpdateAlways(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
  afx_msg void OnUpdateExport(CCmdUI* pCmdUI);
  afx_msg void OnUpdateRecordSelected(CCmdUI* pCmdUI);
  afx_msg void OnUpdateSort(CCmdUI* pCmdUI);
  afx_msg void OnUpdateUndo(CCmdUI* pCmdUI);
  afx_msg void OnUpdateCut(CCmdUI* pCmdUI);
  afx_msg void OnUpdateCopy(CCmdUI* pCmdUI);
  afx_msg void OnUpdatePaste(CCmdUI* pCmdUI);
  afx_msg void OnUpdateSelectAll(CCmdUI* pCmdUI);
  afx_msg void OnUpdateStatusPane(CCmdUI* pCmdUI);

 private:
  // Search.
  int CardSelectionEnd();
  void ShowMatchInCard(int fieldOffset, int length);

  // ---- Members, in the order the view builds them -------------------------------------------------------
  CTuvoUITabCtrl m_tabCtrl;
  CTodoCard m_card;
  CTaskList m_taskList;
  CTuvoComboBox m_sortCombo;
  CCategoryCombo m_categoryCombo;
  int m_bFirstUpdate = 1;
  int m_bCategoryComboSettled = 1;
  int m_nSearchPhase = 3;
  CString m_strSearchText;
  int m_nSearchStartCategory = -3;
  int m_bCutInProgress = 0;
  CDragManager m_dragManager;
  CRect m_rcDrag;
  int m_nSplitterX = 0;
  int m_nCardWidth = 240;
  CPoint m_ptMouseDown;
  CRect m_rcCategoryLabel;
  int m_nSortComboWidth = 0;
  CTuvoFindReplaceDlg* m_pFindDlg = nullptr;
  HWND m_hFindDlg = nullptr;  // the dialog's window, to tell whether the object still exists
  int m_bRecordsChangedByCategoryDlg = 0;
  int m_bMaskPrivate = 0;
  int m_nLastCardItem = -1;
  int m_bCardShown = 1;
  int m_bPrintNotes = 0;
  CButton m_btnNew;
  CButton m_btnEdit;
  CButton m_btnShowDetails;
  // The search's last match: its item, where it ends in its field, and the card text it selected.
  int m_nMatchItem = -1;
  long m_nMatchRecordPos = -1;
  int m_nMatchFieldEnd = 0;
  int m_nMatchStart = -1;
  int m_nMatchEnd = -1;
  BOOL m_bDragging = FALSE;
  std::vector<DWORD> m_keptSelection;  // record ids selected again after the file is read again
};
