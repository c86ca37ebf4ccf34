// The list view's icon views: large icons (LVS_ICON) and small icons (LVS_SMALLICON), their
// grid and placed positions, hit testing, drawing, callbacks, info tips and view switches.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/ui/Headless.h"
#include "platform/ui/UI.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

constexpr int kListId = 41;
// kMagenta is the mask colour that ImageList_AddMasked makes transparent; the four fill colours
// differ from it and from the window colour, so a pixel check can tell icon, mask and background
// apart.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kRed = RGB(220, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kYellow = RGB(230, 200, 0);

// A square image of one colour on the mask colour, one pixel of mask all round.
void addSquare(HIMAGELIST list, int size, COLORREF color) {
  // Draws into a 32-bit bitmap through a memory DC and deselects the bitmap before adding it. The
  // one-pixel magenta border turns transparent in the image list, so a pixel just outside the
  // coloured square shows the list's own background.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(size, size, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, size, size}, inner{1, 1, size - 1, size - 1};
  HBRUSH mask = CreateSolidBrush(kMagenta), fill = CreateSolidBrush(color);
  FillRect(dc, &all, mask);
  FillRect(dc, &inner, fill);
  SelectObject(dc, old);
  ImageList_AddMasked(list, bitmap, kMagenta);
  DeleteObject(mask);
  DeleteObject(fill);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// Holds a cairo image surface loaded from a PNG file; at() reads the pixel memory directly, so
// callers assert ok() before reading.
struct Png {
  explicit Png(const std::string& path) : surface(cairo_image_surface_create_from_png(path.c_str())) {}
  ~Png() { cairo_surface_destroy(surface); }
  bool ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
  // Finds the pixel at y rows of stride bytes plus 4 bytes per x and takes red, green and blue
  // from bits 16, 8 and 0, ignoring alpha. Points are not bounds-checked and must lie inside the
  // image.
  COLORREF at(POINT p) const {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    uint32_t v =
        *reinterpret_cast<const uint32_t*>(data + p.y * cairo_image_surface_get_stride(surface) + p.x * 4);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  // Pixels inside `r` that differ from `background`.
  int marked(RECT r, COLORREF background) const {
    int n = 0;
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) n += at({x, y}) != background;
    return n;
  }
  cairo_surface_t* surface;
};

// Integer halves: {10, 20, 42, 52} gives (26, 36).
POINT centre(RECT r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class ListViewIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::log().clear();
    Recorder::registerClass(CS_DBLCLKS, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1)));
    // Every WM_NOTIFY goes to answer and counts as handled; any other message falls through to the
    // default handling.
    Recorder::handler() = [this](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT&) {
      if (msg != WM_NOTIFY) return false;
      answer(reinterpret_cast<NMHDR*>(lParam));
      return true;
    };
    m_parent = makeTopLevel("Parent", WS_OVERLAPPEDWINDOW, {100, 100, 440, 360});
    ShowWindow(m_parent, SW_SHOW);
    // Image 0 is red and image 1 blue in the 32-pixel list for large icons; image 0 is green and
    // image 1 yellow in the 16-pixel list for small icons.
    m_large = ImageList_Create(32, 32, ILC_COLOR24 | ILC_MASK, 2, 1);
    addSquare(m_large, 32, kRed);
    addSquare(m_large, 32, kBlue);
    m_small = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 1);
    addSquare(m_small, 16, kGreen);
    addSquare(m_small, 16, kYellow);
  }
  void TearDown() override {
    DestroyWindow(m_parent);
    Recorder::handler() = nullptr;
    ImageList_Destroy(m_large);
    ImageList_Destroy(m_small);
  }

  // Records every notice code. For LVN_GETDISPINFO it writes "Card n" as the text and gives image
  // 1 to item 1 and image 0 to all others; for LVN_GETINFOTIP it records item * 10 + sub-item, so
  // item 2, sub-item 0 gives 20.
  void answer(NMHDR* hdr) {
    codes.push_back(hdr->code);
    if (hdr->code == LVN_GETDISPINFO) {
      auto* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
      asked.push_back(info->item.mask);
      if (info->item.mask & LVIF_TEXT)
        snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "Card %d", info->item.iItem);
      if (info->item.mask & LVIF_IMAGE) info->item.iImage = info->item.iItem == 1 ? 1 : 0;
    }
    if (hdr->code == LVN_GETINFOTIP) {
      auto* tip = reinterpret_cast<NMLVGETINFOTIP*>(hdr);
      tips.push_back(tip->iItem * 10 + tip->iSubItem);
      snprintf(tip->pszText, static_cast<size_t>(tip->cchTextMax), "Ann Example\nDornwell");
    }
  }

  // Both image lists are attached up front, so a later switch between icon views finds images of
  // the right size.
  HWND makeList(DWORD view, DWORD extra = 0) {
    m_list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_SHOWSELALWAYS | view | extra, 10,
                            10, 300, 200, m_parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(kListId)),
                            nullptr, nullptr);
    SendMessage(m_list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(m_large));
    SendMessage(m_list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_small));
    return m_list;
  }
  // Each text is appended at the current item count, and images alternate 0, 1, 0, so odd items
  // show blue or yellow.
  void addItems(std::vector<const char*> texts) {
    for (const char* text : texts) {
      LVITEM item{};
      item.mask = LVIF_TEXT | LVIF_IMAGE;
      item.iItem = static_cast<int>(SendMessage(m_list, LVM_GETITEMCOUNT, 0, 0));
      item.pszText = const_cast<LPSTR>(text);
      item.iImage = item.iItem % 2;
      SendMessage(m_list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
  }
  POINT position(int item) {
    // The point starts at (-1, -1) and success is expected, so a failed query shows up as a
    // failure rather than as a plausible position.
    POINT p{-1, -1};
    EXPECT_TRUE(
        SendMessage(m_list, LVM_GETITEMPOSITION, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&p)));
    return p;
  }
  RECT rect(int item, int code) {
    // LVM_GETITEMRECT reads the requested part (LVIR_ICON, LVIR_LABEL, LVIR_BOUNDS) from the
    // rectangle's left field, so the code goes there before the send.
    RECT r{code, 0, 0, 0};
    EXPECT_TRUE(
        SendMessage(m_list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r)));
    return r;
  }
  LVHITTESTINFO hit(POINT p) {
    // The fields are pt, flags, iItem and iSubItem; the -5 values show whether the control
    // actually wrote the item and sub-item.
    LVHITTESTINFO info{p, 0, -5, -5};
    SendMessage(m_list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
    return info;
  }
  std::string render(const char* name) {
    // Needs SKARN_HOME in the environment; the image is written into that directory under the
    // given name.
    std::string path = std::string(std::getenv("SKARN_HOME")) + "/" + name;
    EXPECT_TRUE(Headless::renderToPng(m_list, path));
    return path;
  }
  POINT onScreen(POINT p) {
    ClientToScreen(m_list, &p);
    return p;
  }

  HWND m_parent = nullptr;
  HWND m_list = nullptr;
  HIMAGELIST m_large = nullptr;
  HIMAGELIST m_small = nullptr;
  std::vector<UINT> codes;
  std::vector<UINT> asked;  // the masks of LVN_GETDISPINFO
  std::vector<int> tips;    // item * 10 + sub-item of LVN_GETINFOTIP
};

