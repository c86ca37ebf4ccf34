#include "agendo/views/CDateView.h"

#include <array>
#include <cstring>
#include <utility>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/data/CalendarFunctions.h"
#include "agendo/data/EventSheetScope.h"
#include "agendo/dialogs/CDateFindDlg.h"
#include "agendo/dialogs/DatePrintDialog.h"
#include "agendo/module/AgendoModule.h"
#include "agendo/module/AgendoObjectModel.h"
#include "agendo/module/AgendoResource.h"
#include "agendo/module/CDateAlarmLink.h"
#include "agendo/module/CDateDoc.h"
#include "agendo/views/CDateUiPrefsData.h"
#include "agendo/views/CEventGrid.h"
#include "agendo/views/DatePaneFactory.h"
#include "agendo/views/ViewStrings.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoutility/ZoneTime.h"
#include "sharekit/CTuvoDesktopOptions.h"
#include "sharekit/HostMessages.h"

IMPLEMENT_DYNCREATE(CDateView, CTuvoUICompView)

namespace {

const UINT g_findReplaceMessage = ::RegisterWindowMessage(FINDMSGSTRING);

// Tab texts and icons in tab order.
struct TabResource {
  UINT text;
  UINT icon;
};
constexpr TabResource kTabs[] = {{6504, 6806}, {6505, 6807}, {6506, 6809}, {6742, 6808}};

// The zone of the system's time-zone information becomes the utility library's system zone.
void applySystemZone() {
  TIME_ZONE_INFORMATION info{};
  ::GetTimeZoneInformation(&info);
  if (const char* zone = tzuWindowsTZToHHString(&info)) tzuSetSystemTimezone(zone);
}

__int64 todayMidnight() {
  const CTimeTz now(_time64(nullptr));
  return now.GetDateOnly().GetTime();
}

std::array<HFONT, 5>& viewFonts() {
  static std::array<HFONT, 5> fonts{};
  return fonts;
}

HFONT makeUiFont(int weight) {
  LOGFONT font{};
  CString face;
  int height = 0;
  Ordinal137(&face, &height);
  font.lfHeight = 8;
  font.lfWeight = weight;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = 2;
  font.lfClipPrecision = 0x20;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = 4;
  strncpy(font.lfFaceName, face.GetString(), sizeof(font.lfFaceName) - 1);
  return ::CreateFontIndirect(&font);
}

HFONT makeSmallFont() {
  LOGFONT font{};
  GetSmallFontLogFont(&font);
  return ::CreateFontIndirect(&font);
}

void createViewFonts() {
  auto& fonts = viewFonts();
  if (fonts[0]) return;
  fonts[0] = makeSmallFont();
  fonts[1] = fonts[3] = makeUiFont(400);
  fonts[2] = fonts[4] = makeUiFont(700);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDateView, CTuvoUICompView)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_TIMECHANGE()
ON_MESSAGE(WM_DATEVIEW_SHOW_PANE, OnShowPane)
ON_MESSAGE(WM_DATEVIEW_GO_TODAY, OnGoToday)
ON_MESSAGE(WM_DATEVIEW_SELECT_VIEW, OnSelectView)
ON_MESSAGE(WM_DATEVIEW_DOCUMENT_OPENED, OnDocumentOpened)
ON_MESSAGE(WM_DATEVIEW_SELECT_KEPT, OnSelectKeptEvent)
ON_MESSAGE(WM_MODULE_PRIVACY_CHANGED, OnPrivacyChanged)
ON_MESSAGE(WM_MODULE_SET_DOCUMENT_PATH, OnSetDocumentPath)
ON_MESSAGE(WM_MODULE_PREFS_CHANGED, OnPrefsChanged)
ON_MESSAGE(WM_MODULE_OPTIONS_CHANGED, OnOptionsChanged)
ON_MESSAGE(WM_MODULE_KEYBOARD_PLACE, OnKeyboardPlace)
ON_REGISTERED_MESSAGE(g_findReplaceMessage, OnFindReplaceMessage)
ON_COMMAND(ID_EDIT_FIND, OnEditFind)
ON_UPDATE_COMMAND_UI(ID_EDIT_FIND, OnUpdateAlways)
ON_COMMAND(6697, OnNewEvent)
ON_UPDATE_COMMAND_UI(6697, OnUpdateAlways)
ON_COMMAND(32923, OnNewEvent)
ON_UPDATE_COMMAND_UI(32923, OnUpdateAlways)
ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCutCopy)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCutCopy)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
ON_COMMAND(32904, OnEditDelete)
ON_UPDATE_COMMAND_UI(32904, OnUpdateEditDelete)
ON_COMMAND(33931, OnEditDeleteNoConfirm)
ON_UPDATE_COMMAND_UI(33931, OnUpdateAlways)
ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateEditSelectAll)
ON_COMMAND_RANGE(6688, 6688, OnEditEvent)
ON_UPDATE_COMMAND_UI(6688, OnUpdateSelectedEvent)
ON_COMMAND_RANGE(32848, 32848, OnEditEvent)
ON_UPDATE_COMMAND_UI(32848, OnUpdateSelectedEvent)
ON_COMMAND_RANGE(32861, 32861, OnEditEvent)
ON_UPDATE_COMMAND_UI(32861, OnUpdateSelectedEvent)
ON_COMMAND(32860, OnChangeCategory)
ON_UPDATE_COMMAND_UI(32860, OnUpdateAlways)
ON_COMMAND_RANGE(ID_PANE_EDIT_EVENT, ID_PANE_EDIT_EVENT, OnPaneCommand)
ON_UPDATE_COMMAND_UI(ID_PANE_EDIT_EVENT, OnUpdateAlways)
ON_COMMAND_RANGE(ID_PANE_GO_TO_DAY, ID_PANE_GO_TO_DAY, OnPaneCommand)
ON_UPDATE_COMMAND_UI(ID_PANE_GO_TO_DAY, OnUpdateAlways)
ON_COMMAND_RANGE(ID_PANE_GO_TO_WEEK, ID_PANE_GO_TO_WEEK, OnPaneCommand)
ON_UPDATE_COMMAND_UI(ID_PANE_GO_TO_WEEK, OnUpdateAlways)
ON_COMMAND_RANGE(ID_PANE_NEXT, ID_PANE_PREVIOUS, OnPaneCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_PANE_NEXT, ID_PANE_PREVIOUS, OnUpdateAlways)
ON_COMMAND_RANGE(32924, 32928, OnSelectTab)
ON_UPDATE_COMMAND_UI_RANGE(32924, 32926, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(32927, OnUpdateStatusDate)
ON_UPDATE_COMMAND_UI(32928, OnUpdateAlways)
ON_COMMAND(32903, OnEditCategoriesCommand)
ON_UPDATE_COMMAND_UI(32903, OnUpdateAlways)
ON_COMMAND(6685, OnPurgeEventsCommand)
ON_UPDATE_COMMAND_UI(6685, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(ID_DATE_FILE_IMPORT, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(ID_DATE_FILE_EXPORT, OnUpdateFileExport)
ON_UPDATE_COMMAND_UI(ID_DATE_FILE_VCAL_EXPORT, OnUpdateExportEvent)
ON_UPDATE_COMMAND_UI(ID_DATE_MAIL_TO, OnUpdateExportEvent)
END_MESSAGE_MAP()

CDateView::CDateView() : CTuvoUICompView(IDD_DATE_VIEW_FORM) {
  if (const CTuvoDesktopOptions* options = GetDesktopOptions()) {
    m_bHidePrivate = !options->IsShowingPrivate();
    m_bMaskPrivate = options->IsMaskingPrivate();
  }
  m_date = CTimeTz(todayMidnight());
  // The desktop's find dates a series from here until the Find dialog is opened.
  m_findStart = m_date;
  createViewFonts();
}

// The pane deletes itself with its window (and forgets the view then); the Find dialog likewise.
CDateView::~CDateView() = default;

CDateDoc* CDateView::GetDocument() const {
  return dynamic_cast<CDateDoc*>(m_pDocument);
}

CDateTable* CDateView::GetDateTable() const {
  CDateDoc* doc = GetDocument();
  return doc ? doc->GetDateTable() : nullptr;
}

HFONT CDateView::GetViewFont(int kind) {
  createViewFonts();
  return kind >= 0 && kind <= 4 ? viewFonts()[static_cast<size_t>(kind)] : nullptr;
}

BOOL CDateView::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                       UINT id, void* context) {
  applySystemZone();
  return CTuvoUICompView::Create(className, windowName, style, rect, parent, id, context);
}

BOOL CDateView::PreCreateWindow(CREATESTRUCT& cs) {
  return CTuvoUICompView::PreCreateWindow(cs);
}

// ---- Panes and tabs ----------------------------------------------------------------------------------

void CDateView::ShowPane(int tabIndex) {
  const int key = tabIndex >= 1 && tabIndex <= 3 ? kDateViewDay + tabIndex : kDateViewDay;
  if (m_pPane && m_nViewKey == key) return;
  if (m_pPane) {
    CDatePane* old = m_pPane;
    m_pPane = nullptr;
    old->DestroyWindow();
  }
  CWaitCursor wait;
  CDateDoc* doc = GetDocument();
  m_nViewKey = key;
  m_pPane = CreateDatePane(key, this, this, doc ? doc->GetCategoryManager() : nullptr);
  if (m_pPane && !m_pPane->m_hWnd) {
    // A pane whose window could not be made is no pane (it was never handed to a window).
    delete m_pPane;
    m_pPane = nullptr;
  }
  if (m_pPane) {
    CRect client;
    GetClientRect(&client);
    layOut(client.Width(), client.Height());
  }
}

void CDateView::SelectViewTab(int viewKey) {
  const int index = viewKey >= kDateViewWeek && viewKey <= kDateViewYear ? viewKey - kDateViewDay : 0;
  if (m_tabs.m_hWnd && m_tabs.GetCurSel() != index)
    m_tabs.SetCurSel(index);
  else
    ShowPane(index);
}

void CDateView::SwitchView(int viewKey) {
  ShowPane(viewKey >= kDateViewWeek && viewKey <= kDateViewYear ? viewKey - kDateViewDay : 0);
  SelectViewTab(m_nViewKey);
}

LRESULT CDateView::OnShowPane(WPARAM wParam, LPARAM) {
  ShowPane(static_cast<int>(wParam));
  return 0;
}

LRESULT CDateView::OnSelectView(WPARAM wParam, LPARAM) {
  const int key = static_cast<int>(wParam);
  SelectViewTab(key >= kDateViewWeek && key <= kDateViewYear ? key : kDateViewDay);
  return 0;
}

void CDateView::createTabs() {
  m_tabs.Create(0x50010002, CRect(0, 0, 0, 0), this, IDC_DATE_VIEW_TABS);
  for (const TabResource& tab : kTabs) m_tabs.AddTab(LoadViewString(tab.text), tab.icon);
}

void CDateView::layOut(int cx, int cy) {
  if (!m_tabs.m_hWnd || !m_pPane || !m_pPane->m_hWnd) return;
  m_tabs.MoveWindow(0, cy - 30, cx, 30, TRUE);
  CRect area(0, 0, cx, cy - 31);
  area.DeflateRect(2, 2);
  area.bottom += 6;
  area.DeflateRect(6, 6);
  m_pPane->MoveWindow(&area, FALSE);
  m_pPane->ShowWindow(SW_SHOW);
}

void CDateView::OnSize(UINT type, int cx, int cy) {
  CTuvoUICompView::OnSize(type, cx, cy);
  layOut(cx, cy);
}

// The pane and the tabs paint themselves; the margins round the pane belong to no other window and
// are filled here, so that nothing another module drew there stays.
BOOL CDateView::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  const int saved = dc->SaveDC();
  for (CWnd* child : {static_cast<CWnd*>(m_pPane), static_cast<CWnd*>(&m_tabs)}) {
    if (!child || !child->m_hWnd || !child->IsWindowVisible()) continue;
    CRect box;
    child->GetWindowRect(&box);
    ScreenToClient(&box);
    dc->ExcludeClipRect(&box);
  }
  dc->FillSolidRect(&client, ::GetSysColor(COLOR_3DFACE));
  dc->RestoreDC(saved);
  return TRUE;
}

void CDateView::GoToDate(__int64 time) {
  if (!m_pPane) return;
  const CTimeTz local(time);
  m_pPane->GoToDate(local.GetYear(), local.GetMonth(), local.GetDay(), 0, FALSE);
}

void CDateView::RefreshPaneDate() {
  if (!m_pPane || !m_pPane->m_hWnd) return;
  m_pPane->PostMessage(WM_DATEPANE_SET_DATE, m_date.GetYear(),
                       (static_cast<LPARAM>(m_date.GetMonth()) << 16) + m_date.GetDay());
  m_pPane->PostMessage(WM_DATEPANE_REDRAW, 1, 0);
}

CWnd* CDateView::selectionGrid() const {
  if (!m_pPane || !m_pPane->m_hWnd) return nullptr;
  if (m_nViewKey == kDateViewDay || m_nViewKey == kDateViewMonth)
    return m_pPane->GetDlgItem(IDC_PANE_DAY_GRID);
  if (m_nViewKey == kDateViewWeek) return m_pPane->GetDlgItem(IDC_PANE_WEEK_GRID);
  return nullptr;
}

CDateEvent* CDateView::GetSelectedEvent() const {
  auto* grid = dynamic_cast<CEventGrid*>(selectionGrid());
  return grid ? grid->GetSelected() : nullptr;
}

CDbRecord* CDateView::GetSelectedRecord() const {
  CDateEvent* event = GetSelectedEvent();
  return event ? event->GetRecord() : nullptr;
}

// ---- Printing
// ----------------------------------------------------------------------------------------------

void CDateView::CustomizePrintDialog(PRINTDLG& pd) {
  // The template is the module's own (other libraries of the chain hold print templates of that id).
  HINSTANCE resources = skarn::agendo::library().state().moduleInstance;
  CustomizeDatePrintDialog(pd, resources ? resources : AfxGetResourceHandle(), m_printJob.m_settings,
                           m_nViewKey, m_date);
}

BOOL CDateView::CollectPrintRecords() {
  if (m_pPane) m_pPane->EndEdit();
  return m_printJob.Collect(*this, GetDateTable(), m_bHidePrivate, m_bMaskPrivate);
}

CPageFooter* CDateView::GetPageFooter(int page) {
  CDateDoc* doc = GetDocument();
  return m_printJob.PageFooter(*this, page, doc ? doc->m_strFooterText : CString());
}

void CDateView::OnTypedChar(UINT ch, UINT, UINT) {
  OnTypedText(CString(static_cast<char>(ch), 1));
}

void CDateView::OnTypedText(const CString& text) {
  if (m_nViewKey != kDateViewDay && m_nViewKey != kDateViewWeek) return;
  if (!selectionGrid() || !m_pPane) return;
  m_pPane->NewEventWithText(text);
}

// ---- Creation, activation and update hints ------------------------------------------------------------

void CDateView::OnInitialUpdate() {
  CTuvoUICompView::OnInitialUpdate();
  ModifyStyle(0x0008, 0);
  SetScrollSizes(MM_TEXT, CSize(0, 0));
  LoadUiPrefs();
  if (m_pPane) {
    m_pPane->EndEdit();
    m_pPane->Refresh(TRUE, TRUE, TRUE);
  }
  if (m_pFindIter) rebuildFindCursor();
  if (m_bTabsPending) {
    createTabs();
    m_bTabsPending = FALSE;
  }
  if (m_pPane) {
    CFrameWnd* frame = GetParentFrame();
    if (frame && frame->GetActiveView() == this) {
      m_pPane->SetFocus();
      RefreshPaneDate();
    }
  }
  // The pane's refresh posted above loads the grid again: the event kept is selected after it.
  if (m_dwKeptEvent) PostMessage(WM_DATEVIEW_SELECT_KEPT);
}

void CDateView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  if (activate && !m_bTimer) {
    SetTimer(COMPVIEW_TIMER_DATE, 3000, nullptr);
    m_bTimer = TRUE;
  } else if (!activate && m_bTimer) {
    KillTimer(COMPVIEW_TIMER_DATE);
    m_bTimer = FALSE;
  }
  const BOOL switched = activated != deactivated;
  if (switched) {
    if (activate)
      m_bJustActivated = TRUE;
    else if (m_pFindDlg && m_pFindDlg->m_hWnd)
      m_pFindDlg->PostMessage(WM_COMMAND, IDCANCEL, 0);
    MergeMenus(activate);
    if (_time64(nullptr) == -1) return;
    if (activate) SetCurrentDate(m_date.GetTime());
  }
  CTuvoUICompView::OnActivateView(activate, activated, deactivated);
  if (!activate) {
    if (m_pPane) m_pPane->SaveSideListSelection();
    if (switched) keepTypedEventOverSwitch();
    return;
  }
  requestOtherTables();
  if (m_tabs.m_hWnd && m_tabs.GetCurSel() < 0) {
    if (m_nViewKey == kDateViewNone) m_nViewKey = kDateViewDay;
    m_bSideListFillFollows = switched;
    m_tabs.SetCurSel(m_nViewKey - kDateViewDay);  // the tab's message creates the pane
    m_bSideListFillFollows = FALSE;
  }
  if (m_pPane && switched) {
    m_pPane->Refresh(TRUE, TRUE, TRUE);
    UpdateWindow();
  }
  if (GetGotoItem() != -1) GoToFindItem();
  SetFocus();
  // The grid loaded again: the event being typed when another module was shown has its text, the
  // caret and the keyboard again.
  if (switched && m_dwKeptEvent) PostMessage(WM_DATEVIEW_SELECT_KEPT);
}

