// The To Do edit sheet and its pages on the test host, driven by injected input: new records, edits,
// New (save and new), the due-date menu, priorities, categories, the due-date checks and what a
// repaint may not do.
#include "tasklist/dialogs/CTodoPropertySheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "testing/DialogTestSupport.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/Clock.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "sharekit/CTaskList.h"
#include "tasklist/module/TaskListModule.h"
#include "tasklist/module/TaskListResource.h"
#include "tasklist/tests/TaskListTestSupport.h"
#include "testing/TestOutput.h"
#include "testing/fakes/deskapp/TestHost.h"

namespace {

using skarn::DialogScript;
using skarn::Headless;
using skarn::testing::pump;
using skarn::testing::typeText;

constexpr __int64 kDay = 86400;
constexpr __int64 kToday = 1741564800;  // Monday 10 March 2025, 00:00 GMT
// The due date the sheet stores when No Due Date is chosen, as the Edit-then-New and invalid-date
// tests expect.
constexpr __int64 kNoDue = 0x749EAFFF;

// A date as the user types it in the locale's short form.
std::string DateText(int year, int month, int day) {
  // The short date picture decides the order of year, month and day, and only the first letter of
  // each kind counts. A picture of "M/d/yyyy" gives "mdy", so DateText(2025, 3, 12) becomes
  // "3/12/2025" with a "/" separator.
  const CString picture = CIntlTime::GetDateFormat(CIntlTime::kShortDate);
  // Only the first character of the locale's separator is used.
  const CString separator = CIntlTime::GetDateSeperator().Left(1);
  std::string text, order;
  for (char c : std::string(picture.GetString())) {
    // Case is folded, so "MM" and "mm" count as the same part.
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if ((lower == 'y' || lower == 'm' || lower == 'd') && order.find(lower) == std::string::npos)
      order += lower;
  }
  for (char part : order) {
    if (!text.empty()) text += separator.GetString();
    // Numbers are written without zero padding.
    text += std::to_string(part == 'y' ? year : part == 'm' ? month : day);
  }
  return text;
}

class TodoPropertySheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Milliseconds since the epoch, 15 hours after kToday. The GMT date is still 10 March, so a
    // due date of "today" is kToday.
    skarn::Clock::setVirtual((kToday + 15 * 3600) * 1000);  // 10:00 in New York
    DialogScript::clear();
    DialogScript::takeMessageBoxes();
    // The category tests look these two up by name; id 0 is the Unfiled category they fall back
    // to.
    CDbCatMgr* categories = table.GetCategoryManager();
    categories->Add("Business", 0, 1, 0);
    categories->Add("Personal", 0, 1, 0);
    // Data format 1 keeps one category per record; the category test switches to 0 to allow
    // several.
    table.SetDataFormat(1);
    // The list is a report-style child of the host window. The sheet inserts new records into it
    // and follows its setting for hidden completed items.
    ASSERT_TRUE(list.Create(WS_VISIBLE | WS_BORDER | LVS_REPORT, CRect(5, 5, 600, 300), &host, 6001));
    ASSERT_TRUE(list.Initialize());
    // Loads the table, still empty, into the list before any sheet opens.
    list.RefreshAllItemData(&table);
  }
  void TearDown() override {
    // The clock is restored after the script check so the virtual time cannot leak into later
    // tests.
    EXPECT_EQ(DialogScript::pending(), 0u) << "a scripted step was never reached";
    DialogScript::clear();
    list.DestroyWindow();
    skarn::Clock::useRealTime();
  }

  // With a null record the sheet creates a new one. The first test expects the default category -3
  // to give a category 0 record. on replaces the fixture's table.
  std::unique_ptr<CTodoPropertySheet> NewSheet(int category = -3, CTodoTable* on = nullptr) {
    return std::make_unique<CTodoPropertySheet>(LoadTodoString(IDS_TODO_NEW_CAPTION), on ? on : &table, &list,
                                                nullptr, category, FALSE, -1, FALSE, &host);
  }
  // Opens the given record for editing in category 0; onNote starts the sheet on the Note page.
  std::unique_ptr<CTodoPropertySheet> EditSheet(CTodoRecord* record, BOOL onNote = FALSE) {
    return std::make_unique<CTodoPropertySheet>(LoadTodoString(IDS_TODO_EDIT_CAPTION), &table, &list, record,
                                                0, FALSE, 0, onNote, &host);
  }
  // Runs the sheet: `act` runs while it is open, then `button` is pressed (0: `act` ends it).
  static INT_PTR Run(CTodoPropertySheet& sheet, const char* caption, std::function<void(HWND)> act,
                     int button = IDOK) {
    // The step is queued before DoModal, which blocks until the scripted dialog appears, runs act
    // and presses button. The return value is the button that closed the sheet.
    DialogScript::expect({caption, std::move(act), button});
    return sheet.DoModal();
  }
  // Select-all before typing makes the text replace what is there. Typing an empty string leaves
  // the old text selected, so callers that need an empty control also send WM_CLEAR.
  static void SetText(CWnd* control, const std::string& text) {
    ASSERT_NE(control, nullptr);
    control->SetFocus();
    control->SendMessage(EM_SETSEL, 0, -1);
    typeText(text.c_str());
  }
  // Cells are clicked at their centre. With twice, a double-click message follows the single
  // click, and pump lets the picker's notifications reach the page.
  static void ClickCell(CTuvoUICellPicker& picker, int cell, bool twice = false) {
    const CPoint centre = picker.GetCellRect(cell).CenterPoint();
    picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
    picker.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
    if (twice) picker.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
    pump();
  }
  // BM_CLICK goes through the button's normal click handling, so the page gets the same
  // notification as from a mouse click.
  static void Click(CWnd* button) {
    ASSERT_NE(button, nullptr);
    button->SendMessage(BM_CLICK);
    pump();
  }
  // A record appended to the table, as the view would hand it to the sheet.
  std::unique_ptr<CTodoRecord> AddRecord(const char* description, const char* note = "") {
    auto record = std::make_unique<CTodoRecord>(&table);
    table.AppendRecord(record.get(), 0, 1, 0x7FFFFFFF);
    record->SetDescription(description);
    record->SetNote(note);
    // Priority 2 and a due date three days after kToday are what the edit test expects the sheet
    // to show.
    record->SetPriority(2);
    record->SetDueDate(kToday + 3 * kDay);
    return record;
  }
  // A plain copy of one record's fields, so checks can compare values after the iterator's record
  // object has been reused.
  struct Saved {
    std::string description, note;
    int priority = 0;
    __int64 due = 0;
    BOOL completed = FALSE, isPrivate = FALSE;
    int category = 0;
  };
  // Walks the table with FindFirst and FindNext, which return 0 while a record is found, and skips
  // records marked deleted. Only each record's first category is kept.
  std::vector<Saved> Records() {
    std::vector<Saved> out;
    CTodoIterator records(&table);
    CTodoRecord r(&table);
    for (int found = records.FindFirst(r); found == 0; found = records.FindNext(r)) {
      if (r.IsStatus(eStatusDeleted)) continue;
      CString description, note;
      r.GetDescription(description);
      r.GetNote(note);
      out.push_back({description.GetString(), note.GetString(), r.GetPriority(), r.GetDueDate(),
                     r.IsCompleted(), r.IsTrue(eTodoPrivate), r.GetCatMemberField().GetFirst()});
    }
    return out;
  }
  // Takes and clears the message boxes recorded since the last take, keeping only their texts.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (auto& [caption, text] : DialogScript::takeMessageBoxes()) texts.push_back(text);
    return texts;
  }
  // Renders the window headless into the test output folder as a picture of the sheet; no check
  // reads it.
  static void Screenshot(HWND window, const char* name) {
    Headless::renderToPng(window,
                          skarn::testing::TestOutputPath("tasklist", std::string(name) + ".png").string());
  }

  skarn::testing::TestHost host;
  CTodoTable table;
  CTaskList list;
};

