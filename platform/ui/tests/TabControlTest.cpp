/*
 * Tests a tab control placed in a shown top-level window. The fixture builds three tabs: Day, Week
 * and Month, with only Week showing an image and item data 50 to 52. The parent's WM_NOTIFY
 * traffic goes to a recorder handler that logs each code; for TCN_SELCHANGING the handler also
 * notes the selection at that moment and answers with refuse. One test moves the selection by
 * click, arrow key and TCM_SETCURSEL. The other reads an item back, hit-tests its icon and label,
 * converts the page rectangle both ways and deletes an item.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/CommonControls.h"
#include "platform/ui/Headless.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

class TabControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::log().clear();
    Recorder::registerClass();
    // The handler claims only WM_NOTIFY, so every other message keeps its default handling; result
    // is what the parent answers, and the first test answers TRUE to TCN_SELCHANGING to refuse a
    // change.
    Recorder::handler() = [this](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT& result) {
      if (msg != WM_NOTIFY) return false;
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      codes.push_back(hdr->code);
      if (hdr->code == TCN_SELCHANGING) {
        // Asking the control while it is still notifying shows whether the selection has already
        // moved; -2 means the question never came.
        selectionWhenAsked = static_cast<int>(SendMessage(hdr->hwndFrom, TCM_GETCURSEL, 0, 0));
        result = refuse;
      }
      return true;
    };
    m_parent = makeTopLevel("Parent", WS_OVERLAPPEDWINDOW, {100, 100, 500, 400});
    ShowWindow(m_parent, SW_SHOW);
    m_tabs = CreateWindowEx(0, WC_TABCONTROL, "", WS_CHILD | WS_VISIBLE, 10, 10, 360, 200, m_parent,
                            reinterpret_cast<HMENU>(static_cast<intptr_t>(3)), nullptr, nullptr);
    // The list holds one icon at index 0, and items use iImage -1 for none, so only Week (i == 1)
    // draws it, which the hit test below depends on.
    m_images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 1);
    ImageList_AddIcon(m_images, LoadIcon(nullptr, IDI_INFORMATION));
    SendMessage(m_tabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images));
    const char* names[] = {"Day", "Week", "Month"};
    for (int i = 0; i < 3; ++i) {
      TCITEM item{};
      item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
      item.pszText = const_cast<LPSTR>(names[i]);
      item.iImage = i == 1 ? 0 : -1;
      item.lParam = 50 + i;
      // TCM_INSERTITEM returns the index the item landed at; inserting at 0, 1, 2 in turn puts
      // each at its own index.
      EXPECT_EQ(SendMessage(m_tabs, TCM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)),
                i);
    }
    pump();
  }
  void TearDown() override {
    DestroyWindow(m_parent);
    ImageList_Destroy(m_images);
    // Clearing the handler stops the lambda, which captures this fixture, from being called once
    // the fixture is gone.
    Recorder::handler() = nullptr;
  }
  void clickTab(int i) {
    RECT r;
    SendMessage(m_tabs, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    // 5 px inside the right edge at mid height is on the label, away from any icon near the left
    // edge.
    POINT p{r.right - 5, (r.top + r.bottom) / 2};
    ClientToScreen(m_tabs, &p);
    Headless::click(p.x, p.y);
    pump();
  }
  int current() { return static_cast<int>(SendMessage(m_tabs, TCM_GETCURSEL, 0, 0)); }

  HWND m_parent = nullptr, m_tabs = nullptr;
  HIMAGELIST m_images = nullptr;
  std::vector<UINT> codes;
  // What the handler answers to TCN_SELCHANGING; FALSE lets the change proceed.
  LRESULT refuse = FALSE;
  int selectionWhenAsked = -2;
};

TEST_F(TabControlTest, ClicksAndKeysChangeTheSelectionAfterAsking) {
  EXPECT_EQ(current(), 0);
  clickTab(2);
  EXPECT_EQ(current(), 2);
  EXPECT_EQ(codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  EXPECT_EQ(selectionWhenAsked, 0);  // asked before the change

  // With refuse TRUE the click only asks: the selection stays at 2 and no TCN_SELCHANGE follows.
  refuse = TRUE;
  codes.clear();
  clickTab(1);
  EXPECT_EQ(current(), 2);
  EXPECT_EQ(codes, (std::vector<UINT>{TCN_SELCHANGING}));

  refuse = FALSE;
  // The earlier clicks left the tabs focused, so Left moves from 2 to 1 now that changes are
  // allowed.
  Headless::pressKey(VK_LEFT);
  pump();
  EXPECT_EQ(current(), 1);

  codes.clear();
  EXPECT_EQ(SendMessage(m_tabs, TCM_SETCURSEL, 0, 0), 1);  // no notification for the program's own change
  EXPECT_TRUE(codes.empty());
  // Index 9 is past the three tabs, so the call fails with -1; the call before it returned the old
  // selection, 1.
  EXPECT_EQ(SendMessage(m_tabs, TCM_SETCURSEL, 9, 0), -1);
}

TEST_F(TabControlTest, ItemsImagesHitTestingAndPageArea) {
  char text[16] = {};
  TCITEM item{};
  item.mask = TCIF_TEXT | TCIF_PARAM | TCIF_IMAGE;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  ASSERT_TRUE(SendMessage(m_tabs, TCM_GETITEM, 1, reinterpret_cast<LPARAM>(&item)));
  EXPECT_STREQ(text, "Week");
  EXPECT_EQ(item.lParam, 51);
  EXPECT_EQ(item.iImage, 0);

  RECT week, day;
  SendMessage(m_tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&week));
  SendMessage(m_tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&day));
  // The tabs share one row, with Week starting exactly where Day ends.
  EXPECT_EQ(week.left, day.right);
  // 8 px in from Week's left edge lands on its icon, while 4 px in from its right edge lands on
  // its label.
  TCHITTESTINFO icon{{week.left + 8, (week.top + week.bottom) / 2}, 0};
  EXPECT_EQ(SendMessage(m_tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&icon)), 1);
  EXPECT_EQ(icon.flags, TCHT_ONITEMICON);
  TCHITTESTINFO label{{week.right - 4, (week.top + week.bottom) / 2}, 0};
  EXPECT_EQ(SendMessage(m_tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&label)), 1);
  EXPECT_EQ(label.flags, TCHT_ONITEMLABEL);
  TCHITTESTINFO none{{340, 100}, 0};
  EXPECT_EQ(SendMessage(m_tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&none)), -1);

  // The page area lies below the tabs, and the conversion goes both ways.
  RECT page{0, 0, 360, 200};
  // FALSE shrinks a window rectangle to its page area; TRUE grows it back, so the round trip
  // restores top 0 and right 360.
  SendMessage(m_tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  EXPECT_GE(page.top, week.bottom);
  SendMessage(m_tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&page));
  EXPECT_EQ(page.top, 0);
  EXPECT_EQ(page.right, 360);

  // Deleting Day leaves Week and Month.
  EXPECT_TRUE(SendMessage(m_tabs, TCM_DELETEITEM, 0, 0));
  EXPECT_EQ(SendMessage(m_tabs, TCM_GETITEMCOUNT, 0, 0), 2);
}

}  // namespace
