// The To Do view's structure: set-up, layout, the splitter and card pane, the category and sort
// combos, activation, and the host's and the document's messages.
#include "tasklist/views/CTodoView.h"

#include <algorithm>

#include "outside/tuvoui/CTuvoUICatMgrDlg.h"
#include "outside/tuvoui/PimMenus.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/xport50/CTodoClipboardData.h"
#include "sharekit/CTuvoDesktopOptions.h"
#include "sharekit/HostMessages.h"
#include "tasklist/module/CTodoDoc.h"
#include "tasklist/module/TaskListModule.h"
#include "tasklist/views/TodoViewResource.h"

IMPLEMENT_DYNCREATE(CTodoView, CTuvoUICompView)

namespace {

constexpr int kMargin = 16;
constexpr int kMinPaneWidth = 80;
constexpr int kSplitterWidth = 6;
constexpr int kCardGap = 22;  // client width - splitter x - card width
constexpr int kTabHeight = 30;
constexpr UINT WM_DROP_DOWN_COMBO = 0x9E7;
// wParam codes handled by OnComponentRequest; any other value is ignored there, and lParam is left
// untouched.
constexpr WPARAM REQUEST_TABLE = 0, REQUEST_LIST_STATE = 1, REQUEST_VIEW = 3, REQUEST_RELOADED_TABLE = 4,
                 REQUEST_CATEGORY_MANAGER = 5;
constexpr LPARAM HINT_THEME_CHANGED = 12348, HINT_BEFORE_AUTOMATION = 23456, HINT_AFTER_AUTOMATION = 23457,
                 HINT_MODULE_KIND = 23458;
constexpr int kPimToDo = 8;

// Registered once, during static initialisation, so the find dialog's notifications can be routed
// to OnFindReplace through the message map.
const UINT g_findReplaceMessage = ::RegisterWindowMessage(FINDMSGSTRING);

}  // namespace

