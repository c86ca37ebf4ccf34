#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "agendo/tests/PaneTestSupport.h"
#include "agendo/views/CDayPane.h"
#include "agendo/views/CEventGrid.h"
#include "outside/tuvoui/Profile.h"

using namespace agendo_test;

namespace {

class DaySideListsTest : public PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    AddModuleViews();
    AddTask("Send the quarterly report", 1);
    AddTask("Book flights to Lisbon", 2, "Aisle seat, no checked bag", TRUE);
    AddTask("Renew library card", 3);
    AddContact("Lind", "Ada", "Orbit Ltd");
    AddContact("Berg", "Otto", "Kestrel Inc");
    AddContact("Chen", "Mei", "Harbor Co");
    AddContact("Dahl", "Ivar", "North Mill");
  }
  CDayPane* Make(int paneSelection) {
    ZOVWriteProfileInt("Agendo", "PaneSelection", paneSelection);
    return MakePane<CDayPane>();
  }
  static int Selected(CTuvoUIListViewCtrl& list) { return list.GetFirstSelectedItem(); }
  CPoint ItemPoint(CListCtrl& list, int item) {
    CRect r;
    list.GetItemRect(item, &r, LVIR_BOUNDS);
    return ScreenOf(list, CPoint(r.left + 20, r.CenterPoint().y));
  }
  CPoint GridPoint(CDayPane* pane, int hour) {
    CEventGrid* grid = pane->GetGrid();
    CRect area;
    grid->GetClientRect(&area);
    const int y = grid->GetHeaderHeight() + grid->GetYOrigin() + hour * grid->GetSlotHeight() + 10;
    return ScreenOf(*grid, CPoint(area.Width() / 2, y));
  }
  // Presses on a list item, starts the drag and enters the grid at the target; `tracking` gives
  // the input while the new event is tracked.
  void DragInto(CListCtrl& list, int item, CPoint target, std::function<void()> tracking) {
    const CPoint from = ItemPoint(list, item);
    skarn::Clock::advance(1000);  // never a double click with an earlier press
    skarn::Headless::moveMouse(from.x, from.y);
    skarn::Headless::mouseDown();
    skarn::Headless::moveMouse(from.x - 12, from.y);
    PumpPane();
    GiveWhileTracking(std::move(tracking));
    skarn::Headless::moveMouse(target.x, target.y);
    PumpPane();
  }
  // The stored record of that description: its start hour, note and private flag.
  struct Stored {
    int count = 0;
    int hour = -1;
    __int64 start = 0;
    std::string note;
    BOOL isPrivate = FALSE;
  };
  Stored Find(const char* description) {
    Stored out;
    CDateTable* table = m_doc.GetDateTable();
    CDateIterator records(table);
    CDateRecord record(table);
    for (int found = records.FindFirst(record); found == 0; found = records.FindNext(record)) {
      CString text;
      record.GetSummary(text);
      if (!IsRecordValid(&record) || text != description) continue;
      ++out.count;
      __int64 start = 0;
      record.GetField(eDateStart, start);
      out.hour = CTimeTz(start).GetHour();
      out.start = start;
      CString note;
      record.GetNote(note);
      out.note = note.GetString();
      out.isPrivate = record.IsTrue(eDbPrivate);
    }
    return out;
  }
};

// What the pane asks the Address Book view, in order, and how it hands the user over to it.
TEST_F(DaySideListsTest, AddressBookRequestsAndTheHandOver) {
  m_addr.listBy = 1;
  CDayPane* pane = Make(0);
  using V = std::vector<WPARAM>;
  EXPECT_EQ(m_addr.requests, (V{ADDRESS_REQUEST_TABLE, ADDRESS_REQUEST_VIEW, ADDRESS_REQUEST_LIST_STATE,
                                ADDRESS_REQUEST_LIST_BY}));
  CDaySideLists& lists = pane->GetSideLists();
  EXPECT_EQ(lists.m_addressList.GetItemCount(), 4);
  EXPECT_TRUE(m_addr.reselect) << "the fill asks the Address Book to select again";
  EXPECT_EQ(lists.GetAddressViewWindow(), m_addr.m_hWnd);

  // A double click hands the user over: the combo's category and the selection are left for the
  // Address Book, whose component command the pane sends to the main window.
  m_addr.requests.clear();
  lists.m_addressList.SelectItem(2, TRUE);
  const CPoint item = ItemPoint(lists.m_addressList, 2);
  skarn::Headless::doubleClick(item.x, item.y);
  PumpPane();
  EXPECT_EQ(m_addr.requests, V{ADDRESS_REQUEST_COMMAND_ID}) << "the command id is asked of the view itself";
  EXPECT_EQ(m_addr.pendingCategory, -3);
  EXPECT_EQ(lists.m_addressSelection, 2);
  ASSERT_FALSE(m_host->activations().empty());
  EXPECT_EQ(m_host->activations().back(), m_host->findByCreator(DESKTOP_CREATOR_ADDRESS)->slot);
}