TEST_F(TodoPropertySheetTest, ANewRecordIsWrittenFromTypedInputAndInsertedAtTheTop) {
  auto sheet = NewSheet(-3);
  ASSERT_EQ(Run(*sheet, "New To Do",
                [&](HWND h) {
                  CPageGeneral& general = sheet->General();
                  // A new sheet opens on General with the description focused, No Due Date checked
                  // and the calendar shown.
                  EXPECT_EQ(::GetFocus(), general.m_editDescription.m_hWnd)
                      << "the description has the focus";
                  EXPECT_EQ(general.IsDlgButtonChecked(IDC_TODO_NO_DUE_DATE), 1u);
                  ASSERT_TRUE(general.m_pCalendar && general.m_pCalendar->IsWindowVisible());
                  SetText(&general.m_editDescription, "Call the plumber");
                  // Cells count from 0, so cell 2 is priority 3.
                  ClickCell(general.m_priority, 2);
                  // 12 March is kToday + 2 days.
                  SetText(&general.m_editDate, DateText(2025, 3, 12));
                  Click(general.GetDlgItem(IDC_TODO_COMPLETE));
                  // The Private box belongs to the sheet, not to the General page.
                  Click(sheet->GetDlgItem(IDC_TODO_PRIVATE));
                  Screenshot(h, "new-todo-general");
                }),
            IDOK);
  const std::vector<Saved> saved = Records();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].description, "Call the plumber");
  EXPECT_EQ(saved[0].priority, 3);
  EXPECT_EQ(saved[0].due, kToday + 2 * kDay) << "a typed date is 00:00 GMT of that day";
  EXPECT_TRUE(saved[0].completed);
  EXPECT_TRUE(saved[0].isPrivate);
  EXPECT_EQ(saved[0].category, 0) << "\"All\" makes a new record Unfiled";
  // With completed items hidden the record is written but not put into the list, so the sheet
  // reports no list index.
  EXPECT_EQ(sheet->GetListIndex(), -1) << "completed items are hidden by the list";

  // Showing completed items lets the next new record appear in the list.
  list.HideCompletedItems(FALSE);
  auto shown = NewSheet(-3);
  Run(*shown, "New To Do", [&](HWND) { SetText(&shown->General().m_editDescription, "Water plants"); });
  EXPECT_EQ(shown->GetListIndex(), 0) << "inserted at the top";
  ASSERT_GT(list.GetItemCount(), 0);
  CString text;
  list.GetTaskItemData(0)->record->GetDescription(text);
  EXPECT_STREQ(text, "Water plants");
}

