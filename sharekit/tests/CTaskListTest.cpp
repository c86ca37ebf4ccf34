/*
 * Drives a live CTaskList, the To Do list control, inside a headless host window over a small
 * in-memory table of tasks. The fixture fixes the clock on 15 June 2026, fills the table with
 * eight tasks of known state, and binds the list to it. Each test changes filters, sort order,
 * header state or records, refreshes, and checks the shown descriptions, the selected rows and the
 * commands sent to the host. Clicks, menu choices and keys go through the headless input layer,
 * and posted notices arrive only after pump().
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "outside/tabula50/Tabula50.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/Clock.h"
#include "platform/mfc/MFC.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "sharekit/CTaskList.h"
#include "sharekit/HostMessages.h"
#include "sharekit/tests/ListTestSupport.h"
#include "testing/TestOutput.h"

using namespace sharekit_test;

namespace {

// Noon in New York on 15 June 2026; "today" of the tests.
const __int64 kToday = CTimeTz(2026, 6, 15, 0, 0, 0, "GMT").GetTime();
// Seconds in a day; due dates are whole days counted from midnight GMT of today.
constexpr __int64 kDay = 86400;

// One row of test data, which SetUp turns into a record.
struct Task {
  const char* text;
  int priority;
  __int64 dueDays;  // days after today; kNone for no due date
  bool completed;
  bool isPrivate;
  std::vector<const char*> categories;
  bool archived;
  const char* note;
};
// Marker for dueDays that means no due date; it lies far outside any day offset the data uses.
constexpr __int64 kNone = 999999;

// A week of a small office's To Do list, in table order.
const Task kTasks[] = {
    {"Call the plumber", 1, 0, false, false, {"Personal"}, false, ""},
    {"Quarterly report", 2, -3, false, false, {"Business"}, false, ""},
    {"Buy birthday gift", 3, 1, false, false, {"Personal", "Errands"}, false, ""},
    {"Renew passport", 1, kNone, false, false, {"Errands"}, false, ""},
    {"Book dentist", 4, 7, true, false, {"Personal"}, false, ""},
    {"Salary review", 2, -1, false, true, {"Business"}, false, ""},
    {"Old archived task", 1, -10, false, false, {}, true, ""},
    {"  Unfiled idea", 5, kNone, false, false, {}, false, "Sketch it first"},
};

class TaskListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The virtual clock counts milliseconds. 16 hours past midnight GMT of today is the current
    // time throughout.
    skarn::Clock::setVirtual((kToday + 16 * 3600) * 1000);
    ASSERT_TRUE(m_host.CreateHost(760, 360));
    CDbCatMgr* manager = m_table.GetCategoryManager();
    // The tests rely on these getting IDs 1 Personal, 2 Business and 3 Errands, as the filter
    // cases show.
    for (const char* name : {"Personal", "Business", "Errands"}) manager->Add(name);
    for (const Task& t : kTasks) {
      // Each record is appended before its fields are set, and its status is set to 0 last.
      CTodoRecord r(&m_table, 1);
      m_table.AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT);
      r.SetDescription(t.text);
      r.SetPriority(t.priority);
      if (t.dueDays != kNone) r.SetDueDate(kToday + t.dueDays * kDay);
      if (t.completed) r.SetCompleted(TRUE);
      if (t.isPrivate) r.SetField(eTodoPrivate, 1);
      for (const char* c : t.categories) r.ReplaceCatID(0, manager->GetIDbyName(c), true);
      if (t.archived) r.SetArchiveBit(TRUE);
      if (*t.note) r.SetNote(t.note);
      r.SetStatus(0);
    }
    ASSERT_TRUE(m_list.Create(WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT, CRect(5, 5, 745, 320),
                              &m_host, 6001));
    ASSERT_TRUE(m_list.Initialize());
    // An empty header state gives the default seven visible columns, as BuildHeaderState later
    // shows.
    ASSERT_TRUE(m_list.ApplyHeaderState(""));
    // Binds the list to the table; later refreshes pass nullptr and reuse it.
    m_list.RefreshAllItemData(&m_table);
    pump();
    // Notices from the first fill are pumped and dropped, so each test starts with none recorded.
    m_host.m_sent.clear();
  }
  void TearDown() override {
    m_list.DestroyWindow();
    m_host.DestroyWindow();
    skarn::Clock::useRealTime();
  }

  // Descriptions of the rows in list order, read through the same cell text the list draws.
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
      out.push_back(m_list.GetCellText(m_list.GetTaskItemData(i), eTaskColDescription).str());
    return out;
  }
  std::vector<int> selected() {
    std::vector<int> out;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
      if (m_list.IsItemSelected(i)) out.push_back(i);
    return out;
  }
  // Row of the first item with this description, or -1 if none. In category orders, one record can
  // fill more than one row.
  int itemOf(const char* text) {
    auto rows = shown();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i] == text) return static_cast<int>(i);
    return -1;
  }
  CTodoRecord* recordAt(int item) { return m_list.GetTaskItemData(item)->record; }
  CPoint cellPoint(int item, int columnId) {
    CRect r;
    m_list.GetSubItemRect(item, m_list.IndexFromSubItem(columnId), LVIR_BOUNDS, r);
    // Six pixels into the cell and vertically centred, so the click lands inside that column.
    return {r.left + 6, r.CenterPoint().y};
  }
  void clickCell(int item, int columnId) { clickClient(m_list, cellPoint(item, columnId)); }
  // Clicks a cell and, while its menu is up, chooses the item `downs` rows down (0: dismiss).
  void chooseFromMenu(int item, int columnId, int downs) {
    skarn::Clock::advance(1000);
    CPoint p = screenPoint(m_list, cellPoint(item, columnId));
    skarn::Headless::click(p.x, p.y);
    for (int i = 0; i < downs; ++i) skarn::Headless::pressKey(VK_DOWN);
    skarn::Headless::pressKey(downs ? VK_RETURN : VK_ESCAPE);
    pump();
  }
  std::vector<WPARAM> commands() { return m_host.commandsSent(); }

  CWinApp m_app{"Skarn Desktop"};
  CHostWnd m_host;
  CTodoTable m_table;
  CTaskList m_list;
};

using Rows = std::vector<std::string>;

TEST_F(TaskListTest, TheFilterHidesCompletedLateCategoryAndPrivateRecordsButNeverShowsArchivedOnes) {
  struct Case {
    const char* what;
    BOOL hideCompleted, dueOnly, hidePrivate;
    int category;
    Rows expected;
  };
  // Category -3 means no category filter. The archived task never appears, and "  Unfiled idea" is
  // shown without its leading spaces. Due only drops the gift (due tomorrow) and the dentist (due
  // a week on) but keeps undated tasks. Everything at once with Business leaves only the report,
  // because the salary task is private.
  const Case cases[] = {
      {"no filter",
       FALSE,
       FALSE,
       FALSE,
       -3,
       {"Call the plumber", "Renew passport", "Quarterly report", "Salary review", "Buy birthday gift",
        "Book dentist", "Unfiled idea"}},
      {"completed hidden",
       TRUE,
       FALSE,
       FALSE,
       -3,
       {"Call the plumber", "Renew passport", "Quarterly report", "Salary review", "Buy birthday gift",
        "Unfiled idea"}},
      {"due today or earlier, or no date",
       FALSE,
       TRUE,
       FALSE,
       -3,
       {"Call the plumber", "Renew passport", "Quarterly report", "Salary review", "Unfiled idea"}},
      {"private hidden",
       FALSE,
       FALSE,
       TRUE,
       -3,
       {"Call the plumber", "Renew passport", "Quarterly report", "Buy birthday gift", "Book dentist",
        "Unfiled idea"}},
      {"one category", FALSE, FALSE, FALSE, 1, {"Call the plumber", "Buy birthday gift", "Book dentist"}},
      {"everything at once", TRUE, TRUE, TRUE, 2, {"Quarterly report"}},
  };
  for (const Case& c : cases) {
    m_list.HideCompletedItems(c.hideCompleted);
    m_list.ShowDueItemsOnly(c.dueOnly);
    m_list.HidePrivateItems(c.hidePrivate);
    m_list.SetCategoryShown(c.category);
    m_list.RefreshAllItemData(nullptr);
    EXPECT_EQ(shown(), c.expected) << c.what;
  }
  // The due boundary is midnight GMT of today's local date.
  EXPECT_TRUE(CTaskList::IsDueTodayOrEarlier(kToday));
  EXPECT_FALSE(CTaskList::IsDueTodayOrEarlier(kToday + kDay));
}

TEST_F(TaskListTest, EachOrderFillsTheListAndTheCategoryOrdersListARecordOncePerCategory) {
  struct Case {
    int order;
    int sortColumn;
    Rows expected;
  };
  // As these rows show, order 0 sorts by priority then due date, putting the plumber before the
  // undated passport. Order 1 sorts by due date with undated tasks last. Orders 2 and 3 group by
  // category name (Business, Errands, Personal), put the uncategorised task last, and list the
  // gift under both of its categories. Order 7 keeps table order and has no sort column.
  const Case cases[] = {
      {0,
       1,
       {"Call the plumber", "Renew passport", "Quarterly report", "Salary review", "Buy birthday gift",
        "Book dentist", "Unfiled idea"}},
      {1,
       2,
       {"Quarterly report", "Salary review", "Call the plumber", "Buy birthday gift", "Book dentist",
        "Renew passport", "Unfiled idea"}},
      {2,
       3,
       {"Quarterly report", "Salary review", "Renew passport", "Buy birthday gift", "Call the plumber",
        "Buy birthday gift", "Book dentist", "Unfiled idea"}},
      {3,
       3,
       {"Quarterly report", "Salary review", "Renew passport", "Buy birthday gift", "Call the plumber",
        "Buy birthday gift", "Book dentist", "Unfiled idea"}},
      {7,
       -1,
       {"Call the plumber", "Quarterly report", "Buy birthday gift", "Renew passport", "Book dentist",
        "Salary review", "Unfiled idea"}},
  };
  for (const Case& c : cases) {
    m_list.SetSortOrder(static_cast<eSortOrder>(c.order));
    m_list.RefreshAllItemData(nullptr);
    EXPECT_EQ(shown(), c.expected) << "order " << c.order;
    EXPECT_EQ(m_list.GetSortColumn(), c.sortColumn) << "order " << c.order;
  }
  // In a category order the category cell names only the category the item is listed under.
  m_list.SetSortOrder(eSortCategoryDueDate);
  m_list.RefreshAllItemData(nullptr);
  // Row 3 is the gift listed under Errands, and row 5 is the same record listed under Personal.
  EXPECT_EQ(m_list.GetCellText(m_list.GetTaskItemData(3), eTaskColCategory), "Errands");
  EXPECT_EQ(m_list.GetCellText(m_list.GetTaskItemData(5), eTaskColCategory), "Personal");
}

TEST_F(TaskListTest, ARefreshKeepsTheSelectionOfRecordsStillShownAndPostsTheChange) {
  int gift = itemOf("Buy birthday gift"), report = itemOf("Quarterly report"),
      dentist = itemOf("Book dentist");
  m_list.SelectItem(gift, TRUE);
  m_list.SelectItem(report, TRUE);
  m_list.SelectItem(dentist, TRUE);
  m_list.HideCompletedItems(TRUE);
  m_list.SetSortOrder(eSortDueDatePriority);
  m_list.RefreshAllItemData(nullptr);
  pump();
  // Hiding completed tasks drops the dentist, so only the report and the gift stay selected, now
  // in due-date order. A single ID_TASK_ITEMS_CHANGED notice is sent.
  EXPECT_EQ(selected(), (std::vector<int>{itemOf("Quarterly report"), itemOf("Buy birthday gift")}));
  EXPECT_EQ(commands(), (std::vector<WPARAM>{ID_TASK_ITEMS_CHANGED}));

  // In a category order only the first item of a record is selected again.
  m_list.SetSortOrder(eSortCategoryDueDate);
  m_list.RefreshAllItemData(nullptr);
  // The report is row 0 and the gift first appears at row 3. The gift's second row, under
  // Personal, is not selected.
  EXPECT_EQ(selected(), (std::vector<int>{0, 3}));
}

TEST_F(TaskListTest, TheHeaderStateRoundTripsAndDamagedValuesNeverShowUnknownColumns) {
  CTaskList list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 700, 100), &m_host, 6002));
  ASSERT_TRUE(list.Initialize());
  // The state gives the count of visible columns and their id-width pairs, then the count of
  // hidden columns and their pairs.
  const CString example = "(4) 6 29 1 30 0 330 2 65 (3) 3 110 5 29 4 29";
  ASSERT_TRUE(list.ApplyHeaderState(example));
  EXPECT_EQ(list.BuildHeaderState(), example);

  // The default set, then the note column hidden.
  EXPECT_EQ(m_list.BuildHeaderState(), "(7) 6 29 1 30 0 330 2 65 3 110 5 29 4 29 (0)");
  ASSERT_TRUE(m_list.HideColumn(eTaskColNote));
  EXPECT_EQ(m_list.BuildHeaderState(), "(6) 6 29 1 30 0 330 2 65 3 110 5 29 (1) 4 29");

  // Through the profile.
  ASSERT_TRUE(m_list.WriteHeaderColumnInfo("ToDo"));
  CTaskList reread;
  ASSERT_TRUE(reread.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 700, 100), &m_host, 6003));
  ASSERT_TRUE(reread.Initialize());
  ASSERT_TRUE(reread.ReadHeaderColumnInfo("ToDo"));
  EXPECT_EQ(reread.BuildHeaderState(), "(6) 6 29 1 30 0 330 2 65 3 110 5 29 (1) 4 29");
  // A null profile section is refused.
  EXPECT_FALSE(reread.ReadHeaderColumnInfo(nullptr));

  struct Case {
    const char* value;
    BOOL result;
    const char* state;  // what the list shows afterwards
  };
  // Unreadable text or a bad count leaves no columns at all. Otherwise unknown ids and repeated
  // ids are dropped, and a missing width takes the default. Every column not listed is added to
  // the hidden group in default order, with its default width unless a width was given. A value
  // that names no known visible column is refused, and the default set is shown instead.
  const Case cases[] = {
      {"(0) (7) 0 330", FALSE, ""},
      {"letters", FALSE, ""},
      {"(-4) 6 29", FALSE, ""},
      {"(9) 6 29 99 40 1 30 (2) 42 10 3 77", TRUE, "(2) 6 29 1 30 (5) 0 330 2 65 3 77 5 29 4 29"},
      {"(3) 6 29 6 40 1 30", TRUE, "(2) 6 29 1 30 (5) 0 330 2 65 3 110 5 29 4 29"},
      {"(2) 6", TRUE, "(1) 6 29 (6) 0 330 1 30 2 65 3 110 5 29 4 29"},
      {"(1) 99 40", FALSE, "(7) 6 29 1 30 0 330 2 65 3 110 5 29 4 29 (0)"},
  };
  int id = 6010;
  for (const Case& c : cases) {
    CTaskList fresh;
    ASSERT_TRUE(fresh.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 700, 100), &m_host, id++));
    ASSERT_TRUE(fresh.Initialize());
    EXPECT_EQ(fresh.ApplyHeaderState(c.value), c.result) << c.value;
    EXPECT_EQ(fresh.BuildHeaderState(), c.state) << c.value;
  }
}

TEST_F(TaskListTest, CellsShowTheirTextsColoursAndPictures) {
  struct Case {
    const char* task;
    int column;
    const char* text;
  };
  // An uncategorised task shows "Unfiled" and an undated one an empty date. Dates in cells carry
  // the year, and a task in two categories lists both.
  const Case cases[] = {
      {"Unfiled idea", eTaskColDescription, "Unfiled idea"},
      {"Unfiled idea", eTaskColCategory, "Unfiled"},
      {"Unfiled idea", eTaskColDueDate, ""},
      {"Buy birthday gift", eTaskColPriority, "3"},
      {"Buy birthday gift", eTaskColDueDate, "6/16/2026"},
      {"Buy birthday gift", eTaskColCategory, "Personal, Errands"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(m_list.GetCellText(m_list.GetTaskItemData(itemOf(c.task)), c.column), c.text) << c.task;

  // With a category filter: that category and a mark for more.
  m_list.SetCategoryShown(3);
  m_list.RefreshAllItemData(nullptr);
  // Filtered to Errands, the cell names that category first and marks the others with "...".
  EXPECT_EQ(m_list.GetCellText(m_list.GetTaskItemData(itemOf("Buy birthday gift")), eTaskColCategory),
            "Errands, ...");
  m_list.SetCategoryShown(-3);
  m_list.RefreshAllItemData(nullptr);

  // Completion dates replace due dates only while they are marked.
  CTodoRecord* dentist = recordAt(itemOf("Book dentist"));
  dentist->SetField(eTodoCompleteDate, kToday - 2 * kDay);
  // Due a week after 15 June gives 22 June. Completed two days before gives 13 June, which is
  // shown only while completion dates are marked.
  EXPECT_EQ(m_list.GetCellText(m_list.GetTaskItemData(itemOf("Book dentist")), eTaskColDueDate), "6/22/2026");
  m_list.SetMarkCompletionDate(TRUE);
  EXPECT_EQ(m_list.GetCellText(m_list.GetTaskItemData(itemOf("Book dentist")), eTaskColDueDate), "6/13/2026");
  m_list.SetMarkCompletionDate(FALSE);

  // An open late record draws its date in colour 28; the same date completed in the list colour.
  COLORREF late = 0, normal = 0;
  // The two colours must differ, or the pixel counts below could not tell them apart.
  GetUiColor(28, nullptr, nullptr, &late, nullptr);
  GetUiColor(23, nullptr, nullptr, &normal, nullptr);
  ASSERT_NE(late, normal);
  // Draws only the task's due-date cell into an 80 by 18 white bitmap and counts the pixels of
  // exactly the given colour.
  auto datePixels = [&](const char* task, COLORREF colour) {
    CClientDC screen(&m_list);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 80, 18);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 80, 18, RGB(255, 255, 255));
    CRect cell(0, 0, 80, 18);
    m_list.DrawColumn(&dc, m_list.IndexFromSubItem(eTaskColDueDate),
                      reinterpret_cast<DWORD_PTR>(m_list.GetTaskItemData(itemOf(task))), cell, 0, 0, FALSE);
    int n = 0;
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 80; ++x) n += dc.GetPixel(x, y) == colour;
    dc.SelectObject(old);
    return n;
  };
  // The report is three days late and open, so its date uses the late colour. Once completed, it
  // switches to the list colour.
  EXPECT_GT(datePixels("Quarterly report", late), 0);
  EXPECT_EQ(datePixels("Quarterly report", normal), 0);
  recordAt(itemOf("Quarterly report"))->SetCompleted(TRUE);
  EXPECT_EQ(datePixels("Quarterly report", late), 0);
  EXPECT_GT(datePixels("Quarterly report", normal), 0);

  EXPECT_EQ(m_list.GetNoteTitle(itemOf("Buy birthday gift")), "Buy birthday gift, Priority 3, Due 6/16");
  // Row -1, meaning no item, gives an empty title.
  EXPECT_EQ(m_list.GetNoteTitle(-1), "");

  const std::filesystem::path out = skarn::testing::TestOutputFolder("sharekit");
  m_list.SetFocus();
  m_list.SelectItem(2, TRUE);
  // Saves a picture of the host window to the test output folder.
  ASSERT_TRUE(skarn::Headless::renderToPng(m_host.m_hWnd, (out / "sharekit-tasklist.png").string()));
}

// A selected row is drawn in the highlight colours while the list has the focus; without it the
// row lies on the inactive band in the list's own text colour, never in the highlight's text colour.
TEST_F(TaskListTest, ASelectedRowOfAListWithoutTheFocusKeepsTheListsTextColour) {
  COLORREF highlightText = 0, text = 0;
  GetUiColor(27, nullptr, nullptr, &highlightText, nullptr);
  GetUiColor(23, nullptr, nullptr, &text, nullptr);
  ASSERT_NE(highlightText, text);
  const int item = itemOf("Call the plumber");
  ASSERT_GE(item, 0);
  auto rowPixels = [&](COLORREF colour) {
    CRect row;
    m_list.GetItemRect(item, &row, LVIR_BOUNDS);
    CClientDC screen(&m_list);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, row.right, row.bottom);
    CBitmap* old = dc.SelectObject(&bitmap);
    // Builds the owner-draw request for this row, marked selected, and draws it into an off-screen
    // bitmap.
    DRAWITEMSTRUCT dis{ODT_LISTVIEW,    6001,         static_cast<UINT>(item),
                       ODA_DRAWENTIRE,  ODS_SELECTED, m_list.m_hWnd,
                       dc.GetSafeHdc(), row,          m_list.GetItemData(item)};
    m_list.DrawItem(&dis);
    int n = 0;
    for (int y = row.top; y < row.bottom; ++y)
      for (int x = row.left; x < row.right; ++x) n += dc.GetPixel(x, y) == colour;
    dc.SelectObject(old);
    return n;
  };
  m_list.SetFocus();
  EXPECT_GT(rowPixels(highlightText), 0);
  m_host.SetFocus();
  // With the focus on the host, the selected row must show no pixel in the highlight text colour.
  EXPECT_EQ(rowPixels(highlightText), 0) << "the highlight's text colour on the inactive band";
  EXPECT_GT(rowPixels(text), 0);
}

TEST_F(TaskListTest, DateTextsAndTypedDatesStayInTheTableRange) {
  CString text = "x";
  CTaskList::BuildDateStringGMT(TASK_NO_DUE_DATE, text, 0);
  EXPECT_EQ(text, "");
  CTaskList::BuildDateStringGMT(kToday, text, 0);
  // Mode 0 gives month and day; mode 1 adds the year.
  EXPECT_EQ(text, "6/15");
  CTaskList::BuildDateStringGMT(kToday, text, 1);
  EXPECT_EQ(text, "6/15/2026");

  auto localEndOfDay = [](int y, int m, int d) { return CTimeTz(y, m, d, 23, 59, 59).GetTime(); };
  struct Case {
    const char* typed;
    __int64 expected;
  };
  // Typed dates give local 23:59:59 of that day, or -1 when refused. A missing year takes the
  // current one. "07" becomes 2007, "45" gives 1970, and years after 2031 are brought back to
  // 2031. Impossible days, months and free text give -1.
  const Case cases[] = {
      {"", -1},
      {"5/3/45", localEndOfDay(1970, 5, 3)},
      {"5/3/07", localEndOfDay(2007, 5, 3)},
      {"5/3", localEndOfDay(2026, 5, 3)},
      {"12/31/2031", localEndOfDay(2031, 12, 31)},
      {"3/1/2040", localEndOfDay(2031, 3, 1)},  // later years are kept within the table's range
      {"2/29/2031", -1},                        // no such day: refused, never thrown
      {"13/1/2026", -1},
      {"next week", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(CTaskList::ParseDateString(c.typed), c.expected) << c.typed;
}

TEST_F(TaskListTest, ClickingTheCompletionBoxChecksOrRemovesTheItemAndTellsTheOwner) {
  // Completed records shown: the check mark is set and the list changed.
  int plumber = itemOf("Call the plumber");
  clickCell(plumber, eTaskColDescription);
  clickCell(plumber, eTaskColCompleted);
  EXPECT_TRUE(recordAt(plumber)->IsCompleted());
  EXPECT_EQ(commands(), (std::vector<WPARAM>{ID_TASK_ITEMS_CHANGED}));

  // Completed records hidden: the item is struck out, leaves, and the next one takes its place.
  m_list.HideCompletedItems(TRUE);
  m_list.SetMarkCompletionDate(TRUE);
  m_list.RefreshAllItemData(nullptr);
  pump();
  m_host.m_sent.clear();
  int report = itemOf("Quarterly report");
  clickCell(report, eTaskColDescription);
  clickCell(report, eTaskColCompleted);
  // With completed tasks hidden the report leaves the list. Its old row, now holding the next
  // task, stays selected.
  EXPECT_EQ(itemOf("Quarterly report"), -1);
  EXPECT_EQ(selected(), (std::vector<int>{report}));
  EXPECT_EQ(commands(), (std::vector<WPARAM>{ID_TASK_ITEM_REMOVED}));
  // Table record 1 is the report, second in kTasks. With completion dates marked, its completion
  // date becomes today's midnight GMT.
  CTodoRecord check(&m_table, 1);
  CTodoIterator(&m_table).GetAt(check, 1);
  EXPECT_TRUE(check.IsCompleted());
  EXPECT_EQ(check.GetCompleteDate(), kToday);

  // The last item leaves: the new last item is selected.
  int last = m_list.GetItemCount() - 1;
  clickCell(last, eTaskColDescription);
  clickCell(last, eTaskColCompleted);
  EXPECT_EQ(selected(), (std::vector<int>{m_list.GetItemCount() - 1}));
}

TEST_F(TaskListTest, PriorityAndDateMenusEditTheClickedRecord) {
  int gift = itemOf("Buy birthday gift");
  clickCell(gift, eTaskColDescription);
  m_host.m_sent.clear();
  // The menu runs from priority 1 down, so three steps land on 3. Choosing the current value
  // changes nothing and sends no notice.
  chooseFromMenu(gift, eTaskColPriority, 3);  // the third item: priority 3, the record's own
  EXPECT_EQ(commands(), std::vector<WPARAM>{});
  chooseFromMenu(gift, eTaskColPriority, 1);  // priority 1: the list is rebuilt in its order
  EXPECT_EQ(recordAt(itemOf("Buy birthday gift"))->GetPriority(), 1);
  // At priority 1 the gift sorts after the plumber, which is due earlier, and before the undated
  // passport.
  EXPECT_EQ(shown()[1], "Buy birthday gift");
  EXPECT_EQ(commands(), (std::vector<WPARAM>{ID_TASK_ITEMS_CHANGED}));

  // "No date" under due items only keeps the record in the list.
  m_list.ShowDueItemsOnly(TRUE);
  m_list.RefreshAllItemData(nullptr);
  m_list.SelectAllItems(FALSE);
  int plumber = itemOf("Call the plumber");
  clickCell(plumber, eTaskColDescription);
  chooseFromMenu(plumber, eTaskColDueDate, 5);
  // Undated tasks count as due, so the plumber stays listed.
  EXPECT_EQ(recordAt(itemOf("Call the plumber"))->GetDueDate(), TASK_NO_DUE_DATE);

  // "Tomorrow" makes a record leave the due list: the item after it is selected.
  m_host.m_sent.clear();
  int report = itemOf("Quarterly report");
  m_list.SelectAllItems(FALSE);
  clickCell(report, eTaskColDescription);
  chooseFromMenu(report, eTaskColDueDate, 2);
  EXPECT_EQ(itemOf("Quarterly report"), -1);
  EXPECT_EQ(selected(), (std::vector<int>{report}));
  EXPECT_EQ(commands(), (std::vector<WPARAM>{ID_TASK_ITEM_REMOVED}));
}

TEST_F(TaskListTest, ACommandAfterARebuildEditsTheRecordItsMenuWasOpenedOn) {
  int plumber = itemOf("Call the plumber");
  clickCell(plumber, eTaskColDescription);
  // Escape leaves the record untouched, but the list keeps track of which record the menu was
  // opened on.
  chooseFromMenu(plumber, eTaskColPriority, 0);  // dismissed: remembers the item, changes nothing
  EXPECT_EQ(recordAt(plumber)->GetPriority(), 1);
  // The list is rebuilt in another order before the command arrives.
  m_list.SetSortOrder(eSortDueDatePriority);
  m_list.RefreshAllItemData(nullptr);
  ASSERT_NE(itemOf("Call the plumber"), plumber);
  // The command reaches the plumber's record itself, not its old row, which now holds another
  // task.
  m_list.SendMessage(WM_COMMAND, 9158);  // priority 5
  EXPECT_EQ(recordAt(itemOf("Call the plumber"))->GetPriority(), 5);

  // Once the record has left the list, the command edits nothing.
  m_list.HidePrivateItems(TRUE);
  int salary = itemOf("Salary review");
  m_list.SelectAllItems(FALSE);
  clickCell(salary, eTaskColDescription);
  chooseFromMenu(salary, eTaskColPriority, 0);
  m_list.RefreshAllItemData(nullptr);
  ASSERT_EQ(itemOf("Salary review"), -1);
  std::vector<int> priorities;
  for (int i = 0; i < m_list.GetItemCount(); ++i) priorities.push_back(recordAt(i)->GetPriority());
  // The salary task's record is no longer listed, so no shown record's priority changes.
  m_list.SendMessage(WM_COMMAND, 9154);
  for (int i = 0; i < m_list.GetItemCount(); ++i) EXPECT_EQ(recordAt(i)->GetPriority(), priorities[i]);
}

TEST_F(TaskListTest, TheCategoryMenuMovesSelectedRecordsAndOffersTheDialogWithoutCategories) {
  CCategoryCombo combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 325, 200, 500), &m_host, 6100));
  combo.SetCategoryManager(m_table.GetCategoryManager(), 1);
  m_list.SetCategoryCombo(&combo);

  // Filter -3: the moved records stay.
  int gift = itemOf("Buy birthday gift");
  clickCell(gift, eTaskColDescription);
  m_host.m_sent.clear();
  int business = -1;
  // Category commands are 2304 plus the combo index, so the test first finds the index of category
  // 2.
  for (int i = 0; i < combo.GetCount(); ++i)
    if (combo.GetCatID(i) == 2) business = i;
  ASSERT_GE(business, 0);
  m_list.SendMessage(WM_COMMAND, 2304 + business);
  EXPECT_TRUE(recordAt(itemOf("Buy birthday gift"))->IsInCategory(2));
  // With no category filter, the moved record stays in the list.
  EXPECT_NE(itemOf("Buy birthday gift"), -1);

  // Filter Personal: the moved record leaves and the item in its place is selected.
  m_list.SetCategoryShown(1);
  m_list.RefreshAllItemData(nullptr);
  m_list.SelectAllItems(FALSE);
  int plumber = itemOf("Call the plumber");
  m_list.SelectItem(plumber, TRUE);
  m_list.SendMessage(WM_COMMAND, 2304 + business);
  EXPECT_EQ(itemOf("Call the plumber"), -1);
  // Under the Personal filter, moving the plumber to Business removes it, and the row it held is
  // selected.
  EXPECT_EQ(selected(), (std::vector<int>{plumber}));
  pump();
  // The change notice is posted, so it arrives only after pumping.
  EXPECT_EQ(commands().back(), ID_TASK_ITEMS_CHANGED);

  // Commands 2558 and 2559 are not category commands.
  auto rows = shown();
  m_list.SendMessage(WM_COMMAND, 2558);
  m_list.SendMessage(WM_COMMAND, 2559);
  EXPECT_EQ(shown(), rows);

  // Without a category combo to fill it from, the menu offers only the dialog.
  m_list.SetCategoryCombo(nullptr);
  m_list.SetCategoryShown(-3);
  m_list.RefreshAllItemData(nullptr);
  m_list.SelectAllItems(FALSE);
  clickCell(0, eTaskColDescription);
  // Scripts the category dialog to be cancelled. A pending count of 0 afterwards shows the dialog
  // was opened.
  skarn::DialogScript::expect({"Edit Categories", nullptr, IDCANCEL});
  // Without a combo, the dialog is one step down in the menu.
  chooseFromMenu(0, eTaskColCategory, 1);
  pump();
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
}

TEST_F(TaskListTest, KeysCompleteOneUnmaskedRecordAndEnterAsksTheOwnerToEdit) {
  m_list.HideCompletedItems(TRUE);
  m_list.RefreshAllItemData(nullptr);
  pump();
  m_host.m_sent.clear();
  m_list.SetFocus();

  // Two selected: "-" does nothing; other characters do nothing at all.
  m_list.SelectItem(0, TRUE);
  m_list.SelectItem(1, TRUE);
  skarn::Headless::typeText("-x");
  pump();
  // Hiding completed tasks leaves six rows: every task except the archived one and the dentist.
  EXPECT_EQ(m_list.GetItemCount(), 6);
  EXPECT_EQ(commands(), std::vector<WPARAM>{});

  // One masked private record: refused, as a click on it is.
  m_list.SetMaskPrivate(TRUE);
  m_list.SelectAllItems(FALSE);
  int salary = itemOf("Salary review");
  m_list.SelectItem(salary, TRUE);
  // While private records are masked, "-" on the salary task is ignored, as a click on it would
  // be.
  skarn::Headless::typeText("-");
  pump();
  EXPECT_FALSE(recordAt(salary)->IsCompleted());
  EXPECT_EQ(commands(), std::vector<WPARAM>{});

  // One unmasked record: completed, struck out and gone.
  m_list.SetMaskPrivate(FALSE);
  skarn::Headless::typeText("-");
  pump();
  EXPECT_EQ(itemOf("Salary review"), -1);
  EXPECT_EQ(commands(), (std::vector<WPARAM>{ID_TASK_ITEM_REMOVED}));

  // A list that shows no column has no item rectangle to strike out: "-" changes nothing.
  CTaskList bare;
  // This list is never initialized, so it shows no columns.
  ASSERT_TRUE(bare.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 100), &m_host, 6004));
  bare.HideCompletedItems(TRUE);
  bare.RefreshAllItemData(&m_table);
  bare.SelectItem(0, TRUE);
  bare.SetFocus();
  pump();
  m_host.m_sent.clear();
  skarn::Headless::typeText("-");
  pump();
  EXPECT_FALSE(bare.GetTaskItemData(0)->record->IsCompleted());
  // Five records show, because the archived task, the dentist and the now-completed salary task
  // are all left out.
  EXPECT_EQ(bare.GetItemCount(), 5);
  EXPECT_EQ(commands(), std::vector<WPARAM>{});
  bare.DestroyWindow();

  m_list.SetFocus();
  m_host.m_sent.clear();
  m_list.SelectItem(0, TRUE);
  skarn::Headless::pressKey(VK_RETURN);
  pump();
  ASSERT_EQ(m_host.m_sent.size(), 1u);
  // Enter sends exactly one message to the host, asking it to edit the selection.
  EXPECT_EQ(m_host.m_sent[0].message, WM_MODULE_EDIT_SELECTION);
}

}  // namespace

namespace {

// 65,540 records in one category push the last index past 65,535. Moving the last record to Work
// must remove the item at that index and select the new last item.
TEST(TaskListLong, AMoveRemovesItemsBeyondSixteenBitIndices) {
  CWinApp app{"Skarn Desktop"};
  sharekit_test::CHostWnd host;
  ASSERT_TRUE(host.CreateHost(400, 300));
  CTodoTable table;
  CDbCatMgr* manager = table.GetCategoryManager();
  manager->Add("Home");
  manager->Add("Work");
  constexpr int kCount = 65540;
  for (int i = 0; i < kCount; ++i) {
    CTodoRecord r(&table, 1);
    table.AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT);
    r.SetDescription(i == kCount - 1 ? "last" : "chore");
    r.SetPriority(1);
    r.ReplaceCatID(0, 1, true);
    r.SetStatus(0);
  }
  CCategoryCombo combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 250, 200, 400), &host, 6200));
  combo.SetCategoryManager(manager, 1);
  CTaskList list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 240), &host, 6201));
  list.SetCategoryCombo(&combo);
  list.SetCategoryShown(1);
  // Order 7 keeps table order, so the record named "last" is the final row.
  list.SetSortOrder(static_cast<eSortOrder>(7));
  list.RefreshAllItemData(&table);
  ASSERT_EQ(list.GetItemCount(), kCount);
  list.SelectItem(kCount - 1, TRUE);
  int work = -1;
  for (int i = 0; i < combo.GetCount(); ++i)
    if (combo.GetCatID(i) == 2) work = i;
  list.SendMessage(WM_COMMAND, 2304 + work);
  ASSERT_EQ(list.GetItemCount(), kCount - 1);
  EXPECT_EQ(list.GetCellText(list.GetTaskItemData(kCount - 2), eTaskColDescription), "chore");
  // The item that took the moved one's place (the new last) is selected.
  EXPECT_EQ(list.GetFirstSelectedItem(), kCount - 2);
  CTodoRecord last(&table, 1);
  CTodoIterator(&table).GetAt(last, kCount - 1);
  EXPECT_TRUE(last.IsInCategory(2));
  list.DestroyWindow();
  host.DestroyWindow();
}

}  // namespace
