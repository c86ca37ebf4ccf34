// The day pane's side lists: the To Do list (6152) over the To Do module's table and the address
// list (6153, with its lookup edit 1091) over the Address Book's, the selector that chooses one
// (600), the side combo that filters it (6009), the hand-over to the other module on a double click
// and the list drag that creates an event on the day grid.
//
// The other modules' views are found by request and kept only as window handles: every write into
// one (its pending category, item and reselect flag) looks the window up again and goes through
// IModuleViewHandover, so nothing is written into a view that has gone.
#pragma once

#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/CTodoTable.h"
#include "outside/tuvoui/CCategoryCombo.h"
#include "platform/mfc/MFC.h"
#include "sharekit/CDetailViewAddrList.h"
#include "sharekit/CLookupEdit.h"
#include "sharekit/CTaskList.h"
#include "sharekit/ModuleViewHandover.h"

class CDateEvent;
class CEventGrid;

// Control ids of the side lists.
constexpr UINT IDC_SIDE_TODO_LIST = 6152;
constexpr UINT IDC_SIDE_ADDRESS_LIST = 6153;
constexpr UINT IDC_SIDE_COMBO = 6009;
constexpr UINT IDC_SIDE_LOOKUP = 1091;
constexpr UINT IDC_SIDE_SELECTOR = 600;
// Posted by the pane to itself after the address list was filled.
constexpr UINT WM_DAYPANE_ENSURE_ADDRESS_VISIBLE = 0x7403;
// The profile section of the lists' column layouts.
constexpr const char* kSideListSection = "Agendo";

// The list-drag cursors.
constexpr UINT IDC_DRAG_TODO_OVER_GRID = 5176;
constexpr UINT IDC_DRAG_TODO_NO_DROP = 5177;
constexpr UINT IDC_DRAG_ADDRESS_OVER_GRID = 6800;
constexpr UINT IDC_DRAG_ADDRESS_NO_DROP = 6801;

// What the side lists need of the pane and, through it, of the Date Book view and document.
class ISideListHost {
 public:
  virtual ~ISideListHost() = default;
  // The pane window: parent of the lists, owner of the mouse during a list drag.
  virtual CWnd* GetPaneWindow() = 0;
  // The view's remembered category of each list (-3 "All").
  virtual int GetRememberedCategory(BOOL todo) = 0;
  virtual void SetRememberedCategory(BOOL todo, int category) = 0;
  // The view's just-activated flag.
  virtual BOOL IsJustActivated() = 0;
  virtual void ClearJustActivated() = 0;
  // Sends the view 0x83F4 or 0x83F2 and gives its answer (0 without a view).
  virtual LONG AskView(UINT message) = 0;
  // Sends the view WM_COMPVIEW_LIST_PANE_STATE (0, 0).
  virtual void TellViewListPaneState() = 0;
  // FALSE without a document; the tables are stored in it.
  virtual BOOL HasDocument() = 0;
  virtual void StoreTodoTable(CTodoTable* table) = 0;
  virtual void StoreAddressTable(CAddrTable* table) = 0;
  virtual BOOL IsHidePrivate() = 0;
  // The day grid (null before it exists) and the picker's event marks.
  virtual CEventGrid* GetDayGrid() = 0;
  virtual void RebuildPickerMarks(BOOL redraw) = 0;
};

class CDaySideLists {
 public:
  CDaySideLists(ISideListHost* host, int paneSelection);
  ~CDaySideLists();
  CDaySideLists(const CDaySideLists&) = delete;
  CDaySideLists& operator=(const CDaySideLists&) = delete;

  // The pane's initialisation: attaches the controls of the template, then the address list and
  // the To Do list in that order; ShowSelectedList fills the one shown. Without addressRows the
  // address list takes over the Address Book's state but is left empty for the fill that follows
  // (sorting thousands of addresses twice would hold up the view's first picture).
  void Attach();
  void InitializeAddressList();
  void InitializeTodoList();
  void ShowSelectedList(BOOL addressRows = TRUE);
  void SetMaskPrivate(BOOL mask);