// Several IDs share handlers: New comes from two commands and a button, OnUpdateCut also enables
// Delete, and the category menu covers 256 IDs from ID_CATEGORY_MENU_FIRST.
BEGIN_MESSAGE_MAP(CTodoView, CTuvoUICompView)
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_SETCURSOR()
ON_WM_TIMECHANGE()
ON_MESSAGE(WM_DESKTOP_COMPONENT_REQUEST, OnComponentRequest)
ON_MESSAGE(WM_MODULE_PRIVACY_CHANGED, OnPrivacyChanged)
ON_MESSAGE(WM_MODULE_SET_DOCUMENT_PATH, OnSetDocumentPath)
ON_MESSAGE(WM_MODULE_PREFS_CHANGED, OnPrefsChanged)
ON_MESSAGE(WM_MODULE_EDIT_SELECTION, OnEditSelection)
ON_MESSAGE(WM_DROP_DOWN_COMBO, OnDropDownCombo)
ON_REGISTERED_MESSAGE(g_findReplaceMessage, OnFindReplace)
ON_CBN_DROPDOWN(IDC_TODO_CATEGORY, OnCategoryDropDown)
ON_CBN_CLOSEUP(IDC_TODO_CATEGORY, OnCategoryCloseUp)
ON_CBN_SELENDOK(IDC_TODO_CATEGORY, OnCategorySelEndOk)
ON_CBN_SELENDOK(IDC_TODO_SORT, OnSortSelEndOk)
ON_BN_CLICKED(IDC_TODO_SHOW_DETAILS, ToggleCardPane)
ON_COMMAND(ID_TASK_ITEM_REMOVED, OnListItemChanged)
ON_COMMAND(ID_TASK_ITEMS_CHANGED, OnListRefilled)
ON_COMMAND(ID_TODO_LIST_REFILLED_TOO, OnListRefilled)
ON_COMMAND(IDC_TODO_CARD, OnEditCommand)
ON_COMMAND(ID_TODO_IMPORT, OnImport)
ON_COMMAND(ID_TODO_EXPORT, OnExport)
ON_UPDATE_COMMAND_UI(ID_TODO_IMPORT, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(ID_TODO_EXPORT, OnUpdateExport)
ON_COMMAND(ID_TODO_NEW, OnNewToDo)
ON_COMMAND(ID_TODO_NEW_ITEM, OnNewToDo)
ON_BN_CLICKED(IDC_TODO_NEW, OnNewToDo)
ON_UPDATE_COMMAND_UI(ID_TODO_NEW, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(ID_TODO_NEW_ITEM, OnUpdateAlways)
ON_COMMAND(ID_TODO_EDIT, OnEditCommand)
ON_BN_CLICKED(IDC_TODO_EDIT, OnEditCommand)
ON_UPDATE_COMMAND_UI(ID_TODO_EDIT, OnUpdateRecordSelected)
ON_COMMAND(ID_TODO_SHOW_COLUMNS, OnShowColumns)
ON_COMMAND_RANGE(ID_TODO_SORT_FIRST, ID_TODO_SORT_LAST, OnSortCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TODO_SORT_FIRST, ID_TODO_SORT_LAST, OnUpdateSort)
ON_COMMAND(ID_TODO_PURGE, OnPurgeCompleted)
ON_COMMAND(ID_TODO_UNDO, OnUndo)
ON_UPDATE_COMMAND_UI(ID_TODO_UNDO, OnUpdateUndo)
ON_COMMAND(ID_TODO_CUT, OnCut)
ON_UPDATE_COMMAND_UI(ID_TODO_CUT, OnUpdateCut)
ON_COMMAND(ID_TODO_COPY, OnCopy)
ON_UPDATE_COMMAND_UI(ID_TODO_COPY, OnUpdateCopy)
ON_COMMAND(ID_TODO_PASTE, OnPaste)
ON_UPDATE_COMMAND_UI(ID_TODO_PASTE, OnUpdatePaste)
ON_COMMAND(ID_TODO_DELETE, OnDeleteAsk)
ON_UPDATE_COMMAND_UI(ID_TODO_DELETE, OnUpdateCut)
ON_COMMAND(ID_TODO_DELETE_NO_ASK, OnDeleteNoAsk)
ON_COMMAND(ID_TODO_SELECT_ALL, OnSelectAll)
ON_UPDATE_COMMAND_UI(ID_TODO_SELECT_ALL, OnUpdateSelectAll)
ON_COMMAND(ID_TODO_CATEGORIES, OnEditCategories)
ON_COMMAND_RANGE(COMPVIEW_SENDTO_FIRST, COMPVIEW_SENDTO_LAST, OnSendTo)
ON_UPDATE_COMMAND_UI_RANGE(COMPVIEW_SENDTO_FIRST, COMPVIEW_SENDTO_LAST, OnUpdateRecordSelected)
ON_COMMAND_RANGE(ID_CATEGORY_MENU_FIRST, ID_CATEGORY_MENU_FIRST + 255, OnCategoryCommand)
ON_COMMAND(ID_TODO_CATEGORY_DIALOG, OnCategoryDialogCommand)
ON_COMMAND(ID_TODO_FIND, OnEditFind)
ON_UPDATE_COMMAND_UI(ID_TODO_STATUS_PANE, OnUpdateStatusPane)
END_MESSAGE_MAP()

CTodoView::CTodoView() : CTuvoUICompView(IDD_TODO_VIEW) {
  // Without desktop options the member keeps its initial value.
  if (CTuvoDesktopOptions* options = DesktopOptions()) m_bMaskPrivate = options->IsMaskingPrivate();
}

CTodoView::~CTodoView() {
  // Card width and pane state are written here so that ReadCardWidth and RestoreCardPane find them
  // on the next start.
  ZOVWriteProfileInt("ToDo", "Card Width", m_nCardWidth, 1);
  ZOVWriteProfileInt("ToDo", "ShowCardPane", m_bCardShown, 1);
  if (CTuvoFindReplaceDlg* dialog = GetFindDialog()) dialog->DestroyWindow();
}

CTodoDoc* CTodoView::GetDocument() const {
  // dynamic_cast gives null for a document of another class, and every caller below checks for
  // null.
  return dynamic_cast<CTodoDoc*>(CView::GetDocument());
}

CTodoTable* CTodoView::GetTable() const {
  CTodoDoc* doc = GetDocument();
  return doc ? doc->GetTodoTable() : nullptr;
}

CTuvoDesktopOptions* CTodoView::DesktopOptions() {
  return GetTodoDesktopOptions();
}

CString CTodoView::CurrentUserName() {
  CString name;
  // SendMessage is synchronous, so the pointer to the local CString stays valid while the main
  // window fills it; with no main window, the name stays empty.
  if (CWnd* main = AfxGetMainWnd())
    main->SendMessage(WM_DESKTOP_GET_CURRENT_USER, DESKTOP_USER_NAME, reinterpret_cast<LPARAM>(&name));
  return name;
}

void CTodoView::DoDataExchange(CDataExchange* pDX) {
  CTuvoUICompView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TODO_NEW, m_btnNew);
  DDX_Control(pDX, IDC_TODO_EDIT, m_btnEdit);
  DDX_Control(pDX, IDC_TODO_SHOW_DETAILS, m_btnShowDetails);
}

// ---- Set-up ---------------------------------------------------------------------------------------

void CTodoView::OnInitialUpdate() {
  CTuvoUICompView::OnInitialUpdate();
  // The block creates windows and subclasses controls, so it must run only once even if
  // OnInitialUpdate is called again; the steps after it run every time.
  if (m_bFirstUpdate) {
    ReadCardWidth();
    CTodoClipboardData::RegisterClipboardFormatA();
    m_bFirstUpdate = 0;
    m_taskList.SubclassDlgItem(IDC_TODO_LIST, this);
    m_categoryCombo.SubclassDlgItem(IDC_TODO_CATEGORY, this);
    m_sortCombo.SubclassDlgItem(IDC_TODO_SORT, this);
    CRect sortRect;
    m_sortCombo.GetWindowRect(&sortRect);
    // Makes the drop-down list exactly as wide as the combo box itself.
    m_sortCombo.SendMessage(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(sortRect.Width()));
    // Created with an empty rectangle; LayoutControls gives the card its real position and size.
    m_card.CreateCard(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), this,
                      IDC_TODO_CARD);
    // Must follow CreateCard, because the toggle inside shows or hides m_card.
    RestoreCardPane();
    m_taskList.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(TuvoGetStandardFont()), TRUE);
    m_dragManager.LoadAllReceptacles("ToDo", "Drag", FALSE);
    if (m_tabCtrl.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | TCS_BOTTOM, CRect(0, 0, 0, 0), this, 0)) {
      m_tabCtrl.AddTab(LoadViewString(IDS_TODOVIEW_LIST_TAB), IDI_TODO_LIST_TAB);
      m_tabCtrl.SetCurSel(0);
    }
    InitTaskList();
    FillSortCombo();
    // Needs the sort combo subclassed first, because the label rectangle takes that combo's
    // height.
    CalcCategoryLabelRect();
  }
  // A zero scroll size keeps the form view from ever scrolling.
  SetScrollSizes(MM_TEXT, CSize(0, 0));
  // Re-attached on every initial update, because the document, and so its category manager, may
  // have changed.
  AttachCategoryManager();
  LoadUiState();
  if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this) m_taskList.SetFocus();
}

