/*
 * Runs the day pane's two side lists, To Do and address, with the lookup edit and the shared
 * category combo, all of them dialog items of the host pane. Tables, views and list state come
 * from the other modules by messages sent to the main window's children. The answering views are
 * kept as window handles and turned back into handover interfaces on each use. Each fill either
 * takes over the module's category and selection, once after the pane is activated, or keeps the
 * combo's category and the pending selection. A list drag makes an event on the day grid and lets
 * the grid track it, with the cursor and mouse capture kept in this object until endListDrag
 * restores them. Attach must run before either Initialize call.
 */
#include "agendo/views/CDaySideLists.h"

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/views/CEventGrid.h"
#include "outside/tuvoui/CTuvoUICompView.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "sharekit/HostMessages.h"

namespace {

// The category filter the lists start with, before the first fill.
constexpr int kNoCategoryYet = -999;
// The view asks that take over the other module's category and selection.
constexpr UINT WM_VIEW_TODO_TAKEOVER = WM_COMPVIEW_QUERY_CARD_PANE_STATE;     // 0x83F4
constexpr UINT WM_VIEW_ADDRESS_TAKEOVER = WM_COMPVIEW_QUERY_LIST_PANE_STATE;  // 0x83F2

// The ten values of the To Do view's list state.
enum TaskListStateIndex {
  // Indexes into the ten LONGs the To Do view fills; the slots not named here are never read.
  kStateDueOnly = 2,
  kStateHideCompleted = 3,
  kStateCategory = 5,
  kStateSortOrder = 6,
  kStateRecordCompletion = 7,
  kStateSelected = 9,
};
using TaskListState = LONG[10];

// The Address Book view's list state: its category and its selected item.
struct AddressState {
  // These defaults stay when no module view answers the state request.
  LONG category = -3;
  LONG selected = -1;
};

// Sends to every direct child of the main window, where the module views live.
void askModuleViews(UINT message, WPARAM code, void* answer) {
  // The answer is written through the pointer in lParam, so without a main window, or without a
  // view that answers, the caller's default stays. Only direct children are reached, and only
  // windows in the permanent map.
  if (CWnd* main = AfxGetMainWnd())
    main->SendMessageToDescendants(message, code, reinterpret_cast<LPARAM>(answer), FALSE, FALSE);
}

IModuleViewHandover* handoverOf(HWND window) {
  if (!window || !::IsWindow(window)) return nullptr;
  // The lookup goes through the permanent map on each call, so a view whose window has been
  // destroyed gives null rather than a stale object; a window without the interface also gives
  // null.
  return dynamic_cast<IModuleViewHandover*>(CWnd::FromHandlePermanent(window));
}

HWND windowOf(CWnd* view) {
  return view ? view->GetSafeHwnd() : nullptr;
}

HCURSOR loadDragCursor(UINT id, LPCSTR standard) {
  HCURSOR own = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
  // Falls back to a system cursor when the resource module has no cursor with that id.
  return own ? own : ::LoadCursor(nullptr, standard);
}

}  // namespace

CDaySideLists::CDaySideLists(ISideListHost* host, int paneSelection)
    : m_host(host), m_paneSelection(paneSelection == 1 ? 1 : 0) {}

CDaySideLists::~CDaySideLists() = default;

IModuleViewHandover* CDaySideLists::TodoView() const {
  return handoverOf(m_todoViewWnd);
}

IModuleViewHandover* CDaySideLists::AddressView() const {
  return handoverOf(m_addressViewWnd);
}