TEST_F(TodoPropertySheetTest, TheDueDateMenuSetsTodayTomorrowAndOneOrTwoWeeksLater) {
  struct Case {
    int entry;
    __int64 due;
  };
  // Menu entries 0 to 3 give today, tomorrow, one week and two weeks after kToday.
  for (const Case& c :
       {Case{0, kToday}, Case{1, kToday + kDay}, Case{2, kToday + 7 * kDay}, Case{3, kToday + 14 * kDay}}) {
    auto sheet = NewSheet(0);
    Run(*sheet, "New To Do", [&](HWND) {
      CPageGeneral& general = sheet->General();
      SetText(&general.m_editDescription, "Menu " + std::to_string(c.entry));
      general.m_editDate.SetFocus();
      Headless::pressKey(VK_DOWN);  // opens the menu on its first entry
      pump();
      EXPECT_TRUE(general.IsDueListDropped());
      // Each further Down moves one entry, so entry n takes n more presses.
      for (int i = 0; i < c.entry; ++i) Headless::pressKey(VK_DOWN);
      Headless::pressKey(VK_RETURN);
      pump();
      EXPECT_FALSE(general.IsDueListDropped());
      EXPECT_EQ(general.IsDlgButtonChecked(IDC_TODO_HAS_DUE_DATE), 1u);
    });
    // Each pass adds a record to the same table; the check relies on the newest record being
    // iterated last.
    ASSERT_FALSE(Records().empty());
    EXPECT_EQ(Records().back().due, c.due) << "entry " << c.entry;
  }
}