  // 1 the To Do list, 0 the address list.
  int GetPaneSelection() const { return m_paneSelection; }
  BOOL IsTodoShown() const { return m_paneSelection == 1; }

  // The pane operations of the lists.
  void SyncSideListCategories();
  void SaveSideListSelection();
  // The pane's Refresh: asks for the current list's table and view again, and with reload fills
  // the list again.
  void Refresh(BOOL reload);
  // WM_DESTROY: the selection goes to the other module, the column layouts to the profile.
  void OnPaneDestroy();

  // Messages the pane hands over.
  void OnSelectorChanged(DWORD mask);
  void OnComboDropDown();
  void OnComboSelEndOk();
  void OnComboCloseUp();
  void OnListDoubleClick(UINT id);
  void OnListBeginDrag(UINT id, int item);
  // WM_MOUSEMOVE and WM_LBUTTONUP of the pane while no splitter is dragged; TRUE when taken.
  BOOL OnMouseMove(UINT flags, CPoint point);
  BOOL OnLButtonUp(UINT flags, CPoint point);
  void OnListCommand(UINT id);
  void OnEnsureAddressVisible();

  // The day grid's drop query while a list drag ends (see CDayPane::QueryDrop).
  BOOL IsListDragActive() const { return m_listDragActive; }
  void ClearListDragActive() { m_listDragActive = FALSE; }
  void ForgetDraggedEvent();

  static BOOL IsSyncRunning();

  // The controls.
  CTaskList m_todoList;
  CDetailViewAddrList m_addressList;
  CLookupEdit m_lookupEdit;
  CCategoryCombo m_sideCombo;
  // The rectangle of the "Look up:" label (the pane's layout sets it).
  CRect m_lookupLabelRect;

  // Remembered selections, and the other modules' tables and views as last requested.
  int m_todoSelection = 0;
  int m_addressSelection = 0;
  CTodoTable* GetTodoTable() const { return m_pTodoTable; }
  CAddrTable* GetAddressTable() const { return m_pAddrTable; }
  HWND GetTodoViewWindow() const { return m_todoViewWnd; }
  HWND GetAddressViewWindow() const { return m_addressViewWnd; }
  // The view behind a remembered window, while that window still exists.
  IModuleViewHandover* TodoView() const;
  IModuleViewHandover* AddressView() const;

  CDateEvent* GetDraggedEvent() const { return m_draggedEvent; }

 private:
  CWnd* pane() const { return m_host->GetPaneWindow(); }
  void requestTodoTable();
  void requestTodoView();
  void requestAddressTable();
  void requestAddressView();
  void fillTodoList();
  void fillAddressList(BOOL rows = TRUE);
  LONG listByMode();
  CTuvoUIListViewCtrl& currentList();
  void applyComboCategory();
  void setDragCursor(BOOL overGrid);
  void dragOverGrid(CEventGrid* grid, CPoint screen, UINT flags);
  void createDraggedEvent(CEventGrid* grid, CPoint client);
  CPoint pointInsideEvent(CEventGrid* grid, CPoint client) const;
  // Gives the mouse capture and the cursor back as they were when the drag began.
  void endListDrag();

  ISideListHost* m_host;
  int m_paneSelection;
  int m_comboSelectionMade = 1;
  CTodoTable* m_pTodoTable = nullptr;
  CAddrTable* m_pAddrTable = nullptr;
  HWND m_todoViewWnd = nullptr;
  HWND m_addressViewWnd = nullptr;

  // The list drag.
  BOOL m_listDragActive = FALSE;
  BOOL m_createOnEnter = FALSE;
  BOOL m_createdInUntimedBand = FALSE;
  UINT m_dragSource = 0;
  CTodoRecord* m_draggedTodo = nullptr;  // owned by the list item
  CAddrRecord* m_draggedAddress = nullptr;
  CDateEvent* m_draggedEvent = nullptr;  // owned by the day grid
  HWND m_captureBefore = nullptr;
  HCURSOR m_cursorBefore = nullptr;
  HCURSOR m_cursors[4] = {};
};
