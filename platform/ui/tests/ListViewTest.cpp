/*
 * Exercises the list view in report view: items, sub-items and columns, selection by mouse and by
 * keys, hit testing, sorting, text callbacks, owner-drawn rows, info tips, header drags and
 * sideways scrolling. Each test runs under a shown parent that SetUp creates. The Recorder handler
 * passes every WM_NOTIFY to answer, which records a Seen entry, fills text and tip requests and
 * returns 0, and it copies each WM_DRAWITEM into drawn. Tests build a list with makeList, add rows
 * with addItem, drive it by messages or by Headless input followed by pump, and pick recorded
 * notices out by code with take.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Headless.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

constexpr int kListId = 40;

// What the parent saw of one WM_NOTIFY.
struct Seen {
  UINT code;
  // -1 when the notice carries no item, as for LVN_KEYDOWN or header notices.
  int item;
  int subItem;
  UINT newState;
  UINT oldState;
  // The item's lParam as the notice reports it.
  LPARAM data;
};

class ListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::log().clear();
    Recorder::registerClass(CS_DBLCLKS, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1)));
    Recorder::handler() = [this](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT& result) {
      // A copy of the whole DRAWITEMSTRUCT is kept, since the control's structure is only valid
      // during the message.
      if (msg == WM_DRAWITEM) {
        drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return true;
      }
      if (msg != WM_NOTIFY) return false;
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      result = answer(hdr);
      return true;
    };
    m_parent = makeTopLevel("Parent", WS_OVERLAPPEDWINDOW, {100, 100, 520, 420});
    ShowWindow(m_parent, SW_SHOW);
  }
  void TearDown() override {
    DestroyWindow(m_parent);
    Recorder::handler() = nullptr;
  }

  LRESULT answer(NMHDR* hdr) {
    // Codes answer does not decode still go into notes with item -1, so take can find them, for
    // example HDN_ITEMCLICK and LVN_KEYDOWN.
    Seen seen{hdr->code, -1, 0, 0, 0, 0};
    switch (hdr->code) {
      case LVN_ITEMCHANGED:
      case LVN_DELETEITEM:
      case LVN_INSERTITEM:
      case LVN_BEGINDRAG:
      case LVN_COLUMNCLICK: {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
        seen = {hdr->code, nm->iItem, nm->iSubItem, nm->uNewState, nm->uOldState, nm->lParam};
        break;
      }
      case NM_CLICK:
      case NM_DBLCLK:
      case NM_RCLICK: {
        auto* nm = reinterpret_cast<NMITEMACTIVATE*>(hdr);
        seen = {hdr->code, nm->iItem, nm->iSubItem, 0, 0, nm->lParam};
        break;
      }
      case LVN_GETDISPINFO: {
        auto* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
        seen = {hdr->code, info->item.iItem, info->item.iSubItem, 0, 0, info->item.lParam};
        if (info->item.mask & LVIF_TEXT)
          snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "cb %d.%d",
                   info->item.iItem, info->item.iSubItem);
        if (info->item.mask & LVIF_IMAGE) info->item.iImage = 0;
        break;
      }
      case LVN_GETINFOTIP: {
        auto* tip = reinterpret_cast<NMLVGETINFOTIP*>(hdr);
        seen = {hdr->code, tip->iItem, tip->iSubItem, 0, 0, tip->lParam};
        snprintf(tip->pszText, static_cast<size_t>(tip->cchTextMax), "tip %d.%d", tip->iItem, tip->iSubItem);
        break;
      }
      default:
        break;
    }
    notes.push_back(seen);
    return 0;
  }

  HWND makeList(DWORD style, int columns = 3) {
    // Every list is a report view, 360 by 200 at (10, 10), whatever the style argument adds.
    // Columns are 100 pixels wide and inserted at index c, and each insertion is expected to
    // return its own index.
    m_list =
        CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | style, 10, 10, 360, 200,
                       m_parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(kListId)), nullptr, nullptr);
    for (int c = 0; c < columns; ++c) {
      std::string title = "Col " + std::to_string(c);
      LVCOLUMN col{};
      col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
      // title stays alive until the send in this iteration returns, so pszText points at valid
      // text while the column is inserted.
      col.pszText = title.data();
      col.cx = 100;
      col.fmt = LVCFMT_LEFT;
      EXPECT_EQ(SendMessage(m_list, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col)),
                c);
    }
    return m_list;
  }
  // Appends at the current count and sets the sub-items with LVM_SETITEMTEXT: subs[0] goes to
  // sub-item 1, because sub-item 0 is the item's own text. Returns the index the insertion
  // reported.
  int addItem(const char* text, LPARAM data, std::vector<const char*> subs = {}) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(SendMessage(m_list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = const_cast<LPSTR>(text);
    item.lParam = data;
    int at = static_cast<int>(SendMessage(m_list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
    for (size_t s = 0; s < subs.size(); ++s) {
      LVITEM sub{};
      sub.iSubItem = static_cast<int>(s + 1);
      sub.pszText = const_cast<LPSTR>(subs[s]);
      SendMessage(m_list, LVM_SETITEMTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
    }
    return at;
  }
  std::string text(int item, int sub = 0) {
    // Zeroed so an unknown item or sub-item reads as an empty string; cchTextMax tells the control
    // the 64-byte limit.
    char buf[64] = {};
    LVITEM li{};
    li.iSubItem = sub;
    li.pszText = buf;
    li.cchTextMax = sizeof buf;
    SendMessage(m_list, LVM_GETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&li));
    return buf;
  }
  UINT state(int item) {
    // The mask restricts the answer to the selected and focused bits.
    return static_cast<UINT>(
        SendMessage(m_list, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_SELECTED | LVIS_FOCUSED));
  }
  std::vector<int> selected() {
    std::vector<int> out;
    // A start of -1 searches from the first item; each found index becomes the next start, until
    // -1. With items 1 and 3 selected: -1 gives 1, 1 gives 3, and 3 gives -1.
    for (int i = -1; (i = static_cast<int>(
                          SendMessage(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;)
      out.push_back(i);
    return out;
  }
  POINT cellPoint(int item, int sub) {
    // LVM_GETSUBITEMRECT reads LVIR_BOUNDS from left and the sub-item from top. For sub-item 0 it
    // reports the whole row, so the right edge is cut to 60 pixels in, keeping the point on the
    // first column's label.
    RECT r{LVIR_BOUNDS, sub, 0, 0};
    EXPECT_TRUE(
        SendMessage(m_list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r)));
    if (sub == 0) r.right = r.left + 60;
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(m_list, &p);
    return p;
  }
  void clickCell(int item, int sub, int modifier = 0, Headless::Button button = Headless::Left) {
    POINT p = cellPoint(item, sub);
    if (modifier) Headless::keyDown(modifier);
    Headless::click(p.x, p.y, button);
    if (modifier) Headless::keyUp(modifier);
    pump();
  }
  // Keeps arrival order; notes grows until a test clears it, so counts include everything since
  // then.
  std::vector<Seen> take(UINT code) {
    std::vector<Seen> out;
    for (const Seen& s : notes)
      if (s.code == code) out.push_back(s);
    return out;
  }

  HWND m_parent = nullptr;
  HWND m_list = nullptr;
  std::vector<Seen> notes;
  std::vector<DRAWITEMSTRUCT> drawn;
};

TEST_F(ListViewTest, ItemsSubItemsDataAndColumns) {
  makeList(0);
  EXPECT_EQ(addItem("alpha", 101, {"a1", "a2"}), 0);
  EXPECT_EQ(addItem("beta", 102, {"b1", "b2"}), 1);
  EXPECT_EQ(addItem("gamma", 103), 2);
  EXPECT_EQ(text(1), "beta");
  EXPECT_EQ(text(1, 2), "b2");
  EXPECT_EQ(text(2, 1), "");

  LVITEM li{};
  li.mask = LVIF_PARAM;
  li.iItem = 2;
  ASSERT_TRUE(SendMessage(m_list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&li)));
  EXPECT_EQ(li.lParam, 103);
  LVFINDINFO find{LVFI_PARAM, nullptr, 102, {}, 0};
  // A start of -1 searches all items; LVFI_PARAM matches on lParam, so 102 finds "beta".
  EXPECT_EQ(SendMessage(m_list, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 1);
  LVFINDINFO byText{LVFI_STRING, "GAMMA", 0, {}, 0};
  // LVFI_STRING ignores case, so "GAMMA" finds "gamma".
  EXPECT_EQ(SendMessage(m_list, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&byText)), 2);

  EXPECT_EQ(SendMessage(m_list, LVM_GETCOLUMNWIDTH, 1, 0), 100);
  EXPECT_TRUE(SendMessage(m_list, LVM_SETCOLUMNWIDTH, 1, 80));
  EXPECT_EQ(SendMessage(m_list, LVM_GETCOLUMNWIDTH, 1, 0), 80);
  HWND header = reinterpret_cast<HWND>(SendMessage(m_list, LVM_GETHEADER, 0, 0));
  EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 3);

  // Deleting a column takes its sub-items along; later ones move left.
  EXPECT_TRUE(SendMessage(m_list, LVM_DELETECOLUMN, 1, 0));
  EXPECT_EQ(text(0, 1), "a2");

  // Deleting item 0 sends LVN_DELETEITEM carrying the deleted item's lParam, 101.
  EXPECT_TRUE(SendMessage(m_list, LVM_DELETEITEM, 0, 0));
  auto deleted = take(LVN_DELETEITEM);
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0].data, 101);
  EXPECT_EQ(text(0), "beta");
  // Index 7 is past the two remaining items, so the deletion fails.
  EXPECT_FALSE(SendMessage(m_list, LVM_DELETEITEM, 7, 0));
}

TEST_F(ListViewTest, SelectionAndFocusByMouse) {
  makeList(0);
  for (int i = 0; i < 6; ++i) addItem(("item " + std::to_string(i)).c_str(), 200 + i);
  pump();
  // Clearing after the pump drops the insertion notices, so only the clicks' notices are counted
  // below.
  notes.clear();

  clickCell(1, 0);
  EXPECT_EQ(state(1), LVIS_SELECTED | LVIS_FOCUSED);
  auto changed = take(LVN_ITEMCHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].item, 1);
  EXPECT_EQ(changed[0].newState & (LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(changed[0].oldState, 0u);
  auto clicks = take(NM_CLICK);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].item, 1);
  EXPECT_EQ(clicks[0].data, 201);

  clickCell(3, 0, VK_CONTROL);
  EXPECT_EQ(selected(), (std::vector<int>{1, 3}));
  EXPECT_EQ(state(3), LVIS_SELECTED | LVIS_FOCUSED);
  // Ctrl adds item 3 and moves focus to it; item 1 keeps its selection but loses focus.
  EXPECT_EQ(state(1), LVIS_SELECTED);

  clickCell(5, 0, VK_SHIFT);  // from the mark (3) to 5
  // Shift selects the range from the mark to the clicked item and drops item 1, selected before.
  EXPECT_EQ(selected(), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(SendMessage(m_list, LVM_GETSELECTEDCOUNT, 0, 0), 3);

  // Without full-row selection a sub-item cell is no hit; the click clears the selection.
  clickCell(2, 2);
  EXPECT_TRUE(selected().empty());
  EXPECT_EQ(take(NM_CLICK).back().item, 2);  // the click still names the cell under it
}

TEST_F(ListViewTest, SelectionByKeys) {
  makeList(LVS_SHOWSELALWAYS);
  for (int i = 0; i < 5; ++i) addItem(("item " + std::to_string(i)).c_str(), i);
  clickCell(0, 0);
  Headless::pressKey(VK_DOWN);
  // Down moves from item 0 to 1 and selects only it.
  pump();
  EXPECT_EQ(selected(), (std::vector<int>{1}));
  Headless::chord({VK_SHIFT}, VK_DOWN);
  Headless::chord({VK_SHIFT}, VK_DOWN);
  pump();
  EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3}));
  Headless::chord({VK_CONTROL}, VK_UP);  // focus moves, selection stays
  pump();
  EXPECT_EQ(SendMessage(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 2);
  EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3}));
  Headless::chord({VK_CONTROL}, VK_SPACE);
  pump();
  // Ctrl+Space toggles the focused item 2 off, leaving 1 and 3.
  EXPECT_EQ(selected(), (std::vector<int>{1, 3}));
  Headless::pressKey(VK_END);
  pump();
  // End selects only the last item, 4.
  EXPECT_EQ(selected(), (std::vector<int>{4}));
  EXPECT_FALSE(take(LVN_KEYDOWN).empty());
}

TEST_F(ListViewTest, SingleSelectionAndFullRowHits) {
  makeList(LVS_SINGLESEL);
  SendMessage(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  EXPECT_EQ(SendMessage(m_list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0),
            static_cast<LRESULT>(LVS_EX_FULLROWSELECT));
  for (int i = 0; i < 4; ++i) addItem("x", i);
  // Full-row selection makes sub-item 2 of row 1 a hit; Ctrl on row 2 still replaces the selection
  // because only one item may be selected.
  clickCell(1, 2);
  clickCell(2, 1, VK_CONTROL);
  EXPECT_EQ(selected(), (std::vector<int>{2}));

  LVITEM st{};
  st.state = LVIS_SELECTED;
  st.stateMask = LVIS_SELECTED;
  // Setting the selected state on item 0 through the message also clears item 2.
  SendMessage(m_list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&st));
  EXPECT_EQ(selected(), (std::vector<int>{0}));
}

TEST_F(ListViewTest, SubItemHitTestingFollowsTheColumnOrder) {
  makeList(0);
  addItem("a", 1, {"b", "c"});
  int order[3] = {2, 0, 1};
  // The order lists columns by display place: column 2 shows first, then columns 0 and 1.
  ASSERT_TRUE(SendMessage(m_list, LVM_SETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(order)));
  int back[3] = {};
  ASSERT_TRUE(SendMessage(m_list, LVM_GETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(back)));
  EXPECT_EQ(std::vector<int>(back, back + 3), (std::vector<int>{2, 0, 1}));
  // Column 0 appears twice and column 2 not at all, so the order is rejected and the earlier one
  // stays.
  int bad[3] = {0, 0, 1};
  EXPECT_FALSE(SendMessage(m_list, LVM_SETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(bad)));

  RECT cell{LVIR_BOUNDS, 2, 0, 0};
  SendMessage(m_list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
  // Column 2 now fills display pixels 0 to 100, and column 0's label starts at 100.
  EXPECT_EQ(cell.left, 0);
  EXPECT_EQ(cell.right, 100);
  RECT label{LVIR_LABEL, 0, 0, 0};
  SendMessage(m_list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&label));
  EXPECT_EQ(label.left, 100);

  struct Case {
    int x;
    int item;
    int sub;
    UINT flags;
  };
  // With the order {2, 0, 1}, x = 50 is in column 2, 150 in column 0 and 250 in column 1; 330 lies
  // past the last column edge at 300, so nothing is hit.
  for (Case c : {Case{50, 0, 2, LVHT_ONITEMLABEL}, Case{150, 0, 0, LVHT_ONITEMLABEL},
                 Case{250, 0, 1, LVHT_ONITEMLABEL}, Case{330, -1, 0, LVHT_NOWHERE}}) {
    // iItem and iSubItem start at -5 so the test sees whether the control wrote them.
    LVHITTESTINFO hit{{c.x, cell.top + 2}, 0, -5, -5};
    EXPECT_EQ(SendMessage(m_list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), c.item) << c.x;
    EXPECT_EQ(hit.iItem, c.item) << c.x;
    if (c.item >= 0) {
      EXPECT_EQ(hit.iSubItem, c.sub) << c.x;
    }
    EXPECT_EQ(hit.flags, c.flags) << c.x;
  }
  // Below the last item.
  LVHITTESTINFO below{{150, cell.bottom + 30}, 0, 0, 0};
  EXPECT_EQ(SendMessage(m_list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&below)), -1);
  EXPECT_EQ(below.flags, LVHT_NOWHERE);
}

// The third argument is the wParam of LVM_SORTITEMS; a and b are the items' lParam values. The
// result is -1, 0 or 1, negated for a descending sort.
int CALLBACK byData(LPARAM a, LPARAM b, LPARAM descending) {
  int c = a < b ? -1 : a > b ? 1 : 0;
  return descending ? -c : c;
}

TEST_F(ListViewTest, SortingThroughTheParentsComparison) {
  makeList(0);
  addItem("three", 3);
  addItem("one", 1);
  addItem("two", 2);
  LVITEM sel{};
  sel.state = LVIS_SELECTED | LVIS_FOCUSED;
  sel.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessage(m_list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&sel));  // "one"

  ASSERT_TRUE(SendMessage(m_list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&byData)));
  EXPECT_EQ(text(0), "one");
  EXPECT_EQ(text(1), "two");
  EXPECT_EQ(text(2), "three");
  // Item "one" was selected and focused at index 1; after the ascending sort it sits at 0, and
  // after the descending sort at 2.
  EXPECT_EQ(selected(), (std::vector<int>{0}));  // the state travels with the item

  SendMessage(m_list, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(&byData));
  EXPECT_EQ(text(0), "three");
  EXPECT_EQ(selected(), (std::vector<int>{2}));
}

// Orders by the data's tens only, so that items with the same tens are equal.
int CALLBACK byTens(LPARAM a, LPARAM b, LPARAM) {
  return a / 10 < b / 10 ? -1 : a / 10 > b / 10 ? 1 : 0;
}

// Each order is sorted by tens and compared against std::stable_sort of the same data, so equal
// items must keep their order. For {12, 11, 22, 21, 10} the tens are 1, 1, 2, 2, 1, so the result
// is 12, 11, 10, 22, 21.
TEST_F(ListViewTest, SortingMovesEachItemWholeAndKeepsEqualItemsInTheirOrder) {
  // Orders whose moves form one long cycle, several short ones, pairs, and none at all.
  const std::vector<std::vector<LPARAM>> orders = {
      {50, 10, 20, 30, 40}, {21, 11, 41, 31, 51, 61}, {30, 20, 10}, {10, 20, 30}, {12, 11, 22, 21, 10}, {7}};
  for (const auto& datas : orders) {
    // Four columns: the item text and sub-items 1 to 3.
    makeList(0, 4);
    for (LPARAM d : datas) {
      const std::string name = std::to_string(d);
      // Short texts and one too long for a string's inline room, sub-items on some items only.
      const std::string sub = d % 2 ? "sub " + name : "a sub-item text longer than any inline room " + name;
      // Data divisible by 3 get no sub-items; the rest get sub-item 1 (short text for odd data,
      // long for even), an empty sub-item 2, and "last n" as sub-item 3.
      if (d % 3 == 0)
        addItem(name.c_str(), d);
      else
        addItem(name.c_str(), d, {sub.c_str(), "", ("last " + name).c_str()});
    }
    ASSERT_TRUE(SendMessage(m_list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&byTens)));
    std::vector<LPARAM> expected = datas;
    std::stable_sort(expected.begin(), expected.end(),
                     [](LPARAM a, LPARAM b) { return byTens(a, b, 0) < 0; });
    for (size_t i = 0; i < expected.size(); ++i) {
      const LPARAM d = expected[i];
      const std::string name = std::to_string(d);
      const int at = static_cast<int>(i);
      EXPECT_EQ(text(at), name);
      LVITEM li{};
      li.mask = LVIF_PARAM;
      li.iItem = at;
      ASSERT_TRUE(SendMessage(m_list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&li)));
      EXPECT_EQ(li.lParam, d);
      const std::string sub = d % 2 ? "sub " + name : "a sub-item text longer than any inline room " + name;
      // Sub-item texts have to move with their item, so each row is checked against the data now
      // at that place.
      EXPECT_EQ(text(at, 1), d % 3 == 0 ? "" : sub) << name;
      EXPECT_EQ(text(at, 2), "") << name;
      EXPECT_EQ(text(at, 3), d % 3 == 0 ? "" : "last " + name) << name;
    }
    // The list is destroyed after each order, so the next makeList starts with no items; m_list
    // then names the new list.
    DestroyWindow(m_list);
  }
}

TEST_F(ListViewTest, TextCallbacksAndOwnerDrawnRows) {
  makeList(LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS);
  LVITEM item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.pszText = LPSTR_TEXTCALLBACK;
  item.lParam = 77;
  SendMessage(m_list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
  item.iItem = 1;
  item.lParam = 78;
  SendMessage(m_list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
  // Reading callback text asks the parent, whose answer "cb 0.0" comes back, and the request
  // carries item 0's lParam 77.
  EXPECT_EQ(text(0, 0), "cb 0.0");
  auto asked = take(LVN_GETDISPINFO);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().data, 77);

  LVITEM sel{};
  sel.state = sel.stateMask = LVIS_SELECTED;
  SendMessage(m_list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&sel));
  // Cleared so only the paint set off by UpdateWindow is counted: one WM_DRAWITEM per row.
  drawn.clear();
  UpdateWindow(m_parent);
  pump();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].CtlType, ODT_LISTVIEW);
  EXPECT_EQ(drawn[0].CtlID, static_cast<UINT>(kListId));
  EXPECT_EQ(drawn[1].itemID, 1u);
  EXPECT_EQ(drawn[1].itemData, 78u);
  EXPECT_TRUE(drawn[1].itemState & ODS_SELECTED);
  EXPECT_FALSE(drawn[0].itemState & ODS_SELECTED);
  RECT bounds{LVIR_BOUNDS, 0, 0, 0};
  SendMessage(m_list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&bounds));
  EXPECT_EQ(drawn[1].rcItem.top, bounds.top);
  // With owner-drawn rows, the right edge spans all three 100-pixel columns.
  EXPECT_EQ(drawn[1].rcItem.right, 300);  // three columns of 100
}

TEST_F(ListViewTest, ColumnClicksDoubleAndRightClicksAndDrags) {
  makeList(0);
  for (int i = 0; i < 3; ++i) addItem("row", 300 + i);
  HWND header = reinterpret_cast<HWND>(SendMessage(m_list, LVM_GETHEADER, 0, 0));
  RECT title;
  SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&title));
  POINT p{(title.left + title.right) / 2, (title.top + title.bottom) / 2};
  ClientToScreen(header, &p);
  // Clicks the middle of column 1's header title.
  Headless::click(p.x, p.y);
  pump();
  auto columns = take(LVN_COLUMNCLICK);
  ASSERT_EQ(columns.size(), 1u);
  EXPECT_EQ(columns[0].subItem, 1);
  // Passed on to the parent alongside LVN_COLUMNCLICK, which reports sub-item 1.
  EXPECT_EQ(take(HDN_ITEMCLICK).size(), 1u);  // the header's own notice is passed on too

  POINT cell = cellPoint(2, 0);
  Headless::doubleClick(cell.x, cell.y);
  pump();
  auto doubles = take(NM_DBLCLK);
  ASSERT_EQ(doubles.size(), 1u);
  EXPECT_EQ(doubles[0].item, 2);

  clickCell(1, 0, 0, Headless::Right);
  auto rights = take(NM_RCLICK);
  ASSERT_EQ(rights.size(), 1u);
  EXPECT_EQ(rights[0].item, 1);
  // A right click also selects the row under it.
  EXPECT_EQ(selected(), (std::vector<int>{1}));

  // Cleared so the clicks above do not count against the drag.
  notes.clear();
  POINT from = cellPoint(0, 0);
  // A move of 30 by 40 pixels with the button down starts a drag of item 0, reported with its
  // lParam 300.
  Headless::drag(from, {from.x + 30, from.y + 40});
  pump();
  auto drags = take(LVN_BEGINDRAG);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0].item, 0);
  EXPECT_EQ(drags[0].data, 300);
  EXPECT_TRUE(take(NM_CLICK).empty());  // a drag is no click
}

TEST_F(ListViewTest, EnsureVisibleScrollsTheReport) {
  makeList(0);
  for (int i = 0; i < 60; ++i) addItem(("row " + std::to_string(i)).c_str(), i);
  int page = static_cast<int>(SendMessage(m_list, LVM_GETCOUNTPERPAGE, 0, 0));
  ASSERT_GT(page, 3);
  ASSERT_LT(page, 60);
  EXPECT_EQ(SendMessage(m_list, LVM_GETTOPINDEX, 0, 0), 0);
  EXPECT_TRUE(SendMessage(m_list, LVM_ENSUREVISIBLE, 40, FALSE));
  // Item 40 is brought in as the last visible row, so the top row is 40 - page + 1; with 10 rows
  // per page, 31.
  EXPECT_EQ(SendMessage(m_list, LVM_GETTOPINDEX, 0, 0), 40 - page + 1);
  EXPECT_TRUE(SendMessage(m_list, LVM_ENSUREVISIBLE, 5, FALSE));
  // Item 5 is above the top row, so it becomes the top row.
  EXPECT_EQ(SendMessage(m_list, LVM_GETTOPINDEX, 0, 0), 5);
  // Items above the top lie above the client area.
  RECT r{LVIR_BOUNDS, 0, 0, 0};
  SendMessage(m_list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  // Item 0 is scrolled out above, so its top is negative.
  EXPECT_LT(r.top, 0);
  EXPECT_TRUE(GetWindowLong(m_list, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(ListViewTest, InfoTipsAskTheParentForTheCellUnderTheMouse) {
  // The virtual clock lets Clock::advance set off the hover delay without waiting; useRealTime
  // restores real time at the end.
  Clock::setVirtual(1700000000000);
  makeList(0);
  SendMessage(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_INFOTIP, LVS_EX_INFOTIP);
  HWND tips = reinterpret_cast<HWND>(SendMessage(m_list, LVM_GETTOOLTIPS, 0, 0));
  ASSERT_NE(tips, nullptr);
  addItem("first", 500, {"one", "two"});
  addItem("second", 501, {"three", "four"});
  pump();

  struct Case {
    int item;
    int sub;
  };
  // Cell (1, 2) first, then (0, 0), so the second tip has to follow the mouse to another cell.
  for (Case c : {Case{1, 2}, Case{0, 0}}) {
    POINT p = cellPoint(c.item, c.sub);
    Headless::moveMouse(p.x, p.y);
    pump();
    // Before the hover delay passes, the tip stays hidden.
    EXPECT_FALSE(IsWindowVisible(tips));
    Clock::advance(600);
    pump();
    ASSERT_TRUE(IsWindowVisible(tips)) << c.item << "." << c.sub;
    auto asked = take(LVN_GETINFOTIP);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().item, c.item);
    EXPECT_EQ(asked.back().subItem, c.sub);
    // The tip request carries the row's lParam: 500 for item 0 and 501 for item 1.
    EXPECT_EQ(asked.back().data, 500 + c.item);
  }
  Clock::useRealTime();
}

TEST_F(ListViewTest, DraggingAColumnTitleReordersTheCells) {
  makeList(0);
  SendMessage(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_HEADERDRAGDROP, LVS_EX_HEADERDRAGDROP);
  addItem("a", 1, {"b", "c"});
  pump();
  HWND header = reinterpret_cast<HWND>(SendMessage(m_list, LVM_GETHEADER, 0, 0));
  // Header points: x = 30 is inside column 0's title and x = 280 inside the third 100-pixel place.
  POINT from{30, 8}, to{280, 8};
  ClientToScreen(header, &from);
  ClientToScreen(header, &to);
  Headless::drag(from, to);
  pump();
  int order[3] = {};
  SendMessage(m_list, LVM_GETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(order));
  // Column 0 was dropped at the end, so display order becomes 1, 2, 0.
  EXPECT_EQ(std::vector<int>(order, order + 3), (std::vector<int>{1, 2, 0}));
  EXPECT_FALSE(take(HDN_ENDDRAG).empty());
  EXPECT_TRUE(take(LVN_COLUMNCLICK).empty());  // a drag is no click
  RECT row{LVIR_BOUNDS, 0, 0, 0};
  SendMessage(m_list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  // The point 250 lies in the third place, pixels 200 to 300.
  LVHITTESTINFO hit{{250, row.top + 2}, 0, 0, 0};  // the third place now holds column 0
  EXPECT_EQ(SendMessage(m_list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0);
  EXPECT_EQ(hit.iSubItem, 0);
  EXPECT_EQ(text(0, 0), "a");
}

TEST_F(ListViewTest, WideColumnsScrollSidewaysWithTheHeader) {
  // Five 100-pixel columns make 500 pixels in a 360-pixel list, so a horizontal scroll bar is
  // needed.
  makeList(0, 5);  // 500 pixels of columns in a 360-pixel list
  addItem("alpha", 1, {"a1", "a2", "a3", "a4"});
  pump();
  EXPECT_TRUE(GetWindowLong(m_list, GWL_STYLE) & WS_HSCROLL);
  RECT client;
  GetClientRect(m_list, &client);
  auto cell = [&](int sub) {
    RECT r{LVIR_BOUNDS, sub, 0, 0};
    SendMessage(m_list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  };
  HWND header = reinterpret_cast<HWND>(SendMessage(m_list, LVM_GETHEADER, 0, 0));
  // The header's window rectangle mapped into the list's client coordinates, so its left edge
  // shows the sideways scroll.
  auto headerLeft = [&] {
    RECT r;
    GetWindowRect(header, &r);
    MapWindowPoints(nullptr, m_list, reinterpret_cast<POINT*>(&r), 2);
    return r.left;
  };

  // Scrolling 100 pixels right puts column 1, which started at 100, at the client's left edge and
  // moves the header left by the same amount.
  EXPECT_TRUE(SendMessage(m_list, LVM_SCROLL, 100, 0));
  EXPECT_EQ(cell(1).left, 0);
  EXPECT_EQ(headerLeft(), -100);
  // A hit at client x = 10 after the scroll lands in sub-item 1.
  LVHITTESTINFO hit{{10, cell(1).top + 2}, 0, -1, 0};
  SendMessage(m_list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  EXPECT_EQ(hit.iSubItem, 1);

  // As far as the last column's right edge, and no further; back to the start.
  SendMessage(m_list, WM_HSCROLL, SB_RIGHT, 0);
  EXPECT_EQ(cell(4).right, client.right);
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(m_list, SB_HORZ, &si);
  // The rightmost position leaves the last column's edge on the client's right: 500 -
  // client.right.
  EXPECT_EQ(si.nPos, 500 - client.right);
  SendMessage(m_list, WM_HSCROLL, SB_LEFT, 0);
  EXPECT_EQ(cell(0).left, 0);
  EXPECT_EQ(headerLeft(), 0);

  // Narrow columns need no scrolling: the bar goes and the columns come back.
  SendMessage(m_list, LVM_SCROLL, 60, 0);
  for (int c = 0; c < 5; ++c) SendMessage(m_list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), 50);
  // Five 50-pixel columns, 250 pixels in all, fit inside the list, so the horizontal bar goes
  // away.
  EXPECT_FALSE(GetWindowLong(m_list, GWL_STYLE) & WS_HSCROLL);
  EXPECT_EQ(cell(0).left, 0);
}

}  // namespace