// The date helper behind the menu also knows "no date" (4) and "pick a date" (5): the page takes the
// first as a blank date and, when the picker is cancelled, keeps the date it had.
TEST_F(TodoPropertySheetTest, MenuChoicesWithoutADateKeepOrBlankTheDate) {
  auto sheet = NewSheet(0);
  Run(
      *sheet, "New To Do",
      [&](HWND) {
        CPageGeneral& general = sheet->General();
        SetText(&general.m_editDescription, "Dentist");
        // These two strings extend the menu so that entries 4 and 5 exist for the date helper to
        // act on.
        general.m_dueCombo.AddString("no date");
        general.m_dueCombo.AddString("pick");
        // 20 March is kToday + 10 days.
        SetText(&general.m_editDate, DateText(2025, 3, 20));
        // The date picker that entry 5 opens is answered with Cancel.
        DialogScript::expect({"Choose Due Date", nullptr, IDCANCEL});
        general.m_editDate.SetFocus();
        Headless::pressKey(VK_DOWN);  // opens the menu on its first entry
        // From the first entry, five more presses reach entry 5.
        for (int i = 0; i < 5; ++i) Headless::pressKey(VK_DOWN);
        Headless::pressKey(VK_RETURN);
        pump();
        __int64 due = 0;
        EXPECT_TRUE(general.GetDueDate(due));
        EXPECT_EQ(due, kToday + 10 * kDay) << "a cancelled pick keeps the date";

        // Escape in the open menu cancels only the menu's choice: the text comes back.
        CString before;
        general.m_editDate.GetWindowText(before);
        general.m_editDate.SetFocus();
        Headless::pressKey(VK_DOWN);
        pump();
        ASSERT_TRUE(general.IsDueListDropped());
        Headless::pressKey(VK_ESCAPE);
        pump();
        CString after;
        general.m_editDate.GetWindowText(after);
        EXPECT_STREQ(after, before);
        EXPECT_TRUE(::IsWindowVisible(sheet->m_hWnd)) << "Escape in the menu leaves the sheet open";

        // Selecting a combo entry in code sends no notification, so CBN_SELENDOK is sent by hand
        // as the combo itself would send it.
        general.m_dueCombo.SetCurSel(4);
        general.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TODO_DUE_COMBO, CBN_SELENDOK),
                            reinterpret_cast<LPARAM>(general.m_dueCombo.m_hWnd));
        pump();
        CString blank;
        general.m_editDate.GetWindowText(blank);
        EXPECT_TRUE(blank.IsEmpty());
        // OK with an empty date while Has Due Date is checked shows this box and leaves the sheet
        // open.
        DialogScript::expect({"The due date cannot be blank.", nullptr, IDOK});
        Click(sheet->GetDlgItem(IDOK));
        EXPECT_TRUE(Records().empty()) << "a blank date keeps the sheet open";
        // Checking No Due Date makes the blank text irrelevant, so the Run's OK then saves the
        // record.
        Click(general.GetDlgItem(IDC_TODO_NO_DUE_DATE));
      },
      IDOK);
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_EQ(Records()[0].due, kNoDue);
}

TEST_F(TodoPropertySheetTest, EachPriorityCellGivesItsPriorityAndADoubleClickConfirms) {
  // Each pass opens a new sheet on the same table; cells 0 to 4 map to priorities 1 to 5.
  for (int cell = 0; cell < 5; ++cell) {
    auto sheet = NewSheet(0);
    Run(*sheet, "New To Do", [&](HWND) {
      SetText(&sheet->General().m_editDescription, "P" + std::to_string(cell + 1));
      ClickCell(sheet->General().m_priority, cell);
    });
    EXPECT_EQ(Records().back().priority, cell + 1);
  }
  auto sheet = NewSheet(0);
  // Button 0 scripts no press, so the double-click on cell 4 alone must close the sheet with IDOK.
  EXPECT_EQ(Run(
                *sheet, "New To Do",
                [&](HWND) {
                  SetText(&sheet->General().m_editDescription, "Quick");
                  ClickCell(sheet->General().m_priority, 4, true);
                  pump();
                },
                0),
            IDOK);
  EXPECT_EQ(Records().back().priority, 5);
}

