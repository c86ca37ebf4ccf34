#include <gtest/gtest.h>

#include <thread>

#include "platform/ui/Headless.h"
#include "platform/ui/InputQueue.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;
namespace mf = skarn::res::menuFlag;

namespace {

const res::MenuItem kMenu[] = {
    {mf::popup, 0, "&File"},           {0, 100, "&New\tCtrl+N"},       {0, 0, nullptr},
    {mf::grayed, 101, "&Print"},       {mf::checked, 102, "&Toolbar"}, {mf::end, 103, "E&xit"},
    {mf::popup | mf::end, 0, "&Help"}, {mf::end, 200, "&About"},
};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::log().clear();
    Recorder::handler() = nullptr;
    Recorder::registerClass();
    m_window = makeTopLevel();
    ShowWindow(m_window, SW_SHOW);
    pump();
    m_bar = LoadMenuIndirect(kMenu);
    m_file = GetSubMenu(m_bar, 0);
  }
  void TearDown() override {
    DestroyMenu(m_bar);
    DestroyWindow(m_window);
  }
  HWND m_window = nullptr;
  HMENU m_bar = nullptr;
  HMENU m_file = nullptr;
};

TEST_F(MenuTest, MenusFromTemplatesAndTheirItems) {
  ASSERT_TRUE(m_file);
  EXPECT_EQ(GetMenuItemCount(m_bar), 2);
  EXPECT_EQ(GetMenuItemCount(m_file), 5);
  EXPECT_EQ(GetMenuItemID(m_file, 0), 100u);
  EXPECT_EQ(GetMenuState(m_file, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
  EXPECT_EQ(CheckMenuItem(m_bar, 102, MF_UNCHECKED), MF_CHECKED);  // by command, found in the submenu
  EXPECT_EQ(GetMenuState(m_file, 102, MF_BYCOMMAND) & MF_CHECKED, 0u);
  char text[32];
  EXPECT_EQ(GetMenuString(m_bar, 200, text, sizeof text, MF_BYCOMMAND), 6);
  EXPECT_STREQ(text, "&About");
  MENUITEMINFO info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA;
  info.dwItemData = 0xABCD;
  ASSERT_TRUE(SetMenuItemInfoA(m_file, 4, TRUE, &info));
  info.dwItemData = 0;
  ASSERT_TRUE(GetMenuItemInfoA(m_file, 103, FALSE, &info));
  EXPECT_EQ(info.dwItemData, 0xABCDu);
  AppendMenu(m_file, MF_STRING, 104, "&Close");
  EXPECT_TRUE(DeleteMenu(m_file, 100, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemID(m_file, 0), 0u);                    // now the separator
  EXPECT_EQ(GetMenuItemID(m_bar, 0), static_cast<UINT>(-1));  // a submenu
  EXPECT_EQ(GetMenuItemID(m_file, 4), 104u);
}

TEST_F(MenuTest, TrackPopupMenuFollowsTheKeys) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    BOOL expected;
  };
  const Case cases[] = {
      {"down twice skips the separator and the grayed item", {VK_DOWN, VK_DOWN, VK_RETURN}, 102},
      {"up wraps to the last item", {VK_UP, VK_RETURN}, 103},
      {"a mnemonic chooses at once", {'X'}, 103},
      {"escape dismisses", {VK_DOWN, VK_ESCAPE}, 0},
  };
  for (const Case& c : cases) {
    for (int k : c.keys) Headless::pressKey(k);
    EXPECT_EQ(TrackPopupMenu(m_file, TPM_RETURNCMD | TPM_RIGHTBUTTON, 200, 200, 0, m_window, nullptr),
              c.expected)
        << c.what;
  }
  EXPECT_EQ(Recorder::messages(m_window, {WM_INITMENUPOPUP}).size(), 4u);
  Headless::pressKey(VK_DOWN);
  Headless::pressKey(VK_RETURN);
  EXPECT_TRUE(TrackPopupMenu(m_file, 0, 200, 200, 0, m_window, nullptr));  // the command is posted
  Recorder::log().clear();
  pump();
  ASSERT_EQ(Recorder::messages(m_window, {WM_COMMAND}).size(), 1u);
  for (const Received& r : Recorder::log())
    if (r.msg == WM_COMMAND) {
      EXPECT_EQ(LOWORD(r.wParam), 100);
    }
}

// From a timer inside the menu's loop: another thread's EndMenu ends nothing, the thread's own ends
// the menu, and an item's mnemonic that comes after it chooses nothing.
void CALLBACK EndTheMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  BOOL fromAnotherThread = TRUE;
  std::thread([&] { fromAnotherThread = EndMenu(); }).join();
  EXPECT_FALSE(fromAnotherThread);
  EXPECT_TRUE(EndMenu());
  Headless::pressKey('X');  // the mnemonic of Exit
}