// Another module is shown over the event whose text is being typed: it is kept (a new one written)
// and opened again when the Date Book comes back, so the keys typed then go on in it.
void CDateView::keepTypedEventOverSwitch() {
  keepSelectedEvent();
  if (!m_bKeptEditFocused) m_dwKeptEvent = 0;
}

void CDateView::keepSelectedEvent() {
  m_dwKeptEvent = 0;
  m_bKeptEditFocused = FALSE;
  CEventGrid* grid = GetActiveEventGrid();
  CDateEvent* selected = grid ? grid->GetSelected() : nullptr;
  // A new event being typed in the grid has no record until its text ends: the text typed so far is
  // written now, so the event is kept (and its text opened again) as an existing one is.
  if (selected && !selected->GetRecord() && g_pEventEdit && g_pEventEdit->IsVisible() &&
      !g_pEventEdit->GetText().IsEmpty())
    selected->CommitEditText();
  if (!selected || !selected->GetRecord()) return;
  m_dwKeptEvent = selected->GetRecord()->GetRecordID();
  m_keptEventStart = selected->GetStartTime();
  m_bKeptEventEditing = g_pEventEdit && g_pEventEdit->IsVisible();
  auto* edit = m_bKeptEventEditing ? dynamic_cast<CWnd*>(g_pEventEdit) : nullptr;
  if (!edit || (::GetFocus() != edit->m_hWnd && m_hKeyboardTaken != edit->m_hWnd)) return;
  m_bKeptEditFocused = TRUE;
  m_strKeptEditText = g_pEventEdit->GetText();
  ::SendMessage(edit->m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&m_keptEditSel[0]),
                reinterpret_cast<LPARAM>(&m_keptEditSel[1]));
}