TEST_F(TodoPropertySheetTest, TheCategoryComboOrTheCheckListChoosesTheCategories) {
  // Ids are looked up by name because they are assigned when SetUp adds the categories.
  const int business = table.GetCategoryManager()->GetIDbyName("Business");
  const int personal = table.GetCategoryManager()->GetIDbyName("Personal");
  auto single = NewSheet(personal);
  Run(*single, "New To Do", [&](HWND) {
    CCategoryCombo* combo = static_cast<CCategoryCombo*>(single->GetDlgItem(IDC_TODO_CATEGORY_COMBO));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->IsWindowVisible());
    EXPECT_EQ(combo->GetCurCatID(), personal) << "the view's category comes preselected";
    combo->SetCurCatID(business);
    // SetCurCatID sends no notification, so the sheet is told of the change by hand.
    single->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TODO_CATEGORY_COMBO, CBN_SELENDOK),
                        reinterpret_cast<LPARAM>(combo->m_hWnd));
    SetText(&single->General().m_editDescription, "Report");
  });
  EXPECT_EQ(Records().back().category, business);

  // A table of data format 0 lets a record have several categories, chosen in a check list.
  table.SetDataFormat(0);
  auto multi = NewSheet(business);
  // The sheet picks its category control from the table's format when it is built.
  ASSERT_TRUE(multi->IsMultiCategory());
  Run(*multi, "New To Do", [&](HWND h) {
    auto* checks = static_cast<CCategoryCheckListBox*>(multi->GetDlgItem(IDC_TODO_CATEGORY_LIST));
    ASSERT_NE(checks, nullptr);
    EXPECT_TRUE(checks->IsWindowVisible());
    EXPECT_FALSE(multi->GetDlgItem(IDC_TODO_CATEGORY_COMBO)->IsWindowVisible());
    // The view's category comes pre-checked.
    EXPECT_TRUE(checks->IsCatCheck(business));
    checks->SetCatCheck(personal);
    Click(multi->GetDlgItem(IDC_TODO_LIST_MODE_2));  // another list mode keeps the checks
    EXPECT_TRUE(checks->IsCatCheck(personal));
    SetText(&multi->General().m_editDescription, "Offsite");
    Screenshot(h, "new-todo-categories");
  });
  // Records() keeps only the first category, so the table is walked directly to count all of a
  // record's categories.
  CTodoIterator records(&table);
  CTodoRecord record(&table);
  int count = 0;
  for (int found = records.FindFirst(record); found == 0; found = records.FindNext(record))
    count = record.GetCatMemberField().GetCount();  // the last record's
  EXPECT_EQ(count, 2) << "both checked categories";
}

// The combo's Edit Categories entry opens the category manager; when the category shown there is
// deleted, the sheet falls back to Unfiled.
TEST_F(TodoPropertySheetTest, DeletingTheChosenCategoryInTheManagerFallsBackToUnfiled) {
  const int personal = table.GetCategoryManager()->GetIDbyName("Personal");
  auto sheet = NewSheet(personal);
  Run(*sheet, "New To Do", [&](HWND) {
    auto* combo = static_cast<CCategoryCombo*>(sheet->GetDlgItem(IDC_TODO_CATEGORY_COMBO));
    ASSERT_NE(combo, nullptr);
    // The scripted manager removes Personal while it is open and is then cancelled; the removal
    // stands, as the fallback below shows.
    DialogScript::expect(
        {"Categories - To Do", [&](HWND) { table.GetCategoryManager()->Remove(personal); }, IDCANCEL});
    // kEditCategories is a special combo entry, chosen here like a category and announced with
    // CBN_SELENDOK.
    combo->SetCurCatID(CCategoryCombo::kEditCategories);
    sheet->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TODO_CATEGORY_COMBO, CBN_SELENDOK),
                       reinterpret_cast<LPARAM>(combo->m_hWnd));
    pump();
    // The combo falls back to category 0, Unfiled.
    EXPECT_EQ(combo->GetCurCatID(), 0);
    // The sheet records that categories were changed while it was open.
    EXPECT_TRUE(sheet->AreCategoriesEdited());
    SetText(&sheet->General().m_editDescription, "Gift");
  });
  EXPECT_EQ(Records().back().category, 0);
}

