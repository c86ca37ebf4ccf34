// The To Do view's state in "UiPrefs.dat": a round trip through a save and a load, the desktop's
// options following the stored state, and the defaults for damaged or stale files.
#include <fstream>

#include "tasklist/views/CTodoUiPrefsData.h"
#include "tasklist/views/tests/TodoViewFixture.h"

using namespace todo_test;

namespace {

// Adds five records, plus ways to write, locate and reread the stored state on the same view.
class TodoViewStateTest : public TodoViewTest {
 protected:
  // Bravo, Charlie and Delta are in category 2, but Delta is completed. So category 2 with
  // completed items hidden shows only Bravo and Charlie.
  void fill() {
    add({"Alpha", 1, DueInDays(1), 1});
    add({"Bravo", 2, DueInDays(2), 2});
    add({"Charlie", 3, DueInDays(3), 2});
    add({"Delta", 4, kNoDueDate, 2, TRUE});
    add({"Echo", 5, DueInDays(-1), 0});
  }
  // The view gives its own form of path, and mapping it lets std::filesystem and std::ofstream
  // reach the file.
  std::filesystem::path prefsFile() { return skarn::PathMap::toLinux(m_view->UiPrefsPath().GetString()); }
  void writePrefs(const CTodoUiPrefsData& prefs) {
    ASSERT_TRUE(const_cast<CTodoUiPrefsData&>(prefs).Save(m_view->UiPrefsPath()));
  }
  // Reruns the first set-up, which reads the stored state; unlike start, it sends no WM_SIZE.
  void reload() {
    static_cast<CView*>(m_view)->OnInitialUpdate();
    pump();
  }
};

TEST_F(TodoViewStateTest, TheStateSurvivesASaveAndALoadAndWinsOverTheOptions) {
  fill();
  start();
  chooseCategory(2);
  chooseSort(2);
  m_host.options().SetTodoShowCompleted(FALSE);
  m_view->SendMessage(WM_MODULE_PREFS_CHANGED);
  pump();
  ASSERT_EQ(shown(), (std::vector<std::string>{"Bravo", "Charlie"}));
  list().SelectItem(0, TRUE);
  list().SelectItem(1, TRUE);
  // This hint is what writes the file; without it, the reload below would find nothing stored.
  m_doc->UpdateAllViews(nullptr, TODO_HINT_SAVE_VIEW_STATE);
  ASSERT_TRUE(std::filesystem::exists(prefsFile()));

  // Everything changes, then the stored state comes back.
  chooseCategory(-3);
  chooseSort(0);
  m_host.options().SetTodoShowCompleted(TRUE);
  m_view->SendMessage(WM_MODULE_PREFS_CHANGED);
  // The options were switched back to showing completed items, yet the stored hide-completed flag
  // wins and is written back into the options.
  reload();
  EXPECT_EQ(m_view->CategoryCombo().GetCurCatID(), 2);
  EXPECT_EQ(m_view->SortCombo().GetCurSel(), 2);
  // Sort combo index 2 is the category-then-due-date order.
  EXPECT_EQ(list().GetSortOrder(), eSortCategoryDueDate);
  EXPECT_TRUE(list().IsHidingCompletedItems());
  EXPECT_FALSE(m_host.options().GetTodoShowCompleted());
  EXPECT_EQ(shown(), (std::vector<std::string>{"Bravo", "Charlie"}));
  EXPECT_TRUE(list().IsItemSelected(0));
  EXPECT_TRUE(list().IsItemSelected(1));
}

TEST_F(TodoViewStateTest, DamagedOrStaleFilesGiveTheDefaults) {
  fill();
  start();
  struct Case {
    const char* what;
    int category;
    int order;
    int bits;
    int expectCategory;
    const char* expectSelected;
  } cases[] = {
      {"a category that is gone", 9, 1, 0, -3, "Echo"},
      {"unfiled is kept without asking", 0, 1, 0, 0, "Echo"},
      {"a selection for another count", 2, 0, 5, 2, "Bravo"},
  };
  // The cases share one view, so each sets its own category and sort order and expects exactly one
  // item selected.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTodoUiPrefsData prefs;
    prefs.m_nCategoryId = c.category;
    prefs.m_nSortOrder = c.order;
    prefs.m_selection.Initialize(static_cast<DWORD>(c.bits));
    for (int i = 0; i < c.bits; ++i) prefs.m_selection.SetValue(static_cast<DWORD>(i), TRUE);
    writePrefs(prefs);
    reload();
    EXPECT_EQ(m_view->CategoryCombo().GetCurCatID(), c.expectCategory);
    EXPECT_EQ(selected(), c.expectSelected);
    // In the third case, five selection bits do not match category 2's three items (Bravo,
    // Charlie, Delta). The stored selection is dropped and the first item is selected.
    EXPECT_EQ(list().GetSelectedCount(), 1u);
  }
  // A damaged file (a sort order of 7 and a bit count its bytes cannot hold) loads as the defaults.
  chooseCategory(2);
  // Category 2 and sort 3 are chosen first, so the damaged file's defaults show up as a change.
  chooseSort(3);
  std::ofstream(prefsFile(), std::ios::binary | std::ios::trunc) << std::string(
      "\x01\0\0\0\x02\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x07\0\0\0\xFF\xFF\xFF\x7F\x01\0\0\0\x01", 33);
  reload();
  // The defaults are all categories and priority order, where Alpha, with priority 1, comes first.
  EXPECT_EQ(m_view->CategoryCombo().GetCurCatID(), -3);
  EXPECT_EQ(list().GetSortOrder(), eSortPriorityDueDate);
  EXPECT_EQ(m_view->SortCombo().GetCurSel(), 0);
  EXPECT_EQ(selected(), "Alpha");
}

}  // namespace