// The text typed next goes on where it was: the event's text open again with its caret and the
// keyboard when it had them.
LRESULT CDateView::OnSelectKeptEvent(WPARAM, LPARAM) {
  const DWORD kept = std::exchange(m_dwKeptEvent, 0);
  CEventGrid* grid = kept ? GetActiveEventGrid() : nullptr;
  if (!grid) return 0;
  grid->SelectNewEvent(kept, m_keptEventStart);
  CDateEvent* selected = grid->GetSelected();
  if (!m_bKeptEventEditing || !selected || !selected->GetRecord() ||
      selected->GetRecord()->GetRecordID() != kept)
    return 0;
  grid->SelectEvent(selected, kSelectMark | kSelectRedraw | kSelectEdit);
  auto* edit = dynamic_cast<CWnd*>(g_pEventEdit);
  if (!edit || !m_bKeptEditFocused || !::IsWindowVisible(edit->m_hWnd)) return 0;
  ::SetFocus(edit->m_hWnd);
  if (g_pEventEdit->GetText() == m_strKeptEditText)
    ::SendMessage(edit->m_hWnd, EM_SETSEL, m_keptEditSel[0], m_keptEditSel[1]);
  return 0;
}

void CDateView::requestOtherTables() {
  CWnd* main = AfxGetMainWnd();
  CDateDoc* doc = GetDocument();
  if (!main) return;
  void* todo = nullptr;
  main->SendMessageToDescendants(WM_DESKTOP_COMPONENT_REQUEST, TODO_REQUEST_TABLE,
                                 reinterpret_cast<LPARAM>(&todo), FALSE);
  if (doc) doc->m_pTodoTable = static_cast<CDbTable*>(todo);
  void* address = nullptr;
  main->SendMessageToDescendants(WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_TABLE,
                                 reinterpret_cast<LPARAM>(&address), FALSE);
  if (doc) doc->m_pAddressTable = static_cast<CDbTable*>(address);
}

