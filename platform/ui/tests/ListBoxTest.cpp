/*
 * Tests the LISTBOX control through its messages and through simulated mouse and key input, each
 * test on a fresh top-level dialog that SetUp creates and TearDown destroys. The fixture empties
 * the shared Recorder log and handler first, so counts of WM_COMMAND notices sent to the dialog
 * start at zero in each test. Helpers create a child list, add strings, read text back and click
 * items at their item rectangles, pumping messages after input so results can be read straight
 * away.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Headless.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

class ListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The Recorder log and handler are static and outlive a test, so both are reset here;
    // otherwise one test's notices or owner-draw handler would carry into the next.
    Recorder::log().clear();
    Recorder::handler() = nullptr;
    // A system colour given as a class brush is its index plus one, so the dialog background is
    // the button face colour.
    Recorder::registerClass(0, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1)));
    m_dialog = makeTopLevel("Dialog", WS_OVERLAPPEDWINDOW, {100, 100, 500, 400});
  }
  void TearDown() override { DestroyWindow(m_dialog); }

  // Every list is the same 150 by 120 child at (10, 10) with control id 30; the style argument is
  // added to WS_CHILD | WS_VISIBLE.
  HWND list(DWORD style) {
    return CreateWindowEx(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 150, 120, m_dialog,
                          reinterpret_cast<HMENU>(static_cast<intptr_t>(30)), nullptr, nullptr);
  }
  // Clicking and drawing need the dialog on screen; the pump lets the show and paint messages run
  // before the test reads anything.
  void show() {
    ShowWindow(m_dialog, SW_SHOW);
    pump();
  }
  static void add(HWND h, std::initializer_list<const char*> items) {
    for (const char* s : items) SendMessage(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  }
  static std::string textAt(HWND h, int i) {
    // The buffer is zeroed so a failed LB_GETTEXT gives an empty string.
    char buf[64] = {};
    SendMessage(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    return buf;
  }
  // Clicks 5 pixels right and 2 down from the item's top-left corner, converted to screen points
  // for Headless::click. A non-zero keys value, such as VK_SHIFT, is held down across the click
  // and released after it.
  static void clickItem(HWND h, int i, int keys = 0) {
    RECT r;
    SendMessage(h, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    POINT p{r.left + 5, r.top + 2};
    ClientToScreen(h, &p);
    if (keys) Headless::keyDown(keys);
    Headless::click(p.x, p.y);
    if (keys) Headless::keyUp(keys);
    pump();
  }
  // Counts the WM_COMMAND messages the dialog received whose high word of wParam is the given
  // notification code, over the whole log since SetUp.
  int notifications(UINT code) const {
    int n = 0;
    for (const Received& r : Recorder::log())
      if (r.hwnd == m_dialog && r.msg == WM_COMMAND && HIWORD(r.wParam) == code) ++n;
    return n;
  }

  HWND m_dialog = nullptr;
};

TEST_F(ListBoxTest, SortedStringsWithDataAndSearch) {
  HWND h = list(LBS_SORT | LBS_NOTIFY);
  add(h, {"pear", "Apple", "banana"});
  EXPECT_EQ(textAt(h, 0), "Apple");
  EXPECT_EQ(textAt(h, 1), "banana");
  EXPECT_EQ(textAt(h, 2), "pear");
  // A start index of -1 searches from the first item; LB_FINDSTRING matches a prefix without
  // regard to case, so "BA" finds "banana" at 1, while LB_FINDSTRINGEXACT needs the whole string
  // and "pea" fails.
  EXPECT_EQ(SendMessage(h, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("BA")), 1);
  EXPECT_EQ(SendMessage(h, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("pea")),
            LB_ERR);
  EXPECT_EQ(SendMessage(h, LB_GETTEXTLEN, 1, 0), 6);
  SendMessage(h, LB_SETITEMDATA, 2, 0xBEEF);
  EXPECT_EQ(SendMessage(h, LB_GETITEMDATA, 2, 0), 0xBEEF);
  EXPECT_EQ(SendMessage(h, LB_SETCURSEL, 2, 0), 2);
  // LB_DELETESTRING returns how many items remain: 3 - 1 = 2.
  EXPECT_EQ(SendMessage(h, LB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(SendMessage(h, LB_GETCURSEL, 0, 0), 1);  // the selection moved with its item
  EXPECT_EQ(SendMessage(h, LB_GETTEXT, 7, 0), LB_ERR);
}

TEST_F(ListBoxTest, MouseAndKeyboardSelectAndNotify) {
  HWND h = list(LBS_NOTIFY);
  add(h, {"one", "two", "three", "four"});
  show();
  clickItem(h, 1);
  EXPECT_EQ(SendMessage(h, LB_GETCURSEL, 0, 0), 1);
  // Clicking "two" selects index 1 and sends one LBN_SELCHANGE to the dialog.
  EXPECT_EQ(notifications(LBN_SELCHANGE), 1);
  clickItem(h, 1);  // the second click is a double click on the same item
  EXPECT_EQ(notifications(LBN_DBLCLK), 1);
  Headless::pressKey(VK_DOWN);
  pump();
  EXPECT_EQ(SendMessage(h, LB_GETCURSEL, 0, 0), 2);
  // Typing a letter moves to the next item starting with it, here "four" at 3.
  Headless::typeText("f");
  pump();
  EXPECT_EQ(SendMessage(h, LB_GETCURSEL, 0, 0), 3);
  Headless::pressKey(VK_HOME);
  pump();
  EXPECT_EQ(SendMessage(h, LB_GETCURSEL, 0, 0), 0);
  // Four changes: the click, VK_DOWN, "f" and VK_HOME; the double click changed nothing.
  EXPECT_EQ(notifications(LBN_SELCHANGE), 4);
}

TEST_F(ListBoxTest, ExtendedSelectionTakesRanges) {
  HWND h = list(LBS_EXTENDEDSEL);
  add(h, {"a", "b", "c", "d", "e"});
  show();
  clickItem(h, 1);
  // Shift extends from the anchor at 1, selecting 1, 2 and 3; the later Ctrl click toggles 2 off,
  // leaving two items.
  clickItem(h, 3, VK_SHIFT);
  // LB_GETSELITEMS takes the array's capacity, 8, in wParam and returns how many indices it wrote.
  int items[8];
  ASSERT_EQ(SendMessage(h, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(items)), 3);
  EXPECT_EQ(items[0], 1);
  EXPECT_EQ(items[2], 3);
  clickItem(h, 2, VK_CONTROL);
  EXPECT_EQ(SendMessage(h, LB_GETSELCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessage(h, LB_GETSEL, 2, 0), 0);
}

TEST_F(ListBoxTest, OwnerDrawnItemsAreMeasuredDrawnAndDeleted) {
  std::vector<std::pair<ULONG_PTR, UINT>> drawn;
  std::vector<ULONG_PTR> deleted;
  // Measures every item as 20 pixels high and records each draw's item data and state and each
  // deletion's item data.
  Recorder::handler() = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT& r) {
    if (msg == WM_MEASUREITEM) {
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 20;
      r = TRUE;
      return true;
    }
    if (msg == WM_DRAWITEM) {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      drawn.push_back({dis->itemData, dis->itemState});
      r = TRUE;
      return true;
    }
    if (msg == WM_DELETEITEM) {
      deleted.push_back(reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->itemData);
      r = TRUE;
      return true;
    }
    return false;
  };
  HWND h = list(LBS_OWNERDRAWFIXED);
  // Without LBS_HASSTRINGS an owner-drawn list keeps the lParam of LB_ADDSTRING as the item's
  // data, as the LB_GETITEMDATA check below shows.
  SendMessage(h, LB_ADDSTRING, 0, 111);
  SendMessage(h, LB_ADDSTRING, 0, 222);
  EXPECT_EQ(SendMessage(h, LB_GETITEMHEIGHT, 0, 0), 20);
  EXPECT_EQ(SendMessage(h, LB_GETITEMDATA, 1, 0), 222);
  SendMessage(h, LB_SETCURSEL, 1, 0);
  show();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0], (std::pair<ULONG_PTR, UINT>{111, 0}));
  EXPECT_EQ(drawn[1].first, 222u);
  EXPECT_TRUE(drawn[1].second & ODS_SELECTED);
  SendMessage(h, LB_RESETCONTENT, 0, 0);
  // LB_RESETCONTENT sends WM_DELETEITEM for each item, last item first.
  EXPECT_EQ(deleted, (std::vector<ULONG_PTR>{222, 111}));
}

}  // namespace