TEST_F(ListViewIconTest, LargeIconsFillTheGridUntilPlacedAndDrawWhereTheySit) {
  makeList(LVS_ICON);
  addItems({"Ann Example", "Bo", "Cyril Longname-Withmore", "Dee", "Eve"});
  // Three 76-pixel cells fit in a row of 300 pixels: items 3 and 4 start the second row.
  struct Slot {
    int item;
    LONG x;
    bool firstRow;
  };
  LONG rowTwo = position(3).y;
  EXPECT_GT(rowTwo, 32);
  for (Slot s :
       {Slot{0, 0, true}, Slot{1, 76, true}, Slot{2, 152, true}, Slot{3, 0, false}, Slot{4, 76, false}}) {
    POINT p = position(s.item);
    EXPECT_EQ(p.x, s.x) << s.item;
    EXPECT_EQ(p.y, s.firstRow ? 0 : rowTwo) << s.item;
  }

  RECT oldIcon = rect(4, LVIR_ICON);
  POINT moved{210, 110};
  ASSERT_TRUE(SendMessage(m_list, LVM_SETITEMPOSITION32, 4, reinterpret_cast<LPARAM>(&moved)));
  EXPECT_EQ(position(4).x, 210);
  EXPECT_EQ(position(4).y, 110);
  // Index 9 is past the five items, so setting its position fails.
  EXPECT_FALSE(SendMessage(m_list, LVM_SETITEMPOSITION32, 9, reinterpret_cast<LPARAM>(&moved)));

  RECT icon = rect(4, LVIR_ICON), label = rect(4, LVIR_LABEL), bounds = rect(4, LVIR_BOUNDS);
  EXPECT_EQ(icon.right - icon.left, 32);
  // The 32-pixel icon is centred in its 76-pixel cell at 210: 210 + 76 / 2 = 248.
  EXPECT_EQ((icon.left + icon.right) / 2, 210 + 38);  // centred in its cell
  EXPECT_GE(label.top, icon.bottom);                  // the label under the icon
  EXPECT_TRUE(bounds.top <= icon.top && bounds.bottom >= label.bottom);
  // The long label wraps to a second line but stays in its cell.
  RECT longLabel = rect(2, LVIR_LABEL), shortLabel = rect(3, LVIR_LABEL);
  EXPECT_GT(longLabel.bottom - longLabel.top, shortLabel.bottom - shortLabel.top);
  EXPECT_LE(longLabel.right - longLabel.left, 76);

  struct Probe {
    POINT at;
    int item;
    UINT flags;
  };
  // The old icon spot is now empty, and (295, 5) lies right of the three 76-pixel cells, which end
  // at 228; both hit nothing.
  for (Probe p :
       {Probe{centre(icon), 4, LVHT_ONITEMICON}, Probe{centre(rect(0, LVIR_LABEL)), 0, LVHT_ONITEMLABEL},
        Probe{centre(oldIcon), -1, LVHT_NOWHERE}, Probe{{295, 5}, -1, LVHT_NOWHERE}}) {
    LVHITTESTINFO h = hit(p.at);
    EXPECT_EQ(h.iItem, p.item) << p.at.x << "," << p.at.y;
    EXPECT_EQ(h.flags, p.flags) << p.at.x << "," << p.at.y;
  }

  // The rendered image is checked after the move, so it shows the control's current layout.
  Png png(render("large-icons.png"));
  ASSERT_TRUE(png.ok());
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  EXPECT_EQ(png.at(centre(icon)), kRed);  // item 4 has image 0
  EXPECT_EQ(png.at(centre(rect(1, LVIR_ICON))), kBlue);
  EXPECT_EQ(png.at({icon.left - 1, icon.top + 5}), window);  // the mask stays transparent
  EXPECT_EQ(png.marked(oldIcon, window), 0);                 // nothing left at the old place
  EXPECT_GT(png.marked(label, window), 10);                  // the label's text
}