void CDateView::OnUpdate(CView*, LPARAM hint, CObject* hintObject) {
  switch (hint) {
    case DATE_HINT_COMMIT_EDITS:
      SaveUiPrefs();
      break;
    case DATE_HINT_MERGE_TABLE:
      if (CDateDoc* doc = GetDocument())
        MergeTable(reinterpret_cast<CDateTable*>(hintObject), doc->MergeStep());
      else
        MergeTable(reinterpret_cast<CDateTable*>(hintObject));
      if (m_pPane) m_pPane->Refresh(FALSE, FALSE, FALSE);
      break;
    case DESKTOP_HINT_SYNC_STARTS:
      keepSelectedEvent();  // the save before the run ends the selection
      break;
    case DATE_HINT_TABLE_CLOSING:
      if (!hintObject || !*reinterpret_cast<BOOL*>(hintObject))
        m_dwKeptEvent = 0;
      else if (CEventGrid* grid = GetActiveEventGrid(); grid && grid->GetSelected())
        keepSelectedEvent();
      break;
    case DATE_HINT_QUERY_CATEGORY:
      if (hintObject) {
        int category = m_nCategory;
        if (m_pPane) m_pPane->GetCurrentCategory(&category);
        *reinterpret_cast<int*>(hintObject) = category;
      }
      break;
    case DESKTOP_HINT_USER_VANISHED:
      if (g_pEventEdit && g_pEventEdit->IsVisible())
        if (CEventGrid* grid = GetActiveEventGrid()) grid->SelectEvent(nullptr, kSelectRedraw);
      break;
    case DESKTOP_HINT_VCALENDARS_DROPPED:
      if (CDateDoc* doc = GetDocument(); doc && hintObject) {
        doc->ImportVCalendarFiles(reinterpret_cast<CStringArray*>(hintObject));
        if (m_pPane) m_pPane->PostMessage(WM_DATEPANE_REDRAW, 1, 0);
      }
      break;
    case DESKTOP_HINT_THEME_CHANGED:
      SendMessageToDescendants(WM_SYSCOLORCHANGE, 0, 0, TRUE);
      break;
    case DESKTOP_HINT_ADDIN_COMMAND_STARTS:
      g_dwAutomationChanges = 0;
      break;
    case DESKTOP_HINT_ADDIN_COMMAND_ENDED:
      if (g_dwAutomationChanges) RefreshPaneDate();
      break;
    case DESKTOP_HINT_WHICH_APPLICATION:
      if (hintObject) {
        int answer = 4;
        if (m_nViewKey == kDateViewDay && m_pPane)
          answer = m_pPane->GetPaneSelection() != 0 ? 0x2004 : 0x1004;
        *reinterpret_cast<int*>(hintObject) = answer;
      }
      break;
    case DESKTOP_HINT_USER_CHANGED:
      if (m_pPane) m_pPane->m_bLayoutStale = TRUE;
      SendMessageToDescendants(WM_SYSCOLORCHANGE, 0, 0, TRUE);
      break;
    case DESKTOP_HINT_COMMAND_LINE:
      if (hintObject) OnDateCommand(reinterpret_cast<const char*>(hintObject));
      break;
    default:
      break;
  }
}

