/*
 * Exercises the platform's toolbar control by clicking its buttons with the Headless mouse,
 * sending toolbar messages and reading back commands, notifications, states and item rectangles.
 * SetUp gives each test a shown Recorder parent and a two-icon image list. The parent's handler
 * records WM_COMMAND pairs and WM_NOTIFY codes, answers TBN_DROPDOWN with dropAnswer, and supplies
 * tooltip texts. Most tests call create, which builds the toolbar with a fixed set of seven
 * buttons. Buttons are then addressed either by index (itemRect, onScreen, clickButton) or by
 * command id (checked and most TB_ messages). The clock is virtual, so hover and tooltip timing
 * move only with Clock::advance.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Headless.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

constexpr int kToolbarId = 0xE800;

// Builds a button with the given image index and command. Style and state default to a plain
// enabled button, and all other fields stay zero.
TBBUTTON button(int image, int command, BYTE style = BTNS_BUTTON, BYTE state = TBSTATE_ENABLED) {
  TBBUTTON b{};
  b.iBitmap = image;
  b.idCommand = command;
  b.fsState = state;
  b.fsStyle = style;
  return b;
}

class ToolbarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::setVirtual(1700000000000);
    Recorder::log().clear();
    Recorder::registerClass(CS_DBLCLKS, GetSysColorBrush(COLOR_BTNFACE));
    // Records each WM_COMMAND as (command id, notification code), insisting that it comes from the
    // toolbar, and records every WM_NOTIFY code. For TBN_DROPDOWN it stores the button's command
    // and rectangle and returns dropAnswer. It gives an info tip only for command 101, and answers
    // every TTN_GETDISPINFO with "Tip" followed by idFrom, which the tests expect to be the
    // button's command.
    Recorder::handler() = [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
      if (msg == WM_COMMAND) {
        commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        EXPECT_EQ(reinterpret_cast<HWND>(lParam), m_toolbar);
        return true;
      }
      if (msg != WM_NOTIFY) return false;
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      codes.push_back(hdr->code);
      if (hdr->code == TBN_DROPDOWN) {
        auto* info = reinterpret_cast<NMTOOLBAR*>(lParam);
        EXPECT_EQ(hdr->hwndFrom, m_toolbar);
        EXPECT_EQ(hdr->idFrom, static_cast<UINT_PTR>(kToolbarId));
        dropped.push_back(info->iItem);
        droppedRect = info->rcButton;
        result = dropAnswer;
      }
      if (hdr->code == TBN_GETINFOTIP) {
        auto* info = reinterpret_cast<NMTBGETINFOTIP*>(lParam);
        if (info->iItem == 101) snprintf(info->pszText, static_cast<size_t>(info->cchTextMax), "Check it");
      }
      if (hdr->code == TTN_GETDISPINFO) {
        auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
        snprintf(info->szText, sizeof info->szText, "Tip %d", static_cast<int>(hdr->idFrom));
      }
      return true;
    };
    m_parent = makeTopLevel("Parent", WS_OVERLAPPEDWINDOW, {100, 100, 600, 400});
    ShowWindow(m_parent, SW_SHOW);
    // Image 0 is the information icon and image 1 the warning icon; the buttons below refer to
    // them by these indices.
    m_images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 1);
    ImageList_AddIcon(m_images, LoadIcon(nullptr, IDI_INFORMATION));
    ImageList_AddIcon(m_images, LoadIcon(nullptr, IDI_WARNING));
  }
  void TearDown() override {
    DestroyWindow(m_parent);
    ImageList_Destroy(m_images);
    Recorder::handler() = nullptr;
    Clock::useRealTime();
  }
  void create(DWORD style = TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER) {
    m_toolbar =
        CreateWindowEx(0, TOOLBARCLASSNAME, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 400, 30, m_parent,
                       reinterpret_cast<HMENU>(static_cast<intptr_t>(kToolbarId)), nullptr, nullptr);
    ASSERT_TRUE(m_toolbar);
    // TB_BUTTONSTRUCTSIZE is sent before any button is added so the toolbar knows the size of each
    // TBBUTTON element it reads.
    SendMessage(m_toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessage(m_toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images));
    // Indices 0 to 6 hold: plain button 100, a separator, check button 101, a check group of 102
    // (checked) and 103, drop-down 104, and button 105 with state 0, which leaves it disabled. The
    // tests rely on these indices and commands.
    TBBUTTON buttons[] = {
        button(0, 100),
        button(0, 0, BTNS_SEP),
        button(1, 101, BTNS_CHECK),
        button(0, 102, BTNS_CHECKGROUP, TBSTATE_ENABLED | TBSTATE_CHECKED),
        button(1, 103, BTNS_CHECKGROUP),
        button(0, 104, BTNS_DROPDOWN),
        button(1, 105, BTNS_BUTTON, 0),
    };
    ASSERT_TRUE(SendMessage(m_toolbar, TB_ADDBUTTONS, std::size(buttons), reinterpret_cast<LPARAM>(buttons)));
    pump();
  }
  // Returns the rectangle of the button at an index, in toolbar client coordinates; EXPECT_TRUE
  // flags an index the toolbar rejects.
  RECT itemRect(int index) {
    RECT r{};
    EXPECT_TRUE(
        SendMessage(m_toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
    return r;
  }
  // Returns the screen point at the button's centre, shifted dx pixels sideways. For a button
  // spanning 0 to 24, dx = 5 gives x = 17 before the conversion.
  POINT onScreen(int index, int dx = 0) {
    RECT r = itemRect(index);
    POINT p{(r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2};
    ClientToScreen(m_toolbar, &p);
    return p;
  }
  void clickButton(int index, int dx = 0) {
    POINT p = onScreen(index, dx);
    Headless::click(p.x, p.y);
    pump();
  }
  bool checked(int command) {
    return SendMessage(m_toolbar, TB_ISBUTTONCHECKED, static_cast<WPARAM>(command), 0) == TRUE;
  }
  bool saw(UINT code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }

  HWND m_parent = nullptr, m_toolbar = nullptr;
  HIMAGELIST m_images = nullptr;
  std::vector<std::pair<int, int>> commands;
  std::vector<UINT> codes;
  std::vector<int> dropped;
  RECT droppedRect{};
  LRESULT dropAnswer = TBDDRET_DEFAULT;
};

TEST_F(ToolbarTest, ClicksSendCommandsAndChangeChecks) {
  create();
  clickButton(0);
  // A click sends WM_COMMAND to the parent with the button's command in the low word and
  // BN_CLICKED in the high word.
  EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{100, BN_CLICKED}}));

  // A check button turns on and off; a check group keeps exactly one checked.
  clickButton(2);
  EXPECT_TRUE(checked(101));
  clickButton(2);
  EXPECT_FALSE(checked(101));
  // Checking 103 unchecks 102 because the two adjacent BTNS_CHECKGROUP buttons form one group.
  clickButton(4);
  EXPECT_TRUE(checked(103));
  EXPECT_FALSE(checked(102));
  clickButton(4);
  EXPECT_TRUE(checked(103));  // clicking the checked one of a group leaves it checked

  // Disabled buttons and separators do nothing; a press taken off the button is no click.
  commands.clear();
  // Index 6 is disabled and index 1 is the separator, so neither click may add a command.
  clickButton(6);
  clickButton(1);
  // Pressing on button 0 and releasing over button 2 must send nothing and must leave no window
  // holding the mouse capture.
  POINT from = onScreen(0), away = onScreen(2);
  Headless::moveMouse(from.x, from.y);
  Headless::mouseDown();
  pump();
  Headless::moveMouse(away.x, away.y);
  Headless::mouseUp();
  pump();
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(GetCapture(), nullptr);

  // The program's own state changes.
  EXPECT_TRUE(SendMessage(m_toolbar, TB_ENABLEBUTTON, 105, TRUE));
  clickButton(6);
  EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{105, BN_CLICKED}}));
  EXPECT_TRUE(SendMessage(m_toolbar, TB_CHECKBUTTON, 101, TRUE));
  EXPECT_EQ(SendMessage(m_toolbar, TB_GETSTATE, 101, 0), TBSTATE_ENABLED | TBSTATE_CHECKED);
  // An unknown command makes TB_ISBUTTONENABLED return -1 rather than FALSE.
  EXPECT_EQ(SendMessage(m_toolbar, TB_ISBUTTONENABLED, 999, 0), -1);
}

TEST_F(ToolbarTest, DropDownButtonsAskTheParent) {
  create();
  // Without the arrow part the whole button drops down, and no command follows.
  clickButton(5);
  EXPECT_EQ(dropped, (std::vector<int>{104}));
  RECT r = itemRect(5);
  EXPECT_TRUE(EqualRect(&droppedRect, &r));
  EXPECT_TRUE(commands.empty());

  // The parent may have the press go on as an ordinary click.
  dropAnswer = TBDDRET_TREATPRESSED;
  // With TBDDRET_TREATPRESSED returned from TBN_DROPDOWN, the same click also produces BN_CLICKED
  // for 104.
  clickButton(5);
  EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{104, BN_CLICKED}}));

  // With drawn arrows the button is wider; its arrow drops down, its body clicks.
  dropAnswer = TBDDRET_DEFAULT;
  int narrow = r.right - r.left;
  // TBSTYLE_EX_DRAWDDARROWS widens the drop-down button to hold a separate arrow part at its
  // right.
  SendMessage(m_toolbar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  r = itemRect(5);
  EXPECT_GT(r.right - r.left, narrow);
  dropped.clear();
  commands.clear();
  // An offset of half the width minus 3 lands 3 pixels inside the right edge, on the arrow; the
  // negative offset below lands 3 pixels inside the left edge, on the body. For a width of 38
  // these are +16 and -16 from the centre.
  clickButton(5, (r.right - r.left) / 2 - 3);
  EXPECT_EQ(dropped, (std::vector<int>{104}));
  EXPECT_TRUE(commands.empty());
  clickButton(5, -(r.right - r.left) / 2 + 3);
  // The body click adds no second drop-down but does send BN_CLICKED.
  EXPECT_EQ(dropped.size(), 1u);
  EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{104, BN_CLICKED}}));
}

TEST_F(ToolbarTest, LayoutFollowsSizesStatesAndTexts) {
  create();
  SendMessage(m_toolbar, TB_SETBUTTONSIZE, 0, MAKELPARAM(24, 22));
  // With TB_SETBUTTONSIZE at 24 by 22, the first button spans 0 to 24 and the separator starts
  // where it ends.
  RECT first = itemRect(0), sep = itemRect(1), check = itemRect(2);
  EXPECT_EQ(first.left, 0);
  EXPECT_EQ(first.right - first.left, 24);
  EXPECT_EQ(first.bottom - first.top, 22);
  EXPECT_EQ(sep.left, first.right);
  EXPECT_EQ(check.left - sep.left, 8);  // the default separator width

  // A hidden button takes no room; TBSTATE_WRAP starts a second row.
  SendMessage(m_toolbar, TB_HIDEBUTTON, 101, TRUE);
  // The hidden check button leaves index 3 starting at the separator's right edge and itself
  // reports an empty rectangle.
  EXPECT_EQ(itemRect(3).left, sep.right);
  EXPECT_TRUE(IsRectEmpty(&(check = itemRect(2))));
  SendMessage(m_toolbar, TB_HIDEBUTTON, 101, FALSE);
  EXPECT_EQ(SendMessage(m_toolbar, TB_GETROWS, 0, 0), 1);
  // TB_SETSTATE replaces the whole state, so TBSTATE_ENABLED is repeated beside TBSTATE_WRAP. The
  // wrap after button 102 (index 3) puts index 4 at the start of a second row.
  SendMessage(m_toolbar, TB_SETSTATE, 102, TBSTATE_ENABLED | TBSTATE_WRAP);
  EXPECT_EQ(SendMessage(m_toolbar, TB_GETROWS, 0, 0), 2);
  EXPECT_EQ(itemRect(4).left, 0);
  EXPECT_EQ(itemRect(4).top, itemRect(3).bottom);
  SIZE max{};
  ASSERT_TRUE(SendMessage(m_toolbar, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&max)));
  // Two rows of 22-pixel buttons give a maximum height of 2 × 22 = 44.
  EXPECT_EQ(max.cy, 44);

  // Texts and other details through the button information.
  char text[] = "Print";
  TBBUTTONINFO info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_TEXT | TBIF_LPARAM | TBIF_IMAGE;
  info.pszText = text;
  info.lParam = 77;
  info.iImage = 1;
  // Without TBIF_BYINDEX, TB_SETBUTTONINFO addresses button 100 by command and sets its text,
  // lParam and image together.
  ASSERT_TRUE(SendMessage(m_toolbar, TB_SETBUTTONINFO, 100, reinterpret_cast<LPARAM>(&info)));
  EXPECT_GT(itemRect(0).bottom - itemRect(0).top, 22);  // the text goes below the image
  char back[16] = {};
  TBBUTTONINFO out{};
  out.cbSize = sizeof out;
  // TBIF_BYINDEX makes wParam an index, so 0 reads the first button and the call returns that
  // index. cchText is the buffer size, 16.
  out.dwMask = TBIF_TEXT | TBIF_LPARAM | TBIF_IMAGE | TBIF_STYLE | TBIF_COMMAND | TBIF_BYINDEX;
  out.pszText = back;
  out.cchText = sizeof back;
  EXPECT_EQ(SendMessage(m_toolbar, TB_GETBUTTONINFO, 0, reinterpret_cast<LPARAM>(&out)), 0);
  EXPECT_STREQ(back, "Print");
  EXPECT_EQ(out.lParam, 77u);
  EXPECT_EQ(out.iImage, 1);
  EXPECT_EQ(out.idCommand, 100);
  // The mask still holds TBIF_BYINDEX, so 999 is an index past the end and the call returns -1.
  EXPECT_EQ(SendMessage(m_toolbar, TB_GETBUTTONINFO, 999, reinterpret_cast<LPARAM>(&out)), -1);

  // Insertion, deletion and hit testing by index.
  TBBUTTON extra = button(1, 200);
  // Inserting before index 1 shifts every later button up one place, moving the separator to index
  // 2 and giving 8 buttons in all.
  ASSERT_TRUE(SendMessage(m_toolbar, TB_INSERTBUTTON, 1, reinterpret_cast<LPARAM>(&extra)));
  EXPECT_EQ(SendMessage(m_toolbar, TB_COMMANDTOINDEX, 200, 0), 1);
  EXPECT_EQ(SendMessage(m_toolbar, TB_BUTTONCOUNT, 0, 0), 8);
  RECT r = itemRect(1);
  POINT in{r.left + 2, r.top + 2};
  EXPECT_EQ(SendMessage(m_toolbar, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&in)), 1);
  RECT s = itemRect(2);
  POINT onSep{s.left + 1, s.top + 2};
  // A point on the separator, now at index 2, hit-tests to the negative value -3, while a point on
  // a button gives that button's index.
  EXPECT_EQ(SendMessage(m_toolbar, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&onSep)), -3);
  // TB_DELETEBUTTON takes an index; index 50 does not exist, so the second delete fails.
  EXPECT_TRUE(SendMessage(m_toolbar, TB_DELETEBUTTON, 1, 0));
  EXPECT_EQ(SendMessage(m_toolbar, TB_COMMANDTOINDEX, 200, 0), -1);
  EXPECT_FALSE(SendMessage(m_toolbar, TB_DELETEBUTTON, 50, 0));
}

TEST_F(ToolbarTest, AlignsToTheParentUnlessToldNotTo) {
  create(TBSTYLE_FLAT);
  // Without CCS_NOPARENTALIGN, TB_AUTOSIZE stretches the 400-pixel toolbar to the parent's client
  // width and makes it at least as tall as its first row.
  SendMessage(m_toolbar, TB_AUTOSIZE, 0, 0);
  RECT client, bar;
  GetClientRect(m_parent, &client);
  GetWindowRect(m_toolbar, &bar);
  EXPECT_EQ(bar.right - bar.left, client.right);
  EXPECT_GE(bar.bottom - bar.top, itemRect(0).bottom);
  // The first toolbar is destroyed before create overwrites m_toolbar with a second one.
  DestroyWindow(m_toolbar);

  // CCS_NOPARENTALIGN together with CCS_NORESIZE keeps the 400 by 30 size given at creation
  // through TB_AUTOSIZE.
  create(TBSTYLE_FLAT | CCS_NOPARENTALIGN | CCS_NORESIZE);
  SendMessage(m_toolbar, TB_AUTOSIZE, 0, 0);
  GetWindowRect(m_toolbar, &bar);
  EXPECT_EQ(bar.right - bar.left, 400);
  EXPECT_EQ(bar.bottom - bar.top, 30);
}

TEST_F(ToolbarTest, AddedBitmapsBecomeImagesOverTheButtonFace) {
  // Made without create, so no image list is set and the only images come from the bitmaps added
  // below.
  m_toolbar = CreateWindowEx(0, TOOLBARCLASSNAME, "", WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | CCS_NODIVIDER, 0,
                             0, 300, 30, m_parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(kToolbarId)),
                             nullptr, nullptr);
  SendMessage(m_toolbar, TB_SETBITMAPSIZE, 0, MAKELPARAM(16, 16));
  // A strip of two images: red squares on the classic light-grey background.
  HDC screen = GetDC(nullptr);
  HBITMAP strip = CreateCompatibleBitmap(screen, 32, 16);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, strip);
  // Two 16 by 16 images lie side by side on light grey; only the first gets a red square, from 4
  // to 12 in both directions.
  RECT all{0, 0, 32, 16}, red{4, 4, 12, 12};
  HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192)), redBrush = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, grey);
  FillRect(dc, &red, redBrush);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(grey);
  DeleteObject(redBrush);
  TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(strip)};
  // TB_ADDBITMAP takes the image count in wParam and returns the index of the first added image.
  // That is 0 for the first strip and 2 for the same strip added again, leaving 4 images in the
  // toolbar's list.
  EXPECT_EQ(SendMessage(m_toolbar, TB_ADDBITMAP, 2, reinterpret_cast<LPARAM>(&add)), 0);
  EXPECT_EQ(SendMessage(m_toolbar, TB_ADDBITMAP, 2, reinterpret_cast<LPARAM>(&add)), 2);
  EXPECT_EQ(
      ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(SendMessage(m_toolbar, TB_GETIMAGELIST, 0, 0))),
      4);
  // The strip is deleted once added, yet the drawing checked below is still expected to show its
  // red square.
  DeleteObject(strip);
  TBBUTTON b = button(0, 300);
  SendMessage(m_toolbar, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&b));
  pump();

  RECT r = itemRect(0);
  // The 16-pixel image is centred in the button: for a 23 by 22 rectangle at (0, 0) it starts at x
  // = (23 - 16) / 2 = 3 and y = (22 - 16) / 2 = 3.
  int imageX = r.left + (r.right - r.left - 16) / 2, imageY = r.top + (r.bottom - r.top - 16) / 2;
  HDC out = GetDC(m_toolbar);
  EXPECT_EQ(GetPixel(out, imageX + 8, imageY + 8), RGB(255, 0, 0));
  // The image's centre is red, while a corner pixel shows the button-face colour where the strip
  // had light grey.
  EXPECT_EQ(GetPixel(out, imageX + 1, imageY + 1), GetSysColor(COLOR_BTNFACE));
  ReleaseDC(m_toolbar, out);
}

TEST_F(ToolbarTest, TooltipTextsComeFromTheParent) {
  create();
  // TBSTYLE_TOOLTIPS, part of create's default style, gives the toolbar a tooltip control of its
  // own, which this test queries.
  HWND tip = reinterpret_cast<HWND>(SendMessage(m_toolbar, TB_GETTOOLTIPS, 0, 0));
  ASSERT_TRUE(tip);
  EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 6);  // every button but the separator

  // Hovers the button at an index with the Headless mouse and lets 600 ms pass so the tip can
  // show. It then reads the text back by toolbar window and command id, which serves as the tool
  // id, and returns visibility and text.
  auto tipOver = [&](int index) {
    POINT p = onScreen(index);
    Headless::moveMouse(p.x, p.y);
    pump();
    Clock::advance(600);
    pump();
    char shown[80] = {};
    TOOLINFO get{};
    get.cbSize = sizeof get;
    get.hwnd = m_toolbar;
    TBBUTTON b{};
    SendMessage(m_toolbar, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b));
    get.uId = static_cast<UINT_PTR>(b.idCommand);
    get.lpszText = shown;
    SendMessage(tip, TTM_GETTEXT, sizeof shown, reinterpret_cast<LPARAM>(&get));
    return std::make_pair(IsWindowVisible(tip) != FALSE, std::string(shown));
  };
  // The parent's TTN_GETDISPINFO answers, unless TBN_GETINFOTIP gave a text first.
  EXPECT_EQ(tipOver(0), std::make_pair(true, std::string("Tip 100")));
  EXPECT_EQ(tipOver(2), std::make_pair(true, std::string("Check it")));
  EXPECT_TRUE(saw(TBN_GETINFOTIP));

  // Flat toolbars light the button under the mouse and let it go when the mouse leaves.
  EXPECT_EQ(SendMessage(m_toolbar, TB_GETHOTITEM, 0, 0), 2);
  Headless::moveMouse(300, 350);
  Clock::advance(200);
  pump();
  EXPECT_EQ(SendMessage(m_toolbar, TB_GETHOTITEM, 0, 0), -1);
  EXPECT_TRUE(saw(TBN_HOTITEMCHANGE));
}

}  // namespace
