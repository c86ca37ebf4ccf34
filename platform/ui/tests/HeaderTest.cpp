/*
 * Drives a header control whose parent logs each WM_NOTIFY's code and item index through the
 * Recorder handler, and can refuse one chosen code by returning TRUE. makeHeader builds three
 * 100-pixel items T0..T2 with lParam 10..12 in a 360x22 header, so item i starts at x = 100*i.
 * screen() converts header coordinates into the screen points that Headless clicks and drags need.
 * The tests cover item queries, hit testing, clicks, divider tracking and drag reordering, and
 * check both the resulting state and the notifications seen.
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

class HeaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::log().clear();
    Recorder::registerClass(CS_DBLCLKS);
    Recorder::handler() = [this](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT& result) {
      if (msg != WM_NOTIFY) return false;
      auto* nm = reinterpret_cast<NMHEADER*>(lParam);
      codes.push_back(nm->hdr.code);
      items.push_back(nm->iItem);
      // Only the code stored in refuse gets TRUE; every other notification gets FALSE.
      result = (nm->hdr.code == refuse) ? TRUE : FALSE;
      return true;
    };
    m_parent = makeTopLevel("Parent", WS_OVERLAPPEDWINDOW, {100, 100, 500, 300});
    ShowWindow(m_parent, SW_SHOW);
  }
  void TearDown() override {
    DestroyWindow(m_parent);
    Recorder::handler() = nullptr;
  }

  HWND makeHeader(DWORD style) {
    m_header = CreateWindowEx(0, WC_HEADER, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 360, 22, m_parent,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(5)), nullptr, nullptr);
    for (int i = 0; i < 3; ++i) {
      std::string title = "T" + std::to_string(i);
      HDITEM item{};
      item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT | HDI_LPARAM;
      item.pszText = title.data();
      item.cxy = 100;
      item.fmt = HDF_STRING | HDF_LEFT;
      item.lParam = 10 + i;
      // HDM_INSERTITEM returns the new item's index, which equals i when appending at the end.
      EXPECT_EQ(
          SendMessage(m_header, HDM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)), i);
    }
    pump();
    return m_header;
  }
  POINT screen(int x, int y) {
    POINT p{x, y};
    ClientToScreen(m_header, &p);
    return p;
  }
  int width(int i) {
    HDITEM item{};
    item.mask = HDI_WIDTH;
    SendMessage(m_header, HDM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    return item.cxy;
  }
  std::vector<int> order() {
    std::vector<int> out(3);
    // out[k] is the index of the item shown at position k from the left.
    SendMessage(m_header, HDM_GETORDERARRAY, 3, reinterpret_cast<LPARAM>(out.data()));
    return out;
  }
  bool saw(UINT code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }

  HWND m_parent = nullptr;
  HWND m_header = nullptr;
  std::vector<UINT> codes;
  std::vector<int> items;
  UINT refuse = 0;
};

TEST_F(HeaderTest, ItemsHitTestingAndImageList) {
  makeHeader(HDS_BUTTONS);
  EXPECT_EQ(SendMessage(m_header, HDM_GETITEMCOUNT, 0, 0), 3);
  char text[16] = {};
  HDITEM item{};
  item.mask = HDI_TEXT | HDI_LPARAM | HDI_ORDER;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  ASSERT_TRUE(SendMessage(m_header, HDM_GETITEM, 1, reinterpret_cast<LPARAM>(&item)));
  EXPECT_STREQ(text, "T1");
  EXPECT_EQ(item.lParam, 11);
  EXPECT_EQ(item.iOrder, 1);

  struct Case {
    int x;
    int item;
    UINT flags;
  };
  // The divider zone extends to both sides of the boundary at x = 100, and both 99 and 101 report
  // item 0. x = 340 lies past the last item, which ends at 300.
  for (Case c : {Case{50, 0, HHT_ONHEADER}, Case{99, 0, HHT_ONDIVIDER}, Case{101, 0, HHT_ONDIVIDER},
                 Case{150, 1, HHT_ONHEADER}, Case{340, -1, HHT_NOWHERE}}) {
    HDHITTESTINFO hit{{c.x, 5}, 0, 0};
    EXPECT_EQ(SendMessage(m_header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), c.item) << c.x;
    EXPECT_EQ(hit.flags, c.flags) << c.x;
  }

  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1);
  EXPECT_EQ(SendMessage(m_header, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images)), 0);
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessage(m_header, HDM_GETIMAGELIST, 0, 0)), images);
  ImageList_Destroy(images);

  EXPECT_TRUE(SendMessage(m_header, HDM_DELETEITEM, 0, 0));
  EXPECT_EQ(SendMessage(m_header, HDM_GETITEMCOUNT, 0, 0), 2);
  RECT r;
  // Deleting item 0 shifts the others down, so index 1 is now T2, starting where T1 did before.
  SendMessage(m_header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, 100);
}

TEST_F(HeaderTest, ClickingATitleWithButtons) {
  makeHeader(HDS_BUTTONS);
  POINT p = screen(150, 10);
  Headless::click(p.x, p.y);
  pump();
  ASSERT_TRUE(saw(HDN_ITEMCLICK));
  // items runs parallel to codes, so the index of the first HDN_ITEMCLICK gives its item, 1 for x
  // = 150.
  EXPECT_EQ(items[static_cast<size_t>(std::find(codes.begin(), codes.end(), HDN_ITEMCLICK) - codes.begin())],
            1);

  // Without HDS_BUTTONS titles are not buttons.
  DestroyWindow(m_header);
  codes.clear();
  // The new header occupies the same place, so the earlier screen point p still lands on item 1.
  makeHeader(0);
  Headless::click(p.x, p.y);
  pump();
  EXPECT_FALSE(saw(HDN_ITEMCLICK));
}

TEST_F(HeaderTest, DraggingADividerResizes) {
  makeHeader(HDS_BUTTONS | HDS_FULLDRAG);
  Headless::drag(screen(100, 10), screen(140, 10));
  pump();
  // Dragging the divider from 100 to 140 widens item 0 by 40 and sends no item click.
  EXPECT_EQ(width(0), 140);
  for (UINT code : {HDN_BEGINTRACK, HDN_TRACK, HDN_ENDTRACK, HDN_ITEMCHANGED}) EXPECT_TRUE(saw(code)) << code;
  EXPECT_FALSE(saw(HDN_ITEMCLICK));

  // A parent that refuses the tracking keeps the width.
  refuse = HDN_BEGINTRACK;
  Headless::drag(screen(140, 10), screen(100, 10));
  pump();
  EXPECT_EQ(width(0), 140);
}

TEST_F(HeaderTest, DraggingATitleReorders) {
  makeHeader(HDS_BUTTONS | HDS_DRAGDROP);
  Headless::drag(screen(30, 10), screen(280, 10));
  pump();
  EXPECT_TRUE(saw(HDN_BEGINDRAG));
  EXPECT_TRUE(saw(HDN_ENDDRAG));
  // Title 0, dragged from x = 30 to x = 280 (inside item 2), moves to the last position. Position
  // 2 then maps back to item 0, whose rectangle now starts at 200.
  EXPECT_EQ(order(), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(SendMessage(m_header, HDM_ORDERTOINDEX, 2, 0), 0);
  RECT r;
  SendMessage(m_header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, 200);

  // The parent may refuse the drop.
  refuse = HDN_ENDDRAG;
  Headless::drag(screen(230, 10), screen(20, 10));
  pump();
  EXPECT_EQ(order(), (std::vector<int>{1, 2, 0}));
}

}  // namespace