void CDaySideLists::Attach() {
  CWnd* parent = pane();
  m_todoList.SubclassDlgItem(IDC_SIDE_TODO_LIST, parent);
  m_addressList.SubclassDlgItem(IDC_SIDE_ADDRESS_LIST, parent);
  m_lookupEdit.SubclassDlgItem(IDC_SIDE_LOOKUP, parent);
  // The lookup edit and the address list are linked both ways.
  m_lookupEdit.SetListBox(&m_addressList);
  m_addressList.DV_SetEdit(&m_lookupEdit);
  m_sideCombo.SubclassDlgItem(IDC_SIDE_COMBO, parent);
  // The cursor slots are To Do over the grid, To Do with no drop, address over the grid and
  // address with no drop; setDragCursor indexes them as base 0 or 2 plus 0 or 1.
  m_cursors[0] = loadDragCursor(IDC_DRAG_TODO_OVER_GRID, IDC_ARROW);
  m_cursors[1] = loadDragCursor(IDC_DRAG_TODO_NO_DROP, IDC_NO);
  m_cursors[2] = loadDragCursor(IDC_DRAG_ADDRESS_OVER_GRID, IDC_ARROW);
  m_cursors[3] = loadDragCursor(IDC_DRAG_ADDRESS_NO_DROP, IDC_NO);
}

// ---- requests to the other modules

void CDaySideLists::requestTodoTable() {
  CTodoTable* table = nullptr;
  askModuleViews(WM_DESKTOP_COMPONENT_REQUEST, TODO_REQUEST_TABLE, &table);
  // With no answer the table becomes null here and in the host alike.
  m_pTodoTable = table;
  m_host->StoreTodoTable(table);
}

void CDaySideLists::requestTodoView() {
  CWnd* view = nullptr;
  askModuleViews(WM_DESKTOP_COMPONENT_REQUEST, TODO_REQUEST_VIEW, &view);
  // A view handle already held is kept when no view answers.
  if (view) m_todoViewWnd = windowOf(view);
}

void CDaySideLists::requestAddressTable() {
  CAddrTable* table = nullptr;
  askModuleViews(WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_TABLE, &table);
  m_pAddrTable = table;
  m_host->StoreAddressTable(table);
}

void CDaySideLists::requestAddressView() {
  CWnd* view = nullptr;
  askModuleViews(WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_VIEW, &view);
  if (view) m_addressViewWnd = windowOf(view);
}

LONG CDaySideLists::listByMode() {
  // Stays 1 when nobody answers; the request goes to the pane's frame, or to the main window when
  // there is no frame.
  LONG mode = 1;
  CWnd* frame = pane()->GetParentFrame();
  if (!frame) frame = AfxGetMainWnd();
  if (frame)
    frame->SendMessageToDescendants(WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_LIST_BY,
                                    reinterpret_cast<LPARAM>(&mode), FALSE, FALSE);
  return mode;
}

// ---- initialisation

void CDaySideLists::InitializeAddressList() {
  requestAddressTable();
  // The filter starts at kNoCategoryYet, which the lists hold until the first category is set from
  // the combo.
  m_addressList.DV_SetCategory(kNoCategoryYet);
  m_addressList.SetFont(CFont::FromHandle(GetUiFont()), FALSE);
  m_addressList.Initialize(m_pAddrTable, &m_sideCombo);
  m_addressList.ReadHeaderColumnInfo(kSideListSection, TRUE);
  m_addressList.SetViewMode(CTuvoUIListViewCtrl::kReport);
  requestAddressView();
  SyncSideListCategories();
  // A pending item left by the Address Book replaces the remembered selection.
  if (IModuleViewHandover* view = AddressView(); view && view->GetPendingItem() >= 0)
    m_addressSelection = view->GetPendingItem();
  m_addressList.SendMessage(WM_SETREDRAW, 0, 0);
  m_addressList.SendMessage(WM_SETREDRAW, 1, 0);
  if (m_addressList.GetItemCount() > 0 && m_addressSelection >= 0)
    m_addressList.SelectItem(m_addressSelection, TRUE);
  // Selection 0 shows the address list, so the To Do list is hidden.
  if (m_paneSelection == 0) m_todoList.ShowWindow(SW_HIDE);
}

