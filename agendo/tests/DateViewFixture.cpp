/*
 * Builds a Date Book view inside a test host so tests can drive it through real window messages.
 * SetUp opens a document over a data file in the test home's C drive, installs a pane factory for
 * each view key that creates a CFakePane, and routes event sheets to the fixture's
 * ScriptedDialogs. MakeView then creates the view, registers it as a host component and activates
 * it, and DestroyView undoes that. Each CFakePane is a child dialog built from an in-memory
 * template, so its grid comes from the template's controls. Its counters, and the per-key creation
 * count in made(), let tests see what the view asked of its panes.
 */
#include "agendo/tests/DateViewFixture.h"

#include <filesystem>

#include "agendo/data/EventSheetScope.h"
#include "agendo/module/AgendoResource.h"
#include "agendo/views/DatePaneFactory.h"
#include "agendo/views/GridWindows.h"
#include "outside/tabula50/Tabula50.h"
#include "platform/ui/Dialogs.h"
#include "testing/TestHome.h"

// The module's resources (the view's form, its menu) as the module registers them.
SKARN_RESOURCES(AgendoResourceTable())

namespace date_view_test {

// Dispatches every message already queued for this thread and returns as soon as the queue is
// empty, without waiting. Call it after any action that posts messages, so their effects can be
// checked.
void pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

namespace {

constexpr DWORD kControl = WS_CHILD | WS_VISIBLE;
// The day template is used for every key except week and year, so the month pane also gets a day
// grid. The year template has only the category combo, so Grid() finds nothing there.
const skarn::res::DialogItem kDayItems[] = {
    {"COMBOBOX", "", IDC_PANE_CATEGORY, kControl | WS_TABSTOP | WS_VSCROLL | 0x0003, 0, 4, 4, 90, 80},
    {kDayWndClass, "", IDC_PANE_DAY_GRID, kControl | WS_TABSTOP, 0, 4, 20, 300, 200},
};
const skarn::res::DialogItem kWeekItems[] = {
    {"COMBOBOX", "", IDC_PANE_CATEGORY, kControl | WS_TABSTOP | WS_VSCROLL | 0x0003, 0, 4, 4, 90, 80},
    {kWeekWndClass, "", IDC_PANE_WEEK_GRID, kControl | WS_TABSTOP, 0, 4, 20, 300, 200},
};
const skarn::res::DialogItem kYearItems[] = {
    {"COMBOBOX", "", IDC_PANE_CATEGORY, kControl | WS_TABSTOP | WS_VSCROLL | 0x0003, 0, 4, 4, 90, 80},
};
// A child control dialog of 320 by 230 dialog units with an 8-point font. The span refers to the
// namespace-scope item arrays above, which live for the whole program.
skarn::res::Dialog paneTemplate(std::span<const skarn::res::DialogItem> items) {
  return {
      WS_CHILD | DS_CONTROL | DS_SETFONT, 0, 0, 0, 320, 230, nullptr, nullptr, 0, 8, "MS Sans Serif", items};
}
const skarn::res::Dialog kDayTemplate = paneTemplate(kDayItems);
const skarn::res::Dialog kWeekTemplate = paneTemplate(kWeekItems);
const skarn::res::Dialog kYearTemplate = paneTemplate(kYearItems);

// Week and year keys have their own templates; any other key, including an unknown one, falls to
// the day template.
const skarn::res::Dialog* templateOf(int key) {
  switch (key) {
    case kDateViewWeek:
      return &kWeekTemplate;
    case kDateViewYear:
      return &kYearTemplate;
    default:
      return &kDayTemplate;
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(CFakePane, CDatePane)
ON_MESSAGE(WM_DATEPANE_SET_DATE, OnSetDate)
END_MESSAGE_MAP()

CFakePane::CFakePane(int key, CWnd* parent, CDateView* view) : CDatePane(0, parent, view), m_key(key) {
  // The count is raised before the window is created, so a pane whose creation fails is still
  // counted.
  ++made()[key];
  CreateIndirect(templateOf(key), parent);
}

// Kept as a function-local static so it exists before first use. It persists across tests and is
// emptied in SetUp.
std::map<int, int>& CFakePane::made() {
  static std::map<int, int> counts;
  return counts;
}

// The week key looks up the week grid's ID and every other key the day grid's ID. The year pane
// has neither, so the result is null there. It is also null if the control is not a CEventGrid.
CEventGrid* CFakePane::Grid() const {
  return dynamic_cast<CEventGrid*>(
      GetDlgItem(m_key == kDateViewWeek ? IDC_PANE_WEEK_GRID : IDC_PANE_DAY_GRID));
}

// Moves the view to midnight of the day before moving the grid, so the view's date and the grid
// agree. The last two arguments are not used.
void CFakePane::GoToDate(int year, int month, int day, int, BOOL) {
  if (m_pView) m_pView->SetCurrentDate(CTimeTz(year, month, day, 0, 0, 0).GetTime());
  if (CEventGrid* grid = Grid()) grid->SetDate(year, month, day);
}

// Every call is counted. With goToViewDate set, it reads the view's date and goes there again,
// which also resets the view's time to midnight. Otherwise it only refreshes the grid.
void CFakePane::Refresh(BOOL goToViewDate, BOOL, BOOL) {
  ++m_refreshes;
  if (goToViewDate && m_pView) {
    const CTimeTz date(m_pView->GetCurrentDate());
    GoToDate(date.GetYear(), date.GetMonth(), date.GetDay(), 0, TRUE);
  } else if (CEventGrid* grid = Grid()) {
    grid->Refresh();
  }
}

void CFakePane::RefreshGrid() {
  if (CEventGrid* grid = Grid()) grid->Refresh();
}

// For the year key, or when there is no view, both outputs stay as the caller left them. Day and
// month keys cover the current day only; the week key adds six days. For example, a view date of
// 10 March gives 10 March 00:00:00 through 16 March 23:59:59.
void CFakePane::GetDisplayedRange(__int64* start, __int64* end) {
  if (!m_pView || m_key == kDateViewYear) return;
  const CTimeTz date(m_pView->GetCurrentDate());
  *start = date.GetDateOnly().GetTime();
  const CTimeTz last(date.GetYear(), date.GetMonth(), date.GetDay() + (m_key == kDateViewWeek ? 6 : 0), 23,
                     59, 59);
  *end = last.GetTime();
}

// The year comes from the low word of wParam, the month from the high word of lParam and the day
// from its low word. For example, wParam 2026 with lParam MAKELPARAM(10, 3) goes to 10 March 2026.
LRESULT CFakePane::OnSetDate(WPARAM wParam, LPARAM lParam) {
  ++m_datesSet;
  GoToDate(LOWORD(wParam), HIWORD(lParam), LOWORD(lParam), 0, FALSE);
  return 0;
}

// Holds a CEventSheetScope for as long as the test's callback runs, so the view sees an open sheet
// meanwhile. It returns the scripted answer without showing any window.
INT_PTR ScriptedSheet::DoModal() {
  CEventSheetScope open;
  if (duringModal) duringModal();
  return answer;
}

void DateViewTest::SetUp() {
  // The document's data file lives in this folder, so it has to exist before OpenDataFile.
  std::filesystem::create_directories(skarn::testing::TestHome::current()->driveC() / "Tuvo/TestUser/Agendo");
  RegisterDateViewClasses();
  // Each factory captures its key by value, so every view key gets panes of its own kind.
  for (int key = kDateViewDay; key <= kDateViewYear; ++key)
    SetDatePaneFactory(key, [key](CWnd* parent, CDateView* view, CDbCatMgr*) -> CDatePane* {
      return new CFakePane(key, parent, view);  // deletes itself with its window
    });
  // Clears pane counts, scripted dialog answers and any message boxes left over from an earlier
  // test.
  CFakePane::made().clear();
  skarn::DialogScript::clear();
  skarn::DialogScript::takeMessageBoxes();
  m_doc = std::make_unique<CDateDoc>();
  // Closing the view must not delete the document, since m_doc's unique_ptr deletes it.
  m_doc->m_bAutoDelete = FALSE;  // the fixture owns it
  ASSERT_TRUE(m_doc->OpenDataFile("C:\\Tuvo\\TestUser\\Agendo\\date.dat"));
  g_pDateDialogs = &m_dialogs;
}

void DateViewTest::TearDown() {
  // The view is destroyed first because it still uses the document and the factories; the global
  // pointer is cleared before m_dialogs goes away.
  DestroyView();
  for (int key = kDateViewDay; key <= kDateViewYear; ++key) SetDatePaneFactory(key, nullptr);
  g_pDateDialogs = nullptr;
  m_doc.reset();
  skarn::DialogScript::clear();
}

void DateViewTest::DestroyView() {
  if (m_view && m_view->m_hWnd) {
    // Deactivates first so the host holds no active view that is about to be destroyed.
    if (m_host.GetActiveView() == m_view) m_host.SetActiveView(nullptr, FALSE);
    m_view->DestroyWindow();  // the view deletes itself
  }
  // Clears the component's pointer so the host does not reach the deleted view. A second call
  // finds m_view null and only pumps.
  if (m_component) m_component->view = nullptr;
  m_view = nullptr;
  m_component = nullptr;
  pump();
}

void DateViewTest::MakeView() {
  // Created as a child of the host with the document in its creation context, so the view is
  // attached to m_doc.
  m_view = new CDateView;  // deletes itself with its window
  CCreateContext context;
  context.m_pCurrentDoc = m_doc.get();
  ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_BORDER | WS_VISIBLE, CRect(0, 0, 760, 560),
                             &m_host, 0xE901, &context));
  // Registered under the Date Book creator with data directory "Agendo", then given its initial
  // update before activation.
  m_component = m_host.addFakeComponent(m_view, DESKTOP_CREATOR_DATE, "Date Book");
  m_component->dataDirectory = "Agendo";
  m_view->SendMessage(WM_INITIALUPDATE);
  ASSERT_TRUE(m_host.activateComponent(m_component->slot));
  pump();
}

// The record is appended before its fields are set. note must not be null; an empty note leaves
// the record without one.
void DateViewTest::AddEvent(const char* text, __int64 start, __int64 end, BOOL untimed, BOOL isPrivate,
                            const char* note) {
  CDateRecord record(Table());
  ASSERT_EQ(Table()->AppendRecord(record), 0);
  record.SetSummary(text);
  record.SetField(eDateStart, start, 0);
  record.SetField(eDateEnd, end, 0);
  record.SetBool(eDateUntimed, untimed, 0);
  record.SetBool(eDatePrivate, isPrivate, 0);
  if (*note) record.SetNote(note);
}

void DateViewTest::AddDaily(const char* text, __int64 first, __int64 firstEnd, __int64 lastDay) {
  CDateRecord record(Table());
  ASSERT_EQ(Table()->AppendRecord(record), 0);
  record.SetSummary(text);
  record.SetField(eDateStart, first, 0);
  record.SetField(eDateEnd, firstEnd, 0);
  // The repeat information is built from 1 and lastDay.
  record.SetRepInfo(CRepDaily(1, lastDay));
}

// FindFirst and FindNext return 0 while a record is found. Deleted or archived records are
// skipped.
int DateViewTest::LiveRecordCount() const {
  int count = 0;
  CDateIterator records(Table());
  CDateRecord record(Table());
  for (int found = records.FindFirst(record); found == 0; found = records.FindNext(record))
    if (!record.IsStatus(eStatusDeleted) && !record.IsArchived()) ++count;
  return count;
}

// The tab's rectangle is in the tab control's client coordinates; its centre is converted to
// screen coordinates so Headless::click can use it.
POINT DateViewTest::TabPoint(int index) const {
  CRect rect = m_view->m_tabs.GetItemRect(index);
  CPoint centre = rect.CenterPoint();
  m_view->m_tabs.ClientToScreen(&centre);
  return centre;
}

}  // namespace date_view_test