TEST_F(MenuTest, EndMenuClosesTheThreadsMenuChoosingNothing) {
  EXPECT_FALSE(EndMenu()) << "no menu is tracked";
  ASSERT_NE(SetTimer(nullptr, 0, 1, &EndTheMenu), 0u);
  EXPECT_EQ(TrackPopupMenu(m_file, TPM_RETURNCMD, 200, 200, 0, m_window, nullptr), 0);
  EXPECT_EQ(FindWindow("#32768", nullptr), nullptr) << "the menu's window is gone";
  pump();  // the key goes to the window
  EXPECT_FALSE(EndMenu());
}

// The menu windows shown while a menu is tracked, seen from a timer that runs inside its loop and
// then closes every level.
std::vector<RECT>& SeenMenus() {
  static std::vector<RECT> seen;
  return seen;
}

void CALLBACK SeeMenusAndClose(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  EnumWindows(
      [](HWND hwnd, LPARAM) -> BOOL {
        char name[16] = {};
        GetClassName(hwnd, name, sizeof name);
        RECT r{};
        if (std::string(name) == "#32768" && IsWindowVisible(hwnd) && GetWindowRect(hwnd, &r))
          SeenMenus().push_back(r);
        return TRUE;
      },
      0);
  for (size_t level = 0; level < SeenMenus().size(); ++level) Headless::pressKey(VK_ESCAPE);
}

const res::MenuItem kCascade[] = {
    {mf::popup | mf::end, 0, "Edit"}, {0, 300, "&Open"},        {mf::popup, 0, "Send &To"}, {0, 310, "&Mail"},
    {mf::end, 311, "&Disk"},          {mf::end, 302, "&Close"},
};

TEST_F(MenuTest, SubmenusCascadeByKeys) {
  HMENU bar = LoadMenuIndirect(kCascade);
  HMENU popup = GetSubMenu(bar, 0);
  HMENU sendTo = GetSubMenu(popup, 1);
  ASSERT_TRUE(sendTo);
  struct Case {
    const char* what;
    std::vector<int> keys;
    BOOL expected;
  };
  const Case cases[] = {
      {"right opens the submenu on its first item", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, 311},
      {"enter on the submenu's item opens it", {VK_DOWN, VK_DOWN, VK_RETURN, VK_RETURN}, 310},
      {"mnemonics open the submenu and choose in it", {'T', 'D'}, 311},
      {"escape closes the submenu only", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_ESCAPE, VK_UP, VK_RETURN}, 300},
      {"left closes the submenu, escape the menu", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_ESCAPE}, 0},
  };
  for (const Case& c : cases) {
    Recorder::log().clear();
    for (int k : c.keys) Headless::pressKey(k);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 200, 200, 0, m_window, nullptr), c.expected) << c.what;
    EXPECT_EQ(FindWindow("#32768", nullptr), nullptr) << c.what;  // every level is gone
  }
  Recorder::log().clear();
  Headless::pressKey(VK_RIGHT);  // nothing hot yet: stays closed
  Headless::pressKey('T');
  Headless::pressKey(VK_ESCAPE);
  Headless::pressKey(VK_ESCAPE);
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 200, 200, 0, m_window, nullptr), 0);
  std::vector<std::pair<WPARAM, LPARAM>> inits;
  for (const Received& r : Recorder::log())
    if (r.msg == WM_INITMENUPOPUP) inits.emplace_back(r.wParam, r.lParam);
  ASSERT_EQ(inits.size(), 2u);
  EXPECT_EQ(inits[1].first, reinterpret_cast<WPARAM>(sendTo));
  EXPECT_EQ(LOWORD(inits[1].second), 1);  // its position in the parent menu
  DestroyMenu(bar);
}