void CDaySideLists::InitializeTodoList() {
  requestTodoTable();
  m_todoList.SetCategoryShown(kNoCategoryYet);
  m_todoList.SetFont(CFont::FromHandle(GetUiFont()), FALSE);
  m_todoList.Initialize();
  m_todoList.SetCategoryCombo(&m_sideCombo);
  m_todoList.ReadHeaderColumnInfo(kSideListSection, 1);
  requestTodoView();
  if (IModuleViewHandover* view = TodoView(); view && view->GetPendingItem() >= 0)
    m_todoSelection = view->GetPendingItem();
  if (m_todoList.GetItemCount() > 0 && m_todoSelection >= 0) m_todoList.SelectItem(m_todoSelection, TRUE);
  SyncSideListCategories();
  // Selection 1 shows the To Do list, so the address list and the lookup edit are hidden, with the
  // label area repainted.
  if (m_paneSelection == 1) {
    m_addressList.ShowWindow(SW_HIDE);
    pane()->InvalidateRect(&m_lookupLabelRect);
    m_lookupEdit.ShowWindow(SW_HIDE);
  }
}

void CDaySideLists::SetMaskPrivate(BOOL mask) {
  m_todoList.SetMaskPrivate(mask);
  m_addressList.SetMaskPrivate(mask);
}

// ---- categories and selection

void CDaySideLists::SyncSideListCategories() {
  const BOOL todo = IsTodoShown();
  CDbTable* table = todo ? static_cast<CDbTable*>(m_pTodoTable) : static_cast<CDbTable*>(m_pAddrTable);
  // The combo keeps its previous category manager when the shown list has no table.
  if (table && table->GetCategoryManager()) m_sideCombo.SetCategoryManager(table->GetCategoryManager(), 1);
  // A result of -1 means the remembered id is not in the combo; the combo and the remembered value
  // both fall back to kAll.
  if (m_sideCombo.SetCurCatID(m_host->GetRememberedCategory(todo)) == -1) {
    m_host->SetRememberedCategory(todo, CCategoryCombo::kAll);
    m_sideCombo.SetCurCatID(CCategoryCombo::kAll);
  }
}

CTuvoUIListViewCtrl& CDaySideLists::currentList() {
  if (IsTodoShown()) return m_todoList;
  return m_addressList;
}

void CDaySideLists::SaveSideListSelection() {
  CTuvoUIListViewCtrl& list = currentList();
  int item = list.GetFirstSelectedItem();
  // With nothing selected the pending item becomes 0 for a list with items and -1 for an empty
  // list.
  if (item < 0) item = list.GetItemCount() > 0 ? 0 : -1;
  if (IModuleViewHandover* view = IsTodoShown() ? TodoView() : AddressView()) view->SetPendingItem(item);
}

void CDaySideLists::OnPaneDestroy() {
  SaveSideListSelection();
  if (m_todoList.GetSafeHwnd()) m_todoList.WriteHeaderColumnInfo(kSideListSection);
  // The address layout's key depends on the table's format. The Address Book is asked for its
  // table again: one that closed before this pane answers no more, and its table is gone.
  requestAddressTable();
  m_addressList.DV_SetAddressTable(m_pAddrTable);
  // Column widths are written only while the list window exists and the Address Book still answers
  // with a table.
  if (m_pAddrTable && m_addressList.GetSafeHwnd()) m_addressList.WriteHeaderColumnInfo(kSideListSection);
  m_todoViewWnd = nullptr;
  m_addressViewWnd = nullptr;
}

// ---- showing and filling

void CDaySideLists::OnSelectorChanged(DWORD mask) {
  SaveSideListSelection();
  // Bit 0 of the selector mask chooses selection 0, the address list; any other mask chooses 1.
  m_paneSelection = (mask & 1) ? 0 : 1;
  ShowSelectedList();
}