void CDateView::SystemParametersChanged() {
  if (!m_pPane || !m_pPane->m_hWnd) return;
  if (CEventGrid* grid = GetActiveEventGrid(); grid && grid->m_hWnd) grid->InvalidateRect(nullptr, FALSE);
  m_pPane->InvalidateRect(nullptr, TRUE);
}

// ---- Messages of the host -------------------------------------------------------------------------------

LRESULT CDateView::OnGoToday(WPARAM, LPARAM) {
  if (!m_pPane) return 0;
  const CTimeTz today(todayMidnight());
  switch (m_nViewKey) {
    case kDateViewWeek:
      SetCurrentDate(_time64(nullptr));
      m_pPane->GoToDate(today.GetYear(), today.GetMonth(), today.GetDay(), 0, FALSE);
      break;
    case kDateViewMonth:
      m_pPane->GoToMonth(today.GetYear(), today.GetMonth(), today.GetDay());
      break;
    default:
      m_pPane->GoToDate(today.GetYear(), today.GetMonth(), today.GetDay(), 0, FALSE);
      break;
  }
  return 0;
}

LRESULT CDateView::OnDocumentOpened(WPARAM, LPARAM) {
  if (CDateDoc* doc = GetDocument()) doc->OnUserChange();
  return 0;
}