void CTodoView::ReadCardWidth() {
  m_nCardWidth = ZOVGetProfileInt("ToDo", "Card Width", 240);
  CRect client;
  GetClientRect(&client);
  // For example, a client width of 800 and a card width of 240 put the splitter at 800 - 240 - 22
  // = 538.
  SplitterFromCardWidth(client.Width());
}

void CTodoView::SplitterFromCardWidth(int clientWidth) {
  // The splitter is derived from the card width, so on resize the card keeps its width and the
  // list takes up the change.
  m_nSplitterX = clientWidth - m_nCardWidth - kCardGap;
}

void CTodoView::RestoreCardPane() {
  const int shown = ZOVGetProfileInt("ToDo", "ShowCardPane", 1) != 0;
  // Stores the opposite value so that ToggleCardPane flips it back to the saved one while also
  // doing the show, label, layout and refresh work.
  m_bCardShown = !shown;
  ToggleCardPane();
}

void CTodoView::InitTaskList() {
  m_taskList.Initialize();
  m_taskList.ReadHeaderColumnInfo("ToDo", 0);
  m_taskList.SetMaskPrivate(m_bMaskPrivate);
  m_taskList.SetCategoryCombo(&m_categoryCombo);
}

void CTodoView::FillSortCombo() {
  const CString priority = LoadViewString(IDS_TODOVIEW_PRIORITY);
  const CString due = LoadViewString(IDS_TODOVIEW_DUE_DATE);
  const CString category = LoadViewString(IDS_TODOVIEW_CATEGORY);
  m_sortCombo.ResetContent();
  // The entry order is the sort order: OnSortSelected casts the combo index directly to
  // eSortOrder, and the stored preference accepts 0 to 3 for these four entries.
  m_sortCombo.AddString(priority + ", " + due);
  m_sortCombo.AddString(due + ", " + priority);
  m_sortCombo.AddString(category + ", " + due);
  m_sortCombo.AddString(category + ", " + priority);
}

CString CTodoView::CategoryLabelText() const {
  return MakeTodoLabel(IDS_TODOVIEW_CATEGORY);
}

void CTodoView::CalcCategoryLabelRect() {
  CClientDC dc(this);
  // The label is measured in the standard font because OnDraw draws it in that font.
  CFont* old = dc.SelectObject(CFont::FromHandle(TuvoGetStandardFont()));
  const CSize text = dc.GetTextExtent(CategoryLabelText());
  dc.SelectObject(old);
  CRect sortRect;
  m_sortCombo.GetWindowRect(&sortRect);
  // The label's height matches the sort combo, so DT_VCENTER centres it beside the combos; its
  // right edge is where the category combo is placed.
  m_rcCategoryLabel = CRect(kMargin, kMargin, kMargin + text.cx + 5, kMargin + sortRect.Height());
}

void CTodoView::AttachCategoryManager() {
  CTodoDoc* doc = GetDocument();
  m_categoryCombo.SetCategoryManager(doc ? doc->GetCategoryManager() : nullptr, 3);
}

// ---- Layout -----------------------------------------------------------------------------------------

void CTodoView::OnSize(UINT nType, int cx, int cy) {
  CTuvoUICompView::OnSize(nType, cx, cy);
  // No layout while minimised or zero-sized, or before OnInitialUpdate has subclassed the list.
  if (nType == SIZE_MINIMIZED || cx == 0 || cy == 0 || !m_hWnd || !m_taskList.GetSafeHwnd()) return;
  SplitterFromCardWidth(cx);
  // The sort combo's width is recorded once, before LayoutControls can narrow it, so it can grow
  // back on a wider window.
  if (m_nSortComboWidth == 0) {
    CRect sortRect;
    m_sortCombo.GetWindowRect(&sortRect);
    m_nSortComboWidth = sortRect.Width();
  }
  LayoutControls(cx, cy);
}

