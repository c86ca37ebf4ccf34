// Printing the To Do list through the view's print command and its print dialog ("Print to PDF"):
// the groups of each sort order, the lines each order prints, notes, and the selection, read back
// from the PDF with pdftotext.
#include <functional>

#include "platform/base/Launcher.h"
#include "platform/base/PathMap.h"
#include "platform/base/SpecialFolders.h"
#include "platform/ui/Dialogs.h"
#include "tasklist/views/tests/TodoViewFixture.h"

using namespace todo_test;

namespace {

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}
// The search restarts one character after each hit, so overlapping occurrences are counted as
// well.
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class TodoPrintTest : public TodoViewTest {
 protected:
  void SetUp() override {
    TodoViewTest::SetUp();
    skarn::DialogScript::clear();
    skarn::Launcher::setRecording(true);  // no printers but "Print to PDF"
    // The six records have priorities 1, 1, 2, 3, 4 and 5, due dates 3 days ago, today, in 12
    // days, in 2 days, none and none, and categories 1, 1, 2, 2, 0 and 2. Only the first has a
    // note, and the fifth is completed.
    add({"Call the bank", 1, DueInDays(-3), 1, FALSE, "Ask for the statement"});
    add({"Quarterly report", 1, DueInDays(0), 1});
    add({"Renew passport", 2, DueInDays(12), 2});
    add({"Book dentist", 3, DueInDays(2), 2});
    add({"Water the plants", 4, kNoDueDate, 0, TRUE});
    add({"Sort old photos", 5, kNoDueDate, 2});
    start();
  }
  void TearDown() override {
    skarn::Launcher::setRecording(false);
    TodoViewTest::TearDown();
  }
  // The printed text (all pages); empty when nothing was printed.
  std::string print(const char* keepAs, std::function<void(HWND)> inDialog = nullptr,
                    const char* message = nullptr) {
    char folder[MAX_PATH];
    EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, folder, CSIDL_PERSONAL, TRUE));
    // Print to PDF writes into the Documents folder, named after the document title. The old file
    // is removed first so that a stale PDF cannot pass the test.
    fs::path pdf =
        fs::path(skarn::PathMap::toLinux(folder)) / (std::string(m_doc->GetTitle().GetString()) + ".pdf");
    fs::remove(pdf);
    skarn::DialogScript::expect({"Print", inDialog, IDOK});
    // The message box is scripted after the Print dialog, the order in which the two appear.
    if (message) skarn::DialogScript::expect({message, nullptr, IDOK});
    m_view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    EXPECT_EQ(skarn::DialogScript::pending(), 0u);
    if (!fs::exists(pdf)) return {};
    // A copy of the PDF is kept under the test output for inspection.
    fs::copy_file(pdf, skarn::testing::TestOutputPath("tasklist", keepAs),
                  fs::copy_options::overwrite_existing);
    // Recording is off only around pdftotext so that it really runs, then it is turned back on for
    // the rest of the test.
    skarn::Launcher::setRecording(false);
    std::string text;
    EXPECT_EQ(skarn::Launcher::run("pdftotext", {"-layout", pdf.string(), "-"}, &text), 0);
    skarn::Launcher::setRecording(true);
    return text;
  }
};

TEST_F(TodoPrintTest, ByPriorityEachPriorityStartsAGroupAndNoPriorityLineIsPrinted) {
  const std::string page = print("todo-print-priority.pdf");
  EXPECT_TRUE(has(page, "To Do List for Test User")) << page;
  EXPECT_TRUE(has(page, "All Items")) << page;
  for (const char* group : {"Priority 1", "Priority 2", "Priority 3", "Priority 4", "Priority 5"})
    EXPECT_EQ(count(page, group), 1u) << group << "\n" << page;
  EXPECT_LT(page.find("Priority 1"), page.find("Call the bank"));
  // The two priority-1 records print before the "Priority 2" header.
  EXPECT_LT(page.find("Quarterly report"), page.find("Priority 2"));
  EXPECT_FALSE(has(page, "Priority:")) << page;
  // All six records print a due date and a category line, completed ones included.
  EXPECT_EQ(count(page, "Due Date:"), 6u) << page;
  EXPECT_EQ(count(page, "Category:"), 6u) << page;
  EXPECT_TRUE(has(page, "Ask for the statement")) << page;
  // Only "Call the bank" has a note, so exactly one note line is printed.
  EXPECT_EQ(count(page, "Note:"), 1u) << page;
}

TEST_F(TodoPrintTest, ByDueDateTheGroupsComeInDateOrderOnceEach) {
  chooseSort(1);
  const std::string page = print("todo-print-due.pdf");
  const size_t past = page.find("Past Due"), today = page.find("Due Today"),
               future = page.find("Due in Future"), undated = page.find("Not Dated");
  // This is an ASSERT because the order checks below depend on finding the "Past Due" header.
  ASSERT_NE(past, std::string::npos) << page;
  EXPECT_LT(past, today);
  EXPECT_LT(today, future);
  EXPECT_LT(future, undated);
  for (const char* group : {"Past Due", "Due Today", "Due in Future", "Not Dated"})
    EXPECT_EQ(count(page, group), 1u);
  EXPECT_EQ(count(page, "Priority:"), 6u) << page;
  EXPECT_EQ(count(page, "Due Date:"), 6u) << page;
  // Undated records print "None" as their due date.
  EXPECT_TRUE(has(page, "None")) << page;
}

TEST_F(TodoPrintTest, ByCategoryTheCategoriesAreTheGroupsAndNotesCanBeLeftOut) {
  for (int order : {2, 3}) {
    SCOPED_TRACE(order);
    chooseSort(order);
    const std::string page =
        print(order == 2 ? "todo-print-category-due.pdf" : "todo-print-category-priority.pdf",
              [](HWND dialog) { CheckDlgButton(dialog, IDC_PRINT_NOTES, BST_UNCHECKED); });
    EXPECT_LT(page.find("Business"), page.find("Personal")) << page;
    EXPECT_LT(page.find("Personal"), page.find("Unfiled")) << page;
    EXPECT_FALSE(has(page, "Category:")) << page;
    EXPECT_EQ(count(page, "Priority:"), 6u) << page;
    EXPECT_FALSE(has(page, "Ask for the statement")) << page;
    // The choice made in the dialog is kept by the view after printing.
    EXPECT_EQ(m_view->GetPrintNotes(), 0);
  }
}

TEST_F(TodoPrintTest, PrintingTheSelectionPrintsOnlyItOrSaysNothingIsSelected) {
  chooseCategory(2);
  selectOnly(1);
  auto chooseSelection = [](HWND dialog) {
    // This checks the selection button and clears the other buttons in the range.
    CheckRadioButton(dialog, IDC_PRINT_VIEWED_CATEGORY, IDC_PRINT_SELECTION, IDC_PRINT_SELECTION);
  };
  const std::string page = print("todo-print-selection.pdf", chooseSelection);
  // The subtitle names the category shown, followed by " Items".
  EXPECT_TRUE(has(page, "Personal Items")) << page;
  EXPECT_TRUE(has(page, "Book dentist")) << page;
  EXPECT_FALSE(has(page, "Renew passport")) << page;

  list().SelectAllItems(FALSE);
  // With nothing selected, no PDF is written and the message box is the only outcome.
  EXPECT_TRUE(print("todo-print-none.pdf", chooseSelection, "No items are selected").empty());
}

}  // namespace
