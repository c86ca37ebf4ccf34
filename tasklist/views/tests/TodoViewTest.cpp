// The To Do view on the headless display: its first set-up, the sort orders and filters, the
// splitter, the card, the answers to the host and the Date Book, and a screenshot.
#include "tasklist/views/tests/TodoViewFixture.h"

using namespace todo_test;

namespace {

// Seven records over categories 1 and 2, plus one unfiled, completed task with no due date. Due
// dates run from two days ago to 30 days ahead.
class TodoViewLayoutTest : public TodoViewTest {
 protected:
  void fill() {
    add({"Call the bank about the loan", 1, DueInDays(-2), 1, FALSE, "Ask for the 3% offer"});
    add({"Renew passport", 2, DueInDays(10), 2});
    add({"Quarterly report", 1, DueInDays(0), 1, FALSE, "Figures from Jan"});
    add({"Buy birthday present", 3, DueInDays(3), 2});
    add({"Water the plants", 4, kNoDueDate, 0, TRUE});
    add({"Book dentist", 2, DueInDays(1), 2});
    add({"Plan team offsite", 5, DueInDays(30), 1});
  }
};

// With no stored state, the view starts at all categories and sort 0, priority then due date. The
// two priority-1 tasks come by due date (two days ago before today), then Book dentist (tomorrow)
// before Renew passport (in ten days).
TEST_F(TodoViewLayoutTest, AFirstStartShowsAllCategoriesByPriorityWithTheCardAndItemZeroSelected) {
  fill();
  start();
  EXPECT_EQ(m_view->CategoryCombo().GetCurCatID(), -3);
  EXPECT_EQ(m_view->SortCombo().GetCurSel(), 0);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Call the bank about the loan", "Quarterly report",
                                               "Book dentist", "Renew passport", "Buy birthday present",
                                               "Water the plants", "Plan team offsite"}));
  EXPECT_EQ(selected(), "Call the bank about the loan");
  EXPECT_TRUE(m_view->IsCardShown());
  EXPECT_EQ(m_view->GetCardWidth(), 240);
  CRect client, card, listRect;
  m_view->GetClientRect(&client);
  m_view->Card().GetWindowRect(&card);
  EXPECT_EQ(card.Width(), 240);
  // The splitter's x lies 240 + 22 pixels left of the client's right edge.
  EXPECT_EQ(m_view->GetSplitterX(), client.Width() - 240 - 22);
  // The card counts the selected item's place among the listed items, here the first of seven.
  EXPECT_TRUE(m_view->Card().GetCardText().Find("To Do 1 of 7") > 0) << m_view->Card().GetCardText();
  EXPECT_TRUE(m_view->EditButton().IsWindowEnabled());
  EXPECT_TRUE(screenshot("todo-view"));
}

TEST_F(TodoViewLayoutTest, EachSortOrderAndCategoryFiltersTheList) {
  fill();
  start();
  // Order 1 is by due date alone, from two days ago up to 30 days ahead, with the undated task
  // last.
  chooseSort(1);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Call the bank about the loan", "Quarterly report",
                                               "Book dentist", "Buy birthday present", "Renew passport",
                                               "Plan team offsite", "Water the plants"}));
  // Order 2 groups by category, then due date: category 1's three tasks, then category 2's three,
  // with the unfiled task last.
  chooseSort(2);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Call the bank about the loan", "Quarterly report",
                                               "Plan team offsite", "Book dentist", "Buy birthday present",
                                               "Renew passport", "Water the plants"}));
  chooseSort(3);
  EXPECT_EQ(shown().front(), "Call the bank about the loan");
  EXPECT_EQ(list().GetSortOrder(), eSortCategoryPriority);
  chooseSort(0);
  // In priority order, category 2 lists Book dentist and Renew passport (priority 2, by due date)
  // before Buy birthday present (priority 3). The card now counts three items.
  chooseCategory(2);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Book dentist", "Renew passport", "Buy birthday present"}));
  EXPECT_EQ(selected(), "Book dentist");
  EXPECT_TRUE(m_view->Card().GetCardText().Find("To Do 1 of 3") > 0);
  chooseCategory(-3);
  EXPECT_EQ(list().GetItemCount(), 7);

  // The desktop's options: completed items hidden, only due ones shown.
  m_host.options().SetTodoShowCompleted(FALSE);
  m_host.options().SetTodoShowDueItemsOnly(TRUE);
  m_view->SendMessage(WM_MODULE_PREFS_CHANGED);
  pump();
  // Due items only keeps tasks due today or earlier. The tasks due two days ago and today stay,
  // Book dentist (due tomorrow) goes, and the completed task goes because completed items are
  // hidden.
  EXPECT_EQ(shown(), (std::vector<std::string>{"Call the bank about the loan", "Quarterly report"}));
}