void CTodoView::LayoutControls(int cx, int cy) {
  if (!m_taskList.GetSafeHwnd()) return;
  // 96 is kMargin plus kMinPaneWidth, so the list stays at least 80 pixels wide; a splitter at 50
  // becomes 96.
  if (m_nSplitterX - kMargin < kMinPaneWidth) m_nSplitterX = 96;
  const int cardWidth = cx - m_nSplitterX - kCardGap;
  CRect category, sort, newButton;
  m_categoryCombo.GetWindowRect(&category);
  m_sortCombo.GetWindowRect(&sort);
  m_btnNew.GetWindowRect(&newButton);
  ScreenToClient(&sort);
  // For cy 600, a category combo 24 high and a New button 26 high, the list is 600 - 70 - 24 - 26
  // = 480 high, and never under 20.
  const int listTop = kMargin + category.Height() + 8;
  const int listHeight = std::max(20, cy - 70 - category.Height() - newButton.Height());

  // Eight windows (tab, two combos, details button, list, two buttons, card) are moved together
  // when EndDeferWindowPos runs.
  HDWP batch = ::BeginDeferWindowPos(8);
  batch = ::DeferWindowPos(batch, m_tabCtrl.GetSafeHwnd(), nullptr, 0, cy - kTabHeight, cx, kTabHeight,
                           SWP_NOZORDER | SWP_NOACTIVATE);
  const int categoryX = m_rcCategoryLabel.right;
  batch = ::DeferWindowPos(batch, m_categoryCombo.GetSafeHwnd(), nullptr, categoryX, kMargin, 0, 0,
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE | SWP_SHOWWINDOW);
  const int sortX = categoryX + category.Width() + 70;
  const int sortWidth = std::min(m_nSortComboWidth ? m_nSortComboWidth : sort.Width(), cx - kMargin - sortX);
  batch = ::DeferWindowPos(batch, m_sortCombo.GetSafeHwnd(), nullptr, sortX, kMargin, sortWidth,
                           sort.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  const int buttonWidth = GetButtonDimensionsAdjustedForText(&m_btnShowDetails, IDS_TODOVIEW_HIDE_DETAILS,
                                                             IDS_TODOVIEW_SHOW_DETAILS);
  CRect details;
  m_btnShowDetails.GetWindowRect(&details);
  const int detailsX = cx - buttonWidth - kMargin;
  // The details button is hidden when it would start at or left of the sort combo's right edge,
  // measured before this batch moves the combo.
  const BOOL hideDetails = detailsX <= sort.left + sort.Width();
  batch = ::DeferWindowPos(batch, m_btnShowDetails.GetSafeHwnd(), nullptr, detailsX, kMargin, buttonWidth,
                           details.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE | (hideDetails ? SWP_HIDEWINDOW : SWP_SHOWWINDOW));
  // With the card shown, the list ends at the splitter; without it, the list spans the client area
  // less both margins.
  const int listWidth = m_bCardShown ? m_nSplitterX - kMargin : cx - 2 * kMargin;
  batch = ::DeferWindowPos(batch, m_taskList.GetSafeHwnd(), nullptr, kMargin, listTop, listWidth, listHeight,
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  const int buttonsY = listTop + listHeight + 8;
  batch = ::DeferWindowPos(batch, m_btnNew.GetSafeHwnd(), nullptr, kMargin, buttonsY, 0, 0,
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE | SWP_SHOWWINDOW);
  // Placed at the New button's width plus 24, which is the 16-pixel margin plus an 8-pixel gap
  // after New.
  batch = ::DeferWindowPos(batch, m_btnEdit.GetSafeHwnd(), nullptr, newButton.Width() + 24, buttonsY, 0, 0,
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE | SWP_SHOWWINDOW);
  // No show flag here, because ToggleCardPane alone decides whether the card is visible.
  batch = ::DeferWindowPos(batch, m_card.GetSafeHwnd(), nullptr, m_nSplitterX + kSplitterWidth, listTop,
                           cardWidth, listHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  ::EndDeferWindowPos(batch);
}

CRect CTodoView::GetSplitterRect() {
  CRect list;
  m_taskList.GetWindowRect(&list);
  ScreenToClient(&list);
  // The splitter is the 6-pixel strip just right of the list's current edge, spanning the list's
  // height.
  return CRect(list.right, list.top, list.right + kSplitterWidth, list.bottom);
}

// ---- Splitter ---------------------------------------------------------------------------------------

void CTodoView::DrawSplitterDrag(const CRect* rect, const CRect* last) {
  CClientDC dc(this);
  CBrush white(RGB(255, 255, 255));
  const CSize thickness(kSplitterWidth, 0);
  // With a last rectangle, DrawDragRect erases the old ghost bar and draws the new one;
  // OnLButtonUp passes a null rectangle so the ghost is only erased.
  dc.DrawDragRect(rect, thickness, last, thickness, &white, &white);
}

void CTodoView::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_bCardShown && GetSplitterRect().PtInRect(point)) {
    SetCapture();
    m_bDragging = TRUE;
    // Clipping is turned off so the ghost bar can be drawn across child windows; OnLButtonUp
    // restores it.
    ModifyStyle(WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0);
    m_rcDrag = GetSplitterRect();
    DrawSplitterDrag(&m_rcDrag, nullptr);
    m_ptMouseDown = point;
  }
  CTuvoUICompView::OnLButtonDown(nFlags, point);
}

// The module's splitter cursor (the standard west-east one when the module has none).
static HCURSOR SplitterCursor() {
  HCURSOR own = ::LoadCursor(TodoResourceModule(), MAKEINTRESOURCE(IDC_TODO_SPLITTER_CURSOR));
  return own ? own : ::LoadCursor(nullptr, IDC_SIZEWE);
}

void CTodoView::OnMouseMove(UINT nFlags, CPoint point) {
  // Checking the capture stops tracking if another window has taken the mouse.
  if (m_bDragging && GetCapture() == this) {
    ::SetCursor(SplitterCursor());
    CRect candidate = GetSplitterRect();
    // The candidate is the splitter moved by the mouse's horizontal distance from where the drag
    // started.
    candidate.OffsetRect(point.x - m_ptMouseDown.x, 0);
    CRect client;
    GetClientRect(&client);
    // Both panes keep at least 80 pixels; in an 800-wide client, the left edge may range from 96
    // to 698, and other positions leave the ghost where it was.
    if (candidate.left - kMargin >= kMinPaneWidth &&
        client.Width() - candidate.left - kCardGap >= kMinPaneWidth) {
      const CRect last = m_rcDrag;
      m_rcDrag = candidate;
      DrawSplitterDrag(&m_rcDrag, &last);
    }
  }
  CTuvoUICompView::OnMouseMove(nFlags, point);
}

void CTodoView::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    m_bDragging = FALSE;
    ReleaseCapture();
    DrawSplitterDrag(nullptr, &m_rcDrag);
    ModifyStyle(0, WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
    // A release without movement changes nothing; otherwise the card width is updated too, so
    // later resizes keep the new split.
    if (m_rcDrag.left != m_nSplitterX) {
      CRect client;
      GetClientRect(&client);
      m_nSplitterX = m_rcDrag.left;
      m_nCardWidth = client.Width() - m_nSplitterX - kCardGap;
      LayoutControls(client.Width(), client.Height());
      RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
  }
  CTuvoUICompView::OnLButtonUp(nFlags, point);
}

BOOL CTodoView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  // The splitter cursor applies only over the strip while the card is shown; returning TRUE keeps
  // the default cursor from replacing it.
  if (pWnd == this && nHitTest == HTCLIENT && m_bCardShown) {
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    if (GetSplitterRect().PtInRect(point)) {
      ::SetCursor(SplitterCursor());
      return TRUE;
    }
  }
  return CTuvoUICompView::OnSetCursor(pWnd, nHitTest, message);
}