LRESULT CDateView::OnSetDocumentPath(WPARAM, LPARAM lParam) {
  if (CDateDoc* doc = GetDocument(); doc && lParam)
    doc->SetDocumentPath(reinterpret_cast<const char*>(lParam));
  return 0;
}

LRESULT CDateView::OnOptionsChanged(WPARAM, LPARAM) {
  if (CDateDoc* doc = GetDocument()) {
    CString user;
    doc->GetCurrentUserName(&user);
    CDateAlarmLink::Get().OnOptionsChanged(user, doc->GetDateTable());
  }
  return 0;
}

// The control of the window (at any depth) with that id; null when there is none.
static HWND descendantWithId(HWND parent, int id) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(child) == id) return child;
    if (HWND inner = descendantWithId(child, id)) return inner;
  }
  return nullptr;
}

// The text of the pane's control with that id; empty when there is none.
static CString textOfDescendant(HWND parent, int id) {
  CString text;
  if (HWND control = descendantWithId(parent, id)) {
    const int length = ::GetWindowTextLength(control);
    ::GetWindowText(control, text.GetBuffer(length + 1), length + 1);
    text.ReleaseBuffer();
  }
  return text;
}

// The pane is made again with the new settings; the control of the pane that had the keyboard has
// it again in the new one, and the address list's Look up keeps the text typed into it. The grid's
// selected event is selected again once the new pane loaded it, with its text open, the keyboard
// and the caret where they were when it was being typed (the old grid stored the text as it went).
LRESULT CDateView::OnPrefsChanged(WPARAM, LPARAM) {
  constexpr int kLookup = 1091;
  GetHostCalendarOptions(&g_nWeekStart, &g_nWorkDayBegins);
  auto& fonts = viewFonts();
  if (fonts[0]) ::DeleteObject(fonts[0]);
  fonts[0] = makeSmallFont();
  if (m_pPane) {
    const HWND focus = ::GetFocus();
    const int focusId = focus && ::IsChild(m_pPane->m_hWnd, focus) ? ::GetDlgCtrlID(focus) : 0;
    const CString lookup = textOfDescendant(m_pPane->m_hWnd, kLookup);
    const int key = m_nViewKey;
    keepSelectedEvent();
    CDatePane* old = m_pPane;
    m_pPane = nullptr;
    old->DestroyWindow();
    ShowPane(key - kDateViewDay);
    if (HWND again = !lookup.IsEmpty() && m_pPane ? descendantWithId(m_pPane->m_hWnd, kLookup) : nullptr)
      ::SetWindowText(again, lookup);
    if (HWND again = focusId && m_pPane ? descendantWithId(m_pPane->m_hWnd, focusId) : nullptr)
      ::SetFocus(again);
    if (m_dwKeptEvent) PostMessage(WM_DATEVIEW_SELECT_KEPT);
  }
  return 0;
}