TEST_F(ListViewIconTest, ClicksSelectAndArrowKeysMoveThroughTheGrid) {
  makeList(LVS_ICON);
  addItems({"A", "B", "C", "D", "E", "F", "G"});
  POINT p = onScreen(centre(rect(1, LVIR_ICON)));
  Headless::click(p.x, p.y);
  pump();
  EXPECT_EQ(SendMessage(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
  struct Step {
    int key;
    int selected;
  };
  // Seven items in rows of three: 0-2, 3-5 and 6. From 1, Down gives 4 and Right gives 5; Down
  // from 5 would be 8, which does not exist, so the selection stays on 5; Up gives 2 and Left
  // gives 1.
  for (Step s : {Step{VK_DOWN, 4}, Step{VK_RIGHT, 5}, Step{VK_DOWN, 5}, Step{VK_UP, 2}, Step{VK_LEFT, 1}}) {
    Headless::pressKey(s.key);
    pump();
    EXPECT_EQ(SendMessage(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), s.selected)
        << s.key;
  }
  Png png(render("selected-icon.png"));
  ASSERT_TRUE(png.ok());
  // LVS_SHOWSELALWAYS is set by makeList, and the selected item's label is filled with the
  // highlight colour.
  EXPECT_EQ(png.at({rect(1, LVIR_LABEL).left + 1, rect(1, LVIR_LABEL).top + 1}),
            GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(ListViewIconTest, SmallIconsAskTheParentForTextAndImage) {
  makeList(LVS_SMALLICON);
  for (int i = 0; i < 3; ++i) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = i;
    // Text and image are both callbacks, so drawing and LVM_GETITEMTEXT must ask the parent
    // through LVN_GETDISPINFO.
    item.pszText = LPSTR_TEXTCALLBACK;
    item.iImage = I_IMAGECALLBACK;
    SendMessage(m_list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
  }
  // Cells of 16 + 4 + 120 pixels: two to a row.
  EXPECT_EQ(position(1).x, 140);
  EXPECT_EQ(position(1).y, 0);
  EXPECT_EQ(position(2).x, 0);
  EXPECT_GT(position(2).y, 0);

  Png png(render("small-icons.png"));
  ASSERT_TRUE(png.ok());
  RECT icon0 = rect(0, LVIR_ICON), icon1 = rect(1, LVIR_ICON), label1 = rect(1, LVIR_LABEL);
  // The icon sits 2 pixels into its cell at 140.
  EXPECT_EQ(icon1.left, 142);
  EXPECT_EQ(icon1.right - icon1.left, 16);
  EXPECT_EQ(png.at(centre(icon0)), kGreen);   // the parent gave image 0 ...
  EXPECT_EQ(png.at(centre(icon1)), kYellow);  // ... and image 1 for item 1
  EXPECT_EQ(label1.left, icon1.right + 2);    // the label beside the icon
  EXPECT_GT(png.marked(label1, GetSysColor(COLOR_WINDOW)), 10);
  bool text = false, image = false;
  // The control may ask for text and image in one notice or in several, so the masks are combined
  // over all requests.
  for (UINT mask : asked) {
    text = text || (mask & LVIF_TEXT);
    image = image || (mask & LVIF_IMAGE);
  }
  EXPECT_TRUE(text);
  EXPECT_TRUE(image);
  char buffer[32] = {};
  LVITEM get{};
  get.pszText = buffer;
  get.cchTextMax = sizeof buffer;
  SendMessage(m_list, LVM_GETITEMTEXT, 2, reinterpret_cast<LPARAM>(&get));
  EXPECT_STREQ(buffer, "Card 2");
}

TEST_F(ListViewIconTest, InfoTipsInAnIconViewAskForTheItemUnderTheMouse) {
  // The virtual clock lets Clock::advance trigger the hover delay without waiting; useRealTime
  // restores it at the end.
  Clock::setVirtual(1700000000000);
  makeList(LVS_ICON);
  SendMessage(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_INFOTIP, LVS_EX_INFOTIP);
  HWND tipWindow = reinterpret_cast<HWND>(SendMessage(m_list, LVM_GETTOOLTIPS, 0, 0));
  ASSERT_TRUE(tipWindow);
  addItems({"Ann", "Bo", "Cy"});
  pump();
  POINT p = onScreen(centre(rect(2, LVIR_ICON)));
  Headless::moveMouse(p.x, p.y);
  pump();
  // 600 ms is past the tooltip's hover delay, so the tip shows and the parent is asked for item
  // 2's tip.
  Clock::advance(600);
  pump();
  EXPECT_TRUE(IsWindowVisible(tipWindow));
  ASSERT_FALSE(tips.empty());
  EXPECT_EQ(tips.back(), 20);
  Clock::useRealTime();
}

TEST_F(ListViewIconTest, TheStyleSwitchesTheViewAndLaysTheItemsOutAfresh) {
  makeList(LVS_REPORT);
  LVCOLUMN column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.pszText = const_cast<LPSTR>("Name");
  column.cx = 120;
  SendMessage(m_list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
  addItems({"Ann", "Bo", "Cy"});
  HWND header = reinterpret_cast<HWND>(SendMessage(m_list, LVM_GETHEADER, 0, 0));
  EXPECT_TRUE(IsWindowVisible(header));
  POINT moved{5, 5};
  EXPECT_TRUE(SendMessage(m_list, LVM_SETITEMPOSITION32, 0, reinterpret_cast<LPARAM>(&moved)));
  // Report rows keep their place in the row order, so a set position does not move item 0.
  EXPECT_NE(position(0).y, 5);  // report rows stay where they are

  // Replaces only the LVS_TYPEMASK bits of the style, leaving the other style bits as they were;
  // the control changes its view and layout on the style change.
  auto setView = [&](DWORD view) {
    DWORD style = static_cast<DWORD>(GetWindowLong(m_list, GWL_STYLE));
    SetWindowLong(m_list, GWL_STYLE, static_cast<LONG>((style & ~LVS_TYPEMASK) | view));
  };
  setView(LVS_ICON);
  EXPECT_FALSE(IsWindowVisible(header));
  // Switching to icons hides the header and puts the items on the 76-pixel grid.
  EXPECT_EQ(position(1).x, 76);
  moved = {100, 90};
  SendMessage(m_list, LVM_SETITEMPOSITION32, 0, reinterpret_cast<LPARAM>(&moved));
  EXPECT_EQ(position(0).x, 100);
  setView(LVS_SMALLICON);
  // The position set in the large-icon view does not carry over; the small-icon view lays the
  // items out on its own 140-pixel grid.
  EXPECT_EQ(position(0).x, 0);  // back on the grid of the new view
  EXPECT_EQ(position(0).y, 0);
  EXPECT_EQ(position(1).x, 140);
  Png png(render("switched-small.png"));
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.at(centre(rect(1, LVIR_ICON))), kYellow);
  setView(LVS_REPORT);
  EXPECT_TRUE(IsWindowVisible(header));
  // Back in report view, adjacent rows are one row height apart.
  EXPECT_EQ(position(1).y - position(0).y, rect(0, LVIR_BOUNDS).bottom - rect(0, LVIR_BOUNDS).top);
}

TEST_F(ListViewIconTest, ManyIconsScrollAndEnsureVisibleBringsOneIntoView) {
  makeList(LVS_ICON);
  std::vector<std::string> names;
  for (int i = 0; i < 30; ++i) names.push_back("Item " + std::to_string(i));
  std::vector<const char*> texts;
  for (const auto& n : names) texts.push_back(n.c_str());
  addItems(texts);
  // cbSize and SIF_ALL have to be filled in before GetScrollInfo.
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(m_list, SB_VERT, &si));
  // The range, nMax + 1, is larger than one page, so 30 icons need vertical scrolling.
  EXPECT_GT(si.nMax + 1, static_cast<int>(si.nPage));
  EXPECT_TRUE(SendMessage(m_list, LVM_ENSUREVISIBLE, 29, FALSE));
  POINT origin{};
  ASSERT_TRUE(SendMessage(m_list, LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&origin)));
  // Bringing item 29 into view scrolls the view, so the origin moves down from 0.
  EXPECT_GT(origin.y, 0);
  RECT client, bounds = rect(29, LVIR_BOUNDS);
  GetClientRect(m_list, &client);
  EXPECT_GE(bounds.top, 0);
  EXPECT_LE(bounds.bottom, client.bottom);
  EXPECT_EQ(hit(centre(rect(29, LVIR_ICON))).iItem, 29);
  // A position set while scrolled reads back the same.
  POINT moved{20, 30};
  SendMessage(m_list, LVM_SETITEMPOSITION32, 3, reinterpret_cast<LPARAM>(&moved));
  // Positions are in view coordinates, so a point set while scrolled reads back unchanged rather
  // than shifted by the origin.
  EXPECT_EQ(position(3).y, 30);
}

}  // namespace