void CDaySideLists::ShowSelectedList(BOOL addressRows) {
  // The categories are synced before filling, since each fill reads the combo's current id.
  SyncSideListCategories();
  if (IsTodoShown()) {
    fillTodoList();
    m_addressList.ShowWindow(SW_HIDE);
    m_lookupEdit.ShowWindow(SW_HIDE);
    pane()->InvalidateRect(&m_lookupLabelRect);
    m_todoList.ShowWindow(SW_SHOW);
  } else {
    fillAddressList(addressRows);
    m_addressList.ShowWindow(SW_SHOW);
    m_lookupEdit.ShowWindow(SW_SHOW);
    pane()->InvalidateRect(&m_lookupLabelRect);
    m_todoList.ShowWindow(SW_HIDE);
    m_lookupEdit.Clear();
  }
}

void CDaySideLists::fillTodoList() {
  if (!m_host->HasDocument() || !m_pTodoTable) {
    m_todoList.DeleteAll();
    return;
  }
  // Defaults used when the To Do view does not answer: category -3 and no selected item.
  TaskListState state{1, 1, 0, 0, 0, -3, 0, 0, 1, -1};
  askModuleViews(WM_DESKTOP_COMPONENT_REQUEST, TODO_REQUEST_LIST_STATE, &state);
  m_todoList.ShowDueItemsOnly(state[kStateDueOnly]);
  m_todoList.HideCompletedItems(state[kStateHideCompleted]);
  m_todoList.HidePrivateItems(m_host->IsHidePrivate());
  m_todoList.SetSortOrder(static_cast<eSortOrder>(state[kStateSortOrder]));
  const LONG takeOver = m_host->AskView(WM_VIEW_TODO_TAKEOVER);
  // The module's category is taken over only once, on the first fill after activation and when the
  // view agrees; clearing the flag makes later fills use the combo.
  if (m_host->IsJustActivated() && takeOver) {
    int category = state[kStateCategory];
    if (m_sideCombo.SetCurCatID(category) == -1) {
      category = CCategoryCombo::kAll;
      m_sideCombo.SetCurCatID(category);
    }
    m_todoList.SetCategoryShown(category);
    m_host->SetRememberedCategory(TRUE, category);
    if (IModuleViewHandover* view = TodoView()) view->SetPendingCategory(m_sideCombo.GetCurCatID());
    m_host->ClearJustActivated();
  } else {
    m_todoList.SetCategoryShown(m_sideCombo.GetCurCatID());
  }
  m_todoList.SetMarkCompletionDate(state[kStateRecordCompletion]);
  m_todoList.RefreshAllItemData(m_pTodoTable);
  const int count = m_todoList.GetItemCount();
  if (count == 0) return;
  // Without a takeover the view's pending item is selected, or m_todoSelection when no view
  // answers. With a takeover the module's selected item is used if it is within range, otherwise
  // m_todoSelection if it is above 0, otherwise item 0. For example, with 5 items, a module
  // selection of 7 and m_todoSelection 0, item 0 is selected.
  if (!takeOver) {
    IModuleViewHandover* view = TodoView();
    const int item = view ? view->GetPendingItem() : m_todoSelection;
    if (item >= 0) m_todoList.SelectItem(item, TRUE);
    m_todoSelection = item;
  } else if (state[kStateSelected] >= 0 && state[kStateSelected] < count) {
    m_todoList.SelectItem(state[kStateSelected], TRUE);
  } else {
    m_todoList.SelectItem(m_todoSelection > 0 ? m_todoSelection : 0, TRUE);
  }
}