TEST_F(TodoViewLayoutTest, TheSplitterMovesByDraggingAndTheCardKeepsItsWidthWhenTheWindowGrows) {
  fill();
  start();
  const CRect bar = m_view->GetSplitterRect();
  CPoint from = bar.CenterPoint(), to = from;
  // Dragging 100 pixels left widens the card from 240 to 340.
  to.x -= 100;
  m_view->ClientToScreen(&from);
  m_view->ClientToScreen(&to);
  drag(from, to);
  EXPECT_EQ(m_view->GetCardWidth(), 340);
  CRect card;
  m_view->Card().GetWindowRect(&card);
  EXPECT_EQ(card.Width(), 340);
  // A drag that would leave the list narrower than 80 pixels is not taken.
  from = m_view->GetSplitterRect().CenterPoint();
  // A drag to client x 20 asks for a list far narrower than 80 pixels.
  to = CPoint(20, from.y);
  m_view->ClientToScreen(&from);
  m_view->ClientToScreen(&to);
  drag(from, to);
  EXPECT_GE(m_view->GetSplitterX() - 16, 80);
  const int width = m_view->GetCardWidth();
  // When the window grows, the card keeps the width the drags left it.
  m_view->MoveWindow(0, 0, 1000, 560);
  pump();
  m_view->Card().GetWindowRect(&card);
  EXPECT_EQ(card.Width(), width);

  // Hide Details gives the list the whole width.
  m_view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TODO_SHOW_DETAILS, BN_CLICKED),
                      reinterpret_cast<LPARAM>(m_view->ShowDetailsButton().GetSafeHwnd()));
  CRect listRect, client;
  list().GetWindowRect(&listRect);
  m_view->GetClientRect(&client);
  EXPECT_FALSE(m_view->IsCardShown());
  // With the card hidden, the list spans the client width less 32 pixels.
  EXPECT_EQ(listRect.Width(), client.Width() - 32);
  CString text;
  m_view->ShowDetailsButton().GetWindowText(text);
  // The button now offers to show the details.
  EXPECT_EQ(text, "Sh&ow Details");
}

TEST_F(TodoViewLayoutTest, TheShowDetailsButtonHidesWhenTheWindowIsTooNarrow) {
  fill();
  start();
  EXPECT_TRUE(m_view->ShowDetailsButton().IsWindowVisible());
  // At 420 pixels wide, the button is hidden.
  m_view->MoveWindow(0, 0, 420, 400);
  pump();
  EXPECT_FALSE(m_view->ShowDetailsButton().IsWindowVisible());
}

