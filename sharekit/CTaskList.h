// CTaskList: the To Do list control. It shows the records of one To Do table through the UI
// library's report list: which records are shown (the filter), in which of four orders, the seven
// columns and their saved header state, the drawing of each cell, and the in-place edits of
// completion, priority, due date and categories, after which the owner window is told by a posted
// WM_COMMAND (ID_TASK_ITEM_REMOVED or ID_TASK_ITEMS_CHANGED).
//
// Every item carries a TaskItemData block that owns a record object of its own, positioned on one
// table record. The owner constructs the control, creates its window, calls Initialize, attaches
// its category combo, reads the header state, sets the filter and the order and fills the list
// with RefreshAllItemData(table); after any change it calls RefreshAllItemData(nullptr).
#pragma once

#include <vector>

#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/CTodoTable.h"
#include "outside/tuvoui/CCategoryCombo.h"
#include "outside/tuvoui/CTuvoUIListViewCtrl.h"
#include "platform/mfc/MFC.h"
#include "sharekit/HostMessages.h"

// The "no due date" value of the To Do table.
constexpr __int64 TASK_NO_DUE_DATE = 0x749EAFFF;

enum eSortOrder : int {
  eSortPriorityDueDate = 0,
  eSortDueDatePriority = 1,
  eSortCategoryDueDate = 2,
  eSortCategoryPriority = 3,
};

// Column ids of the list.
enum eTaskColumn {
  eTaskColDescription = 0,
  eTaskColPriority = 1,
  eTaskColDueDate = 2,
  eTaskColCategory = 3,
  eTaskColNote = 4,
  eTaskColPrivate = 5,
  eTaskColCompleted = 6,
};

struct TaskItemData {
  CTodoRecord* record;  // owned by the item
  DWORD categoryId;     // the category the item is listed under (orders 2, 3), else 0xFFFFFFFF
};

class CTaskList : public CTuvoUIListViewCtrl {
 public:
  CTaskList();
  ~CTaskList() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL IsRecordPrivate(DWORD_PTR dwItemData) override;
  void DrawColumn(CDC* pDC, int nColumn, DWORD_PTR dwItemData, CRect& rcCell, UINT nItemState, int nItem,
                  BOOL bHighlighted) override;

  // ---- Filter, order and options (stored only; RefreshAllItemData applies them) ----
  void ShowDueItemsOnly(BOOL b) { m_bDueItemsOnly = b; }
  BOOL IsShowingDueItemsOnly() const { return m_bDueItemsOnly; }
  void HideCompletedItems(BOOL b) { m_bHideCompleted = b; }
  BOOL IsHidingCompletedItems() const { return m_bHideCompleted; }
  void HidePrivateItems(BOOL b) { m_bHidePrivate = b; }
  BOOL IsHidingPrivateItems() const { return m_bHidePrivate; }
  void SetCategoryShown(int nCategory) { m_dwCategoryShown = static_cast<DWORD>(nCategory); }
  DWORD GetCategoryShown() const { return m_dwCategoryShown; }
  void SetMarkCompletionDate(BOOL b) { m_bMarkCompletionDate = b; }
  BOOL IsMarkingCompletionDate() const { return m_bMarkCompletionDate; }
  void SetCategoryCombo(CCategoryCombo* pCombo) { m_pCategoryCombo = pCombo; }
  void SetSortOrder(eSortOrder order);
  eSortOrder GetSortOrder() const { return m_eSortOrder; }
  CTodoTable* GetTable() const { return m_pTable; }

  // ---- Filling and finding ----
  void RefreshAllItemData(CTodoTable* pTable);
  void DeleteAll();
  BOOL PassThruFilter(CTodoRecord* pRecord);
  int FindItemByRecordPos(int nPosition);
  BOOL IsPrivateRecordSelected();
  CString GetCategoryName(DWORD dwID);
  static BOOL IsDueTodayOrEarlier(__int64 due);
  TaskItemData* GetTaskItemData(int nItem) const;

  // ---- Texts ----
  // What a cell of a text column shows, and its colour index (23 text, 27 highlighted, 28 overdue).
  CString GetCellText(const TaskItemData* data, int columnId);
  int GetCellColour(const TaskItemData* data, int columnId, BOOL bHighlighted);
  // The date text of a due or completion date: style 0 without the year, else the short date.
  static void BuildDateStringGMT(__int64 time, CString& out, int style);
  CString GetNoteTitle(int nItem);
  // A date typed in the user's short-date form, as the local time of that day at 23:59:59. The year
  // is kept within 1970-2031. -1 for an empty text or one that names no date.
  static __int64 ParseDateString(const CString& text);

  // ---- Columns and header state ----
  BOOL Initialize();
  BOOL ReadHeaderColumnInfo(const char* section, int unused = 0);
  BOOL WriteHeaderColumnInfo(const char* section);
  // The header state as stored ("(n) id width ... (m) id width ..."), and its reading.
  CString BuildHeaderState();
  BOOL ApplyHeaderState(const CString& value);

  // ---- In-place edits ----
  afx_msg void OnPriorityChange(UINT nID);
  afx_msg void OnDateChange(UINT nID);
  afx_msg void OnCategoryChange(UINT nID);
  afx_msg void OnCategoryChange();

 protected:
  BOOL InitializeColumns();
  void AddAllItemData();
  void AddByCategory(CTodoIterator& iterator);
  void StrikeOutEntry(CTodoRecord* pRecord, CRect& rect, BOOL bAnimate);

  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnDestroy();
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnCategoryDialog() { OnCategoryChange(); }
  DECLARE_MESSAGE_MAP()

 private:
  void insertItem(CTodoRecord* record, DWORD categoryId);
  void removeItem(int nItem);
  void reselectAfterRemoval(int nItem);
  void removeItemsAndReselect(const std::vector<int>& items);
  void postToOwner(UINT id);
  void toggleCompletion(CTodoRecord* record);
  void showMenuAt(CMenu& popup, int nItem, int x);
  void rememberClickedItem(int nItem);
  int clickedItem();
  BOOL passPasswordStep();
  void drawCellText(CDC* pDC, const CString& text, CRect& cell, int colourIndex, UINT state, BOOL ellipsis);
  void drawCellBitmap(CDC* pDC, CBitmap& bitmap, const CRect& cell);
  void showDefaultColumns();

  eSortOrder m_eSortOrder = eSortPriorityDueDate;
  BOOL m_bDueItemsOnly = FALSE;
  BOOL m_bHideCompleted = FALSE;
  BOOL m_bHidePrivate = FALSE;
  BOOL m_bMarkCompletionDate = FALSE;
  DWORD m_dwCategoryShown = static_cast<DWORD>(-3);
  // The item whose menu was opened last, known by its record's table position and its listing
  // category so that a rebuild in between cannot make the command edit another record.
  int m_nClickedItem = -1;
  long m_nClickedPosition = -1;
  DWORD m_dwClickedCategory = 0xFFFFFFFF;
  CBitmap m_bmpCheck;
  CBitmap m_bmpCheckHighlighted;
  CBitmap m_bmpNote;
  CBitmap m_bmpPrivate;
  CImageList m_headerImages;
  int m_nBitmapHeight = 0;
  HCURSOR m_hHandCursor = nullptr;
  CTodoTable* m_pTable = nullptr;
  CCategoryCombo* m_pCategoryCombo = nullptr;
};