void CDaySideLists::fillAddressList(BOOL rows) {
  if (!m_host->HasDocument() || !m_pAddrTable) {
    m_addressList.DV_DeleteAll();
    return;
  }
  AddressState state;
  askModuleViews(WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_LIST_STATE, &state);
  const LONG takeOver = m_host->AskView(WM_VIEW_ADDRESS_TAKEOVER);
  m_host->TellViewListPaneState();
  if (m_host->IsJustActivated() && takeOver) {
    m_addressList.DV_SetCategory(state.category);
    int category = state.category;
    if (m_sideCombo.SetCurCatID(category) == -1) {
      category = CCategoryCombo::kAll;
      m_sideCombo.SetCurCatID(category);
    }
    m_host->SetRememberedCategory(FALSE, category);
    if (IModuleViewHandover* view = AddressView()) view->SetPendingCategory(m_sideCombo.GetCurCatID());
    m_host->ClearJustActivated();
  } else {
    m_addressList.DV_SetCategory(m_sideCombo.GetCurCatID());
  }
  // With a takeover the module's selection replaces the remembered one; otherwise the view's
  // pending item does, and with no view the old value stays.
  if (takeOver) {
    m_addressSelection = state.selected;
  } else if (IModuleViewHandover* view = AddressView()) {
    m_addressSelection = view->GetPendingItem();
  }
  // With rows FALSE the list keeps its rows, but the view is still told to reselect and the scroll
  // to the selection is still posted.
  if (rows) {
    m_addressList.DVC_FillFromTable(m_pAddrTable, static_cast<DWORD>(m_sideCombo.GetCurCatID()),
                                    m_host->IsHidePrivate(), listByMode());
    if (m_addressSelection >= 0) m_addressList.SelectItem(m_addressSelection, TRUE);
  }
  if (IModuleViewHandover* view = AddressView()) view->SetReselect(TRUE);
  // Posted, so OnEnsureAddressVisible runs only after this fill has returned.
  pane()->PostMessage(WM_DAYPANE_ENSURE_ADDRESS_VISIBLE, 0, 0);
}

void CDaySideLists::Refresh(BOOL reload) {
  // Only the shown list's table and view are asked for again; with reload FALSE nothing else
  // changes.
  if (IsTodoShown()) {
    requestTodoTable();
    requestTodoView();
  } else {
    requestAddressTable();
    requestAddressView();
    m_addressList.DV_SetAddressTable(m_pAddrTable);
  }
  if (!reload) return;
  SyncSideListCategories();
  if (IsTodoShown()) {
    fillTodoList();
  } else {
    // Look up's text stays, for the letters typed next (the private records shown or hidden).
    CString lookup;
    m_lookupEdit.GetWindowText(lookup);
    fillAddressList();
    m_lookupEdit.Clear();
    if (!lookup.IsEmpty()) {
      m_lookupEdit.SetWindowText(lookup);
      m_lookupEdit.SetSel(lookup.GetLength(), lookup.GetLength());
    }
    // Focus ends in the lookup edit so typing goes on where it left off.
    m_lookupEdit.SetFocus();
  }
}

void CDaySideLists::OnEnsureAddressVisible() {
  // Does nothing when there is no selection or no list window.
  if (m_addressSelection >= 0 && m_addressList.m_hWnd)
    m_addressList.SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(m_addressSelection), 0);
}

void CDaySideLists::OnListCommand(UINT id) {
  if (id == ID_TASK_ITEM_REMOVED)
    m_todoList.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  if (id == ID_TASK_ITEM_REMOVED || id == ID_TASK_ITEMS_CHANGED) {
    if (IModuleViewHandover* view = TodoView()) view->SetReselect(TRUE);
  } else if (id == ID_ADDRESS_RECORDS_CHANGED) {
    if (IModuleViewHandover* view = AddressView()) view->SetReselect(TRUE);
  }
}

// ---- the side combo

void CDaySideLists::OnComboDropDown() {
  // A drop-down clears the flag and a confirmed selection sets it, so OnComboCloseUp can tell a
  // dismissed combo from a chosen category.
  m_comboSelectionMade = 0;
}

void CDaySideLists::OnComboSelEndOk() {
  m_comboSelectionMade = 1;
  applyComboCategory();
}