LRESULT CDateView::OnPrivacyChanged(WPARAM wParam, LPARAM lParam) {
  if (wParam == MODULE_PRIVACY_HIDE) {
    m_bHidePrivate = TRUE;
    m_bMaskPrivate = FALSE;
  } else {
    m_bHidePrivate = FALSE;
    m_bMaskPrivate = wParam == MODULE_PRIVACY_MASK;
  }
  if (!m_pPane) return 0;
  // The grid loaded again ends the selection: the selected event (when it still shows) is selected
  // again after it, with its text open and the keyboard in it when it was being typed.
  if (lParam == 0) keepSelectedEvent();
  SendMessageToDescendants(WM_DATEPANE_PRIVACY, (static_cast<WPARAM>(m_bMaskPrivate) << 16) | m_bHidePrivate,
                           0, TRUE);
  if (lParam != 0) return 0;  // a user switch: another user's book comes
  m_pPane->Refresh(FALSE, TRUE, FALSE);
  if (m_dwKeptEvent) PostMessage(WM_DATEVIEW_SELECT_KEPT);
  return 0;
}

// The desktop takes the keyboard before a dialog or a change that may load the grid again (the
// dialog takes the keyboard from the event's text) and gives it back after.
LRESULT CDateView::OnKeyboardPlace(WPARAM step, LPARAM control) {
  m_hKeyboardTaken = step == KEYBOARD_PLACE_TAKEN ? reinterpret_cast<HWND>(control) : nullptr;
  return 0;
}

