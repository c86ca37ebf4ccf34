/*
 * Holds the shared behaviour of the Date Book panes: links to the owning view and its document,
 * the category combo, the private-record flags, and new-event creation through the event sheet.
 * Dates posted while an event sheet is open are held in WindowProc and reposted once no sheet is
 * open. The category combo and the view's category are kept equal by SelectCategory,
 * RefreshCategories and OnCategoryChanged. A new event is edited in a sheet and then rebuilt on
 * the table held after the sheet closes, so the pane then shows its day through ShowNewEventDay
 * and the derived pane's Refresh.
 */
#include "agendo/views/CDatePane.h"

#include <memory>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/data/DateDialogServices.h"
#include "agendo/data/EventSheetScope.h"
#include "agendo/module/CDateDoc.h"
#include "agendo/views/CDateView.h"
#include "agendo/views/CEventGrid.h"
#include "agendo/views/ViewStrings.h"
#include "outside/tuvoui/CTuvoUICatMgrDlg.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoutility/ZoneTime.h"
#include "sharekit/CTuvoDesktopOptions.h"
#include "sharekit/HostMessages.h"

IMPLEMENT_DYNAMIC(CDatePane, CDialog)

BEGIN_MESSAGE_MAP(CDatePane, CDialog)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SYSCOLORCHANGE()
ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
ON_MESSAGE(WM_DATEPANE_PRIVACY, OnPrivacy)
END_MESSAGE_MAP()

CDatePane::CDatePane(UINT templateId, CWnd* parent, CDateView* view)
    : CDialog(templateId, parent), m_pView(view) {
  // Without desktop options both privacy flags stay FALSE.
  if (const CTuvoDesktopOptions* options = GetDesktopOptions()) {
    m_bHidePrivate = !options->IsShowingPrivate();
    m_bMaskPrivate = options->IsMaskingPrivate();
  }
}

CDatePane::~CDatePane() = default;

CDateDoc* CDatePane::GetDocument() const {
  return m_pView ? m_pView->GetDocument() : nullptr;
}

CDbCatMgr* CDatePane::GetCategoryManager() const {
  CDateDoc* doc = GetDocument();
  return doc ? doc->GetCategoryManager() : nullptr;
}

CDateTable* CDatePane::GetDateTable() const {
  CDateDoc* doc = GetDocument();
  return doc ? doc->GetDateTable() : nullptr;
}

int CDatePane::viewCategory() const {
  return m_pView ? m_pView->m_nCategory : CCategoryCombo::kAll;
}

void CDatePane::setViewCategory(int id) {
  if (m_pView) m_pView->m_nCategory = id;
}

// The combo wins once it has a window, before that the view's category; the result is always TRUE.
BOOL CDatePane::GetCurrentCategory(int* id) const {
  *id = m_comboCategory.m_hWnd ? m_comboCategory.GetCurCatID() : viewCategory();
  return TRUE;
}

void CDatePane::RefreshCategories(int id) {
  AttachCategoryManager();
  if (m_comboCategory.m_hWnd) m_comboCategory.SetCurCatID(id);
}

void CDatePane::AttachCategoryManager() {
  if (CDbCatMgr* manager = GetCategoryManager(); manager && m_comboCategory.m_hWnd)
    m_comboCategory.SetCategoryManager(manager, 3);
}

void CDatePane::SelectCategory(int id) {
  setViewCategory(id);
  if (m_comboCategory.m_hWnd) m_comboCategory.SetCurCatID(id);
}

LRESULT CDatePane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Each held date overwrites the earlier one, so only the last one posted is delivered.
  if (message == WM_DATEPANE_SET_DATE && IsEventSheetOpen()) {
    m_heldDateW = wParam;
    m_heldDateL = lParam;
    // Only one callback is registered per hold; it finds the pane again by its handle, so a pane
    // destroyed meanwhile is skipped.
    if (!m_bDateHeld) {
      m_bDateHeld = TRUE;
      HWND self = m_hWnd;
      WhenNoEventSheet([self] {
        if (auto* pane = dynamic_cast<CDatePane*>(CWnd::FromHandlePermanent(self))) pane->postHeldDate();
      });
    }
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CDatePane::TabPastGrid(UINT gridId, BOOL previous) {
  if (CWnd* grid = GetDlgItem(gridId))
    if (CWnd* to = GetNextDlgTabItem(grid, previous))
      SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(to->m_hWnd), TRUE);
}