TEST_F(MenuTest, SubmenusCascadeUnderTheMouse) {
  HMENU bar = LoadMenuIndirect(kCascade);
  HMENU popup = GetSubMenu(bar, 0);
  HMENU sendTo = GetSubMenu(popup, 1);
  const int sendToY = 200 + 1 + 2 + 20 + 10;  // border, top margin, one item, half an item
  int opened = 0;
  Recorder::handler() = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
    if (msg != WM_INITMENUPOPUP || reinterpret_cast<HMENU>(wParam) != sendTo) return false;
    ++opened;
    RECT root;
    GetWindowRect(FindWindow("#32768", nullptr), &root);
    // Across to the submenu at the same height: its first item, "Mail".
    Headless::click(root.right + 15, sendToY);
    return false;
  };
  Headless::moveMouse(210, sendToY);
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 200, 200, 0, m_window, nullptr), 310);
  EXPECT_EQ(opened, 1);
  // A click on the submenu's own item leaves the menu open; a click outside every level ends it.
  opened = 0;
  Recorder::handler() = nullptr;
  Headless::click(210, sendToY);
  Headless::click(450, 380);  // on the owner, outside the menus
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 200, 200, 0, m_window, nullptr), 0);
  EXPECT_EQ(FindWindow("#32768", nullptr), nullptr);
  DestroyMenu(bar);
}

TEST_F(MenuTest, ASubmenuOfTheMenuBarSendsItsCommandToTheWindow) {
  HMENU bar = LoadMenuIndirect(kCascade);
  ASSERT_TRUE(SetMenu(m_window, bar));
  POINT client{0, 0};
  ClientToScreen(m_window, &client);
  Recorder::log().clear();
  Headless::click(client.x + 5, client.y - 3);  // "Edit"
  for (int k : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}) Headless::pressKey(k);
  pump();
  std::vector<int> commands;
  for (const Received& r : Recorder::log())
    if (r.msg == WM_COMMAND) commands.push_back(LOWORD(r.wParam));
  EXPECT_EQ(commands, std::vector<int>{311});
  SetMenu(m_window, nullptr);
  DestroyMenu(bar);
}

TEST_F(MenuTest, TheMenuBarTakesRoomAndOpensItsMenus) {
  RECT before, after;
  GetClientRect(m_window, &before);
  ASSERT_TRUE(SetMenu(m_window, m_bar));
  GetClientRect(m_window, &after);
  EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
  POINT client{0, 0};
  ClientToScreen(m_window, &client);
  EXPECT_EQ(SendMessage(m_window, WM_NCHITTEST, 0, MAKELPARAM(client.x + 5, client.y - 3)), HTMENU);
  Recorder::log().clear();
  Headless::click(client.x + 5, client.y - 3);  // "File"
  Headless::pressKey(VK_DOWN);
  Headless::pressKey(VK_RETURN);
  pump();
  std::vector<int> commands;
  for (const Received& r : Recorder::log())
    if (r.msg == WM_COMMAND) commands.push_back(LOWORD(r.wParam));
  EXPECT_EQ(commands, std::vector<int>{100});
  SetMenu(m_window, nullptr);
}

// The letter typed after its key, as the display's keyboard layout types it, once the menu's loop
// took the key.
void CALLBACK TypeTheExitLetter(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  InputQueue::layoutText("x");
  InputQueue::keyUp('X');
}

// Alt+F opens the bar's File menu and x, typed as a display's keyboard layout types it (the key,
// then its character apart), chooses Exit: with a control holding the focus or with none (the
// character goes to the active window), with the character coming only after the menu's loop took
// the key, and with both typed while a task had the window disabled (they come in order once it is
// enabled again, and the focus the disabling took is back in its control).
TEST_F(MenuTest, ABarMenuOpenedByItsLettersChoosesByTheLettersALayoutTypes) {
  struct Case {
    const char* name;
    bool focusInControl;
    bool letterAfterTheKey;  // the character comes once the menu's loop took the key
    bool typedWhileDisabled;
  };
  const Case cases[] = {
      {"a control has the focus", true, false, false},
      {"no window has the focus", false, false, false},
      {"the letter comes after its key", true, true, false},
      {"typed while the window was disabled", true, false, true},
  };
  // The commands the menus sent (the field's notifications aside).
  auto menuCommands = [] {
    std::vector<int> commands;
    for (const Received& r : Recorder::log())
      if (r.msg == WM_COMMAND && r.lParam == 0) commands.push_back(LOWORD(r.wParam));
    return commands;
  };
  ASSERT_TRUE(SetMenu(m_window, m_bar));
  HWND field = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 24, m_window, nullptr,
                              nullptr, nullptr);
  for (const Case& c : cases) {
    SetActiveWindow(m_window);
    SetFocus(c.focusInControl ? field : nullptr);
    pump();
    Recorder::log().clear();
    if (c.typedWhileDisabled) EnableWindow(m_window, FALSE);
    Headless::chord({VK_MENU}, 'F');
    InputQueue::layoutKeyDown('X');
    if (c.letterAfterTheKey) {
      SetTimer(nullptr, 0, 1, TypeTheExitLetter);
    } else {
      InputQueue::layoutText("x");
      InputQueue::keyUp('X');
    }
    if (c.typedWhileDisabled) {
      pump();
      EXPECT_TRUE(menuCommands().empty()) << c.name << ": nothing while disabled";
      EnableWindow(m_window, TRUE);
      EXPECT_EQ(GetFocus(), field) << c.name;
    }
    pump();
    EXPECT_EQ(menuCommands(), std::vector<int>{103}) << c.name;
    EXPECT_EQ(FindWindow("#32768", nullptr), nullptr) << c.name << ": the menu closed";
  }
  DestroyWindow(field);
  SetMenu(m_window, nullptr);
}