// An edit writes the record it was opened with, once; New then starts a blank new record in the
// same sheet.
TEST_F(TodoPropertySheetTest, EditThenNewChangesTheRecordAndStartsABlankOne) {
  std::unique_ptr<CTodoRecord> record = AddRecord("Renew passport", "photos");
  auto sheet = EditSheet(record.get());
  Run(*sheet, "Edit To Do", [&](HWND) {
    CPageGeneral& general = sheet->General();
    EXPECT_STREQ(general.m_strDescription, "Renew passport");
    // Priority 2 shows as cell 1, since cells count from 0.
    EXPECT_EQ(general.m_priority.GetSelectedCell(), 1);
    EXPECT_EQ(general.IsDlgButtonChecked(IDC_TODO_HAS_DUE_DATE), 1u);
    CString dueText;
    general.m_editDate.GetWindowText(dueText);
    // The due date set by AddRecord, kToday + 3 days, is 13 March.
    EXPECT_EQ(std::string(dueText.GetString()), DateText(2025, 3, 13));
    SetText(&general.m_editDescription, "Renew passport today");
    // New writes the current edit before clearing the sheet, which is why saved[0] below carries
    // the new description.
    Click(sheet->GetDlgItem(IDC_TODO_SHEET_NEW));
    CString caption;
    sheet->GetWindowText(caption);
    EXPECT_STREQ(caption, "New To Do");
    EXPECT_TRUE(general.m_strDescription.IsEmpty());
    EXPECT_TRUE(sheet->Note().m_strNote.IsEmpty());
    // The blank record starts with No Due Date, as a new sheet does.
    EXPECT_EQ(general.IsDlgButtonChecked(IDC_TODO_NO_DUE_DATE), 1u);
    SetText(&general.m_editDescription, "Book photo booth");
  });
  const std::vector<Saved> saved = Records();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].description, "Renew passport today");
  // The note and due date were untouched by the edit and keep their values.
  EXPECT_EQ(saved[0].note, "photos");
  EXPECT_EQ(saved[0].due, kToday + 3 * kDay);
  EXPECT_EQ(saved[1].description, "Book photo booth");
  // The record started by New is saved with no due date.
  EXPECT_EQ(saved[1].due, kNoDue);
}

// A record opened on the Note page still needs some text: with an empty description, emptying
// its note is refused. Confirmed without visiting General, only note, privacy and category change.
TEST_F(TodoPropertySheetTest, AnEditStartedOnTheNotePageStillNeedsSomeText) {
  std::unique_ptr<CTodoRecord> record = AddRecord("", "only a note");
  auto sheet = EditSheet(record.get(), TRUE);
  Run(
      *sheet, "Edit To Do",
      [&](HWND) {
        // The sheet starts on Note, and General has not been opened.
        EXPECT_FALSE(sheet->General().IsOpened());
        SetText(&sheet->Note().m_editNote, "");
        // Typing an empty string leaves the old note selected, so WM_CLEAR removes it.
        sheet->Note().m_editNote.SendMessage(WM_CLEAR);
        pump();
        DialogScript::expect({"The To Do field cannot be blank.", nullptr, IDOK});
        // With both texts empty, OK shows the box and the sheet stays open; the Run then cancels
        // it.
        Click(sheet->GetDlgItem(IDOK));
        EXPECT_TRUE(::IsWindow(sheet->m_hWnd)) << "the sheet stays open";
      },
      IDCANCEL);
  CString note;
  record->GetNote(note);
  // The refused OK and the cancel leave the record's note as it was.
  EXPECT_STREQ(note, "only a note");

  std::unique_ptr<CTodoRecord> other = AddRecord("Pay rent", "");
  auto noteOnly = EditSheet(other.get(), TRUE);
  // Confirmed with the Run's default OK without General ever being visited.
  Run(*noteOnly, "Edit To Do", [&](HWND) { SetText(&noteOnly->Note().m_editNote, "by Friday"); });
  other->GetNote(note);
  EXPECT_STREQ(note, "by Friday");
  EXPECT_EQ(other->GetPriority(), 2) << "General was never opened: its fields stay";
  EXPECT_EQ(other->GetDueDate(), kToday + 3 * kDay);
}

// With the list recording completion dates, a new completed record is due today: 00:00 GMT of
// today's date, the form every due date has.
TEST_F(TodoPropertySheetTest, ACompletedNewRecordIsDueTodayAtMidnightGmt) {
  // With completion dates recorded, marking a new record complete sets its due date.
  list.SetMarkCompletionDate(TRUE);
  auto sheet = NewSheet(0);
  Run(*sheet, "New To Do", [&](HWND) {
    SetText(&sheet->General().m_editDescription, "Done already");
    Click(sheet->General().GetDlgItem(IDC_TODO_COMPLETE));
  });
  ASSERT_EQ(Records().size(), 1u);
  // The virtual clock reads 15:00 GMT on 10 March, yet the stored due date is that day's midnight,
  // kToday.
  EXPECT_EQ(Records()[0].due, kToday);
  EXPECT_TRUE(Records()[0].completed);
}