// ---- Card pane --------------------------------------------------------------------------------------

void CTodoView::ToggleCardPane() {
  m_bCardShown = !m_bCardShown;
  // The GetSafeHwnd checks let this run before those windows exist.
  if (m_card.GetSafeHwnd()) m_card.ShowWindow(m_bCardShown ? SW_SHOW : SW_HIDE);
  if (m_btnShowDetails.GetSafeHwnd())
    m_btnShowDetails.SetWindowText(
        LoadViewString(m_bCardShown ? IDS_TODOVIEW_HIDE_DETAILS : IDS_TODOVIEW_SHOW_DETAILS));
  CRect client;
  GetClientRect(&client);
  if (!client.IsRectEmpty()) LayoutControls(client.Width(), client.Height());
  // Forced, so a newly shown card gets the current record even if the selection did not change.
  RefreshCard(TRUE);
}

void CTodoView::RefreshCard(BOOL force) {
  if (!m_taskList.GetSafeHwnd() || !m_card.GetSafeHwnd()) return;
  const int count = m_taskList.GetItemCount();
  // Without items, the selection is not queried; -1 clears the card, disables Edit, and makes the
  // next selection refresh the card.
  const int first = count > 0 ? m_taskList.GetFirstSelectedItem() : -1;
  if (first < 0) {
    m_card.ShowRecord(nullptr, nullptr, 0, 0, m_bMaskPrivate);
    m_nLastCardItem = -1;
    if (m_btnEdit.GetSafeHwnd()) m_btnEdit.EnableWindow(FALSE);
    return;
  }
  // Unforced calls skip the rebuild while the same item stays selected, so repeated selection
  // notifications cost nothing.
  if (first != m_nLastCardItem || force) {
    CTodoRecord* record = RecordAt(first);
    if (record)
      m_card.ShowRecord(record, GetTable(), first, count, m_bMaskPrivate);
    else
      m_card.ShowRecord(nullptr, GetTable(), 0, 0, m_bMaskPrivate);
    // The search's last match stays selected while its record is the one shown.
    if (record && record->GetOffset() == m_nMatchRecordPos && m_nMatchStart >= 0) {
      m_nMatchItem = first;
      m_card.SetSel(m_nMatchStart, m_nMatchEnd);
    } else {
      m_nMatchItem = -1;
      m_nMatchRecordPos = -1;
    }
  }
  m_nLastCardItem = first;
  if (m_btnEdit.GetSafeHwnd()) m_btnEdit.EnableWindow(TRUE);
}