void CDaySideLists::applyComboCategory() {
  const int category = m_sideCombo.GetCurCatID();
  // The table is asked for again: its module may have replaced it since the last fill.
  if (IsTodoShown())
    requestTodoTable();
  else
    requestAddressTable();
  if (IsTodoShown()) {
    // With no table the list, the view and the remembered category are left as they were.
    if (!m_pTodoTable) return;
    m_todoList.SetCategoryShown(category);
    if (IModuleViewHandover* view = TodoView()) view->SetPendingCategory(category);
    m_todoList.RefreshAllItemData(m_pTodoTable);
    // A new category always starts with the first item selected.
    m_todoList.SelectItem(0, TRUE);
    m_host->SetRememberedCategory(TRUE, category);
    return;
  }
  if (!m_pAddrTable) return;
  m_addressList.DV_SetCategory(category);
  if (IModuleViewHandover* view = AddressView()) view->SetPendingCategory(category);
  m_addressList.DVC_FillFromTable(m_pAddrTable, static_cast<DWORD>(category), m_host->IsHidePrivate(),
                                  listByMode());
  m_addressList.SelectItem(0, TRUE);
  m_host->SetRememberedCategory(FALSE, category);
  m_lookupEdit.Clear();
  m_lookupEdit.SetFocus();
}

void CDaySideLists::OnComboCloseUp() {
  if (!m_comboSelectionMade) {
    // The combo is dismissed without a choice, so it goes back to the category the shown list
    // actually filters by.
    m_comboSelectionMade = 1;
    const int shown =
        IsTodoShown() ? static_cast<int>(m_todoList.GetCategoryShown()) : m_addressList.GetCategoryFilter();
    m_sideCombo.SetCurCatID(shown);
  }
  m_sideCombo.Invalidate();
  currentList().SetFocus();
}

// ---- handing the user over

void CDaySideLists::OnListDoubleClick(UINT id) {
  const BOOL todo = id == IDC_SIDE_TODO_LIST;
  CTuvoUIListViewCtrl& list = todo ? static_cast<CTuvoUIListViewCtrl&>(m_todoList) : m_addressList;
  IModuleViewHandover* view = todo ? TodoView() : AddressView();
  if (view) view->SetPendingCategory(m_sideCombo.GetCurCatID());
  (todo ? m_todoSelection : m_addressSelection) = list.GetFirstSelectedItem();
  CWnd* main = AfxGetMainWnd();
  // -1 stands for no command. The To Do command id comes from the main window and the address one
  // from the Address Book view; its low word is sent to the main window as WM_COMMAND.
  LRESULT command = -1;
  if (todo) {
    if (main) command = main->SendMessage(WM_DESKTOP_COMPONENT_REQUEST, DESKTOP_REQUEST_TODO_COMMAND_ID, 0);
  } else if (m_addressViewWnd && ::IsWindow(m_addressViewWnd)) {
    command = ::SendMessage(m_addressViewWnd, WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_COMMAND_ID, 0);
  }
  if (command != -1 && main) main->SendMessage(WM_COMMAND, LOWORD(command), 0);
}

// ---- the list drag

BOOL CDaySideLists::IsSyncRunning() {
  HWND manager = ::FindWindow(SYNC_MANAGER_WINDOW_CLASS, nullptr);
  if (!manager) return FALSE;
  // Sync counts as running only when the manager answers the ping with the message id itself and
  // then answers the running query with -1.
  return ::SendMessage(manager, WM_SYNCMGR_REQUEST, SYNCMGR_PING, 0) == LRESULT(WM_SYNCMGR_REQUEST) &&
         ::SendMessage(manager, WM_SYNCMGR_REQUEST, SYNCMGR_QUERY_RUNNING, 0) == -1;
}