void CDateView::OnTimeChange() {
  applySystemZone();
  SetCurrentDate(m_date.GetDateOnly().GetTime());
  _tzset();
  if (CDateDoc* doc = GetDocument()) doc->FollowTimeChange();
  if (!m_pPane) return;
  if (m_pPane->m_hWnd) m_pPane->PostMessage(WM_DATEPANE_REDRAW, 1, 0);
  // The event sheet edits one of the grid's event objects: the grid reloads only after it closed.
  if (isEventSheetOpen()) {
    if (!m_bReloadHeld) {
      m_bReloadHeld = TRUE;
      HWND self = m_hWnd;
      WhenNoEventSheet([self] {
        if (auto* view = dynamic_cast<CDateView*>(CWnd::FromHandlePermanent(self))) view->reloadHeldGrid();
      });
    }
    return;
  }
  if (CEventGrid* grid = GetActiveEventGrid()) grid->Refresh();
}

void CDateView::reloadHeldGrid() {
  m_bReloadHeld = FALSE;
  if (CEventGrid* grid = GetActiveEventGrid(); grid && m_pPane) grid->Refresh();
}

BOOL CDateView::isEventSheetOpen() const {
  return IsEventSheetOpen();
}

// ---- "UiPrefs.dat" -----------------------------------------------------------------------------------

CString CDateView::UiPrefsPath() const {
  CFrameWnd* frame = GetParentFrame();
  if (!frame) return CString();
  CString folder;
  frame->SendMessage(WM_DESKTOP_COMPONENT_REQUEST, DESKTOP_REQUEST_DATE_FOLDER,
                     reinterpret_cast<LPARAM>(&folder));
  if (folder.IsEmpty()) return CString();
  CString path;
  path.Format("%s\\%s", folder.GetString(), "UiPrefs.dat");
  return path;
}

void CDateView::SaveUiPrefs() {
  const CString path = UiPrefsPath();
  if (!path.IsEmpty()) {
    CDateUiPrefsData prefs;
    prefs.SetCategoryID(m_nCategory);
    prefs.SetViewKey(m_nViewKey);
    prefs.Save(path);
  }
  if (m_pPane) m_pPane->EndEdit();
}

void CDateView::LoadUiPrefs() {
  const CString path = UiPrefsPath();
  if (path.IsEmpty()) return;
  CDateUiPrefsData prefs;
  prefs.Load(path);
  int category = static_cast<int>(prefs.GetCategoryID());
  CDateDoc* doc = GetDocument();
  CDbCatMgr* manager = doc ? doc->GetCategoryManager() : nullptr;
  if (category != -3 && category != 0 && !(manager && manager->IsValidID(category))) category = -3;
  m_nCategory = category;
  if (m_nViewKey == kDateViewNone) m_nViewKey = static_cast<int>(prefs.GetViewKey());
  if (m_nViewKey < kDateViewDay || m_nViewKey > kDateViewYear) m_nViewKey = kDateViewDay;
}
