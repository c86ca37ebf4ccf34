// The To Do view's search: Find Next through the list and on into the other categories, masked
// private records, the messages of a search that ends, and the host's find with its go-to.
#include "platform/ui/Dialogs.h"
#include "tasklist/views/tests/TodoViewFixture.h"

using namespace todo_test;

namespace {

class TodoSearchTest : public TodoViewTest {
 protected:
  void SetUp() override {
    TodoViewTest::SetUp();
    add({"Call the bank", 1, DueInDays(1), 1, FALSE, "Take the bank statement"});
    add({"Bank holiday plans", 2, DueInDays(2), 1});
    add({"Pick up dry cleaning", 3, DueInDays(3), 2, FALSE, "Ticket in the blue folder"});
    add({"Secret folder", 4, DueInDays(4), 2, FALSE, "", TRUE});
    add({"Old receipts folder", 5, DueInDays(-9), 2, TRUE});
    start();
    m_view->SendMessage(WM_MODULE_PRIVACY_CHANGED, MODULE_PRIVACY_SHOW, 0);
    pump();
    m_view->SendMessage(WM_COMMAND, ID_TODO_FIND);
    ASSERT_NE(m_view->GetFindDialog(), nullptr);
  }
  void TearDown() override {
    if (m_view->GetFindDialog()) m_view->GetFindDialog()->DestroyWindow();
    TodoViewTest::TearDown();
  }
  // One Find Next: the item selected and the card's selected text afterwards.
  std::string findNext(const char* text) {
    m_view->GetFindDialog()->SetErrorText("");
    m_view->FindNext(text, FALSE, FALSE);
    // The dialog shows a search that found nothing in a message box.
    if (!error().empty()) skarn::DialogScript::expect({error(), nullptr, IDOK});
    pump();
    EXPECT_EQ(skarn::DialogScript::pending(), 0u);
    int start = 0, end = 0;
    m_view->Card().GetSel(start, end);
    return selected() + "|" + std::string(m_view->Card().GetCardText().Mid(start, end - start).GetString());
  }
  std::string error() { return m_view->GetFindDialog()->GetErrorText().GetString(); }
};

TEST_F(TodoSearchTest, FindNextMovesOnFromTheLastMatchThroughDescriptionsAndNotes) {
  EXPECT_EQ(findNext("bank"), "Call the bank|bank");
  EXPECT_EQ(findNext("bank"), "Call the bank|bank");  // the note's "bank", after the description's
  int start = 0, end = 0;
  m_view->Card().GetSel(start, end);
  EXPECT_GT(start, m_view->Card().GetCardText().Find("Take"));
  EXPECT_EQ(findNext("bank"), "Bank holiday plans|Bank");
  // The end of the list: the continued search says so and the next Find Next starts over.
  findNext("bank");
  EXPECT_EQ(error(), "No further items containing 'bank' were found.");
  EXPECT_EQ(m_view->GetSearchText(), "");
  EXPECT_EQ(findNext("bank"), "Call the bank|bank");
  findNext("nowhere");
  EXPECT_EQ(error(), "'nowhere' was not found.");
}

TEST_F(TodoSearchTest, ASearchInOneCategoryGoesOnInTheOthersButNeverToMaskedPrivateRecords) {
  chooseCategory(1);
  EXPECT_EQ(findNext("ticket"), "Pick up dry cleaning|Ticket");
  EXPECT_EQ(m_view->CategoryCombo().GetCurCatID(), 2);

  // "folder": the note in category 2, then the private record, which is masked.
  m_view->SendMessage(WM_MODULE_PRIVACY_CHANGED, MODULE_PRIVACY_MASK, 0);
  chooseCategory(1);
  EXPECT_EQ(findNext("folder"), "Pick up dry cleaning|folder");
  EXPECT_EQ(findNext("folder"), "Old receipts folder|folder");
  findNext("folder");
  EXPECT_EQ(selected(), "Old receipts folder");
  EXPECT_EQ(error(), "No further items containing 'folder' were found.");

  // A record the list's filters hide is not reached in another category.
  m_host.options().SetTodoShowCompleted(FALSE);
  m_view->SendMessage(WM_MODULE_PREFS_CHANGED);
  chooseCategory(1);
  findNext("receipts");
  EXPECT_EQ(error(), "'receipts' was not found.");
  EXPECT_EQ(m_view->CategoryCombo().GetCurCatID(), 1);
}

TEST_F(TodoSearchTest, TheHostsFindSkipsMaskedRecordsAndGoingToOneShowsIt) {
  CTodoRecord first(&table());
  CTodoIterator(&table()).GetAt(first, 0);
  first.SetDescription("Call the bank\r\nabout the loan");
  m_view->SendMessage(WM_MODULE_PRIVACY_CHANGED, MODULE_PRIVACY_MASK, 0);
  std::vector<std::string> hits;
  m_view->ResetFind();
  for (CGlobalFindInfo hit; m_view->FindNextForHost(&hit, "o", FALSE, FALSE);)
    hits.emplace_back(hit.m_strFirst.GetString());
  EXPECT_EQ(hits, (std::vector<std::string>{"Call the bank", "Bank holiday plans", "Pick up dry cleaning",
                                            "Old receipts folder"}));

  // Going to the completed record while completed items are hidden shows them again.
  m_host.options().SetTodoShowCompleted(FALSE);
  m_view->SendMessage(WM_MODULE_PREFS_CHANGED);
  chooseCategory(1);
  ASSERT_EQ(list().GetItemCount(), 2);
  m_view->SetGotoItem(4, "Old receipts folder");
  pump();
  EXPECT_EQ(selected(), "Old receipts folder");
  EXPECT_FALSE(list().IsHidingCompletedItems());
  EXPECT_EQ(m_view->CategoryCombo().GetCurCatID(), 2);
  EXPECT_EQ(m_view->GetGotoItem(), -1);
}

}  // namespace