void CDaySideLists::OnListBeginDrag(UINT id, int item) {
  if (item < 0) return;
  // The previous capture and cursor are kept for endListDrag; the cursor stays hidden until the
  // first mouse move sets a drag cursor.
  m_captureBefore = ::GetCapture();
  m_cursorBefore = ::SetCursor(nullptr);
  pane()->SetCapture();
  m_createOnEnter = TRUE;
  m_listDragActive = TRUE;
  m_draggedTodo = nullptr;
  m_draggedAddress = nullptr;
  (void)id;
  if (IsTodoShown()) {
    m_dragSource = IDC_SIDE_TODO_LIST;
    if (TaskItemData* data = m_todoList.GetTaskItemData(item)) m_draggedTodo = data->record;
  } else {
    m_dragSource = IDC_SIDE_ADDRESS_LIST;
    const DWORD_PTR data = m_addressList.DV_GetItemData(item);
    // Address item data may be a no-record marker, which leaves m_draggedAddress null.
    if (!IsNoAddrRecord(data)) m_draggedAddress = reinterpret_cast<CAddrRecord*>(data);
  }
}

void CDaySideLists::setDragCursor(BOOL overGrid) {
  const int base = m_dragSource == IDC_SIDE_TODO_LIST ? 0 : 2;
  ::SetCursor(m_cursors[base + (overGrid ? 0 : 1)]);
}

BOOL CDaySideLists::OnMouseMove(UINT flags, CPoint point) {
  // While sync runs, or without a list drag, FALSE hands the mouse move back to the pane.
  if (IsSyncRunning() || !m_listDragActive) return FALSE;
  if (!(flags & MK_LBUTTON)) {  // the release went elsewhere
    endListDrag();
    return TRUE;
  }
  CPoint screen = point;
  pane()->ClientToScreen(&screen);
  HWND under = ::WindowFromPoint(screen);
  if (!under) {
    setDragCursor(FALSE);
    return TRUE;
  }
  CEventGrid* grid = m_host->GetDayGrid();
  if (grid && under == grid->GetSafeHwnd()) {
    CPoint client = screen;
    grid->ScreenToClient(&client);
    CRect area;
    grid->GetClientRect(&area);
    // Points over the grid's scroll strip, kScrollWidth wide at its right edge, count as outside
    // the grid.
    if (client.x < area.right - CEventGrid::kScrollWidth) {
      dragOverGrid(grid, screen, flags);
      return TRUE;
    }
  }
  setDragCursor(FALSE);
  return TRUE;
}

void CDaySideLists::dragOverGrid(CEventGrid* grid, CPoint screen, UINT flags) {
  grid->SendMessage(RegisterGridMessages().queryDrop, m_dragSource, 0);
  setDragCursor(TRUE);
  CPoint client = screen;
  grid->ScreenToClient(&client);
  // The event is made only on the first entry into the grid; createDraggedEvent then clears
  // m_createOnEnter.
  if (m_createOnEnter) createDraggedEvent(grid, client);
  if (m_draggedEvent) {
    ::ReleaseCapture();
    CPoint inside = pointInsideEvent(grid, client);
    grid->ClientToScreen(&inside);
    grid->SendMessage(RegisterGridMessages().drawEventTrack, reinterpret_cast<WPARAM>(&inside), flags);
    // A drop on the grid forgot the event (the drop query); one still held was cancelled, and the
    // next entry into the grid makes a fresh one.
    if (m_draggedEvent) {
      grid->DeleteEvent(m_draggedEvent, FALSE);
      m_draggedEvent = nullptr;
      m_createOnEnter = TRUE;
    }
    // After tracking, a button still held keeps the drag going with the pane's capture again;
    // otherwise the drag ends.
    if (::GetKeyState(VK_LBUTTON) < 0 && m_listDragActive)
      pane()->SetCapture();
    else
      endListDrag();
  }
  // The picker's marks are rebuilt after each pass over the grid, so they reflect any event added
  // or deleted.
  m_host->RebuildPickerMarks(TRUE);
}