TEST_F(DaySideListsTest, ToDoRequestsAndTheHandOver) {
  CDayPane* pane = Make(1);
  using V = std::vector<WPARAM>;
  // The To Do view: table and view at initialisation, the list state when the list is filled.
  EXPECT_EQ(m_todo.requests, (V{TODO_REQUEST_TABLE, TODO_REQUEST_VIEW, TODO_REQUEST_LIST_STATE}));
  CDaySideLists& lists = pane->GetSideLists();
  EXPECT_EQ(lists.m_todoList.GetItemCount(), 3);
  const CPoint item = ItemPoint(lists.m_todoList, 1);
  skarn::Headless::doubleClick(item.x, item.y);
  PumpPane();
  EXPECT_EQ(lists.m_todoSelection, 1);
  ASSERT_FALSE(m_host->activations().empty());
  EXPECT_EQ(m_host->activations().back(), m_host->findByCreator(DESKTOP_CREATOR_TODO)->slot);
}

// The pending item each module left is selected again; switching lists hands the old list's
// selection to its module.
TEST_F(DaySideListsTest, SelectionsAreRestoredAndSwitchingHandsThemBack) {
  m_addr.pendingItem = 2;
  m_todo.pendingItem = 1;
  CDayPane* pane = Make(0);
  CDaySideLists& lists = pane->GetSideLists();
  EXPECT_EQ(Selected(lists.m_addressList), 2);

  lists.m_addressList.SelectItem(2, FALSE);
  lists.m_addressList.SelectItem(3, TRUE);
  pane->SendMessage(WM_CELLPICKER_SELECT, 2, IDC_SIDE_SELECTOR);  // the To Do cell
  EXPECT_EQ(m_addr.pendingItem, 3) << "the address list's selection went to the Address Book";
  EXPECT_TRUE(lists.IsTodoShown());
  EXPECT_TRUE(lists.m_todoList.IsWindowVisible());
  EXPECT_FALSE(lists.m_addressList.IsWindowVisible());
  EXPECT_EQ(Selected(lists.m_todoList), 1);

  pane->SendMessage(WM_CELLPICKER_SELECT, 1, IDC_SIDE_SELECTOR);  // back to addresses
  EXPECT_EQ(m_todo.pendingItem, 1);
  EXPECT_FALSE(lists.IsTodoShown());
  // The To Do view's selection in its list state is taken when the view asks for it: without a view
  // window the pane asks nobody, so a selection equal to the count falls back as well.
}

// The pane keeps only the other views' windows: a view that went is never written into, before or
// after the pane goes.
TEST_F(DaySideListsTest, AViewThatWentIsNeverWrittenInto) {
  CDayPane* pane = Make(1);
  CDaySideLists& lists = pane->GetSideLists();
  ASSERT_NE(lists.TodoView(), nullptr);
  m_todo.DestroyWindow();
  EXPECT_EQ(lists.TodoView(), nullptr);
  lists.m_todoList.SelectItem(2, TRUE);
  lists.SaveSideListSelection();
  lists.OnListCommand(ID_TASK_ITEMS_CHANGED);
  const CPoint item = ItemPoint(lists.m_todoList, 0);
  skarn::Headless::doubleClick(item.x, item.y);
  PumpPane();
  DestroyPane();  // WM_DESTROY hands the selection over again
  SUCCEED();
}

TEST_F(DaySideListsTest, DraggingATaskOntoTheGridCreatesAnEvent) {
  CDayPane* pane = Make(1);
  CDaySideLists& lists = pane->GetSideLists();
  int flights = -1;
  for (int i = 0; i < lists.m_todoList.GetItemCount(); ++i) {
    CString text = lists.m_todoList.GetCellText(lists.m_todoList.GetTaskItemData(i), eTaskColDescription);
    if (text == "Book flights to Lisbon") flights = i;
  }
  ASSERT_GE(flights, 0);
  const CPoint target = GridPoint(pane, 10);
  DragInto(lists.m_todoList, flights, target, [] { skarn::Headless::mouseUp(); });
  PumpPane();
  const Stored made = Find("Book flights to Lisbon");
  EXPECT_EQ(made.count, 1);
  EXPECT_EQ(made.hour, 10);
  EXPECT_EQ(made.note, "Aisle seat, no checked bag");
  EXPECT_TRUE(made.isPrivate);
  EXPECT_FALSE(lists.IsListDragActive());
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(pane->GetGrid()->GetEventCount(), 1u);
}