void CTodoView::OnListItemChanged() {
  // After a removal the first item is selected if nothing is, so the card and Edit button keep a
  // record.
  if (m_taskList.GetItemCount() > 0 && m_taskList.GetFirstSelectedItem() < 0) m_taskList.SelectItem(0, TRUE);
  RefreshCard(TRUE);
  m_taskList.RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void CTodoView::OnListRefilled() {
  if (m_taskList.GetItemCount() > 0 && m_taskList.GetFirstSelectedItem() < 0) m_taskList.SelectItem(0, TRUE);
  RefreshCard(TRUE);
}

// ---- Labels -----------------------------------------------------------------------------------------

void CTodoView::OnDraw(CDC* pDC) {
  CTuvoUICompView::OnDraw(pDC);
  if (!m_sortCombo.GetSafeHwnd()) return;
  const int oldMode = pDC->SetBkMode(TRANSPARENT);
  CFont* oldFont = pDC->SelectObject(CFont::FromHandle(TuvoGetStandardFont()));
  const CString sortBy = LoadViewString(IDS_TODOVIEW_SORT_BY);
  CRect sort;
  m_sortCombo.GetWindowRect(&sort);
  ScreenToClient(&sort);
  // The "Sort by" text is drawn in the combo's rectangle moved left by the text width plus 5, so
  // it ends 5 pixels before the combo.
  sort.OffsetRect(-(pDC->GetTextExtent(sortBy).cx + 5), 0);
  TuvoDrawThemedText(pDC->GetSafeHdc(), sortBy, &sort, DT_LEFT | DT_VCENTER | DT_SINGLELINE, 0);
  CRect label = m_rcCategoryLabel;
  TuvoDrawThemedText(pDC->GetSafeHdc(), CategoryLabelText(), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE, 0);
  pDC->SelectObject(oldFont);
  pDC->SetBkMode(oldMode);
}

// ---- Category combo -----------------------------------------------------------------------------------

void CTodoView::OnCategoryDropDown() {
  // Cleared on drop-down; OnCategorySelEndOk sets it, so a close-up without a selection can tell
  // that the choice was cancelled.
  m_bCategoryComboSettled = 0;
  const int index = m_categoryCombo.GetCurSel();
  AttachCategoryManager();
  // Re-attaching the manager refills the combo, so the earlier index is restored; the first entry
  // is used if that index is gone.
  if (m_categoryCombo.SetCurSel(index) == CB_ERR) m_categoryCombo.SetCurSel(0);
}

void CTodoView::OnCategoryCloseUp() {
  if (!m_bCategoryComboSettled) {
    m_bCategoryComboSettled = 1;
    const int shown = static_cast<int>(m_taskList.GetCategoryShown());
    // A cancelled drop-down puts the combo back on the category the list actually shows.
    if (m_categoryCombo.GetCurCatID() != shown) m_categoryCombo.SetCurCatID(shown);
  }
  m_taskList.SetFocus();
}

void CTodoView::OnCategorySelEndOk() {
  ApplyCategorySelection();
}

void CTodoView::ApplyCategorySelection() {
  CTodoDoc* doc = GetDocument();
  CTodoTable* table = GetTable();
  CDbCatMgr* manager = doc ? doc->GetCategoryManager() : nullptr;
  if (!table || !manager) return;
  const int old = static_cast<int>(m_taskList.GetCategoryShown());
  BOOL changed = FALSE;
  m_bCategoryComboSettled = 1;
  int id = m_categoryCombo.GetCurCatID();
  // The edit entry opens the category manager instead of filtering; Cancel returns to the old
  // category.
  if (id == CCategoryCombo::kEditCategories) {
    CTuvoUICatMgrDlg dialog(manager, table, LoadViewString(IDS_TODOVIEW_TITLE), CurrentUserName(), 0, FALSE,
                            this);
    if (dialog.DoModal() == IDOK) {
      changed = dialog.m_bCategoriesChanged;
      m_bRecordsChangedByCategoryDlg = dialog.m_bRecordsChanged;
      AttachCategoryManager();
      id = dialog.m_nSelectedCatID;
      // If the dialog chose nothing, -3 is used after records changed; otherwise the old category
      // is kept if the combo still has it, and -3 otherwise.
      if (id == -1) {
        if (m_bRecordsChangedByCategoryDlg)
          id = -3;
        else
          id = m_categoryCombo.SetCurCatID(old) >= 0 ? old : -3;
      }
    } else {
      id = old;
    }
  }
  m_categoryCombo.SetCurCatID(id);
  // The list is refilled only when the dialog changed something or the category differs; the card
  // is always refreshed.
  if (m_bRecordsChangedByCategoryDlg || changed || id != old) {
    m_taskList.SetCategoryShown(id);
    m_taskList.RefreshAllItemData(table);
  }
  RefreshCard(TRUE);
  // Reset so a later selection does not refill just because of an earlier dialog.
  m_bRecordsChangedByCategoryDlg = 0;
}

LRESULT CTodoView::OnDropDownCombo(WPARAM wParam, LPARAM) {
  if (wParam == IDC_TODO_CATEGORY) m_categoryCombo.ShowDropDown(TRUE);
  return 0;
}

// ---- Sort -----------------------------------------------------------------------------------------------

void CTodoView::OnSortSelEndOk() {
  OnSortSelected(m_sortCombo.GetCurSel());
}

void CTodoView::OnSortSelected(int index) {
  // Only the four combo indices are accepted, and choosing the current order does nothing.
  if (index < 0 || index > 3) return;
  if (index == static_cast<int>(m_taskList.GetSortOrder())) return;
  m_taskList.SetSortOrder(static_cast<eSortOrder>(index));
  // The combo is set here too for callers that did not come from the combo itself.
  m_sortCombo.SetCurSel(index);
  m_taskList.RefreshAllItemData(GetTable());
  RefreshCard(TRUE);
}

// ---- Activation --------------------------------------------------------------------------------------

void CTodoView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  // Only a real switch between views closes the find dialog on deactivation and merges or unmerges
  // the menus.
  if (pActivateView != pDeactiveView) {
    if (CTuvoFindReplaceDlg* dialog = GetFindDialog(); !bActivate && dialog)
      dialog->PostMessage(WM_COMMAND, IDCANCEL);
    MergeMenus(bActivate);
  }
  if (bActivate && m_taskList.GetSafeHwnd()) {
    // A pending find item takes precedence over a pending category or refresh.
    if (GetGotoItem() == -1) {
      BOOL refilled = FALSE;
      if (m_nPendingCategory != -1 && m_nPendingCategory != m_categoryCombo.GetCurCatID()) {
        m_categoryCombo.SetCurCatID(m_nPendingCategory);
        ApplyCategorySelection();
        // ApplyCategorySelection has already refilled the list, so the pending refresh below skips
        // a second refill.
        refilled = TRUE;
      }
      if (m_bPendingRefresh) {
        if (!refilled) m_taskList.RefreshAllItemData(GetTable());
        m_taskList.SelectAllItems(FALSE);
        if (m_nPendingItem >= 0) m_taskList.SelectAndScroll(m_nPendingItem);
        RefreshCard(TRUE);
      }
    } else {
      GoToFindItem();
    }
    m_taskList.SetFocus();
  }
  if (!bActivate && m_card.GetSafeHwnd()) {
    m_card.ClearSelection();
    SendMessage(WM_COMPVIEW_LIST_PANE_STATE, 0, 0);
    SendMessage(WM_COMPVIEW_CARD_PANE_STATE, 0, 1);
  }
  // Pending values are consumed on every activation change, whether they were used or not.
  m_nPendingItem = -1;
  m_nPendingCategory = -1;
  m_bPendingRefresh = 0;
  CTuvoUICompView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// ---- Host messages ------------------------------------------------------------------------------------

LRESULT CTodoView::OnPrivacyChanged(WPARAM wParam, LPARAM lParam) {
  int mask = 0, hide = 0;
  if (wParam == MODULE_PRIVACY_HIDE)
    hide = 1;
  else if (wParam == MODULE_PRIVACY_MASK)
    mask = 1;
  // Computed before HidePrivateItems changes the list, so the comparison uses the old setting.
  const BOOL hideChanged = m_taskList.IsHidingPrivateItems() != hide;
  m_bMaskPrivate = mask;
  m_taskList.HidePrivateItems(hide);
  // A nonzero lParam only records the settings; the list's masking and display are left as they
  // were.
  if (lParam != 0 || !m_taskList.GetSafeHwnd()) return 0;
  m_taskList.SetMaskPrivate(mask);
  // Hiding changes which rows exist and needs a refill; masking changes only how rows look, so a
  // redraw is enough.
  if (hideChanged)
    m_taskList.RefreshAllItemData(GetTable());
  else
    m_taskList.RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
  RefreshCard(TRUE);
  return 0;
}

LRESULT CTodoView::OnSetDocumentPath(WPARAM, LPARAM lParam) {
  if (CTodoDoc* doc = GetDocument(); doc && lParam)
    doc->SetDocumentPath(reinterpret_cast<const char*>(lParam));
  return 0;
}

LRESULT CTodoView::OnPrefsChanged(WPARAM, LPARAM) {
  CTuvoDesktopOptions* options = DesktopOptions();
  if (!options) return 0;
  // Returns early when nothing differs; show-completed is the opposite of hiding, so the middle
  // test uses != (showing TRUE with hiding FALSE counts as equal).
  if (options->GetTodoShowDueItemsOnly() == m_taskList.IsShowingDueItemsOnly() &&
      options->GetTodoShowCompleted() != m_taskList.IsHidingCompletedItems() &&
      options->GetTodoMarkCompletionDate() == m_taskList.IsMarkingCompletionDate())
    return 0;
  m_taskList.ShowDueItemsOnly(options->GetTodoShowDueItemsOnly());
  m_taskList.HideCompletedItems(!options->GetTodoShowCompleted());
  m_taskList.SetMarkCompletionDate(options->GetTodoMarkCompletionDate());
  m_taskList.RefreshAllItemData(GetTable());
  if (m_taskList.GetItemCount() > 0 && m_taskList.GetFirstSelectedItem() < 0) m_taskList.SelectItem(0, TRUE);
  RefreshCard(TRUE);
  return 0;
}

LRESULT CTodoView::OnEditSelection(WPARAM wParam, LPARAM) {
  EditToDo(static_cast<BOOL>(wParam));
  return 0;
}

void CTodoView::OnTimeChange() {
  // The message goes to default handling first, then the list is refilled after the system time
  // change.
  Default();
  if (m_taskList.GetSafeHwnd()) m_taskList.RefreshAllItemData(GetTable());
}

void CTodoView::FillTaskListState(TaskListState& state) {
  if (CTuvoDesktopOptions* options = DesktopOptions()) {
    state.showDueOnly = options->GetTodoShowDueItemsOnly();
    state.hideCompleted = !options->GetTodoShowCompleted();
    state.recordCompletionDate = options->GetTodoMarkCompletionDate();
  }
  state.hidePrivate = m_taskList.IsHidingPrivateItems();
  state.category = static_cast<LONG>(m_taskList.GetCategoryShown());
  state.sortOrder = m_taskList.GetSortOrder();
  // The first selected item is -1 before the list window exists.
  state.firstSelected = m_taskList.GetSafeHwnd() ? m_taskList.GetFirstSelectedItem() : -1;
}

CTodoTable* CTodoView::ReloadTableKeepingEdits() {
  CTodoDoc* doc = GetDocument();
  if (!doc) return nullptr;
  // Unsaved edits are saved first; when that fails the table in memory stays as it is rather than
  // being dropped for the file's older content.
  CTodoTable* table = doc->GetTodoTable();
  if (table && table->IsDirty()) {
    const CString path = doc->IsArchive() ? doc->m_strArchivePath : doc->m_strDataFilePath;
    // If the save fails, the unchanged old table is returned and no reload happens.
    if (!doc->OnSaveDocument(path)) return table;
  }
  doc->ReloadTable();
  // The list held records of the old table: it is filled again from the new one.
  AttachCategoryManager();
  if (m_taskList.GetSafeHwnd()) {
    m_taskList.RefreshAllItemData(doc->GetTodoTable());
    if (m_taskList.GetItemCount() > 0) m_taskList.SelectItem(0, TRUE);
    RefreshCard(TRUE);
  }
  // The document's table is fetched again because ReloadTable may have replaced it.
  return doc->GetTodoTable();
}

LRESULT CTodoView::OnComponentRequest(WPARAM wParam, LPARAM lParam) {
  // lParam is the caller's out-pointer, and each case writes a different type through it; with no
  // document, the table and manager requests leave it untouched.
  if (!lParam) return 0;
  CTodoDoc* doc = GetDocument();
  switch (wParam) {
    case REQUEST_TABLE:
      if (doc) *reinterpret_cast<CTodoTable**>(lParam) = doc->GetTodoTable();
      break;
    case REQUEST_LIST_STATE: {
      TaskListState state;
      FillTaskListState(state);
      *reinterpret_cast<TaskListState*>(lParam) = state;
      break;
    }
    case REQUEST_VIEW:
      *reinterpret_cast<CWnd**>(lParam) = this;
      break;
    case REQUEST_RELOADED_TABLE:
      if (doc) *reinterpret_cast<CTodoTable**>(lParam) = ReloadTableKeepingEdits();
      break;
    case REQUEST_CATEGORY_MANAGER:
      if (doc) {
        // Attached first, so the combo and the caller use the same manager.
        AttachCategoryManager();
        *reinterpret_cast<CDbCatMgr**>(lParam) = doc->GetCategoryManager();
      }
      break;
    default:
      break;
  }
  return 0;
}

// ---- Document hints -----------------------------------------------------------------------------------

void CTodoView::OnUpdate(CView*, LPARAM lHint, CObject* pHint) {
  switch (lHint) {
    case TODO_HINT_SAVE_VIEW_STATE:
      SaveUiState();
      break;
    case TODO_HINT_ADD_RECORDS:
      AddRecordsFromTable(reinterpret_cast<CTodoTable*>(pHint));
      break;
    case TODO_HINT_COPY_SELECTION:
      CopySelectionToTable(reinterpret_cast<CTodoTable*>(pHint));
      break;
    case TODO_HINT_CURRENT_CATEGORY:
      // A combo without a choice yet (the view not shown) leaves the answer at "all".
      if (const int shown = m_categoryCombo.GetCurCatID(); pHint && shown != -1)
        *reinterpret_cast<int*>(pHint) = shown;
      break;
    case TODO_HINT_COLLECT_SELECTED:
      CollectSelectedRecords(reinterpret_cast<CPtrArray*>(pHint));
      break;
    case TODO_HINT_TABLE_CLOSING:
      // pHint points to a BOOL; a null pHint is taken as FALSE.
      KeepSelectionForReload(pHint && *reinterpret_cast<BOOL*>(pHint));
      break;
    case HINT_THEME_CHANGED:
      // TRUE makes the colour change reach every nested child window, not only direct children.
      SendMessageToDescendants(WM_SYSCOLORCHANGE, 0, 0, TRUE, FALSE);
      break;
    case HINT_BEFORE_AUTOMATION:
      g_automationChanges = 0;
      break;
    case HINT_AFTER_AUTOMATION:
      // Change flags collected between the two automation hints are applied once, after the
      // automation ends.
      if (g_automationChanges) ApplyAutomationChanges(g_automationChanges);
      break;
    case HINT_MODULE_KIND:
      if (pHint) *reinterpret_cast<int*>(pHint) = kPimToDo;
      break;
    default:
      break;
  }
}

void CTodoView::ApplyAutomationChanges(int flags) {
  if (!m_taskList.GetSafeHwnd()) return;
  // Other changes need a full refill, while text-only changes need just a repaint; both reset the
  // selection to the first item.
  if (flags & TODO_CHANGED_OTHER) {
    m_taskList.RefreshAllItemData(GetTable());
  } else if (flags & TODO_CHANGED_TEXT) {
    m_taskList.Invalidate();
    m_taskList.UpdateWindow();
  }
  if (flags & (TODO_CHANGED_OTHER | TODO_CHANGED_TEXT)) {
    m_taskList.SelectAllItems(FALSE);
    if (m_taskList.GetItemCount() > 0) m_taskList.SelectItem(0, TRUE);
    RefreshCard(TRUE);
  }
}

BOOL CTodoView::IsPrivateRecordSelected() {
  return m_taskList.GetSafeHwnd() && m_taskList.IsPrivateRecordSelected();
}

// ---- List notifications ---------------------------------------------------------------------------------

BOOL CTodoView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  // Only the list's notifications are examined; double-clicks and right-clicks return TRUE, so the
  // base class does not also handle them.
  if (header && header->idFrom == IDC_TODO_LIST) {
    switch (header->code) {
      case LVN_ITEMCHANGED: {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if ((change->uChanged & LVIF_STATE) && (change->uNewState & (LVIS_SELECTED | LVIS_FOCUSED)))
          RefreshCard(FALSE);
        break;
      }
      case NM_DBLCLK:
        OnListDoubleClick(const_cast<NMHDR*>(header), pResult);
        return TRUE;
      case NM_RCLICK:
        OnListRightClick(const_cast<NMHDR*>(header), pResult);
        return TRUE;
      default:
        break;
    }
  }
  return CTuvoUICompView::OnNotify(wParam, lParam, pResult);
}

CTodoRecord* CTodoView::RecordAt(int item) const {
  TaskItemData* data = m_taskList.GetTaskItemData(item);
  // Items whose data is null or all ones carry no record.
  if (!data || reinterpret_cast<DWORD_PTR>(data) == static_cast<DWORD_PTR>(-1)) return nullptr;
  return data->record;
}

std::vector<int> CTodoView::SelectedItems() const {
  std::vector<int> items;
  for (int i = 0; i < m_taskList.GetItemCount(); ++i)
    if (m_taskList.IsItemSelected(i)) items.push_back(i);
  return items;
}

void CTodoView::SelectOnly(int index) {
  m_taskList.SelectAllItems(FALSE);
  // An out-of-range index leaves nothing selected.
  if (index >= 0 && index < m_taskList.GetItemCount()) m_taskList.SelectAndScroll(index);
}