void CDaySideLists::createDraggedEvent(CEventGrid* grid, CPoint client) {
  CString description, note;
  BOOL isPrivate = FALSE;
  if (m_draggedTodo) {
    m_draggedTodo->GetDescription(description);
    m_draggedTodo->GetNote(note);
    isPrivate = m_draggedTodo->IsTrue(eTodoPrivate);
  } else if (m_draggedAddress) {
    m_addressList.DVC_GetItemText(m_draggedAddress, description);
    isPrivate = m_draggedAddress->IsTrue(eAddrPrivate);
  } else {
    return;
  }
  CDayColumn* column = grid->ColumnAt(client);
  // Falls back to the grid's current column when no column lies under the point.
  if (!column) column = grid->GetCurrentColumn();
  // The event counts as made in the untimed band when the point's y lies between 0 and the band's
  // bottom.
  m_createdInUntimedBand = client.y >= 0 && client.y < grid->GetUntimedBandBottom();
  CDateEvent* event = grid->CreateEventAt(column, client, FALSE);
  if (!event) return;
  m_draggedEvent = event;
  m_createOnEnter = FALSE;
  // The event is not drawn while its fields are set inside BeginModify and EndModify.
  event->m_bSuppressDraw = TRUE;
  event->BeginModify(-1);
  event->SetDescription(description);
  if (m_draggedTodo && !note.IsEmpty()) event->SetNote(note);
  event->SetPrivate(isPrivate);
  event->EndModify(FALSE);
}

CPoint CDaySideLists::pointInsideEvent(CEventGrid* grid, CPoint point) const {
  // Keeps the tracking point on the dragged event's box. With left 100, right 200 and x 250 inside
  // the client, x is clipped to 200 and then becomes 197. An x of 50 becomes 150. With top 10,
  // bottom 30, height 20 and a band of 60 / 20 = 3 rows, a point made in the band with x on the
  // box and y below 60 gets y 10; other points get y + 3, minus 3 when that reaches the bottom.
  const CRect box = m_draggedEvent->m_rect;
  CRect client;
  grid->GetClientRect(&client);
  if (client.PtInRect(point) && point.x > box.right) point.x = box.right;
  if (point.x <= box.left)
    point.x += box.left;
  else if (point.x >= box.right)
    point.x -= 3;
  const int untimedRows = grid->GetUntimedBandHeight() / grid->GetUntimedRowHeight();
  if (m_createdInUntimedBand && point.y <= 1)
    point.y += box.top;
  else if (m_createdInUntimedBand && point.x >= box.left && point.x <= box.right &&
           point.y < box.Height() * untimedRows)
    point.y = box.top;
  else
    point.y += 3;
  if (point.y >= box.bottom) point.y -= 3;
  return point;
}

// Called when the grid's drop query takes the event, so dragOverGrid does not delete it and the
// next entry makes a new one.
void CDaySideLists::ForgetDraggedEvent() {
  m_draggedEvent = nullptr;
  m_createOnEnter = TRUE;
}

BOOL CDaySideLists::OnLButtonUp(UINT, CPoint) {
  if (!m_listDragActive) return FALSE;
  endListDrag();
  return TRUE;
}

void CDaySideLists::endListDrag() {
  // Counts as active if any drag state remains, so a second call only clears the flags.
  const BOOL wasActive = m_listDragActive || m_captureBefore || m_cursorBefore;
  m_listDragActive = FALSE;
  m_draggedTodo = nullptr;
  m_draggedAddress = nullptr;
  if (!wasActive) return;
  if (m_captureBefore && ::IsWindow(m_captureBefore)) ::SetCapture(m_captureBefore);
  ::SetCursor(m_cursorBefore ? m_cursorBefore : ::LoadCursor(nullptr, IDC_ARROW));
  ::ReleaseCapture();
  // The saved handles are cleared, so a later call returns early.
  m_captureBefore = nullptr;
  m_cursorBefore = nullptr;
}