TEST_F(DaySideListsTest, DraggingAnAddressCreatesAnEventWithoutANote) {
  CDayPane* pane = Make(0);
  CDaySideLists& lists = pane->GetSideLists();
  CString text;
  lists.m_addressList.DVC_GetItemText(0, text);
  ASSERT_FALSE(text.IsEmpty());
  DragInto(lists.m_addressList, 0, GridPoint(pane, 14), [] { skarn::Headless::mouseUp(); });
  PumpPane();
  const Stored made = Find(text);
  EXPECT_EQ(made.count, 1) << text.GetString();
  EXPECT_EQ(made.hour, 14);
  EXPECT_EQ(made.note, "");
}

// A category chosen in the side combo filters the list and is left for the To Do module and the
// view; a drop-down closed without a choice puts back the category the list is filtered by.
TEST_F(DaySideListsTest, SideComboFiltersAndAnAbandonedChoiceIsPutBack) {
  CDbCatMgr* categories = m_todoTable.GetCategoryManager();
  categories->Add("Errands");
  const int errands = categories->GetIDbyName("Errands");
  {
    CTodoIterator tasks(&m_todoTable);
    CTodoRecord task(&m_todoTable, 1);
    ASSERT_EQ(tasks.FindFirst(&task, 1), 0);
    task.ReplaceCatID(0, errands, true);
  }
  CDayPane* pane = Make(1);
  CDaySideLists& lists = pane->GetSideLists();
  ASSERT_EQ(lists.m_todoList.GetItemCount(), 3);
  auto notify = [&](UINT code) {
    pane->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SIDE_COMBO, code),
                      reinterpret_cast<LPARAM>(lists.m_sideCombo.m_hWnd));
  };
  notify(CBN_DROPDOWN);
  lists.m_sideCombo.SetCurCatID(errands);
  notify(CBN_SELENDOK);
  notify(CBN_CLOSEUP);
  EXPECT_EQ(lists.m_todoList.GetItemCount(), 1);
  EXPECT_EQ(m_todo.pendingCategory, errands);
  EXPECT_EQ(m_view.m_nTodoCategory, errands);

  notify(CBN_DROPDOWN);
  lists.m_sideCombo.SetCurCatID(CCategoryCombo::kAll);
  notify(CBN_CLOSEUP);
  EXPECT_EQ(lists.m_sideCombo.GetCurCatID(), errands) << "nothing was chosen";
  EXPECT_EQ(lists.m_todoList.GetItemCount(), 1);
}

// A task carried on over the grid to a day of the picker becomes an event on that day.
TEST_F(DaySideListsTest, ATaskDroppedOnAPickerDayLandsOnThatDay) {
  CDayPane* pane = Make(1);
  CDaySideLists& lists = pane->GetSideLists();
  CEventDayPicker* picker = pane->GetPicker();
  const CPoint day = ScreenOf(*picker, picker->GetDayRect(2026, 3, 17).CenterPoint());
  DragInto(lists.m_todoList, 0, GridPoint(pane, 9), [day] {
    skarn::Headless::moveMouse(day.x, day.y);
    skarn::Headless::mouseUp();
  });
  PumpPane();
  const Stored made = Find("Send the quarterly report");
  EXPECT_EQ(made.count, 1);
  EXPECT_EQ(made.start, Gmt(2026, 3, 17, 13)) << "9:00 on the 17th";
  const CTimeTz shown = ViewDate();
  EXPECT_EQ(shown.GetDay(), 17);
  EXPECT_FALSE(lists.IsListDragActive());
}

// Escape while the new event is tracked takes it away again; a drop outside the grid makes none.
TEST_F(DaySideListsTest, ACancelledOrMissedDropCreatesNothing) {
  CDayPane* pane = Make(1);
  CDaySideLists& lists = pane->GetSideLists();
  DragInto(lists.m_todoList, 0, GridPoint(pane, 11), [] { skarn::Headless::pressKey(VK_ESCAPE); });
  EXPECT_TRUE(lists.IsListDragActive()) << "the button is still down: the drag goes on";
  EXPECT_EQ(lists.GetDraggedEvent(), nullptr);
  skarn::Headless::mouseUp();
  PumpPane();
  EXPECT_EQ(Descriptions(), std::vector<std::string>{});
  EXPECT_EQ(pane->GetGrid()->GetEventCount(), 0u);
  EXPECT_FALSE(lists.IsListDragActive());

  // Released over the pane's buttons: the tracked event is dropped outside the grid.
  CRect button;
  pane->GetDlgItem(6019)->GetWindowRect(&button);
  DragInto(lists.m_todoList, 0, GridPoint(pane, 11), [button] {
    skarn::Headless::moveMouse(button.CenterPoint().x, button.CenterPoint().y);
    skarn::Headless::mouseUp();
  });
  PumpPane();
  EXPECT_EQ(Descriptions(), std::vector<std::string>{});
  EXPECT_FALSE(lists.IsListDragActive());
}

}  // namespace