TEST_F(TodoViewLayoutTest, AnswersTheDateBookAndTheHost) {
  fill();
  start();
  chooseCategory(2);
  TaskListState state;
  // 99 is preset so the check can see the answer overwrite it with the current category.
  state.category = 99;
  m_view->SendMessage(WM_DESKTOP_COMPONENT_REQUEST, 1, reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(state.one1, 1);
  EXPECT_EQ(state.category, 2);
  EXPECT_EQ(state.sortOrder, 0);
  EXPECT_EQ(state.firstSelected, 0);
  EXPECT_EQ(state.hideCompleted, 0);
  CTodoTable* answered = nullptr;
  // Request 0 writes the document's table into the pointer that lParam points at; request 3 writes
  // the view itself.
  m_view->SendMessage(WM_DESKTOP_COMPONENT_REQUEST, 0, reinterpret_cast<LPARAM>(&answered));
  EXPECT_EQ(answered, &table());
  CTodoView* self = nullptr;
  m_view->SendMessage(WM_DESKTOP_COMPONENT_REQUEST, 3, reinterpret_cast<LPARAM>(&self));
  EXPECT_EQ(self, m_view);
  void* untouched = &state;
  // Request 2 answers 0 and leaves the pointer as it was.
  EXPECT_EQ(m_view->SendMessage(WM_DESKTOP_COMPONENT_REQUEST, 2, reinterpret_cast<LPARAM>(&untouched)), 0);
  EXPECT_EQ(untouched, &state);
  int kind = 0;
  // This hint writes into the int the object points at; 8 is expected.
  m_doc->UpdateAllViews(nullptr, 23458, reinterpret_cast<CObject*>(&kind));
  EXPECT_EQ(kind, 8);
  int category = 0;
  // This hint writes the current category, 2, into the int.
  m_doc->UpdateAllViews(nullptr, TODO_HINT_CURRENT_CATEGORY, reinterpret_cast<CObject*>(&category));
  EXPECT_EQ(category, 2);
}

// Request 4 reloads the table: the user's unsaved edits are saved first, and the list is filled
// again from the new table, so no item keeps a record of the table that went.
TEST_F(TodoViewLayoutTest, AReloadRequestKeepsUnsavedEditsAndRefillsTheList) {
  fill();
  start();
  // Appended after start, so the list lacks this record until RefreshAllItemData runs, and the
  // table is left dirty.
  add({"Typed just now", 1, DueInDays(0), 0});
  list().RefreshAllItemData(&table());
  ASSERT_TRUE(table().IsDirty());
  CTodoTable* reloaded = nullptr;
  m_view->SendMessage(WM_DESKTOP_COMPONENT_REQUEST, 4, reinterpret_cast<LPARAM>(&reloaded));
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(reloaded, m_doc->GetTodoTable());
  // Eight items, the added one among them, show the edit was saved before the reload. Each item's
  // record must belong to the new table.
  EXPECT_EQ(list().GetItemCount(), 8);
  for (int i = 0; i < list().GetItemCount(); ++i)
    EXPECT_EQ(list().GetTaskItemData(i)->record->GetTable(), reloaded);
  const auto items = shown();
  EXPECT_NE(std::find(items.begin(), items.end(), "Typed just now"), items.end());
  EXPECT_TRUE(m_view->Card().GetCardText().Find("To Do 1 of 8") > 0) << m_view->Card().GetCardText();
}

TEST_F(TodoViewLayoutTest, PrivacyMessagesMaskHideAndShowPrivateRecords) {
  fill();
  // A private record is added before start. Show lists 8 items, hide drops to 7, and mask lists it
  // again, masked.
  add({"Secret gift", 1, DueInDays(0), 2, FALSE, "", TRUE});
  start();
  m_view->SendMessage(WM_MODULE_PRIVACY_CHANGED, MODULE_PRIVACY_SHOW, 0);
  EXPECT_EQ(list().GetItemCount(), 8);
  m_view->SendMessage(WM_MODULE_PRIVACY_CHANGED, MODULE_PRIVACY_HIDE, 0);
  EXPECT_EQ(list().GetItemCount(), 7);
  m_view->SendMessage(WM_MODULE_PRIVACY_CHANGED, MODULE_PRIVACY_MASK, 0);
  EXPECT_EQ(list().GetItemCount(), 8);
  EXPECT_TRUE(m_view->IsMaskingPrivate());
  EXPECT_TRUE(list().GetMaskPrivate());
  // lParam 1: the flags change, nothing is refilled or repainted.
  m_view->SendMessage(WM_MODULE_PRIVACY_CHANGED, MODULE_PRIVACY_HIDE, 1);
  EXPECT_TRUE(list().IsHidingPrivateItems());
  // The hide flag is set, but the count stays at eight because the list is not refilled.
  EXPECT_EQ(list().GetItemCount(), 8);
}

}  // namespace

namespace {

// Whether the host's menu bar holds the command anywhere (pop-ups searched).
bool menuHas(HMENU menu, UINT id) {
  // Searches depth-first through the menu and its pop-ups. A pop-up entry's GetMenuItemID is not a
  // command id, so its sub-menu is searched instead.
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    if (GetMenuItemID(menu, i) == id) return true;
    if (HMENU sub = GetSubMenu(menu, i); sub && menuHas(sub, id)) return true;
  }
  return false;
}

TEST_F(TodoViewLayoutTest, ActivationMergesTheModuleMenusAndTakesThePendingCategoryAndItem) {
  fill();
  start();
  HMENU bar = ::GetMenu(m_host.GetSafeHwnd());
  ASSERT_NE(bar, nullptr);
  const UINT ids[] = {ID_TODO_IMPORT, ID_TODO_NEW, ID_TODO_SORT_FIRST, ID_TODO_PURGE};
  // The view became the frame's active view when it was set up.
  for (UINT id : ids) EXPECT_TRUE(menuHas(bar, id)) << id;
  // Deactivating removes the module's commands from the host's menu bar.
  static_cast<CView*>(m_view)->OnActivateView(FALSE, nullptr, m_view);
  for (UINT id : ids) EXPECT_FALSE(menuHas(bar, id)) << id;

  // These pending values are taken when the view is next activated.
  m_view->m_nPendingCategory = 2;
  m_view->m_nPendingItem = 1;
  m_view->m_bPendingRefresh = 1;
  static_cast<CView*>(m_view)->OnActivateView(TRUE, m_view, nullptr);
  pump();
  for (UINT id : ids) EXPECT_TRUE(menuHas(bar, id)) << id;
  EXPECT_EQ(m_view->CategoryCombo().GetCurCatID(), 2);
  // Category 2 in priority order lists Book dentist, Renew passport, then Buy birthday present, so
  // item 1 is Renew passport.
  EXPECT_EQ(selected(), "Renew passport");
  // The pending category is cleared to -1 once it has been taken.
  EXPECT_EQ(m_view->m_nPendingCategory, -1);
}

}  // namespace