TEST_F(TodoPropertySheetTest, WithoutATableNothingIsWrittenAndTheWriteFails) {
  // Without a table or a list, both writing paths report failure, and no window is opened.
  CTodoPropertySheet sheet("New To Do", nullptr, nullptr, nullptr, 0, FALSE, -1, FALSE, &host);
  EXPECT_FALSE(sheet.CreateRecord());
  EXPECT_FALSE(sheet.ApplyToRecord());
}

// Every invalid due date gives exactly one message, the one that names what is wrong.
TEST_F(TodoPropertySheetTest, InvalidDueDatesNameWhatIsWrong) {
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"", "The due date cannot be blank."},
      {DateText(2025, 13, 1), "Invalid Month."},
      {DateText(2025, 2, 30), "Date is invalid."},
      {DateText(2032, 1, 1), "Year must be before 2032."},
      {DateText(1969, 12, 31), "Year must be after 1970."},
      {"x/y", nullptr},  // the date library's own message
  };
  auto sheet = NewSheet(0);
  Run(
      *sheet, "New To Do",
      [&](HWND) {
        CPageGeneral& general = sheet->General();
        for (const Case& c : cases) {
          SetText(&general.m_editDate, c.text);
          // Typing an empty string leaves the previous case's text selected, so the text is
          // cleared explicitly.
          if (c.text.empty()) general.m_editDate.SendMessage(WM_CLEAR);
          // Checking Has Due Date makes GetDueDate read the text instead of giving the no-date
          // value.
          Click(general.GetDlgItem(IDC_TODO_HAS_DUE_DATE));
          __int64 due = 0;
          // One scripted OK answers the message box that GetDueDate shows.
          DialogScript::expect({"", nullptr, IDOK});
          EXPECT_FALSE(general.GetDueDate(due)) << c.text;
          const std::vector<std::string> shown = Boxes();
          ASSERT_EQ(shown.size(), 1u) << c.text;
          CString expected = c.message;
          // The case without a message compares against a string loaded by id from the resources.
          if (!c.message) AfxLoadString(283, expected);
          // rfind from position 0 is a prefix test: the box's text must begin with the expected
          // message, and more detail may follow it.
          EXPECT_EQ(shown[0].rfind(expected.GetString(), 0), 0u) << c.text << ": " << shown[0];
        }
        SetText(&general.m_editDate, DateText(2031, 12, 31));
        __int64 due = 0;
        EXPECT_TRUE(general.GetDueDate(due)) << "2031 is the last year";
        // CTimeTz builds that day's midnight in GMT, the form in which every due date is stored.
        EXPECT_EQ(due, CTimeTz(2031, 12, 31, 0, 0, 0, "GMT").GetTime());
        Click(general.GetDlgItem(IDC_TODO_NO_DUE_DATE));
        EXPECT_TRUE(general.GetDueDate(due));
        EXPECT_EQ(due, kNoDue) << "No Due Date wins over any text";
      },
      IDCANCEL);
}

// A repaint draws the heading band and nothing else: the focus and the caret stay where the user
// left them.
TEST_F(TodoPropertySheetTest, PaintingMovesNeitherTheFocusNorTheCaret) {
  auto sheet = NewSheet(0);
  Run(
      *sheet, "New To Do",
      [&](HWND h) {
        CPageGeneral& general = sheet->General();
        SetText(&general.m_editDescription, "Buy milk");
        // Places the caret at position 1 with nothing selected; a repaint that reset the selection
        // would move it.
        general.m_editDescription.SetSel(1, 1);
        CWnd* complete = general.GetDlgItem(IDC_TODO_COMPLETE);
        complete->SetFocus();
        // RDW_UPDATENOW paints before RedrawWindow returns, so the checks below see the state
        // after painting.
        general.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        pump();
        EXPECT_EQ(::GetFocus(), complete->m_hWnd);
        int start = 0, end = 0;
        general.m_editDescription.GetSel(start, end);
        EXPECT_EQ(start, 1);
        EXPECT_EQ(end, 1);

        // The Note page gets the same check, with its caret at the start of the text.
        sheet->SetActivePage(&sheet->Note());
        pump();
        CPageNote& note = sheet->Note();
        SetText(&note.m_editNote, "two words");
        note.m_editNote.SetSel(0, 0);
        note.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        pump();
        note.m_editNote.GetSel(start, end);
        EXPECT_EQ(start, 0) << "the note's caret stays";
        Screenshot(h, "todo-note");
      },
      IDCANCEL);
}

}  // namespace