void CDatePane::PostDate(int year, int month, int day) {
  // The mask clears the 0x10000 flag bit; month 3 and day 15 give lParam (3 << 16) | 15.
  PostMessage(WM_DATEPANE_SET_DATE, WPARAM(year & 0xFFFF), MAKELPARAM(day, month));
}

void CDatePane::PaintCategoryLabel(CDC& dc, const CString& label) {
  const CSize size = dc.GetTextExtent(label);
  // With a text extent of 40 by 14 the rectangle runs from (10, 8) to (53, 30), leaving room
  // around the vertically centred label.
  CRect labelRect(10, 8, size.cx + 13, size.cy + 16);
  TuvoDrawThemedText(dc.m_hDC, label, &labelRect, DT_SINGLELINE | DT_VCENTER, 21);
}

void CDatePane::postHeldDate() {
  // Cleared before posting, so a date arriving while another sheet is open can be held again; the
  // repost passes through WindowProc once more.
  m_bDateHeld = FALSE;
  PostMessage(WM_DATEPANE_SET_DATE, m_heldDateW, m_heldDateL);
}

BOOL CDatePane::OnInitDialog() {
  CDialog::OnInitDialog();
  // The guard keeps the combo from being subclassed twice.
  if (CWnd* combo = GetDlgItem(IDC_PANE_CATEGORY); combo && !m_comboCategory.m_hWnd) {
    m_comboCategory.SubclassWindow(combo->m_hWnd);
    AttachCategoryManager();
  }
  if (m_comboCategory.m_hWnd) m_comboCategory.SetCurCatID(viewCategory());
  // Clipping children keeps the background fill in OnEraseBkgnd from painting over the controls.
  ModifyStyle(0, WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
  return TRUE;
}

BOOL CDatePane::PreTranslateMessage(MSG* pMsg) {
  // The desktop's accelerators and menu keys work while a pane has the focus.
  if (CWnd* main = AfxGetMainWnd(); main && main != this && main->PreTranslateMessage(pMsg)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

void CDatePane::PostNcDestroy() {
  // A pane can go with its view's window; the view must not keep the address of a freed pane.
  if (m_pView && m_pView->m_pPane == this) m_pView->m_pPane = nullptr;
  // Always deletes, so every pane must be allocated with new.
  delete this;
}

int CDatePane::OnCreate(LPCREATESTRUCT create) {
  return CDialog::OnCreate(create);
}

void CDatePane::OnPaint() {
  // Constructing the paint DC validates the update region; without it WM_PAINT would keep
  // arriving.
  CPaintDC validate(this);  // the background comes from WM_ERASEBKGND
}

BOOL CDatePane::OnEraseBkgnd(CDC* dc) {
  CRect area;
  GetClientRect(&area);
  // The button-face colour is the starting value handed to GetUiColor.
  COLORREF fill = ::GetSysColor(COLOR_BTNFACE);
  GetUiColor(21, &fill, nullptr, nullptr, nullptr);
  dc->FillSolidRect(&area, fill);
  return TRUE;
}

void CDatePane::OnSysColorChange() {
  CDialog::OnSysColorChange();
  // RDW_UPDATENOW repaints at once in the new colours.
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

LRESULT CDatePane::OnCommandHelp(WPARAM, LPARAM) {
  if (CWinApp* app = AfxGetApp()) app->WinHelp(kDatePaneHelpContext, HELP_CONTEXT);
  return 1;
}

LRESULT CDatePane::OnHelpHitTest(WPARAM, LPARAM) {
  return kDatePaneHelpContext;
}

LRESULT CDatePane::OnPrivacy(WPARAM wParam, LPARAM) {
  return SetPrivacy(wParam);
}

LRESULT CDatePane::SetPrivacy(WPARAM packed) {
  // A packed 0x00010000 gives hide FALSE and mask TRUE.
  m_bHidePrivate = LOWORD(packed);
  m_bMaskPrivate = HIWORD(packed);
  return 0;
}

void CDatePane::OnCategoryChanged() {
  CDateDoc* doc = GetDocument();
  CDbCatMgr* manager = GetCategoryManager();
  // Without a document, table or category manager the combo keeps its new selection and the view's
  // category is left as it was.
  if (!doc || !doc->GetDateTable() || !manager) return;
  int category = m_comboCategory.GetCurCatID();
  if (category == CCategoryCombo::kEditCategories) {
    CString user;
    if (CWnd* main = AfxGetMainWnd())
      main->SendMessage(WM_DESKTOP_GET_CURRENT_USER, DESKTOP_USER_NAME, reinterpret_cast<LPARAM>(&user));
    CTuvoUICatMgrDlg dialog(manager, doc->GetDateTable(), LoadViewString(IDS_PANE_CATEGORY_TITLE), user, 0,
                            FALSE, nullptr);
    // On OK the combo is reloaded, since the manager dialog can add, rename or delete categories.
    if (dialog.DoModal() == IDOK) {
      m_comboCategory.SetCategoryManager(manager, 3);
      category = dialog.m_nSelectedCatID;
      // -1 means no category was chosen: the view's category returns, and if the combo can no
      // longer select it the choice falls back to kAll, unless it already was kAll or 0.
      if (category == -1) {
        category = viewCategory();
        if (m_comboCategory.SetCurCatID(category) < 0 || m_comboCategory.GetSelID() == -1)
          category = category == CCategoryCombo::kAll || category == 0 ? category : CCategoryCombo::kAll;
      }
    } else {
      category = viewCategory();
    }
  }
  // Setting both makes the combo leave the Edit Categories entry even when the choice is
  // unchanged.
  setViewCategory(category);
  m_comboCategory.SetCurCatID(category);
}

namespace {

// The alarm preset of the desktop's options on a new event.
void presetAlarm(CDateEvent& event) {
  const CTuvoDesktopOptions* options = GetDesktopOptions();
  if (options && options->IsAlarmSet()) {
    event.SetAlarmFlag(TRUE);
    event.SetAlarmAdvance(options->GetAlarmAdvance());
    event.SetAlarmUnit(options->GetAlarmAdvUnit());
  } else {
    // With the alarm off, unit and advance are zeroed too.
    event.SetAlarmFlag(FALSE);
    event.SetAlarmUnit(0);
    event.SetAlarmAdvance(0);
  }
}

// The repeat rule of the sheet's Repeat page.
void applyRepeat(CDateEvent& event, const IEventPropertySheet& sheet) {
  const int interval = sheet.GetRepeatInterval();
  const __int64 end = sheet.GetRepeatEndDate();
  switch (sheet.GetRepeatKind()) {
    // Kinds 1 to 5 are daily, weekly, monthly by weekday, monthly by date and yearly; any other
    // kind leaves the event unchanged.
    case 1:
      event.SetRepeatDaily(interval, end);
      break;
    case 2:
      event.SetRepeatWeekly(sheet.GetRepeatDayMask(), interval, end);
      break;
    case 3:
      // The week comes from the event's start time, so the caller sets the start before the
      // repeat.
      event.SetRepeatMonthlyByDay(event.ChooseMonthlyWeek(event.GetStartTime()), interval, end);
      break;
    case 4:
      event.SetRepeatMonthlyByDate(interval, end);
      break;
    case 5:
      event.SetRepeatYearlyByDate(interval, end);
      break;
    default:
      break;
  }
}

}  // namespace

DWORD CDatePane::NewEventThroughSheet(const CString& description, __int64* shown) {
  CDateTable* table = GetDateTable();
  // Returns 0 for every failure or cancel; otherwise the new record's ID.
  if (!table || !g_pDateDialogs) return 0;
  auto event = std::make_unique<CDateEvent>(0, table, nullptr, 0);
  presetAlarm(*event);
  event->SetPrivate(FALSE);

  // No record exists until the sheet is accepted with something to store: a cancelled or empty
  // sheet leaves the table as it was.
  int shownCategory = CCategoryCombo::kAll;
  GetCurrentCategory(&shownCategory);
  const __int64 date = m_pView ? m_pView->GetCurrentDate() : 0;
  std::unique_ptr<IEventPropertySheet> sheet = g_pDateDialogs->CreateEventPropertySheet(
      table, DWORD(shownCategory), LoadViewString(IDS_PANE_NEW_EVENT), event.get(), 0, int(date));
  if (!sheet) return 0;
  sheet->PresetDescription(description);
  // The sheet fetches the table through the pane each time, not through the address held at
  // opening.
  sheet->SetTableSource([this] { return GetDateTable(); });
  const INT_PTR answer = sheet->DoModal();
  // Edited categories refresh the combo even when the sheet is cancelled.
  if (sheet->CategoriesEdited()) RefreshCategories(shownCategory);
  if (answer != IDOK) return 0;
  // The table may have been read anew while the sheet was open (even at the same address): the
  // event goes into the one held now.
  table = GetDateTable();
  if (!table) return 0;
  // Only the pending categories come from the edited event; every other field is read back from
  // the sheet below.
  auto current = std::make_unique<CDateEvent>(0, table, nullptr, 0);
  presetAlarm(*current);
  current->SetPrivate(FALSE);
  current->m_pendingCategories = std::move(event->m_pendingCategories);
  event = std::move(current);

  const CString text = sheet->GetDescription();
  const CString note = sheet->GetNote();
  if (text.IsEmpty() && note.IsEmpty()) return 0;

  // The fields are written inside one BeginModify/EndModify bracket; a failed description ends it
  // with FALSE and stores nothing further.
  event->BeginModify(-1);
  if (event->SetDescription(text) == -1) {
    event->EndModify(FALSE);
    MessageBox(LoadViewString(IDS_PANE_NO_MEMORY), nullptr, MB_ICONEXCLAMATION);
    return 0;
  }
  if (CDateRecord* record = event->GetRecord()) {
    // The category field is cleared first, so the record ends with exactly the pending IDs.
    record->ResetField(eDateCategories);
    for (DWORD id : event->m_pendingCategories) record->ReplaceCatID(0, int(id), 1);
    event->m_pendingCategories.clear();
  }
  event->SetStartTime(sheet->GetStartTime(), FALSE);
  event->SetEndTime(sheet->GetEndTime(), FALSE);
  CString zone;
  sheet->GetTimeZone(&zone);
  event->SetTimeZone(zone);
  if (sheet->GetUntimed()) event->SetUntimed(TRUE);
  event->SetLocation(sheet->GetLocation());
  event->SetAlarmFlag(sheet->GetAlarm());
  // With the alarm off, the unit and advance preset earlier stay in the event.
  if (sheet->GetAlarm()) {
    event->SetAlarmUnit(sheet->GetAlarmUnit());
    event->SetAlarmAdvance(sheet->GetAlarmAdvance());
  }
  event->SetPrivate(sheet->GetPrivate());
  if (sheet->GetRepeatKind() != 0) applyRepeat(*event, *sheet);
  if (!note.IsEmpty()) event->SetNote(note);
  event->EndModify(FALSE);

  *shown = sheet->GetStartTime();
  // An untimed start is broken down in GMT, its time zeroed and rebuilt in the system zone, so the
  // shown moment is local midnight of the stored day.
  if (event->IsUntimed()) {
    std::tm fields{};
    localtime_tz(*shown, "GMT", &fields);
    fields.tm_hour = fields.tm_min = fields.tm_sec = 0;
    *shown = mktime_tz(&fields, tzuGetSystemTimezone());
  }
  CDateRecord* record = event->GetRecord();
  return record ? record->GetRecordID() : 0;
}

void CDatePane::CreateQuickEvent(const CString& description) {
  __int64 shown = 0;
  if (!NewEventThroughSheet(description, &shown)) return;
  // With the base GetDisplayedRange, first 0 and last -1 put every moment outside the range, so
  // the pane always moves to the new event's day.
  __int64 first = 0, last = -1;
  GetDisplayedRange(&first, &last);
  if (shown < first || shown > last)
    ShowNewEventDay(shown);
  else
    RefreshGrid();
}

void CDatePane::ShowNewEventDay(__int64 shown) {
  // Only the date part of shown becomes the view's current date; Refresh(TRUE, ...) then has the
  // pane go there.
  if (m_pView) m_pView->SetCurrentDate(CTimeTz(shown).GetDateOnly().GetTime());
  Refresh(TRUE, FALSE, FALSE);
}

void CDatePane::TypedOnGrid(const CString& text) {
  if (m_pView)
    m_pView->OnTypedText(text);
  else
    NewEventWithText(text);
}

void CDatePane::NewEventOnGrid(CEventGrid* grid, const CString& description) {
  if (!grid) {
    CreateQuickEvent(description);
    return;
  }
  DWORD record = 0;
  __int64 shown = 0;
  // A false result leaves the pane where it is; otherwise the pane moves before the grid selects,
  // so the grid holds the new event's day.
  if (!grid->NewEventWithSheet(description, &record, &shown)) return;
  ShowNewEventDay(shown);
  grid->SelectNewEvent(record, shown);
}
