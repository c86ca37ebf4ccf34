/*
 * Drives the COMBOBOX control through the headless display's mouse and keyboard, and checks its
 * list, its text and the notifications it sends. Each test puts a combo box with id 40 and the
 * items red, green, blue, black into a top-level window registered through Recorder. Notifications
 * are read back from Recorder's log as the WM_COMMAND codes the top-level window received for id
 * 40. combo() clears the log after the first show and pump, so only the test's own input is
 * counted. Every burst of input is followed by pump() so that queued messages arrive before the
 * checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ui/Headless.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

class ComboBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::log().clear();
    Recorder::handler() = nullptr;
    Recorder::registerClass(0, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1)));
    m_dialog = makeTopLevel("Dialog", WS_OVERLAPPEDWINDOW, {100, 100, 500, 400});
  }
  void TearDown() override { DestroyWindow(m_dialog); }

  HWND combo(DWORD style) {
    HWND h = CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 10, 10, 150, 120,
                            m_dialog, reinterpret_cast<HMENU>(static_cast<intptr_t>(40)), nullptr, nullptr);
    for (const char* s : {"red", "green", "blue", "black"})
      SendMessage(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    ShowWindow(m_dialog, SW_SHOW);
    pump();
    Recorder::log().clear();
    return h;
  }
  std::vector<int> notifications() const {
    std::vector<int> out;
    for (const Received& r : Recorder::log())
      if (r.hwnd == m_dialog && r.msg == WM_COMMAND && LOWORD(r.wParam) == 40)
        out.push_back(HIWORD(r.wParam));
    return out;
  }
  static std::string text(HWND h) {
    char buf[64] = {};
    GetWindowText(h, buf, sizeof buf);
    return buf;
  }

  HWND m_dialog = nullptr;
};

TEST_F(ComboBoxTest, DropDownListChoosesWithTheMouse) {
  HWND h = combo(CBS_DROPDOWNLIST);
  RECT wr;
  GetWindowRect(h, &wr);
  // The window covers the field only; the dropped list is not part of its rectangle.
  EXPECT_LT(wr.bottom - wr.top, 40);  // the field only; the list drops below it
  SendMessage(h, CB_SETCURSEL, 0, 0);
  // The click lands near the right edge, on the drop button, halfway down the field.
  Headless::click(wr.right - 5, (wr.top + wr.bottom) / 2);
  pump();
  ASSERT_TRUE(SendMessage(h, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(notifications(), (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN}));
  Recorder::log().clear();
  int itemHeight = static_cast<int>(SendMessage(h, CB_GETITEMHEIGHT, 0, 0));
  // Item 2 starts two item heights below the field's bottom edge. Example: with items 16 pixels
  // high, the click lands 40 pixels below the field, in the middle of "blue".
  Headless::click(wr.left + 10, wr.bottom + 2 * itemHeight + itemHeight / 2);  // "blue"
  pump();
  EXPECT_FALSE(SendMessage(h, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(notifications(), (std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_EQ(SendMessage(h, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(text(h), "blue");
}

TEST_F(ComboBoxTest, KeysMoveTheSelectionAndOpenOrCancelTheList) {
  // CBS_SORT orders the items black, blue, green, red.
  HWND h = combo(CBS_DROPDOWNLIST | CBS_SORT);
  char first[16];
  SendMessage(h, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
  EXPECT_STREQ(first, "black");
  SetFocus(h);
  pump();
  Recorder::log().clear();
  // Each change of selection sends CBN_SELCHANGE followed by CBN_SELENDOK. Down and then "r" make
  // two changes, which is why the pair appears twice.
  Headless::pressKey(VK_DOWN);
  Headless::typeText("r");
  pump();
  EXPECT_EQ(text(h), "red");
  EXPECT_EQ(notifications(), (std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK, CBN_SELCHANGE, CBN_SELENDOK}));
  Recorder::log().clear();
  // F4 opens the list, Up moves the highlight and Escape cancels it, so the text stays "red" and
  // CBN_SELENDCANCEL comes before CBN_CLOSEUP.
  Headless::pressKey(VK_F4);
  Headless::pressKey(VK_UP);
  Headless::pressKey(VK_ESCAPE);
  pump();
  EXPECT_EQ(text(h), "red");  // cancelled
  EXPECT_EQ(notifications(), (std::vector<int>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, DropDownWithAnEditField) {
  HWND h = combo(CBS_DROPDOWN);
  SendMessage(h, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(text(h), "green");
  SendMessage(h, CB_LIMITTEXT, 8, 0);
  SetFocus(h);
  // Selecting all of "green" makes the typed text replace it. The limit of 8 characters cuts
  // "purple-ish" to "purple-i".
  SendMessage(h, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
  Headless::typeText("purple-ish");
  pump();
  EXPECT_EQ(text(h), "purple-i");
  std::vector<int> n = notifications();
  EXPECT_NE(std::find(n.begin(), n.end(), static_cast<int>(CBN_EDITCHANGE)), n.end());
  // The match ignores case, and -1 searches from the first item: "BLUE" is found at 2 in the
  // unsorted order red, green, blue, black.
  EXPECT_EQ(SendMessage(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("BLUE")), 2);
  // The prefix "bl" begins both blue (2) and black (3); the first from the start, blue, is chosen
  // and written into the field.
  EXPECT_EQ(SendMessage(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("bl")), 2);
  EXPECT_EQ(text(h), "blue");
}

// With the focus in the edit field, the keys that work a list reach it: typed text highlights the
// first item it begins, the arrows walk the open list, Enter writes the chosen item whole into the
// field and Escape only closes; text that begins no item stays as typed.
TEST_F(ComboBoxTest, TheKeysOfAnEditableDropDownWorkItsList) {
  HWND h = combo(CBS_DROPDOWN);
  SetFocus(h);
  auto dropped = [&] { return SendMessage(h, CB_GETDROPPEDSTATE, 0, 0) != 0; };
  auto retype = [&](const char* typed) {
    SendMessage(h, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    Headless::typeText(typed);
  };
  Headless::pressKey(VK_F4);
  pump();
  ASSERT_TRUE(dropped());
  retype("bl");
  pump();
  EXPECT_EQ(SendMessage(h, CB_GETCURSEL, 0, 0), 2) << "\"bl\" highlights blue";
  // Down moves the highlight from blue (2) to black (3), and Enter writes "black" into the field.
  Headless::pressKey(VK_DOWN);
  Headless::pressKey(VK_RETURN);
  pump();
  EXPECT_FALSE(dropped());
  EXPECT_EQ(text(h), "black");
  EXPECT_EQ(SendMessage(h, CB_GETCURSEL, 0, 0), 3);
  std::vector<int> n = notifications();
  EXPECT_NE(std::find(n.begin(), n.end(), static_cast<int>(CBN_SELENDOK)), n.end());

  // Alt+Down opens the list as F4 does. Page Down only moves the highlight, which Escape then
  // drops.
  Headless::chord({VK_MENU}, VK_DOWN);
  pump();
  ASSERT_TRUE(dropped());
  Headless::pressKey(VK_NEXT);
  Headless::pressKey(VK_ESCAPE);
  pump();
  EXPECT_FALSE(dropped());
  EXPECT_EQ(text(h), "black") << "Escape closes the list and chooses nothing";

  // Up moves the selection from black (3) to blue (2) without opening the list.
  Headless::pressKey(VK_UP);
  pump();
  EXPECT_EQ(text(h), "blue") << "Up on the closed list takes the item before";

  Headless::pressKey(VK_F4);
  // "re" begins only red, so Enter replaces the typed text with the whole item.
  retype("re");
  Headless::pressKey(VK_RETURN);
  pump();
  EXPECT_EQ(text(h), "red");
  Headless::pressKey(VK_F4);
  retype("pink");
  Headless::pressKey(VK_RETURN);
  pump();
  EXPECT_FALSE(dropped());
  EXPECT_EQ(text(h), "pink") << "text that begins no item is kept";
  // The edit field asks for the arrow keys, so a dialog does not take them for moving between
  // controls.
  EXPECT_EQ(SendMessage(GetFocus(), WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
}

TEST_F(ComboBoxTest, ScrollBarStylesLeaveTheFieldWithoutScrollBars) {
  HWND h = combo(CBS_DROPDOWNLIST | WS_VSCROLL);
  RECT window, client;
  GetWindowRect(h, &window);
  GetClientRect(h, &client);
  // WS_VSCROLL is removed from the field. Its client width equals its window width, so no scroll
  // bar takes up any room.
  EXPECT_FALSE(GetWindowLong(h, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(client.right, window.right - window.left);
}

// A layout that gives a drop-down combo box the height of its list keeps its window at the field's
// height: the list drops that far, and a repaint of the combo box alone leaves the control below its
// field as it was.
TEST_F(ComboBoxTest, ATallerSizeIsTheListsAndTheFieldPaintsNothingBelowIt) {
  HWND h = combo(CBS_DROPDOWNLIST);
  RECT field;
  GetWindowRect(h, &field);
  const int fieldHeight = field.bottom - field.top;
  // The list box starts 4 pixels below the field's bottom edge, at 14 + fieldHeight against 10 +
  // fieldHeight.
  HWND below = CreateWindowEx(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE, 10, 14 + fieldHeight, 150, 100,
                              m_dialog, reinterpret_cast<HMENU>(static_cast<intptr_t>(41)), nullptr, nullptr);
  // The 200 pixels become the dropped list's height, while the window itself keeps the field's
  // height.
  MoveWindow(h, 10, 10, 150, 200, TRUE);
  pump();
  RECT now;
  GetWindowRect(h, &now);
  EXPECT_EQ(now.bottom - now.top, fieldHeight);
  RECT dropped{};
  SendMessage(h, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_EQ(dropped.bottom - dropped.top, 200);

  // Only the combo box is repainted. A point 40 pixels into the list box must still show its own
  // COLOR_WINDOW background.
  InvalidateRect(h, nullptr, TRUE);
  UpdateWindow(h);
  HDC dc = GetDC(below);
  EXPECT_EQ(GetPixel(dc, 40, 40), GetSysColor(COLOR_WINDOW));
  ReleaseDC(below, dc);
}

}  // namespace