TEST_F(MenuTest, AcceleratorsTurnKeysIntoCommands) {
  const ACCEL table[] = {{FVIRTKEY | FCONTROL, 'N', 100}, {FVIRTKEY, VK_F1, 200}};
  HACCEL accel = CreateAcceleratorTable(table, 2);
  Headless::chord({VK_CONTROL}, 'N');
  Headless::pressKey('N');  // without Ctrl: no command
  Headless::pressKey(VK_F1);
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
    if (!TranslateAccelerator(m_window, accel, &m)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  std::vector<int> commands;
  for (const Received& r : Recorder::log())
    if (r.msg == WM_COMMAND) commands.push_back(LOWORD(r.wParam));
  EXPECT_EQ(commands, (std::vector<int>{100, 200}));
  DestroyAcceleratorTable(accel);
}

// A menu opened near an edge of the screen (1024 x 768 here) stays on it: leftwards of the point at
// the right edge, upwards at the bottom, pushed inside beyond the top left; a submenu that has no
// room at the right of its menu opens at its left.
TEST_F(MenuTest, PopupMenusStayOnTheScreen) {
  HMENU bar = LoadMenuIndirect(kCascade);
  HMENU popup = GetSubMenu(bar, 0);
  struct Case {
    const char* what;
    POINT at;
    std::vector<int> keys;  // before the timer looks
  };
  const Case cases[] = {
      {"in the open", {200, 200}, {}},
      {"at the bottom right corner", {1020, 760}, {}},
      {"beyond the top left", {-50, -40}, {}},
      {"a submenu at the right edge", {1000, 100}, {'T'}},
  };
  for (const Case& c : cases) {
    SeenMenus().clear();
    for (int k : c.keys) Headless::pressKey(k);
    SetTimer(nullptr, 0, 1, SeeMenusAndClose);
    TrackPopupMenu(popup, TPM_RETURNCMD, c.at.x, c.at.y, 0, m_window, nullptr);
    ASSERT_EQ(SeenMenus().size(), c.keys.empty() ? 1u : 2u) << c.what;
    for (const RECT& r : SeenMenus()) {
      EXPECT_GE(r.left, 0) << c.what;
      EXPECT_GE(r.top, 0) << c.what;
      EXPECT_LE(r.right, 1024) << c.what;
      EXPECT_LE(r.bottom, 768) << c.what;
    }
    const RECT& menu = SeenMenus().front();
    if (c.at.x == 200) EXPECT_EQ(menu.left, 200) << c.what;
    if (c.at.x == 200) EXPECT_EQ(menu.top, 200) << c.what;
    if (c.at.x == 1020) EXPECT_EQ(menu.right, 1020) << c.what;
    if (c.at.x == 1020) EXPECT_EQ(menu.bottom, 760) << c.what;
    if (c.at.x < 0) EXPECT_EQ(menu.left, 0) << c.what;
    if (c.at.x < 0) EXPECT_EQ(menu.top, 0) << c.what;
  }
  // The submenu (shown last) lies left of its menu.
  ASSERT_EQ(SeenMenus().size(), 2u);
  RECT first = SeenMenus()[0], second = SeenMenus()[1];
  const RECT& sub = first.left < second.left ? first : second;
  const RECT& parent = first.left < second.left ? second : first;
  EXPECT_EQ(sub.right, parent.left);
  DestroyMenu(bar);
}

}  // namespace
