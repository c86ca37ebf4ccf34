// The desktop on a real (virtual) X display, driven as a person drives it: XTest moves, clicks and
// keys go through the X server to the program's windows, with and without a window manager
// (RunUnderXvfb.sh starts the X server and, for the second run, openbox). The main frame is the real
// one with the real module libraries; modal dialogs are followed by script steps that inject X input
// themselves and check what it did. An alarm typed into the Date Book shows on the display.
#include <SDL.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "deskapp/CInstanceMarker.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/AboutResource.h"
#include "deskapp/DeskAppObjectModelResource.h"
#include "deskapp/tests/RunningDesktop.h"
#include "deskapp/tests/xdisplay/DesktopProgram.h"
#include "deskapp/tests/xdisplay/OwnDisplay.h"
#include "deskapp/tests/xdisplay/SavedDateBook.h"
#include "deskapp/tests/xdisplay/XDriver.h"
#include "deskapp/OptionsSheetResource.h"
#include "addressmemo/AddressResource.h"
#include "addressmemo/JotterResource.h"
#include "outside/tuvoui/CTuvoUIToolbar.h"
#include "outside/tuvoui/TuvoUIResource.h"
#include "sharekit/HostMessages.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/CBmpCtrl.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "platform/base/Clock.h"
#include "platform/base/tests/ScopedEnv.h"
#include "platform/ui/Backend.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Display.h"
#include "platform/ui/IconStore.h"
#include "platform/ui/TextRecorder.h"
#include "platform/ui/UI.h"
#include "testing/AlarmApplication.h"
#include "testing/TestHome.h"
#include "testing/TestOutput.h"

namespace {

using deskapp_test::XDriver;
using skarn::DialogScript;

// The display is chosen before the first window; the windows carry the menu entry's class.
class RealDisplay : public ::testing::Environment {
 public:
  void SetUp() override {
    ::setenv("SKARN_DISPLAY", "sdl", 1);
    skarn::Display::setApplicationClass("Skarn Desktop");
  }
};
const auto* const kRealDisplay = ::testing::AddGlobalTestEnvironment(new RealDisplay);

constexpr DWORD kTest = 0x74657374;
constexpr DWORD kDateBook = 0x64617465;
constexpr DWORD kAddressBook = 0x61646472;
constexpr UINT kTabControl = 0x3020;  // a property sheet's tabs
// Generous: each wait ends as soon as what it waits for holds, and a machine under heavy load takes
// seconds to start a program or show a window.
constexpr auto kPatience = std::chrono::seconds(60);

// Serves messages as the program's own loop does (the frame's accelerators first) until `done`,
// for at most kPatience.
template <class Done>
bool PumpUntil(Done done) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
      if (!AfxGetApp()->PreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
    SDL_Delay(1);
  }
  return true;
}

HWND ShownTopLevel(const char* cls) {
  struct Search {
    const char* cls;
    HWND found = nullptr;
  } search{cls};
  ::EnumWindows(
      [](HWND hwnd, LPARAM lParam) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lParam);
        char name[64] = {};
        ::GetClassName(hwnd, name, sizeof name);
        if (std::strcmp(name, s->cls) != 0 || !::IsWindowVisible(hwnd)) return TRUE;
        s->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string Text(HWND hwnd) {
  char text[256] = {};
  ::GetWindowText(hwnd, text, sizeof text);
  return text;
}

class RealDisplayTest : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_x.connected()) << "no X display with the XTest extension";
    if (std::getenv("SKARN_EXPECT_WINDOW_MANAGER")) {
      ASSERT_TRUE(PumpUntil([&] { return m_x.windowManagerRunning(); }))
          << "the window manager did not start";
    }
    StartDesktop({"Ann", "Bob"}, modules());
    ASSERT_TRUE(PumpUntil([&] { return m_x.centreOf(m_hwnd).has_value(); }))
        << "the main window is not shown";
  }
  void TearDown() override { DialogScript::clear(); }
  virtual std::vector<deskapp_test::Registration> modules() const {
    return {{"UiModule1", "TestModule.dll", kTest, "TestModule", "test.dat"}};
  }

  // Keys go to the window that has the display's focus: without a window manager the one under
  // the pointer.
  void pointAt(HWND hwnd) {
    if (auto centre = m_x.centreOf(hwnd)) m_x.moveTo(*centre);
  }
  ::testing::AssertionResult clickAt(HWND hwnd, POINT inWindow) {
    auto at = m_x.pointOf(hwnd, inWindow);
    if (!at) return ::testing::AssertionFailure() << "the window is not shown on the display";
    if (!m_x.click(*at))
      return ::testing::AssertionFailure() << "the click at " << at->x << "," << at->y << " did not arrive";
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult clickCentre(HWND hwnd) {
    if (!hwnd) return ::testing::AssertionFailure() << "no such window";
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    return clickAt(hwnd, POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2});
  }
  // A property sheet's tab, by its index.
  ::testing::AssertionResult clickTab(HWND sheet, int index) {
    HWND tabs = ::GetDlgItem(sheet, kTabControl);
    RECT r{};
    if (!::SendMessage(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)))
      return ::testing::AssertionFailure() << "no tab " << index;
    return clickAt(tabs, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  // What was drawn goes to the display now (the loop presents it whenever it waits).
  static void presentNow() {
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, nullptr);
    ::WaitMessage();
    ::KillTimer(nullptr, timer);
  }
  static std::string OutputFolder() { return skarn::testing::TestOutputFolder("deskapp").string(); }
  // A new top-level window (a dialog) is up on the display; the X server maps it on its own.
  bool shown(HWND top) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (!m_x.centreOf(top)) {
      if (std::chrono::steady_clock::now() > end) return false;
      SDL_Delay(1);
    }
    return true;
  }

  XDriver m_x;
};

// The main window carries the menu entry's class; a window manager frames it, keeps it at its
// minimum tracking size at least, and its sizes and close button reach the frame as WM_SIZE and
// WM_CLOSE.
TEST_F(RealDisplayTest, TheMainWindowIsTheWindowManagers) {
  EXPECT_EQ(m_x.windowClass(m_hwnd), "Skarn Desktop");
  MINMAXINFO limits{};
  limits.ptMinTrackSize = {::GetSystemMetrics(SM_CXMINTRACK), ::GetSystemMetrics(SM_CYMINTRACK)};
  ::SendMessage(m_hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  auto minimum = m_x.minimumSize(m_hwnd);
  ASSERT_TRUE(minimum.has_value());
  EXPECT_EQ(minimum->cx, limits.ptMinTrackSize.x);
  EXPECT_EQ(minimum->cy, limits.ptMinTrackSize.y);

  auto clientWidth = [&] {
    RECT r{};
    ::GetClientRect(m_hwnd, &r);
    return static_cast<int>(r.right);
  };
  m_x.requestSize(m_hwnd, 820, 640);
  EXPECT_TRUE(PumpUntil([&] { return clientWidth() == 820; })) << clientWidth();
  if (m_x.windowManagerRunning()) {
    EXPECT_TRUE(m_x.framedByWindowManager(m_hwnd));
    m_x.requestSize(m_hwnd, 100, 100);
    EXPECT_TRUE(PumpUntil([&] { return clientWidth() == limits.ptMinTrackSize.x; })) << clientWidth();

    // The manager's maximising and minimising are the frame's state; the program's own go to the manager.
    m_x.requestMaximized(m_hwnd, true);
    EXPECT_TRUE(PumpUntil([&] { return ::IsZoomed(m_hwnd) && clientWidth() > limits.ptMinTrackSize.x; }))
        << "maximised by the window manager";
    m_x.requestMaximized(m_hwnd, false);
    EXPECT_TRUE(PumpUntil([&] { return !::IsZoomed(m_hwnd) && clientWidth() == limits.ptMinTrackSize.x; }))
        << clientWidth();
    m_x.requestMinimized(m_hwnd);
    EXPECT_TRUE(PumpUntil([&] { return ::IsIconic(m_hwnd) != FALSE; })) << "minimised by the window manager";
    ::ShowWindow(m_hwnd, SW_RESTORE);
    EXPECT_TRUE(PumpUntil([&] { return !::IsIconic(m_hwnd) && m_x.centreOf(m_hwnd).has_value(); }))
        << "restored on the display";
    EXPECT_EQ(clientWidth(), limits.ptMinTrackSize.x);
    ::ShowWindow(m_hwnd, SW_MAXIMIZE);
    EXPECT_TRUE(PumpUntil([&] { return m_x.hasState(m_hwnd, "_NET_WM_STATE_MAXIMIZED_VERT"); }))
        << "the program's maximising is the window manager's";
    EXPECT_TRUE(::IsZoomed(m_hwnd));
  }
  m_x.requestClose(m_hwnd);
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(m_hwnd); })) << "the close reached the frame";
}

// The window shows the desktop's own icon (WM_SETICON by the frame, from its language library) to
// the desktop.
TEST_F(RealDisplayTest, TheDisplayShowsTheWindowIcon) {
  auto icon = reinterpret_cast<HICON>(::SendMessage(m_hwnd, WM_GETICON, ICON_BIG, 0));
  ASSERT_NE(icon, nullptr) << "the frame set its icon";
  int width = 0, height = 0;
  const std::vector<uint32_t> expected = skarn::IconStore::pixels(icon, width, height);
  std::optional<XDriver::Picture> shown;
  EXPECT_TRUE(PumpUntil([&] { return (shown = m_x.windowIcon(m_hwnd)).has_value(); }));
  ASSERT_TRUE(shown.has_value()) << "the window has no icon on the display";
  EXPECT_EQ(shown->width, 32);
  EXPECT_EQ(shown->height, 32);
  EXPECT_EQ(shown->pixels, expected);
}

// The user box opens its list below itself, a click on a name chooses that user, and Escape closes
// the list again without a choice.
TEST_F(RealDisplayTest, TheUserBoxDropsDownAndAClickChoosesAUser) {
  HWND box = deskapp_test::VisibleChild(m_hwnd, IDC_USER_BOX);
  ASSERT_NE(box, nullptr);
  RECT field{};
  ::GetWindowRect(box, &field);
  auto dropped = [&] { return ::SendMessage(box, CB_GETDROPPEDSTATE, 0, 0) != 0; };
  const POINT arrow{field.right - field.left - 6, (field.bottom - field.top) / 2};

  ASSERT_TRUE(clickAt(box, arrow));
  ASSERT_TRUE(PumpUntil(dropped)) << "the list did not open";
  HWND list = ShownTopLevel("ComboLBox");
  ASSERT_NE(list, nullptr);
  ::GetWindowRect(box, &field);  // where the window manager has put the main window by now
  RECT shown{};
  ::GetWindowRect(list, &shown);
  EXPECT_EQ(shown.top, field.bottom) << "the list opens below its field";
  EXPECT_EQ(shown.left, field.left);

  const LRESULT bob =
      ::SendMessage(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Bob"));
  ASSERT_GE(bob, 0);
  const int item = static_cast<int>(::SendMessage(box, CB_GETITEMHEIGHT, 0, 0));
  ASSERT_TRUE(
      clickAt(list, POINT{(shown.right - shown.left) / 2, 1 + static_cast<int>(bob) * item + item / 2}));
  EXPECT_TRUE(PumpUntil([&] { return !dropped(); }));
  EXPECT_TRUE(PumpUntil([&] {
    return m_users.GetCurrentUser() && m_users.GetCurrentUser()->GetName() == "Bob";
  })) << "the user chosen in the list became current";

  ASSERT_TRUE(clickAt(box, arrow));
  ASSERT_TRUE(PumpUntil(dropped));
  ASSERT_TRUE(m_x.chord({"Escape"}));
  EXPECT_TRUE(PumpUntil([&] { return !dropped(); })) << "Escape closes the list";
  EXPECT_EQ(m_users.GetCurrentUser()->GetName(), CString("Bob"));
}

// The frame's title follows archive mode on the display at once (where a window manager shows it
// in its frame), and Open Current brings the user's own title back, without the window being moved.
TEST_F(RealDisplayTest, TheArchiveTitleAndTheTitleAfterOpenCurrentReachTheDisplay) {
  const std::string own = Text(m_hwnd);
  ASSERT_TRUE(PumpUntil([&] { return m_x.shownWindowTitled(own).has_value(); })) << own;
  m_frame->EnterArchiveMode("C:\\Tuvo\\Ann\\Archive\\test.dat");
  const std::string archive = Text(m_hwnd);
  ASSERT_NE(archive, own);
  EXPECT_TRUE(PumpUntil([&] { return m_x.shownWindowTitled(archive).has_value(); })) << archive;
  m_frame->SendMessage(WM_COMMAND, ID_OPEN_CURRENT, 0);
  ASSERT_EQ(Text(m_hwnd), own);
  EXPECT_TRUE(PumpUntil([&] { return m_x.shownWindowTitled(own).has_value(); })) << own;
}

// Ctrl+F opens the find dialog; typed text goes into its field, Tab moves on to the next control
// without touching the text, Escape closes it.
TEST_F(RealDisplayTest, ShortcutsOpenTheFindDialogWhoseKeysFollowTheDialogRules) {
  DialogScript::expect({"Find",
                        [&](HWND dialog) {
                          pointAt(dialog);
                          EXPECT_EQ(::GetFocus(), deskapp_test::VisibleChild(dialog, IDC_FIND_TEXT));
                          EXPECT_TRUE(m_x.type("lunch"));
                          EXPECT_TRUE(m_x.chord({"Tab"}));
                        },
                        0});
  DialogScript::expect({"Find",
                        [&](HWND dialog) {
                          EXPECT_EQ(Text(deskapp_test::VisibleChild(dialog, IDC_FIND_TEXT)), "lunch");
                          EXPECT_EQ(::GetFocus(), deskapp_test::VisibleChild(dialog, IDC_FIND_WHOLE_WORD));
                          EXPECT_TRUE(m_x.chord({"Escape"}));
                        },
                        0});
  DialogScript::expect({"Find", [](HWND) { ADD_FAILURE() << "Escape left the dialog open"; }, IDCANCEL});
  pointAt(m_hwnd);
  ASSERT_TRUE(m_x.chord({"Control_L", "f"}));
  EXPECT_TRUE(PumpUntil([] { return DialogScript::pending() <= 1; })) << "Ctrl+F opened the find dialog";
  EXPECT_EQ(DialogScript::pending(), 1u);
}

// Two modal dialogs stacked (Tools > Options, then its Security page's password dialog): a click on
// the main window below them, which a window manager answers by raising it and giving it the
// display's keyboard, brings the top dialog back over it with the keyboard: its field takes what
// is typed next.
TEST_F(RealDisplayTest, TheTopOfTwoStackedDialogsKeepsTheKeyboardWhenTheMainWindowIsClicked) {
  std::string typed = "(the password dialog did not open)";
  bool onTop = false;
  DialogScript::expect({"Options",
                        [&](HWND sheet) {
                          ASSERT_TRUE(shown(sheet));
                          EXPECT_TRUE(clickTab(sheet, 1));
                        },
                        0});
  DialogScript::expect(
      {"Options",
       [&](HWND sheet) { EXPECT_TRUE(clickCentre(deskapp_test::VisibleChild(sheet, IDC_PASSWORD_BUTTON))); },
       0});
  DialogScript::expect({"New Password",
                        [&](HWND dialog) {
                          ASSERT_TRUE(shown(dialog));
                          RECT main{};
                          ::GetWindowRect(m_hwnd, &main);
                          EXPECT_TRUE(clickAt(m_hwnd, POINT{20, main.bottom - main.top - 20}));
                          m_x.raise(m_hwnd);
                          m_x.giveFocus(m_hwnd);
                          if (m_x.windowManagerRunning()) EXPECT_TRUE(m_x.windowManagerCaughtUp());
                        },
                        0});
  DialogScript::expect({"New Password", [&](HWND) { EXPECT_TRUE(m_x.type("secret")); }, 0});
  DialogScript::expect({"New Password",
                        [&](HWND dialog) {
                          typed = Text(::GetDlgItem(dialog, IDC_TUVOUI_PASSWORD));
                          onTop = m_x.stackedAbove(dialog, m_hwnd);
                        },
                        IDCANCEL});
  DialogScript::expect({"Options", nullptr, IDCANCEL});
  ::SendMessage(m_hwnd, WM_COMMAND, ID_TOOLS_OPTIONS, 0);
  EXPECT_EQ(DialogScript::pending(), 0u);
  EXPECT_EQ(typed, "secret") << "the keys went to the top dialog";
  EXPECT_TRUE(onTop) << "the top dialog is shown over the main window";
}

// Alt+F opens the File menu and its mnemonic x chooses Exit, which closes the desktop.
TEST_F(RealDisplayTest, AltFOpensTheFileMenuAndExitClosesTheDesktop) {
  pointAt(m_hwnd);
  ASSERT_TRUE(m_x.chord({"Alt_L", "f"}));
  ASSERT_TRUE(m_x.chord({"x"}));
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(m_hwnd); })) << "File > Exit closed the main window";
}

// Help > About shows the banner picture and the version line on the display.
TEST_F(RealDisplayTest, TheAboutBoxShowsItsBanner) {
  const std::string picture = OutputFolder() + "/real-display-about.png";
  CBmpCtrl::RegisterWndClass();  // as the program does when it starts
  DialogScript::expect(
      {"About",
       [&](HWND box) {
         ASSERT_TRUE(shown(box));
         presentNow();
         EXPECT_TRUE(m_x.screenshot(box, picture));
         // The built-in picture: blue above and below a light band across its middle.
         HWND banner = deskapp_test::VisibleChild(box, IDC_ABOUT_PICTURE);
         ASSERT_NE(banner, nullptr);
         RECT r{};
         ::GetClientRect(banner, &r);
         for (int y : {8, static_cast<int>(r.bottom) - 8}) {
           const uint32_t shown = m_x.pixel(banner, POINT{r.right / 2, y}).value_or(0);
           EXPECT_GT(shown & 0xFF, ((shown >> 16) & 0xFF) + 0x40) << std::hex << shown;
         }
         // The band, right of the name written on it.
         const uint32_t band = m_x.pixel(banner, POINT{r.right - 8, r.bottom / 2}).value_or(0);
         for (int shift : {0, 8, 16}) EXPECT_GT((band >> shift) & 0xFF, 0xC0u) << std::hex << band;
         EXPECT_NE(Text(deskapp_test::VisibleChild(box, IDC_ABOUT_VERSION)).find("Version"),
                   std::string::npos);
         // The picture in the middle of the box's width (the buttons' band sets it), the band
         // of buttons below it and nothing more.
         RECT client{}, picture{};
         ::GetClientRect(box, &client);
         ::GetWindowRect(banner, &picture);
         ::MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&picture), 2);
         EXPECT_LE(std::abs(picture.left - (client.right - picture.right)), 1);
         EXPECT_EQ(client.bottom, picture.bottom + 40);
       },
       IDOK});
  ::SendMessage(m_hwnd, WM_COMMAND, 57664 /* ID_APP_ABOUT */, 0);
  EXPECT_EQ(DialogScript::pending(), 0u);
}

// The File menu opened with a click while another program has the display's keyboard (as a menu
// opened from a notification icon on a panel is) still closes on Escape. The key is pressed from a
// timer that runs inside the menu's loop.
TEST_F(RealDisplayTest, EscapeClosesAMenuWhileTheKeyboardIsElsewhere) {
  static XDriver* x;
  static std::chrono::steady_clock::time_point escapedAt;
  static bool escaped;
  x = &m_x;
  escaped = false;
  auto menuOpen = [] { return ShownTopLevel("#32768") != nullptr; };
  RECT frame{};
  ::GetWindowRect(m_hwnd, &frame);
  POINT client{0, 0};
  ::ClientToScreen(m_hwnd, &client);
  const POINT file{12, client.y - frame.top - ::GetSystemMetrics(SM_CYMENU) / 2};
  m_x.dropFocus();
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
    HWND menu = ShownTopLevel("#32768");
    if (!menu) return;
    if (!escaped) {
      x->dropFocus();  // a window manager gave it to the frame on the click
      EXPECT_TRUE(x->chord({"Escape"}));
      escaped = true;
      escapedAt = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - escapedAt > std::chrono::seconds(5)) {
      ADD_FAILURE() << "Escape left the menu open";
      ::PostMessage(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    }
  });
  ASSERT_TRUE(clickAt(m_hwnd, file));
  EXPECT_TRUE(PumpUntil([&] { return escaped && !menuOpen(); })) << "the menu opened and closed";
  ::KillTimer(nullptr, timer);
  EXPECT_TRUE(escaped) << "the click opened the File menu";
}

// A click on another program's window, or on the screen where no window is, closes an open menu
// or drop-down list of the desktop without choosing anything, with and without a window manager.
TEST_F(RealDisplayTest, AClickOutsideTheDesktopClosesItsMenusAndDropDownLists) {
  RECT frame{};
  ::GetWindowRect(m_hwnd, &frame);
  POINT client{0, 0};
  ::ClientToScreen(m_hwnd, &client);
  const POINT file{12, client.y - frame.top - ::GetSystemMetrics(SM_CYMENU) / 2};
  // The bottom right corner of the virtual screen (1280 x 1024, RunUnderXvfb.sh), clear of the main
  // window and of a frame a window manager draws round it.
  const RECT other{1130, 894, 1270, 974};
  m_x.showWindowOfAnother(other);
  const POINT onOther{(other.left + other.right) / 2, (other.top + other.bottom) / 2};
  const POINT onNothing{1200, 1004};
  RECT clear = frame;
  ::InflateRect(&clear, 40, 40);
  RECT overlap{};
  ASSERT_FALSE(::IntersectRect(&overlap, &clear, &other)) << "the main window reaches the corner";
  ASSERT_FALSE(::PtInRect(&clear, onNothing));

  HWND box = deskapp_test::VisibleChild(m_hwnd, IDC_USER_BOX);
  ASSERT_NE(box, nullptr);
  RECT field{};
  ::GetWindowRect(box, &field);
  const POINT arrow{field.right - field.left - 6, (field.bottom - field.top) / 2};
  auto menuOpen = [] { return ShownTopLevel("#32768") != nullptr; };
  auto listOpen = [&] { return ::SendMessage(box, CB_GETDROPPEDSTATE, 0, 0) != 0; };
  const CString user = m_users.GetCurrentUser()->GetName();

  for (POINT outside : {onOther, onNothing}) {
    SCOPED_TRACE(outside.x == onOther.x ? "on another program's window" : "where no window is");
    // The menu runs its own loop: the steps inside it come from a timer.
    static XDriver* x;
    static POINT at;
    static std::chrono::steady_clock::time_point deadline;
    static bool clicked;
    x = &m_x;
    at = outside;
    clicked = false;
    deadline = std::chrono::steady_clock::now() + kPatience;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
      HWND menu = ShownTopLevel("#32768");
      if (!menu || clicked) return;
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the menu never held the pointer";
        ::PostMessage(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        clicked = true;
      } else if (x->pointerHeldByAnother()) {
        x->clickElsewhere(at);
        clicked = true;
      }
    });
    ASSERT_TRUE(clickAt(m_hwnd, file));
    EXPECT_TRUE(PumpUntil([&] { return clicked && !menuOpen(); })) << "the click outside closed the menu";
    ::KillTimer(nullptr, timer);
    ASSERT_TRUE(::IsWindow(m_hwnd)) << "no item was chosen";
    EXPECT_TRUE(PumpUntil([&] { return !m_x.pointerHeldByAnother(); })) << "the pointer is let go";

    ASSERT_TRUE(clickAt(box, arrow));
    ASSERT_TRUE(PumpUntil(listOpen)) << "the list opened";
    EXPECT_TRUE(PumpUntil([&] { return m_x.pointerHeldByAnother(); })) << "the list holds the pointer";
    m_x.clickElsewhere(outside);
    EXPECT_TRUE(PumpUntil([&] { return !listOpen(); })) << "the click outside closed the list";
    EXPECT_EQ(m_users.GetCurrentUser()->GetName(), user);
    EXPECT_TRUE(PumpUntil([&] { return !m_x.pointerHeldByAnother(); })) << "the pointer is let go";
  }
}

// While another program has the display's keyboard the desktop is in the background: no window of
// it is active and no control has the focus (a list shows its unfocused colours). Given the keyboard
// back, the main window is active again with the focus where it was.
TEST_F(RealDisplayTest, TheDesktopGoesToTheBackgroundWhileAnotherProgramHasTheKeyboard) {
  HWND box = deskapp_test::VisibleChild(m_hwnd, IDC_USER_BOX);
  ASSERT_NE(box, nullptr);
  m_x.giveFocus(m_hwnd);
  ASSERT_TRUE(PumpUntil([&] { return ::GetActiveWindow() == m_hwnd; }));
  ::SetFocus(box);
  m_x.showWindowOfAnother(RECT{1130, 894, 1270, 974});
  m_x.focusWindowOfAnother();
  EXPECT_TRUE(PumpUntil([] { return ::GetActiveWindow() == nullptr && ::GetFocus() == nullptr; }))
      << "the desktop went to the background";
  m_x.giveFocus(m_hwnd);
  EXPECT_TRUE(PumpUntil([&] { return ::GetActiveWindow() == m_hwnd && ::GetFocus() == box; }))
      << "the main window is active again with its focus control";
}

class RealDisplayDateBookTest : public RealDisplayTest {
 protected:
  std::vector<deskapp_test::Registration> modules() const override {
    return {{"UiModule1", "Agendo.dll", kDateBook, "Agendo", "date.dat"}};
  }

  static std::optional<deskapp_test::SavedEvent> savedEvent(const char* description) {
    return deskapp_test::SavedDateBookEvent(description);
  }
};

// Ctrl+N opens the event sheet. The typed description stays when Tab moves on; a click inside the
// General page's group box ticks the alarm box; on the Repeat page a click on Weekly shows the
// weekdays, and Enter on the end-date button opens Select End Date centred on the sheet, from which
// Escape brings the keyboard back to the button; a synchronisation asked for meanwhile is refused
// with the reason; OK keeps the event and
// Ctrl+S writes it, alarm and weekly rule, into the user's file. File > Export says "Export
// complete." in its box; Ctrl+P opens the print dialog.
TEST_F(RealDisplayDateBookTest, AnEventWithAnAlarmRepeatingWeeklyIsSaved) {
  constexpr int kDescription = 6017, kAlarm = 6022, kKindPicker = 1000, kDayPicker = 1001, kKinds = 5;
  constexpr int kWeekly = 2;
  DialogScript::expect({"New Event",
                        [&](HWND sheet) {
                          ASSERT_TRUE(shown(sheet));
                          ASSERT_TRUE(clickCentre(deskapp_test::VisibleChild(sheet, kDescription)));
                          EXPECT_TRUE(m_x.type("Lunch"));
                          EXPECT_TRUE(m_x.chord({"Tab"}));
                        },
                        0});
  DialogScript::expect({"New Event",
                        [&](HWND sheet) {
                          HWND description = deskapp_test::VisibleChild(sheet, kDescription);
                          EXPECT_EQ(Text(description), "Lunch");
                          EXPECT_NE(::GetFocus(), description) << "Tab moved on";
                          EXPECT_TRUE(clickCentre(deskapp_test::VisibleChild(sheet, kAlarm)));
                        },
                        0});
  DialogScript::expect(
      {"New Event",
       [&](HWND sheet) {
         EXPECT_EQ(::SendMessage(deskapp_test::VisibleChild(sheet, kAlarm), BM_GETCHECK, 0, 0), BST_CHECKED)
             << "the click inside the group box ticked the alarm box";
         EXPECT_TRUE(clickTab(sheet, 1));
       },
       0});
  DialogScript::expect(
      {"New Event",
       [&](HWND sheet) {
         HWND kinds = deskapp_test::VisibleChild(sheet, kKindPicker);
         ASSERT_NE(kinds, nullptr) << "the Repeat page is shown";
         RECT r{};
         ::GetClientRect(kinds, &r);
         EXPECT_TRUE(clickAt(kinds, POINT{r.right * (2 * kWeekly + 1) / (2 * kKinds), r.bottom / 2}));
       },
       0});
  // Tab to the end-date button, Enter opens Select End Date centred on the sheet, Escape closes it and
  // the keyboard is back on the button.
  constexpr int kEndDate = 1126, kSelectEndDate = 6019;
  DialogScript::expect({"New Event",
                        [&](HWND sheet) {
                          pointAt(sheet);
                          ::SetFocus(deskapp_test::VisibleChild(sheet, kEndDate));
                          EXPECT_TRUE(m_x.chord({"Tab"}));
                        },
                        0});
  DialogScript::expect({"New Event",
                        [&](HWND sheet) {
                          EXPECT_EQ(::GetFocus(), deskapp_test::VisibleChild(sheet, kSelectEndDate));
                          EXPECT_TRUE(m_x.chord({"Return"}));
                        },
                        0});
  DialogScript::expect({"Select End Date",
                        [&](HWND dialog) {
                          ASSERT_TRUE(shown(dialog));
                          RECT inner{}, outer{};
                          ::GetWindowRect(dialog, &inner);
                          ::GetWindowRect(::GetWindow(dialog, GW_OWNER), &outer);
                          EXPECT_NEAR(inner.left + inner.right, outer.left + outer.right, 2) << "centred";
                          EXPECT_NEAR(inner.top + inner.bottom, outer.top + outer.bottom, 2) << "centred";
                          pointAt(dialog);
                          EXPECT_TRUE(m_x.chord({"Escape"}));
                        },
                        0});
  DialogScript::expect(
      {"New Event",
       [&](HWND sheet) {
         EXPECT_EQ(::GetFocus(), deskapp_test::VisibleChild(sheet, kSelectEndDate))
             << "the keyboard came back";
         EXPECT_NE(deskapp_test::VisibleChild(sheet, kDayPicker), nullptr) << "Weekly shows the weekdays";
         EXPECT_EQ(::SendMessage(m_hwnd, WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_MAY_START, 0), -1)
             << "no synchronisation under the open sheet";
       },
       0});
  DialogScript::expect({"You cannot perform a synchronisation while editing", nullptr, IDOK});
  DialogScript::expect(
      {"New Event", [&](HWND sheet) { EXPECT_TRUE(clickCentre(deskapp_test::VisibleChild(sheet, IDOK))); },
       0});
  DialogScript::expect({"New Event", [](HWND) { ADD_FAILURE() << "OK left the sheet open"; }, IDCANCEL});
  pointAt(m_hwnd);
  ASSERT_TRUE(m_x.chord({"Control_L", "n"}));
  EXPECT_TRUE(PumpUntil([] { return DialogScript::pending() <= 1; })) << "Ctrl+N opened the event sheet";
  EXPECT_EQ(DialogScript::pending(), 1u);
  DialogScript::clear();

  pointAt(m_hwnd);
  ASSERT_TRUE(m_x.chord({"Control_L", "s"}));
  std::optional<deskapp_test::SavedEvent> saved;
  EXPECT_TRUE(PumpUntil([&] { return (saved = savedEvent("Lunch")).has_value(); }))
      << "Ctrl+S saved the event";
  ASSERT_TRUE(saved.has_value());
  EXPECT_TRUE(saved->alarm);
  EXPECT_EQ(saved->repeat, kWeekly);

  // File > Export writes the Date Book where the user says and tells so in its message box.
  constexpr UINT kExport = 6691;
  if (!m_options.IsShowingPrivate()) DialogScript::expect({"Exporting", nullptr, IDOK});
  DialogScript::expect(
      {"Export", [](HWND dialog) { ::SetDlgItemText(dialog, edt1, "C:\\Tuvo\\exported.dat"); }, IDOK});
  std::string boxText = "(no box)";
  DialogScript::expect({"",
                        [&](HWND box) {
                          presentNow();
                          EXPECT_TRUE(
                              m_x.screenshot(box, OutputFolder() + "/real-display-export-complete.png"));
                          boxText = Text(::GetDlgItem(box, 0xFFFF));
                        },
                        IDOK});
  ::SendMessage(m_hwnd, WM_COMMAND, kExport, 0);
  EXPECT_EQ(DialogScript::pending(), 0u);
  EXPECT_EQ(boxText, "Export complete.");
  EXPECT_TRUE(
      std::filesystem::exists(skarn::testing::TestHome::current()->driveC() / "Tuvo" / "exported.dat"));

  // Ctrl+P opens the Date Book's print dialog.
  DialogScript::expect({"Print", nullptr, IDCANCEL});
  pointAt(m_hwnd);
  ASSERT_TRUE(m_x.chord({"Control_L", "p"}));
  EXPECT_TRUE(PumpUntil([] { return DialogScript::pending() == 0; })) << "Ctrl+P opened the print dialog";
}

// The main window's close while the event sheet is open, by the window manager's close button and,
// under a window manager, by a pager through it: the desktop stays, and the sheet stays over it
// with what was typed. OK keeps the event; the next close ends the desktop and saves the event.
TEST_F(RealDisplayDateBookTest, TheMainWindowsCloseUnderTheEventSheetClosesNothing) {
  constexpr int kDescription = 6017;
  const bool managed = m_x.windowManagerRunning();
  DialogScript::expect({"New Event",
                        [&](HWND sheet) {
                          ASSERT_TRUE(shown(sheet));
                          ASSERT_TRUE(clickCentre(deskapp_test::VisibleChild(sheet, kDescription)));
                          EXPECT_TRUE(m_x.type("Supper"));
                          m_x.requestClose(m_hwnd);
                          EXPECT_TRUE(m_x.closeDelivered()) << "the close button's close";
                        },
                        0});
  if (managed)
    DialogScript::expect({"New Event",
                          [&](HWND) {
                            ASSERT_TRUE(::IsWindow(m_hwnd));
                            m_x.askWindowManagerToClose(m_hwnd);
                            EXPECT_TRUE(m_x.closeDelivered())
                                << "the window manager passed the pager's close on";
                          },
                          0});
  bool stayed = false, onTop = false;
  std::string typed = "(the sheet went)";
  DialogScript::expect({"New Event",
                        [&](HWND sheet) {
                          stayed = ::IsWindow(m_hwnd) != FALSE;
                          typed = Text(deskapp_test::VisibleChild(sheet, kDescription));
                          if (managed) EXPECT_TRUE(m_x.windowManagerCaughtUp());
                          onTop = m_x.stackedAbove(sheet, m_hwnd);
                          EXPECT_TRUE(clickCentre(deskapp_test::VisibleChild(sheet, IDOK)));
                        },
                        0});
  DialogScript::expect({"New Event", [](HWND) { ADD_FAILURE() << "OK left the sheet open"; }, IDCANCEL});
  pointAt(m_hwnd);
  ASSERT_TRUE(m_x.chord({"Control_L", "n"}));
  EXPECT_TRUE(PumpUntil([] { return DialogScript::pending() <= 1; })) << "Ctrl+N opened the event sheet";
  DialogScript::clear();
  MSG msg;  // what the sheet's end left to do
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  EXPECT_TRUE(stayed) << "the desktop stayed under the sheet";
  EXPECT_EQ(typed, "Supper");
  EXPECT_TRUE(onTop) << "the sheet is shown over the main window";
  ASSERT_TRUE(::IsWindow(m_hwnd)) << "the desktop is still open after the sheet";
  EXPECT_FALSE(savedEvent("Supper").has_value()) << "nothing was saved by a close";
  m_x.requestClose(m_hwnd);
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(m_hwnd); })) << "closed again, the desktop ends";
  EXPECT_TRUE(savedEvent("Supper").has_value()) << "the close saved the event";
}

// ---- The Address Book ---------------------------------------------------------------------------------

// The desktop with the Date Book as the program's main window, the one instance of the session.
class RealDisplayHandOverTest : public RealDisplayDateBookTest {
 protected:
  void SetUp() override {
    m_asMainWindow = true;
    RealDisplayDateBookTest::SetUp();
    ASSERT_TRUE(m_marker.Acquire());
  }
  // The DeskApp program started with the arguments while this thread serves its messages, as the
  // running desktop's loop does; its exit code, -1 when it did not end.
  static int RunSecondStart(const std::string& arguments) {
    STARTUPINFO si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const std::string command = "\"" + std::string(SKARN_TEST_BIN_DIR) + "/DeskApp\" " + arguments;
    if (!::CreateProcess(nullptr, command.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
      return -2;
    ::CloseHandle(pi.hThread);
    const bool ended = PumpUntil([&] { return ::WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; });
    DWORD code = 99;
    if (!ended) ::TerminateProcess(pi.hProcess, 9);
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hProcess);
    return ended ? static_cast<int>(code) : -1;
  }
  CInstanceMarker m_marker;
};

// The File menu's Exit chosen by its keys (false) or by clicks on the bar and the menu (true).
class RealDisplayHandOverWays : public RealDisplayHandOverTest, public ::testing::WithParamInterface<bool> {};

// A calendar opened from a shell while the desktop runs: the second start hands it over, Return on
// the Date Book's question imports it, and then File > Exit closes the desktop as before, by Alt+F,
// x or by clicks on File and Exit; the close saved the event.
TEST_P(RealDisplayHandOverWays, FileExitClosesTheDesktopAfterACalendarWasHandedOver) {
  const bool byMouse = GetParam();
  const std::filesystem::path file = skarn::testing::TestHome::current()->path() / "Planning.ics";
  std::ofstream(file, std::ios::binary)
      << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:7@example.com\r\nDTSTAMP:20260101T000000Z\r\n"
         "DTSTART:20300314T150000Z\r\nDTEND:20300314T160000Z\r\nSUMMARY:Team planning\r\nEND:VEVENT\r\n"
         "END:VCALENDAR\r\n";
  DialogScript::expect({"Import Event",
                        [&](HWND box) {
                          ASSERT_TRUE(shown(box));
                          pointAt(box);
                          EXPECT_TRUE(m_x.chord({"Return"}));
                        },
                        0});
  ASSERT_EQ(RunSecondStart("\"" + file.string() + "\""), 0);
  ASSERT_TRUE(PumpUntil([] { return DialogScript::pending() == 0; }));
  ASSERT_TRUE(PumpUntil([] { return !::FindWindow("#32770", "Import Event"); })) << "Return answered";
  if (byMouse) {
    // Clicks made while the event is stored are dropped (the window takes no input then).
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowEnabled(m_hwnd) != FALSE; })) << "the import ended";
    static XDriver* x;
    x = &m_x;
    // Once the File menu is shown, its last row, Exit, is clicked.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
      HWND menu = ShownTopLevel("#32768");
      if (!menu) return;
      ::KillTimer(nullptr, id);
      RECT r{};
      ::GetWindowRect(menu, &r);
      EXPECT_TRUE(x->click(POINT{r.left + 40, r.bottom - 1 - 2 - 10}));
    });
    RECT frame{};
    ::GetWindowRect(m_hwnd, &frame);
    POINT client{0, 0};
    ::ClientToScreen(m_hwnd, &client);
    ASSERT_TRUE(clickAt(m_hwnd, POINT{12, client.y - frame.top - ::GetSystemMetrics(SM_CYMENU) / 2}));
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(m_hwnd); })) << "File > Exit closed the main window";
    ::KillTimer(nullptr, timer);
  } else {
    pointAt(m_hwnd);
    ASSERT_TRUE(m_x.chord({"Alt_L", "f"}));
    ASSERT_TRUE(m_x.chord({"x"}));
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(m_hwnd); })) << "File > Exit closed the main window";
  }
  MSG quit;
  ::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  EXPECT_TRUE(savedEvent("Team planning").has_value()) << "the close saved the event";
}

INSTANTIATE_TEST_SUITE_P(Ways, RealDisplayHandOverWays, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "ByMouse" : "ByKeys"); });

class RealDisplayAddressTest : public RealDisplayTest {
 protected:
  std::vector<deskapp_test::Registration> modules() const override {
    return {{"UiModule1", "Address.dll", kAddressBook, "", "address.dat"}};
  }
  // The main window big enough for the editor and its buttons, shown so on the display, with the
  // display's keyboard.
  ::testing::AssertionResult roomForTheEditor() {
    m_frame->MoveWindow(0, 0, 1000, 720);
    const auto shownWhole = [&] {
      HWND save = ViewControl(IDC_ADDR_SAVE);
      RECT r{};
      ::GetWindowRect(save, &r);
      const std::optional<POINT> corner =
          m_x.pointOf(save, POINT{r.right - r.left - 1, r.bottom - r.top - 1});
      const std::optional<RECT> shown = m_x.rect(skarn::Backend::active()->nativeWindow(m_hwnd));
      return corner && shown && ::PtInRect(&*shown, *corner);
    };
    if (!PumpUntil(shownWhole)) return ::testing::AssertionFailure() << "the editor's buttons are not shown";
    // Keys go where the display's keyboard is: a window manager gives it on a click.
    if (!clickCentre(ViewControl(IDC_ADDR_LOOKUP_LABEL)) || !PumpUntil([] { return SDL_GetKeyboardFocus(); }))
      return ::testing::AssertionFailure() << "the main window did not get the keyboard";
    return ::testing::AssertionSuccess();
  }
  // A click on a field of the editor, which then has the keyboard.
  ::testing::AssertionResult clickField(UINT id) {
    HWND field = ViewControl(id);
    if (::testing::AssertionResult clicked = clickCentre(field); !clicked) return clicked;
    if (m_x.windowManagerRunning() && !m_x.windowManagerCaughtUp())
      return ::testing::AssertionFailure() << "the window manager did not answer";
    if (!PumpUntil([&] { return ::GetFocus() == field; })) {
      char cls[64] = {};
      ::GetClassName(::GetFocus(), cls, sizeof cls);
      return ::testing::AssertionFailure()
             << "the click did not give the field the keyboard; " << cls << " "
             << ::GetDlgCtrlID(::GetFocus()) << " has it, active " << (::GetActiveWindow() == m_hwnd)
             << " display " << (SDL_GetKeyboardFocus() != nullptr);
    }
    return ::testing::AssertionSuccess();
  }
  // The command of the File menu's item with that text.
  UINT fileMenuCommand(const char* text) const {
    HMENU file = ::GetSubMenu(::GetMenu(m_hwnd), 0);
    for (int i = 0; i < ::GetMenuItemCount(file); ++i) {
      char item[128] = {};
      ::GetMenuString(file, static_cast<UINT>(i), item, sizeof item, MF_BYPOSITION);
      if (std::string(item) == text) return ::GetMenuItemID(file, i);
    }
    return 0;
  }
};

// File > Import: the box that says how many records came closes on Enter from the keyboard.
TEST_F(RealDisplayAddressTest, TheImportCountClosesOnEnter) {
  const std::filesystem::path csv = skarn::testing::TestHome::current()->driveC() / "Import" / "one.csv";
  std::filesystem::create_directories(csv.parent_path());
  std::ofstream(csv, std::ios::binary) << "Nakamura,Aiko\r\n";
  const UINT import = fileMenuCommand("&Import...");
  ASSERT_NE(import, 0u);
  DialogScript::expect(
      {"Import", [](HWND dialog) { ::SetDlgItemText(dialog, edt1, "C:\\Import\\one.csv"); }, IDOK});
  DialogScript::expect({"Specify Import Fields", nullptr, IDOK});
  DialogScript::expect({"Records imported: 1.",
                        [&](HWND box) {
                          ASSERT_TRUE(shown(box));
                          pointAt(box);
                          EXPECT_TRUE(m_x.chord({"Return"}));
                        },
                        0});
  DialogScript::expect(
      {"Records imported: 1.", [](HWND) { ADD_FAILURE() << "Enter left the box open"; }, IDOK});
  ::PostMessage(m_hwnd, WM_COMMAND, import, 0);
  EXPECT_TRUE(PumpUntil([] { return DialogScript::pending() <= 1; }));
  EXPECT_EQ(DialogScript::pending(), 1u);
}

// ---- Keyboard layouts ------------------------------------------------------------------------------

// Strokes a person makes on a keyboard layout (characters by the keys that type them there, dead
// keys and Compose by name) and the text they make: shifted digits and punctuation, AltGr, a dead
// key, Compose on the right Alt key.
struct LayoutTyping {
  const char* layout;
  const char* option;
  std::vector<std::string> strokes;
  std::string text;
};
const LayoutTyping kLayoutTypings[] = {
    {"de",
     "",
     {"Ö", "l", " ", "(", "x", "@", "y", ".", "d", "e", ")", " ", "/", "=", "dead_acute", "e", "€", "ß"},
     "Öl (x@y.de) /=é€ß"},
    {"fr",
     "",
     {"Z", "o", "é", " ", "x", "@", "y", ".", "f", "r", " ", "?", "!", "1", "dead_circumflex", "e"},
     "Zoé x@y.fr ?!1ê"},
    {"gb",
     "compose:ralt",
     {"S", "c", "h", "Multi_key", "\"", "o", "n", " ", "c", "a", "f", "Multi_key", "e", "'"},
     "Schön café"},
    {"gb",
     "",
     {"Q", "u", " ", "\"", "£", "5", "\"", " ", "x", "@", "y", ".", "u", "k", "~", "#"},
     "Qu \"£5\" x@y.uk~#"},
};

// The display's keyboard back on the US layout with Num Lock off when a test that changed it ends.
class KeyboardRestored {
 public:
  explicit KeyboardRestored(XDriver& x) : m_x(x) {}
  ~KeyboardRestored() {
    if (m_x.numLockOn()) m_x.chord({"Num_Lock"});
    m_x.useLayout("us");
  }
  KeyboardRestored(const KeyboardRestored&) = delete;
  KeyboardRestored& operator=(const KeyboardRestored&) = delete;

 private:
  XDriver& m_x;
};

// The last names of Ann's saved addresses, read from disk as the next start would read them.
std::vector<std::string> SavedLastNames() {
  const std::filesystem::path file =
      skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "address.dat";
  CAddrTable table;
  std::vector<std::string> names;
  if (!std::filesystem::exists(file) || OpenTable(&table, file.c_str()) != 0) return names;
  CAddrRecord record(&table, 1);
  CAddrIterator walk(&table);
  for (int rc = walk.FindFirst(&record, 1); rc == 0; rc = walk.FindNext(&record, 1)) {
    CString name;
    record.GetField(eAddrLastName, name);
    names.push_back(name.str());
  }
  return names;
}

// On a German, a French and a UK keyboard the Address Book's editor stores what the keys say, and
// Ctrl+S saves it on each layout; Look up finds each record by its first letters typed on its
// layout; Alt+F still opens the File menu (and its x chooses Exit) on the German layout.
TEST_F(RealDisplayAddressTest, EachKeyboardLayoutTypesWhatItsKeysSay) {
  KeyboardRestored restored(m_x);
  ASSERT_TRUE(roomForTheEditor());
  for (const LayoutTyping& typing : kLayoutTypings) {
    SCOPED_TRACE(std::string(typing.layout) + " " + typing.option);
    ASSERT_TRUE(m_x.useLayout(typing.layout, typing.option));
    ASSERT_TRUE(clickCentre(ViewControl(IDC_ADDR_NEW)));
    ASSERT_TRUE(PumpUntil([&] { return Text(ViewControl(IDC_ADDR_LAST_NAME)).empty(); })) << "New cleared it";
    ASSERT_TRUE(clickField(IDC_ADDR_LAST_NAME));
    ASSERT_TRUE(m_x.typeOnLayout(typing.strokes));
    EXPECT_TRUE(PumpUntil([&] { return Text(ViewControl(IDC_ADDR_LAST_NAME)) == typing.text; }))
        << "typed \"" << Text(ViewControl(IDC_ADDR_LAST_NAME)) << "\"";
    ASSERT_TRUE(clickCentre(ViewControl(IDC_ADDR_SAVE)));
    ASSERT_TRUE(m_x.chord({"Control_L", "s"}));
    EXPECT_TRUE(PumpUntil([&] {
      const std::vector<std::string> saved = SavedLastNames();
      return std::find(saved.begin(), saved.end(), typing.text) != saved.end();
    })) << "Ctrl+S saved \""
        << typing.text << "\"";
  }
  for (const LayoutTyping& typing : kLayoutTypings) {
    SCOPED_TRACE(std::string(typing.layout) + " " + typing.option);
    ASSERT_TRUE(m_x.useLayout(typing.layout, typing.option));
    HWND lookUp = ViewControl(IDC_ADDR_LOOKUP);
    ASSERT_TRUE(clickField(IDC_ADDR_LOOKUP));
    ASSERT_TRUE(
        m_x.typeOnLayout({"BackSpace", "BackSpace", "BackSpace", typing.strokes[0], typing.strokes[1]}));
    const std::string typed = typing.strokes[0] + typing.strokes[1];
    EXPECT_TRUE(PumpUntil([&] { return Text(ViewControl(IDC_ADDR_LAST_NAME)) == typing.text; }))
        << "Look up \"" << Text(lookUp) << "\" found \"" << Text(ViewControl(IDC_ADDR_LAST_NAME)) << "\"";
    EXPECT_EQ(Text(lookUp), typed);
  }
  ASSERT_TRUE(m_x.useLayout("de"));
  pointAt(m_hwnd);
  ASSERT_TRUE(m_x.chord({"Alt_L", "f"}));
  ASSERT_TRUE(m_x.chord({"x"}));
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(m_hwnd); })) << "File > Exit closed the main window";
}

// A person whose locale the C library does not have (fr_FR named, not installed): the Compose key
// types characters beyond ASCII all the same. The display must be opened under that locale, so the
// test runs in a process of its own (DeskApp.ComposeWithoutTheLocale); in a run whose display was
// opened before, it is skipped.
class ComposeWithoutTheLocaleTest : public RealDisplayAddressTest {
 protected:
  void SetUp() override {
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "the display was opened under another locale";
    const std::filesystem::path none = skarn::testing::TestHome::current()->path() / "no-locales";
    std::filesystem::create_directories(none);
    m_all.emplace("LC_ALL", "fr_FR.UTF-8");
    m_locales.emplace("LOCPATH", none.c_str());
    RealDisplayAddressTest::SetUp();
  }

 private:
  std::optional<skarn::testing::ScopedEnv> m_all, m_locales;
};

TEST_F(ComposeWithoutTheLocaleTest, ComposeTypesCharactersBeyondAscii) {
  KeyboardRestored restored(m_x);
  ASSERT_TRUE(roomForTheEditor());
  ASSERT_TRUE(m_x.useLayout("gb", "compose:ralt"));
  ASSERT_TRUE(clickCentre(ViewControl(IDC_ADDR_NEW)));
  ASSERT_TRUE(clickField(IDC_ADDR_LAST_NAME));
  ASSERT_TRUE(m_x.typeOnLayout({"Multi_key", "o", "e", "u", "f", "s", " ", "Multi_key", "O", "E"}));
  EXPECT_TRUE(PumpUntil([&] { return Text(ViewControl(IDC_ADDR_LAST_NAME)) == "\u0153ufs \u0152"; }))
      << "typed \"" << Text(ViewControl(IDC_ADDR_LAST_NAME)) << "\"";
}

// The keypad's Home, End and arrows move the caret while Num Lock is off, and type their digits
// while it is on.
TEST_F(RealDisplayAddressTest, TheKeypadMovesTheCaretWithNumLockOffAndTypesDigitsWithItOn) {
  KeyboardRestored restored(m_x);
  if (m_x.numLockOn()) ASSERT_TRUE(m_x.chord({"Num_Lock"}));
  ASSERT_TRUE(roomForTheEditor());
  ASSERT_TRUE(clickCentre(ViewControl(IDC_ADDR_NEW)));
  HWND company = ViewControl(IDC_ADDR_COMPANY);
  ASSERT_TRUE(clickField(IDC_ADDR_COMPANY));
  ASSERT_TRUE(m_x.typeOnLayout({"2", "0", "2", "6", "KP_Home", "x", "KP_End", "y", "KP_Left", "z"}));
  EXPECT_TRUE(PumpUntil([&] { return Text(company) == "x2026zy"; })) << "typed \"" << Text(company) << "\"";
  ASSERT_TRUE(m_x.chord({"Num_Lock"}));
  ASSERT_TRUE(m_x.typeOnLayout({"KP_Home", "KP_End", "KP_Left", "KP_Begin"}));
  EXPECT_TRUE(PumpUntil([&] { return Text(company) == "x2026z7145y"; }))
      << "typed \"" << Text(company) << "\"";
}

// A dead key pressed or a Compose sequence begun and left unfinished does not reach the field or
// record the keyboard goes to next (X's input method would finish it with the next key): after
// Tab, a click on another field, Save, New or another record, "P6" typed there is "P6"; pressed
// before Save and New, the record then typed and saved is stored as "P6".
TEST_F(RealDisplayAddressTest, AnUnfinishedCompositionEndsWhenTheFocusMoves) {
  KeyboardRestored restored(m_x);
  ASSERT_TRUE(roomForTheEditor());
  // Every event the display sent taken and every message served.
  const auto allTaken = [] {
    int rounds = 0;
    return PumpUntil([&] {
      MSG msg;
      return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0 &&
             !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && ++rounds > 2;
    });
  };
  const auto click = [&](UINT id) { return clickCentre(ViewControl(id)) && allTaken(); };
  // Two records, so the list has another one to click.
  for (const char* name : {"okafor", "smith"}) {
    ASSERT_TRUE(click(IDC_ADDR_NEW));
    ASSERT_TRUE(clickField(IDC_ADDR_LAST_NAME));
    ASSERT_TRUE(m_x.type(name));
    ASSERT_TRUE(click(IDC_ADDR_SAVE));
  }
  const struct {
    const char* name;
    const char* layout;
    const char* option;
    const char* stroke;
  } compositions[] = {{"dead acute", "de", "", "dead_acute"}, {"Compose", "gb", "compose:ralt", "Multi_key"}};
  const struct {
    const char* name;
    std::function<bool()> move;
  } moves[] = {
      {"Tab", [&] { return m_x.typeOnLayout({"Tab"}) && allTaken(); }},
      {"a click on another field", [&] { return click(IDC_ADDR_COMPANY); }},
      {"Save", [&] { return click(IDC_ADDR_SAVE); }},
      {"New", [&] { return click(IDC_ADDR_NEW); }},
      {"another record", [&] { return click(IDC_ADDR_LIST); }},
  };
  std::vector<std::string> wrong;
  for (const auto& c : compositions) {
    ASSERT_TRUE(m_x.useLayout(c.layout, c.option));
    for (const auto& m : moves) {
      const std::string name = std::string(c.name) + ", then " + m.name;
      SCOPED_TRACE(name);
      ASSERT_TRUE(clickField(IDC_ADDR_LAST_NAME));
      ASSERT_TRUE(m_x.typeOnLayout({c.stroke}) && allTaken());
      ASSERT_TRUE(m.move());
      // The keyboard in a text field of the editor, cleared: where it went, or the first name.
      HWND field = ::GetFocus();
      char cls[32] = {};
      ::GetClassName(field, cls, sizeof cls);
      if (std::string(cls) != "Edit" || !::IsChild(m_hwnd, field)) {
        ASSERT_TRUE(clickField(IDC_ADDR_FIRST_NAME));
        field = ::GetFocus();
      }
      ::SetWindowText(field, "");
      ASSERT_TRUE(m_x.typeOnLayout({"P", "6"}) && allTaken());
      if (Text(field) != "P6") wrong.push_back(name + ": \"" + Text(field) + "\"");
    }
  }
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
  ASSERT_TRUE(m_x.useLayout("de"));
  ASSERT_TRUE(clickField(IDC_ADDR_LAST_NAME));
  ASSERT_TRUE(m_x.typeOnLayout({"dead_acute"}) && allTaken());
  ASSERT_TRUE(click(IDC_ADDR_SAVE));
  ASSERT_TRUE(click(IDC_ADDR_NEW));
  ASSERT_TRUE(clickField(IDC_ADDR_LAST_NAME));
  ASSERT_TRUE(m_x.typeOnLayout({"P", "6"}));
  ASSERT_TRUE(click(IDC_ADDR_SAVE));
  ASSERT_TRUE(m_x.chord({"Control_L", "s"}));
  EXPECT_TRUE(PumpUntil([] {
    const std::vector<std::string> saved = SavedLastNames();
    return std::find(saved.begin(), saved.end(), "P6") != saved.end();
  })) << "stored: "
      << ::testing::PrintToString(SavedLastNames());
}

// An event's description typed on a German, a French and a UK keyboard in the event sheet is saved
// as the keys say.
TEST_F(RealDisplayDateBookTest, AnEventDescriptionIsSavedAsEachKeyboardLayoutTypesIt) {
  constexpr int kDescription = 6017;
  KeyboardRestored restored(m_x);
  for (const LayoutTyping& typing : kLayoutTypings) {
    SCOPED_TRACE(std::string(typing.layout) + " " + typing.option);
    ASSERT_TRUE(m_x.useLayout(typing.layout, typing.option));
    std::string typed = "(the sheet did not open)";
    DialogScript::expect({"New Event",
                          [&](HWND sheet) {
                            ASSERT_TRUE(shown(sheet));
                            ASSERT_TRUE(clickCentre(deskapp_test::VisibleChild(sheet, kDescription)));
                            EXPECT_TRUE(m_x.typeOnLayout(typing.strokes));
                          },
                          0});
    DialogScript::expect({"New Event",
                          [&](HWND sheet) {
                            typed = Text(deskapp_test::VisibleChild(sheet, kDescription));
                            EXPECT_TRUE(clickCentre(deskapp_test::VisibleChild(sheet, IDOK)));
                          },
                          0});
    DialogScript::expect({"New Event", [](HWND) { ADD_FAILURE() << "OK left the sheet open"; }, IDCANCEL});
    pointAt(m_hwnd);
    ASSERT_TRUE(m_x.chord({"Control_L", "n"}));
    EXPECT_TRUE(PumpUntil([] { return DialogScript::pending() <= 1; })) << "Ctrl+N opened the event sheet";
    DialogScript::clear();
    EXPECT_EQ(typed, typing.text);
  }
  pointAt(m_hwnd);
  ASSERT_TRUE(m_x.chord({"Control_L", "s"}));
  for (const LayoutTyping& typing : kLayoutTypings)
    EXPECT_TRUE(PumpUntil([&] { return savedEvent(typing.text.c_str()).has_value(); }))
        << "saved \"" << typing.text << "\"";
}

// ---- The desktop's four modules ----------------------------------------------------------------------

// The desktop with the modules its first use registers (Date Book, Address Book, To Do, Memo Pad),
// switched with the component bar. What the display shows is checked against what a full repaint
// of the main window draws: after a switch no pixel of the former module may be left, and a
// dialog over the window leaves its controls as they were.
class RealDisplayModulesTest : public RealDisplayTest {
 protected:
  void SetUp() override {
    ::CoInitialize(nullptr);
    RealDisplayTest::SetUp();
    // Large enough for every module's controls.
    ::SetWindowPos(m_hwnd, nullptr, 40, 40, 1000, 720, SWP_NOZORDER);
    ASSERT_TRUE(PumpUntil([&] {
      RECT r{};
      ::GetWindowRect(m_hwnd, &r);
      return r.right - r.left == 1000 && r.bottom - r.top == 720 && m_x.centreOf(m_hwnd).has_value();
    }));
  }
  void TearDown() override {
    RealDisplayTest::TearDown();
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    ::CoUninitialize();
  }
  std::vector<deskapp_test::Registration> modules() const override { return {}; }

  // A click on the module's component-bar button; true once it is the shown module.
  ::testing::AssertionResult showModule(DWORD creator) {
    CTuvoUIToolbar& bar = m_frame->GetComponentBar().GetToolbar();
    for (int i = 0; i < bar.GetVisibleButtonCount(); ++i) {
      const int slot = static_cast<int>(bar.GetButtonPtr(i)->m_nCommandId - DESKTOP_COMPONENT_COMMAND_BASE);
      CComponent* component = nullptr;
      for (int c = 0; c < m_components.GetCount(COMPONENT_KIND_ALL); ++c)
        if (m_components.GetAt(COMPONENT_KIND_ALL, c)->m_nSlot == slot)
          component = m_components.GetAt(COMPONENT_KIND_ALL, c);
      if (!component || component->m_dwCreator != creator) continue;
      RECT button{};
      bar.GetButtonRect(i, &button);
      if (auto clicked =
              clickAt(bar.m_hWnd, POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
          !clicked)
        return clicked;
      if (!PumpUntil([&] { return m_frame->GetActiveComponent() == component; }))
        return ::testing::AssertionFailure() << "the click did not show the module";
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no button for the module";
  }
  // Every message served and every window painted; what was drawn is on the display.
  void settle() {
    int rounds = 0;
    PumpUntil([&] {
      MSG msg;
      return ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) == FALSE && ++rounds > 2;
    });
    presentNow();
  }
  // The main window's client area on the screen.
  std::optional<RECT> clientOnScreen() {
    RECT window{}, client{};
    ::GetWindowRect(m_hwnd, &window);
    ::GetClientRect(m_hwnd, &client);
    POINT origin{0, 0};
    ::ClientToScreen(m_hwnd, &origin);
    auto at = m_x.pointOf(m_hwnd, POINT{origin.x - window.left, origin.y - window.top});
    if (!at) return std::nullopt;
    return RECT{at->x, at->y, at->x + client.right, at->y + client.bottom};
  }
  // Where the display's pixels of the client area differ from those of a full repaint (outside
  // `ignore`, on the screen): their count and the rectangle round them. Both pictures are saved.
  std::string staleShown(const std::string& name, const RECT& ignore = RECT{}) {
    settle();
    const std::optional<RECT> area = clientOnScreen();
    if (!area) return "the main window is not shown";
    const std::vector<uint32_t> shown = m_x.pixels(*area);
    m_x.screenshot(*area, OutputFolder() + "/real-display-" + name + ".png");
    ::RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    settle();
    const std::vector<uint32_t> repainted = m_x.pixels(*area);
    m_x.screenshot(*area, OutputFolder() + "/real-display-" + name + "-repainted.png");
    if (shown.size() != repainted.size()) return "the window changed its size";
    const int width = area->right - area->left;
    RECT stale{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    int count = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
      const POINT p{area->left + static_cast<int>(i) % width, area->top + static_cast<int>(i) / width};
      if (shown[i] == repainted[i] || ::PtInRect(&ignore, p)) continue;
      ++count;
      stale = RECT{std::min(stale.left, p.x), std::min(stale.top, p.y), std::max(stale.right, p.x + 1),
                   std::max(stale.bottom, p.y + 1)};
    }
    if (!count) return "";
    ::OffsetRect(&stale, -area->left, -area->top);
    return std::to_string(count) + " pixels in the client area's " + std::to_string(stale.left) + "," +
           std::to_string(stale.top) + " - " + std::to_string(stale.right) + "," +
           std::to_string(stale.bottom);
  }
  // Dark text on a light ground shows in a window's rectangle, outside `covered` (on the screen).
  bool showsText(HWND hwnd, const RECT& covered = RECT{}) {
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    auto at = m_x.pointOf(hwnd, POINT{0, 0});
    if (!at) return false;
    const RECT onScreen{at->x, at->y, at->x + r.right - r.left, at->y + r.bottom - r.top};
    const std::vector<uint32_t> seen = m_x.pixels(onScreen);
    const int width = onScreen.right - onScreen.left;
    long dark = 0, light = 0, counted = 0;
    for (size_t i = 0; i < seen.size(); ++i) {
      const POINT p{onScreen.left + static_cast<int>(i) % width, onScreen.top + static_cast<int>(i) / width};
      if (::PtInRect(&covered, p)) continue;
      const uint32_t c = seen[i];
      ++counted;
      if ((c >> 16 & 0xFF) < 0x60 && (c >> 8 & 0xFF) < 0x60 && (c & 0xFF) < 0x60) ++dark;
      if ((c >> 16 & 0xFF) >= 0xF0 && (c >> 8 & 0xFF) >= 0xF0 && (c & 0xFF) >= 0xF0) ++light;
    }
    return dark > 20 && light > counted / 2;
  }
};

// Date Book, Address Book, Memo Pad, To Do and back, each chosen with its component-bar button: the
// display shows each module as a full repaint draws it, without a pixel of the module before.
TEST_F(RealDisplayModulesTest, ASwitchedToModuleShowsNothingOfTheModuleBefore) {
  struct Module {
    DWORD creator;
    const char* name;
  };
  for (Module m : {Module{DESKTOP_CREATOR_ADDRESS, "address"}, Module{DESKTOP_CREATOR_MEMO, "memo"},
                   Module{DESKTOP_CREATOR_TODO, "todo"}, Module{DESKTOP_CREATOR_DATE, "datebook"},
                   Module{DESKTOP_CREATOR_MEMO, "memo-again"}}) {
    SCOPED_TRACE(m.name);
    ASSERT_TRUE(showModule(m.creator));
    EXPECT_EQ(staleShown(std::string("switched-to-") + m.name), "") << "left of the module before";
  }
}

// Memos typed into the Memo Pad stay on the display while a dialog is open over the main window
// (Tools > Options from the keyboard, with the Memo Pad just shown and its category filter holding
// the focus): the list shows their rows, the memo text its text and the user box its user, as a
// full repaint draws them, and no control paints over another.
TEST_F(RealDisplayModulesTest, TheMemoPadStaysDrawnUnderADialog) {
  ASSERT_TRUE(showModule(DESKTOP_CREATOR_MEMO));
  HWND list = deskapp_test::VisibleChild(m_hwnd, IDC_MEMO_LIST);
  HWND text = deskapp_test::VisibleChild(m_hwnd, IDC_MEMO_TEXT);
  LRESULT memos = 0;
  for (const char* memo : {"Garden", "Tulips"}) {
    ASSERT_TRUE(clickCentre(deskapp_test::VisibleChild(m_hwnd, IDC_MEMO_NEW)));
    ASSERT_TRUE(PumpUntil([&] { return ::GetWindowTextLength(text) == 0; })) << "New empties the text";
    ASSERT_TRUE(clickCentre(text));
    ASSERT_TRUE(m_x.type(memo));
    ASSERT_TRUE(PumpUntil([&] { return Text(text) == memo; })) << Text(text);
    ASSERT_TRUE(clickCentre(deskapp_test::VisibleChild(m_hwnd, IDC_MEMO_SAVE)));
    ASSERT_TRUE(PumpUntil([&] { return ::SendMessage(list, LB_GETCOUNT, 0, 0) == memos + 1; }))
        << "Save keeps the memo";
    ++memos;
  }
  ASSERT_TRUE(showModule(DESKTOP_CREATOR_ADDRESS));
  ASSERT_TRUE(showModule(DESKTOP_CREATOR_MEMO));
  HWND userBox = deskapp_test::VisibleChild(m_hwnd, IDC_USER_BOX);
  settle();
  ASSERT_TRUE(showsText(list));
  ASSERT_TRUE(showsText(text));

  std::string stale = "(the dialog did not open)";
  bool listShown = false, textShown = false, userShown = false;
  DialogScript::expect({"Options",
                        [&](HWND dialog) {
                          ASSERT_TRUE(shown(dialog));
                          settle();
                          RECT covered{};
                          ::GetWindowRect(dialog, &covered);
                          if (auto at = m_x.pointOf(dialog, POINT{0, 0}))
                            ::OffsetRect(&covered, at->x - covered.left, at->y - covered.top);
                          ::InflateRect(&covered, 40, 40);  // and the window manager's frame round it
                          listShown = showsText(list, covered);
                          textShown = showsText(text, covered);
                          userShown = showsText(userBox, covered);
                          stale = staleShown("memo-pad-under-a-dialog", covered);
                        },
                        IDCANCEL});
  pointAt(m_hwnd);
  ASSERT_TRUE(m_x.chord({"Alt_L", "t"}));
  ASSERT_TRUE(m_x.chord({"o"}));
  EXPECT_TRUE(PumpUntil([] { return DialogScript::pending() == 0; })) << "Alt+T, O opened the options";
  EXPECT_TRUE(listShown) << "the memo list's rows";
  EXPECT_TRUE(textShown) << "the memo's text";
  EXPECT_TRUE(userShown) << "the user box";
  EXPECT_EQ(stale, "");
}

// ---- Alarms ------------------------------------------------------------------------------------------

constexpr const char* kAlarmDialogTitle = "Tuvo OS Desktop Alarm";

HWND AlarmTray() {
  return ::FindWindow("__TrayIconWindowClass__", "TuvoDesktop_AlertApp");
}

// The alarm application started on a display, its output into a file; its process id or 0.
pid_t StartAlarmApplication(const std::string& display, const std::string& output) {
  return xdisplay_test::StartWithOutput(std::string(SKARN_TEST_BIN_DIR) + "/AlertApp", {},
                                        xdisplay_test::EnvironmentWith({"DISPLAY=" + display}), output);
}

// Whether the child ended within `patience`; its wait status in `status`.
bool EndsWithin(pid_t pid, std::chrono::milliseconds patience, int& status) {
  const auto end = std::chrono::steady_clock::now() + patience;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

HWND AlarmTray();

// Whether the alarm application showed its tray within kPatience (false when it ended before).
bool ShowsItsTray(pid_t app, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!AlarmTray() && std::chrono::steady_clock::now() < deadline &&
         !EndsWithin(app, std::chrono::milliseconds(20), status)) {
  }
  return AlarmTray() != nullptr;
}

// Whether the child ended within two seconds; one that did not is killed.
bool EndsOrIsKilled(pid_t app, int& status) {
  if (EndsWithin(app, std::chrono::seconds(2), status)) return true;
  ::kill(app, SIGKILL);
  ::waitpid(app, nullptr, 0);
  return false;
}

// The alarm application, shown on a display of its own, ends within two seconds when that display
// goes away, saying why, as the session's end (status 0: it kept what it holds), and when it is asked
// to end (SIGTERM). The display goes at several moments from its tray window's first: while the
// application still shows its icon's window (waiting for the display to map it) and after.
TEST(RealDisplayAlarmApplication, EndsWhenItsDisplayGoesAndWhenAskedTo) {
  struct Case {
    bool displayGoes;
    int afterMs;  // after the tray window was there
  };
  for (const Case c :
       {Case{true, 0}, Case{true, 1}, Case{true, 3}, Case{true, 10}, Case{true, 50}, Case{false, 0}}) {
    SCOPED_TRACE((c.displayGoes ? "the display goes " : "SIGTERM ") + std::to_string(c.afterMs) + " ms on");
    deskapp_test::OwnDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no virtual X server";
    const std::string output =
        skarn::testing::TestOutputFolder("deskapp").string() + "/alarm-application-end.txt";
    const pid_t app = StartAlarmApplication(display.name(), output);
    ASSERT_NE(app, 0);
    int status = 0;
    ASSERT_TRUE(ShowsItsTray(app, status)) << "the alarm application did not show its tray";
    std::this_thread::sleep_for(std::chrono::milliseconds(c.afterMs));
    if (c.displayGoes)
      display.end();
    else
      ::kill(app, SIGTERM);
    const bool ended = EndsOrIsKilled(app, status);
    std::ifstream in(output);
    const std::string said{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_TRUE(ended) << "the alarm application did not end within 2 s: " << said;
    if (c.displayGoes) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status << ": " << said;
      EXPECT_NE(said.find("the connection to the display was lost; ending the session"), std::string::npos)
          << said;
    }
  }
}

// Where no session bus can be found (no address given, no user bus in the runtime folder), a program
// starting on the display launches none: the D-Bus library's own launcher (here a stand-in on the
// search path that notes each run) is never run, and the program shows its windows as usual.
TEST(RealDisplayAlarmApplication, StartsWithoutLaunchingASessionBus) {
  namespace fs = std::filesystem;
  if (fs::exists("/usr/bin/dbus-launch")) GTEST_SKIP() << "this machine's own dbus-launch would run first";
  const fs::path base = skarn::testing::TestHome::current()->path();
  const fs::path bin = base / "bin", runs = base / "dbus-launch-runs", runtime = base / "user-runtime";
  fs::create_directories(bin);
  fs::create_directories(runtime);
  std::ofstream(bin / "dbus-launch") << "#!/bin/sh\necho \"$@\" >>'" << runs.string() << "'\nexit 1\n";
  fs::permissions(bin / "dbus-launch", fs::perms::owner_all);
  const char* searched = std::getenv("PATH");
  const std::string path = bin.string() + ":" + (searched ? searched : "/usr/bin:/bin");
  skarn::testing::ScopedEnv searchPath("PATH", path.c_str());
  skarn::testing::ScopedEnv noAddress("DBUS_SESSION_BUS_ADDRESS", nullptr);
  skarn::testing::ScopedEnv noUserBus("XDG_RUNTIME_DIR", runtime.c_str());
  deskapp_test::OwnDisplay display;
  ASSERT_FALSE(display.name().empty()) << "no virtual X server";
  const std::string output =
      skarn::testing::TestOutputFolder("deskapp").string() + "/alarm-application-no-bus.txt";
  const pid_t app = StartAlarmApplication(display.name(), output);
  ASSERT_NE(app, 0);
  int status = 0;
  const bool shown = ShowsItsTray(app, status);
  ::kill(app, SIGTERM);
  EndsOrIsKilled(app, status);
  std::ifstream said(output);
  EXPECT_TRUE(shown) << "the alarm application did not show its tray: "
                     << std::string{std::istreambuf_iterator<char>(said), std::istreambuf_iterator<char>()};
  std::ifstream launched(runs);
  EXPECT_FALSE(launched.is_open()) << "dbus-launch ran: "
                                   << std::string{std::istreambuf_iterator<char>(launched),
                                                  std::istreambuf_iterator<char>()};
}

// The desktop after a first use that set up the alarms, as `make run` leaves it: the modules the
// first use registers, the alarm application, its service and the Date Book's alarm source
// registered, alarms always available. The alarm application shows its windows on the same display.
class RealDisplayAlarmTest : public RealDisplayTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_x.connected()) << "no X display with the XTest extension";
    // One run is enough for a test on the real clock: the one without a window manager, unless the
    // test is about the window manager.
    if ((std::getenv("SKARN_EXPECT_WINDOW_MANAGER") != nullptr) != underWindowManager())
      GTEST_SKIP() << (underWindowManager() ? "runs with a window manager" : "runs without a window manager");
    ::CoInitialize(nullptr);
    m_comStarted = true;
    m_asMainWindow = true;
    ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
    CString report;
    ASSERT_TRUE(CFirstUseSetup::Run(&report, CFirstUseSetup::everything)) << report.GetString();
    prepareDateBook();
    StartDesktop({}, {}, "Ann");
    m_startDay = CTimeTz(skarn::Clock::nowSeconds()).GetDay();
    ASSERT_TRUE(PumpUntil([&] { return m_x.centreOf(m_hwnd).has_value(); }))
        << "the main window is not shown";
    ASSERT_TRUE(PumpUntil([] { return AlarmTray() != nullptr; }))
        << "the Date Book started the alarm application";
  }
  void TearDown() override {
    DialogScript::clear();
    if (AfxGetApp()->m_pMainWnd == m_frame) AfxGetApp()->m_pMainWnd = nullptr;
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    if (HWND tray = AlarmTray()) {
      ::PostMessage(tray, WM_COMMAND, 32773 /* the tray's Exit */, 0);
      PumpUntil([] { return AlarmTray() == nullptr; });
    }
    // Told to exit, the alarm application ends by itself; one left running is a fault, ended here
    // so that it does not outlive the test.
    auto apps = skarn::testing::RunningAlarmApplications();
    EXPECT_TRUE(PumpUntil([&] {
      return std::none_of(apps.begin(), apps.end(),
                          [](const auto& app) { return skarn::testing::LeftProcesses::isRunning(app.pid); });
    })) << "the alarm application did not end within 30 s of its tray's Exit";
    skarn::testing::LeftProcesses::end(apps);
    if (m_comStarted) ::CoUninitialize();
  }

  // Clicks into an edit of the sheet and replaces its text with typed text.
  void typeInto(HWND sheet, int id, const std::string& text) {
    EXPECT_TRUE(clickCentre(deskapp_test::VisibleChild(sheet, id)));
    EXPECT_TRUE(m_x.chord({"End"}));
    EXPECT_TRUE(m_x.chord({"Shift_L", "Home"}));
    EXPECT_TRUE(m_x.type(text));
  }

  virtual bool underWindowManager() const { return false; }
  // Ann's Date Book before the desktop starts.
  virtual void prepareDateBook() {}

  bool m_comStarted = false;
  int m_startDay = 0;  // the day the desktop started on, which its Date Book shows
};

// A person makes an event with an alarm in the Date Book by clicks and typing: New Event, the
// description, a start time, the alarm ticked and its advance, OK. The alarm application shows the
// alarm on the display when it is due, about a minute later.
TEST_F(RealDisplayAlarmTest, AnAlarmTypedIntoTheDateBookShowsOnTheDisplay) {
  // The sheet takes start times in steps of five minutes: the first step at least 90 s ahead, and
  // the advance in minutes that makes the alarm due 15 to 75 s from now.
  const int64_t now = skarn::Clock::nowSeconds();
  const int64_t start = (now + 90 + 299) / 300 * 300;
  const int64_t advance = (start - now - 15) / 60;
  const std::string time = CIntlTime(CTimeTz(start)).FormatTime().GetString();
  constexpr int kNewEventButton = 6019, kDescription = 6017, kStart = 1129, kAlarm = 6022, kAdvance = 6002;
  constexpr int kDayCycle = 6662, kDate = 1126;
  // The sheet's date is the day shown, the day the desktop started (the suite runs at 23:58 local):
  // when the start is on the next day, the day cycle's forward arrow shows that day first.
  HWND pane = m_frame->GetActiveView()->m_hWnd;
  if (CTimeTz(start).GetDay() != m_startDay) {
    HWND cycle = deskapp_test::VisibleChild(pane, kDayCycle);
    RECT area{};
    ::GetClientRect(cycle, &area);
    EXPECT_TRUE(clickAt(cycle, POINT{area.right - 4, area.bottom / 2}));
    PumpUntil([&, ticks = 0]() mutable { return ++ticks > 20; });
  }
  SYSTEMTIME shownDate{};
  std::string shownDescription, shownStart, shownAdvance;
  // One step a field: the sheet takes each click and its keys before the next step.
  DialogScript::expect({"New Event",
                        [&](HWND sheet) {
                          ASSERT_TRUE(shown(sheet));
                          typeInto(sheet, kDescription, "Dentist");
                        },
                        0});
  DialogScript::expect({"New Event", [&](HWND sheet) { typeInto(sheet, kStart, time); }, 0});
  DialogScript::expect(
      {"New Event", [&](HWND sheet) { EXPECT_TRUE(clickCentre(deskapp_test::VisibleChild(sheet, kAlarm))); },
       0});
  DialogScript::expect(
      {"New Event", [&](HWND sheet) { typeInto(sheet, kAdvance, std::to_string(advance)); }, 0});
  DialogScript::expect({"New Event",
                        [&](HWND sheet) {
                          shownDescription = Text(deskapp_test::VisibleChild(sheet, kDescription));
                          shownStart = Text(deskapp_test::VisibleChild(sheet, kStart));
                          shownAdvance = Text(deskapp_test::VisibleChild(sheet, kAdvance));
                          ::SendMessage(deskapp_test::VisibleChild(sheet, kDate), DTM_GETSYSTEMTIME, 0,
                                        reinterpret_cast<LPARAM>(&shownDate));
                          EXPECT_TRUE(clickCentre(deskapp_test::VisibleChild(sheet, IDOK)));
                        },
                        0});
  DialogScript::expect({"New Event", [](HWND) { ADD_FAILURE() << "OK left the sheet open"; }, IDCANCEL});
  EXPECT_TRUE(clickCentre(deskapp_test::VisibleChild(m_frame->GetActiveView()->m_hWnd, kNewEventButton)));
  EXPECT_TRUE(PumpUntil([] { return DialogScript::pending() <= 1; })) << "the sheet ran";
  EXPECT_EQ(DialogScript::pending(), 1u);
  DialogScript::clear();
  EXPECT_EQ(shownDescription, "Dentist");
  EXPECT_EQ(shownStart.substr(shownStart.find_first_not_of('0')), time)
      << "the sheet shows hours with two digits";
  EXPECT_EQ(shownAdvance, std::to_string(advance));
  EXPECT_EQ(shownDate.wDay, CTimeTz(start).GetDay()) << "the sheet's date is not the day of " << time;

  // The alarm application's dialog, shown on the display.
  std::optional<RECT> alarm;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(100);
  while (!alarm && std::chrono::steady_clock::now() < deadline) {
    bool served = false;
    PumpUntil([&] { return std::exchange(served, true); });
    if (::FindWindow(nullptr, kAlarmDialogTitle)) alarm = m_x.shownWindowTitled(kAlarmDialogTitle);
    SDL_Delay(20);
  }
  ASSERT_TRUE(alarm.has_value()) << "the alarm " << advance << " minutes before " << time
                                 << " did not show on the display";
  EXPECT_TRUE(m_x.screenshot(*alarm, OutputFolder() + "/real-display-alarm.png"));
}

// The alarms under a window manager, with an alarm already due when the desktop starts (five
// minutes before an event four minutes ahead; the alarms handled up to an hour ago): it rings as
// soon as the Date Book hands it over.
class RealDisplayAlarmAboveTest : public RealDisplayAlarmTest {
 protected:
  bool underWindowManager() const override { return true; }
  void prepareDateBook() override {
    const int64_t now = skarn::Clock::nowSeconds();
    TUIWriteProfileInt("Alarms", "AlarmBaseTime", static_cast<int>(now - 3600));
    const std::filesystem::path folder =
        skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "Agendo";
    std::filesystem::create_directories(folder);
    CDateTable table;
    CDateRecord record(&table);
    record.SetField(eDateStart, now + 240);
    record.SetField(eDateEnd, now + 2040);
    record.SetSummary("Dentist");
    record.SetBool(eDateAlarm, TRUE);
    record.SetField(eDateAlarmAdvance, 5);
    record.SetAlarmAdvUnit(0);
    ASSERT_EQ(table.AppendRecord(record), 0);
    ASSERT_EQ(SaveTable(&table, (folder / "date.dat").c_str()), 0);
  }
  // The managed window of that title; 0 when none.
  unsigned long managedTitled(const std::string& title) {
    for (unsigned long w : m_x.managedWindows())
      if (m_x.title(w) == title) return w;
    return 0;
  }
  // Whether the window manager stacks `upper` above `lower`.
  bool stackedAbove(unsigned long upper, unsigned long lower) {
    const std::vector<unsigned long> stack = m_x.managedWindows();  // bottom to top
    auto at = [&](unsigned long w) { return std::find(stack.begin(), stack.end(), w) - stack.begin(); };
    return at(upper) > at(lower);
  }
};

// A person works in the desktop (its main window has the keyboard) when an alarm rings: the alarm
// window comes above the desktop's window, asks the window manager to keep it above, and stays above
// while the person goes on clicking into the desktop, until it is answered.
TEST_F(RealDisplayAlarmAboveTest, TheAlarmWindowComesAboveTheDesktopInUseAndStaysThere) {
  char title[256] = {};
  ::GetWindowText(m_hwnd, title, sizeof title);
  const unsigned long main = managedTitled(title);
  ASSERT_NE(main, 0u) << "the desktop's main window is managed";
  unsigned long alarm = 0;
  ASSERT_TRUE(PumpUntil([&] { return (alarm = managedTitled(kAlarmDialogTitle)) != 0; }))
      << "the due alarm showed";
  EXPECT_TRUE(PumpUntil([&] { return stackedAbove(alarm, main); })) << "the alarm came above the desktop";
  const std::vector<std::string> states = m_x.atoms(alarm, "_NET_WM_STATE");
  EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_ABOVE"), states.end())
      << "the alarm asks to be kept above";

  // A click near the desktop's bottom right corner, well away from where the alarm opens.
  RECT frame{};
  ::GetWindowRect(m_hwnd, &frame);
  const std::optional<POINT> corner =
      m_x.pointOf(m_hwnd, POINT{frame.right - frame.left - 60, frame.bottom - frame.top - 40});
  ASSERT_TRUE(corner.has_value());
  EXPECT_TRUE(m_x.click(*corner));
  EXPECT_TRUE(PumpUntil([&] { return m_x.activeWindow() == main; })) << "the click went to the desktop";
  EXPECT_TRUE(stackedAbove(alarm, main)) << "the alarm stays above the desktop in use";
}

// The day grid of the Date Book's day pane.
HWND DayGrid(HWND frame) {
  struct Search {
    HWND found = nullptr;
  } search;
  ::EnumChildWindows(
      frame,
      [](HWND child, LPARAM lParam) -> BOOL {
        char name[32] = {};
        ::GetClassName(child, name, sizeof name);
        if (std::strcmp(name, "DayWnd") != 0 || !::IsWindowVisible(child)) return TRUE;
        reinterpret_cast<Search*>(lParam)->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// With Ctrl held over the selected event's grip the display shows the Date Book's copy cursor
// (5141): its picture, with its hot spot at the centre of its arrows. Without Ctrl the grip shows
// the four-way cursor again.
TEST_F(RealDisplayDateBookTest, CtrlOverAnEventsGripShowsTheCopyCursor) {
  constexpr int kDescription = 6017;
  DialogScript::expect({"New Event", [](HWND sheet) {
                          ::SetWindowText(deskapp_test::VisibleChild(sheet, kDescription), "Call");
                        }});
  pointAt(m_hwnd);
  ASSERT_TRUE(m_x.chord({"Control_L", "n"}));
  ASSERT_TRUE(PumpUntil([] { return DialogScript::pending() == 0; })) << "Ctrl+N opened the event sheet";
  HWND grid = DayGrid(m_hwnd);
  ASSERT_NE(grid, nullptr) << "the day pane is shown";

  // The grip of the new (selected) event, found by moving the pointer down the grid's grip column.
  RECT client{};
  ::GetClientRect(grid, &client);
  const int gripX = client.right - ::GetSystemMetrics(SM_CXVSCROLL) - 5;
  auto cursorAt = [&](int y) -> HCURSOR {
    auto at = m_x.pointOf(grid, POINT{gripX, y});
    if (!at || !m_x.moveTo(*at)) return nullptr;
    int rounds = 0;
    PumpUntil([&] { return rounds++ > 0; });
    return ::GetCursor();
  };
  const HCURSOR move = ::LoadCursor(nullptr, IDC_SIZEALL);
  int gripY = -1;
  for (int y = 2; y < client.bottom && gripY < 0; y += 2)
    if (cursorAt(y) == move) gripY = y;
  ASSERT_GE(gripY, 0) << "the event's grip shows the four-way cursor";

  LPCSTR id = MAKEINTRESOURCE(5141);
  const HCURSOR copy = ::LoadCursor(AfxFindResourceHandle(id, RT_GROUP_CURSOR), id);
  ASSERT_NE(copy, nullptr);
  int width = 0, height = 0;
  const std::vector<uint32_t> expected = skarn::IconStore::pixels(copy, width, height);
  auto showsCopy = [&](const XDriver::Pointer& p) {
    if (p.picture.width != width || p.picture.height != height || p.hotSpot.x != 11 || p.hotSpot.y != 11)
      return false;
    for (size_t i = 0; i < expected.size(); ++i)
      if ((expected[i] >> 24) == 0xFF && p.picture.pixels[i] != expected[i]) return false;
    return true;
  };

  ASSERT_TRUE(m_x.press("Control_L"));
  EXPECT_EQ(cursorAt(gripY + 1), copy) << "Ctrl over the grip";
  std::optional<XDriver::Pointer> shown;
  EXPECT_TRUE(PumpUntil([&] { return (shown = m_x.pointer()) && showsCopy(*shown); }))
      << "the display shows the copy cursor: " << (shown ? shown->picture.width : 0) << " pixels, hot spot "
      << (shown ? shown->hotSpot.x : -1) << ", " << (shown ? shown->hotSpot.y : -1);
  ASSERT_TRUE(m_x.letGo("Control_L"));
  EXPECT_EQ(cursorAt(gripY), move) << "Ctrl let go";
  EXPECT_TRUE(PumpUntil([&] { return (shown = m_x.pointer()) && !showsCopy(*shown); }))
      << "the four-way cursor again";
}

// A click on the text of the selected event opens its description for typing in place (the real
// display reports the pointer where it was pressed once more before the release); typed letters go
// into the description, and Escape ends the edit with them kept.
TEST_F(RealDisplayDateBookTest, AClickOnTheSelectedEventsTextOpensTheInPlaceEdit) {
  constexpr int kDescription = 6017;
  DialogScript::expect({"New Event", [](HWND sheet) {
                          ::SetWindowText(deskapp_test::VisibleChild(sheet, kDescription), "Call");
                        }});
  pointAt(m_hwnd);
  ASSERT_TRUE(m_x.chord({"Control_L", "n"}));
  ASSERT_TRUE(PumpUntil([] { return DialogScript::pending() == 0; })) << "Ctrl+N opened the event sheet";
  HWND grid = DayGrid(m_hwnd);
  ASSERT_NE(grid, nullptr) << "the day pane is shown";

  // Where the grid draws the new (selected) event's description, in the grid's window co-ordinates.
  skarn::TextRecorder::start();
  ::InvalidateRect(grid, nullptr, FALSE);
  ::UpdateWindow(grid);
  RECT box{};
  for (const auto& run : skarn::TextRecorder::stop())
    if (run.text == "Call") box = run.box;
  ASSERT_LT(box.left, box.right) << "the description is drawn";
  POINT text{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  RECT window{};
  ::GetWindowRect(grid, &window);
  ::ClientToScreen(grid, &text);
  ASSERT_TRUE(clickAt(grid, POINT{text.x - window.left, text.y - window.top}));
  HWND edit = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    edit = ::GetFocus();
    return edit && ::IsChild(grid, edit) && ::IsWindowVisible(edit);
  })) << "the click opened the in-place edit";
  EXPECT_EQ(Text(edit), "Call");
  EXPECT_TRUE(m_x.chord({"End"}));
  EXPECT_TRUE(m_x.type(" back"));
  EXPECT_TRUE(PumpUntil([&] { return Text(edit) == "Call back"; })) << Text(edit);
  EXPECT_TRUE(m_x.chord({"Escape"}));
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindowVisible(edit); })) << "Escape ended the edit";
}

// ---- The desktop program under a window manager ------------------------------------------------------

// The real DeskApp as a person starts it (a first use on a fresh profile, then starts on the same
// profile), watched and driven from outside: through the window manager and with XTest input.
class DesktopProgramUnderWindowManager : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("SKARN_EXPECT_WINDOW_MANAGER")) GTEST_SKIP() << "runs with a window manager";
    ASSERT_TRUE(m_x.connected()) << "no X display with the XTest extension";
    ASSERT_TRUE(Until([&] { return m_x.windowManagerRunning(); })) << "the window manager did not start";
  }
  void TearDown() override {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
    // The desktop started the alarm application on the Date Book's behalf; it outlives the desktop.
    EXPECT_TRUE(skarn::testing::EndAlarmApplications());
  }

  template <class Done>
  static bool Until(Done done) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      SDL_Delay(2);
    }
    return true;
  }

  // Starts DeskApp for Ann; its main window once the window manager shows it.
  unsigned long start() {
    const std::string output =
        skarn::testing::TestOutputFolder("deskapp").string() + "/desktop-program-under-window-manager.txt";
    m_pid = xdisplay_test::StartDesktopProgram({output, true, true});
    if (!m_pid) return 0;
    unsigned long main = 0;
    Until([&] { return (main = mainWindow()) != 0; });
    return main;
  }
  // The first start asks (in a modal dialog over the main window) whether the desktop should open
  // its file types; Enter says yes, and later starts do not ask.
  bool answerTheFileTypesQuestion(unsigned long main) {
    if (!Until([&] { return dialogOver(main).has_value(); })) return false;
    m_x.keysElsewhere({"Return"});
    return Until([&] { return !dialogOver(main); }) && m_x.windowManagerCaughtUp();
  }
  // The desktop's main window (not its splash window), shown.
  unsigned long mainWindow() {
    for (unsigned long w : m_x.managedWindowsOf(m_pid))
      if (!m_x.transientFor(w) && m_x.title(w).rfind("Skarn Desktop", 0) == 0 && m_x.rect(w)) return w;
    return 0;
  }
  std::optional<unsigned long> dialogOver(unsigned long main) {
    for (unsigned long w : m_x.managedWindowsOf(m_pid))
      if (m_x.transientFor(w) == main && m_x.rect(w)) return w;
    return std::nullopt;
  }
  // The menu bar along the top of the window shows its items' dark text on its light background
  // (a window not drawn yet is black).
  bool menuBarDrawn(unsigned long window) {
    std::optional<RECT> r = m_x.rect(window);
    if (!r) return false;
    // The status bar's text along the bottom shows the window was drawn at its size (pixels of
    // an earlier size or of a window that went may linger until then).
    return textShown(RECT{r->left, r->top, r->left + 200, r->top + 20}) &&
           textShown(RECT{r->left, r->bottom - 20, r->left + 200, r->bottom});
  }
  // The component bar down the left side shows its buttons' names below the menu and tool bars;
  // the Date Book's day pane (at a width of 900) shows its white day grid and to-do list, and its
  // month picker.
  bool dayPaneDrawn(unsigned long window) {
    std::optional<RECT> r = m_x.rect(window);
    if (!r) return false;
    auto white = [&](const RECT& part) {
      const RECT onScreen{r->left + part.left, r->top + part.top, r->left + part.right, r->top + part.bottom};
      const std::vector<uint32_t> seen = m_x.pixels(onScreen);
      return std::count(seen.begin(), seen.end(), 0xFFFFFFu) > static_cast<long>(seen.size()) / 2;
    };
    return textShown(RECT{r->left, r->top + 60, r->left + 110, r->top + 320}) &&
           white(RECT{150, 130, 500, 500}) && white(RECT{570, 300, 870, 560}) &&
           textShown(RECT{r->left + 565, r->top + 115, r->left + 875, r->top + 240});
  }
  // Dark text on a light background shows in the rectangle.
  bool textShown(const RECT& r) {
    const std::vector<uint32_t> seen = m_x.pixels(r);
    const auto dark = std::count_if(seen.begin(), seen.end(), [](uint32_t c) {
      return (c >> 16 & 0xFF) < 0x60 && (c >> 8 & 0xFF) < 0x60 && (c & 0xFF) < 0x60;
    });
    const auto light = std::count_if(seen.begin(), seen.end(), [](uint32_t c) {
      return (c >> 16 & 0xFF) >= 0xC0 && (c >> 8 & 0xFF) >= 0xC0 && (c & 0xFF) >= 0xC0;
    });
    return dark > 40 && light > static_cast<long>(seen.size()) / 2;
  }
  // Closes the main window with the window manager's close button; the program ends.
  bool closeAndEnd(unsigned long main) {
    m_x.requestClose(main);
    int status = 0;
    const bool ended = Until([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; });
    if (ended) m_pid = 0;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  static int StackIndex(const std::vector<unsigned long>& stack, unsigned long w) {
    return static_cast<int>(std::find(stack.begin(), stack.end(), w) - stack.begin());
  }
  static std::string OutputFolder() { return skarn::testing::TestOutputFolder("deskapp").string(); }
  static bool Has(const std::vector<std::string>& atoms, const char* atom) {
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
  }

  XDriver m_x;
  pid_t m_pid = 0;
};

std::string Describe(const std::optional<RECT>& r) {
  if (!r) return "not shown";
  return std::to_string(r->left) + "," + std::to_string(r->top) + " " + std::to_string(r->right - r->left) +
         "x" + std::to_string(r->bottom - r->top);
}

bool Same(const std::optional<RECT>& a, const RECT& b) {
  return a && a->left == b.left && a->top == b.top && a->right == b.right && a->bottom == b.bottom;
}

// How a person goes on after a calendar handed over to the running desktop was imported: the
// command, by its keys or by the mouse, and whether a click came while the import ran.
enum class HandedOverThen { exit, about };
struct ProgramAfterHandOver {
  const char* name;
  HandedOverThen command;
  bool byMouse;
  bool clickDuringImport;  // a click on the File menu's title while the events are stored
};

// The desktop program driven after calendars a second start handed over to it.
class HandOverProgram : public DesktopProgramUnderWindowManager {
 protected:
  // The DeskApp program started again with the files, as a shell starts it; true once it ended
  // having handed them over.
  bool secondStart(const std::vector<std::filesystem::path>& files) {
    return secondStartEnded(startSecond(files));
  }
  bool secondStart(const std::filesystem::path& file) { return secondStart(std::vector{file}); }
  // The second start begun, not waited for: its process id, 0 when it did not start.
  pid_t startSecond(const std::vector<std::filesystem::path>& files) {
    const std::string output = OutputFolder() + "/desktop-program-under-window-manager.txt";
    std::vector<std::string> arguments;
    for (const auto& file : files) arguments.push_back(file.string());
    return xdisplay_test::StartDesktopProgram({output, true, true, arguments});
  }
  // True once the second start ended having handed its files over.
  bool secondStartEnded(pid_t second) {
    if (!second) return false;
    int status = 0;
    const bool ended = Until([&] { return ::waitpid(second, &status, WNOHANG) == second; });
    if (!ended) {
      ::kill(second, SIGKILL);
      ::waitpid(second, nullptr, 0);
    }
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // The window of the program's that the window manager shows over the main window with that title.
  std::optional<unsigned long> dialogTitled(unsigned long main, const std::string& title) {
    for (unsigned long w : m_x.managedWindowsOf(m_pid))
      if (m_x.transientFor(w) == main && m_x.rect(w) && m_x.title(w) == title) return w;
    return std::nullopt;
  }
  // The screen points of the menu bar's titles, left to right: the middles of the runs of dark
  // text along the bar (the titles lie 16 pixels apart, their letters closer).
  std::vector<POINT> menuTitles(unsigned long main) {
    std::vector<POINT> titles;
    const std::optional<RECT> r = m_x.rect(main);
    if (!r) return titles;
    const int y = r->top + ::GetSystemMetrics(SM_CYMENU) / 2;
    const RECT band{r->left, y - 4, r->right, y + 4};
    const std::vector<uint32_t> seen = m_x.pixels(band);
    const int width = static_cast<int>(band.right - band.left);
    auto dark = [](uint32_t c) {
      return (c >> 16 & 0xFF) < 0x60 && (c >> 8 & 0xFF) < 0x60 && (c & 0xFF) < 0x60;
    };
    int runStart = -1, lastDark = -100;
    for (int x = 0; x < width; ++x) {
      bool column = false;
      for (int row = 0; row < 8 && !column; ++row) column = dark(seen[static_cast<size_t>(row * width + x)]);
      if (!column) continue;
      if (x - lastDark > 8) {
        if (runStart >= 0) titles.push_back({r->left + (runStart + lastDark) / 2, y});
        runStart = x;
      }
      lastDark = x;
    }
    if (runStart >= 0) titles.push_back({r->left + (runStart + lastDark) / 2, y});
    return titles;
  }
  // The desktop takes input again after the import: its main window answers a message sent to it
  // (the import serves them while it runs) and is enabled.
  static bool desktopTakesInput() {
    return Until([] {
      const HWND frame = CInstanceMarker::FindRunningDesktop();
      return frame && ::IsWindowEnabled(frame);
    });
  }
  // The pop-up menu a click on a title of the bar opened, once the screen shows it below the bar
  // (within `patience`).
  std::optional<RECT> openMenu(unsigned long main, std::chrono::milliseconds patience = kPatience) {
    const std::optional<RECT> r = m_x.rect(main);
    std::optional<RECT> open;
    const auto end = std::chrono::steady_clock::now() + patience;
    if (r)
      Until([&] {
        if (std::chrono::steady_clock::now() > end) return true;
        for (const RECT& popup : m_x.shownPopups())
          if (popup.top >= r->top && popup.top <= r->top + 2 * ::GetSystemMetrics(SM_CYMENU)) open = popup;
        return open.has_value();
      });
    return open;
  }
  // Whether the screen shows a pop-up menu below the bar now.
  bool menuShown(unsigned long main) {
    const std::optional<RECT> r = m_x.rect(main);
    if (!r) return false;
    for (const RECT& popup : m_x.shownPopups())
      if (popup.top >= r->top && popup.top <= r->top + 2 * ::GetSystemMetrics(SM_CYMENU)) return true;
    return false;
  }
  // Clicks the title of the bar, then the row of the menu it opened; false when no menu opened.
  // Rows are 20 pixels high inside a one-pixel border and two pixels of margin; `fromBottom`
  // counts the rows from the last one up, else `rowTop` is the row's top in the menu.
  bool chooseByMouse(unsigned long main, size_t title, int rowTop, bool fromBottom) {
    const std::vector<POINT> titles = menuTitles(main);
    if (titles.size() <= title) return false;
    m_x.clickElsewhere(titles[title]);
    const std::optional<RECT> menu = openMenu(main);
    if (!menu) return false;
    const int y = fromBottom ? menu->bottom - 1 - 2 - rowTop - 10 : menu->top + 1 + 2 + rowTop + 10;
    m_x.clickElsewhere(POINT{menu->left + 40, y});
    return true;
  }
};

class DesktopProgramAfterHandOver : public HandOverProgram,
                                    public ::testing::WithParamInterface<ProgramAfterHandOver> {};

// A calendar opened from a shell while the desktop program runs: the second start hands it over and
// ends, Return on the Date Book's question imports it. Then the menus work as before: File > Exit
// by its keys (pressed at once, while the event may still be being stored: they are typed ahead)
// or by clicks on the menu bar and the menu ends the program, which saved the event; Help > About
// by its keys or by the mouse opens the About box. A click on the menu bar while a long import
// stores its events (the window takes no input then) leaves the menus as they were.
TEST_P(DesktopProgramAfterHandOver, TheMenusWorkAfterACalendarWasHandedOver) {
  const ProgramAfterHandOver& c = GetParam();
  unsigned long main = start();
  ASSERT_NE(main, 0u) << "the desktop's main window did not show";
  ASSERT_TRUE(answerTheFileTypesQuestion(main));
  const std::filesystem::path file = skarn::testing::TestHome::current()->path() / "Planning.ics";
  {
    std::ofstream out(file, std::ios::binary);
    out << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    // A long import stores enough events for its progress to show while it runs.
    const int events = c.clickDuringImport ? 40000 : 1;
    for (int i = 0; i < events; ++i)
      out << "BEGIN:VEVENT\r\nUID:" << i << "@example.com\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:2030031"
          << 4 + i % 5 << "T150000Z\r\nDTEND:2030031" << 4 + i % 5
          << "T160000Z\r\nSUMMARY:" << (i == 0 ? std::string("Team planning") : "Review " + std::to_string(i))
          << "\r\nEND:VEVENT\r\n";
    out << "END:VCALENDAR\r\n";
  }
  ASSERT_TRUE(secondStart(file)) << "the second start handed the calendar over and ended";
  ASSERT_TRUE(Until([&] { return dialogTitled(main, "Import Event").has_value(); })) << "the Date Book asked";
  ASSERT_TRUE(m_x.windowManagerCaughtUp());
  m_x.keysElsewhere({"Return"});
  ASSERT_TRUE(Until([&] { return !dialogTitled(main, "Import Event"); })) << "Return answered the question";
  if (c.clickDuringImport) {
    // The events are being stored (their progress shows): the click on File is dropped, and once
    // the import is over no menu is open.
    ASSERT_TRUE(Until([&] { return dialogOver(main).has_value(); })) << "the import's progress";
    const std::vector<POINT> titles = menuTitles(main);
    ASSERT_FALSE(titles.empty());
    m_x.clickElsewhere(titles[0]);
    ASSERT_TRUE(desktopTakesInput());
    EXPECT_FALSE(openMenu(main, std::chrono::milliseconds(500)))
        << "the click opened a menu after the import";
  }
  // Clicks wait for the desktop to answer again (keys typed meanwhile are typed ahead).
  if (c.byMouse) ASSERT_TRUE(desktopTakesInput());
  ASSERT_TRUE(m_x.windowManagerCaughtUp());
  if (c.command == HandedOverThen::exit) {
    if (c.byMouse) {
      ASSERT_TRUE(chooseByMouse(main, 0, 0, true)) << "a click on File opened the File menu";
    } else {
      m_x.keysElsewhere({"Alt_L", "f"});
      m_x.typeElsewhere("x");
    }
    int status = 0;
    const bool ended = Until([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; });
    if (ended) m_pid = 0;
    ASSERT_TRUE(ended) << "File > Exit ended the program";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  } else {
    if (c.byMouse) {
      // Help, the last title; About is its third row, under Help and a separator.
      const size_t help = menuTitles(main).size() - 1;
      ASSERT_TRUE(chooseByMouse(main, help, 20 + 8, false)) << "a click on Help opened the Help menu";
    } else {
      m_x.keysElsewhere({"Alt_L", "h"});
      m_x.typeElsewhere("a");
    }
    ASSERT_TRUE(Until([&] { return dialogTitled(main, "About Skarn Desktop").has_value(); }))
        << "Help > About opened the About box";
    ASSERT_TRUE(m_x.windowManagerCaughtUp());
    m_x.keysElsewhere({"Return"});
    ASSERT_TRUE(Until([&] { return !dialogOver(main); })) << "Return closed the About box";
    ASSERT_TRUE(closeAndEnd(main));
  }
  EXPECT_TRUE(deskapp_test::SavedDateBookEvent("Team planning").has_value()) << "the event was saved";
}

const ProgramAfterHandOver kProgramAfterHandOver[] = {
    {"ExitByKeys", HandedOverThen::exit, false, false},
    {"ExitByMouse", HandedOverThen::exit, true, false},
    {"AboutByKeys", HandedOverThen::about, false, false},
    {"AboutByMouse", HandedOverThen::about, true, false},
    {"ClickDuringTheImportThenExitByMouse", HandedOverThen::exit, true, true},
};
INSTANTIATE_TEST_SUITE_P(Ways, DesktopProgramAfterHandOver, ::testing::ValuesIn(kProgramAfterHandOver),
                         [](const auto& info) { return std::string(info.param.name); });

// How the calendars of a round come to the running desktop: one; two in one second start (as a
// file manager hands several); two second starts, the second once the first calendar is in; a
// second start while the first calendar's import runs (its question open).
enum class Calendars { one, twoInOneStart, twoStartsApart, oneDuringTheImport };
struct HandOverRounds {
  const char* name;
  Calendars calendars;
  const char* moduleKey;  // the key that shows the module before the calendars come
  bool exitByMouse;       // the last File > Exit by clicks, else by its letters
  // The menus' keys typed as a person who reads the screen types them: Alt and the menu's key once
  // the desktop takes input again after the import, the item's letter once the menu shows, held
  // down until the menu closes. Else each right after the one before (typed ahead of the import's
  // end and of the menu), pressed and let go at once.
  bool keysOnceShown = false;
};

class MenusAfterHandOverRounds : public HandOverProgram,
                                 public ::testing::WithParamInterface<HandOverRounds> {
 protected:
  static constexpr int kRounds = 20;

  // A calendar of one event, on a day of its own in March 2030.
  static std::filesystem::path calendar(const std::string& summary, int day) {
    const std::filesystem::path file = skarn::testing::TestHome::current()->path() / (summary + ".ics");
    char date[16];
    std::snprintf(date, sizeof date, "203003%02d", day);
    std::ofstream(file, std::ios::binary)
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" << summary
        << "@example.com\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" << date << "T150000Z\r\nDTEND:" << date
        << "T160000Z\r\nSUMMARY:" << summary << "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    return file;
  }
  // The Date Book's question about a calendar, once shown; Return answers it (the events are
  // stored). False when no question came or it stayed.
  bool answerQuestion(unsigned long main, std::optional<unsigned long> answered = std::nullopt) {
    std::optional<unsigned long> question;
    if (!Until([&] {
          question = dialogTitled(main, "Import Event");
          return question && question != answered;
        }))
      return false;
    if (!m_x.windowManagerCaughtUp()) return false;
    m_x.keysElsewhere({"Return"});
    const unsigned long asked = *question;
    return Until([&] { return dialogTitled(main, "Import Event") != asked; });
  }
  // The round's calendars handed over as the row says, each question answered.
  ::testing::AssertionResult handOver(unsigned long main, Calendars how,
                                      const std::vector<std::string>& summaries, int day) {
    const std::filesystem::path first = calendar(summaries[0], day);
    const std::filesystem::path second = summaries.size() > 1 ? calendar(summaries[1], day + 1) : "";
    switch (how) {
      case Calendars::one:
        if (!secondStart(first)) return ::testing::AssertionFailure() << "the second start";
        if (!answerQuestion(main)) return ::testing::AssertionFailure() << "the question";
        break;
      case Calendars::twoInOneStart:
        if (!secondStart({first, second})) return ::testing::AssertionFailure() << "the second start";
        if (!answerQuestion(main) || !answerQuestion(main))
          return ::testing::AssertionFailure() << "the questions";
        break;
      case Calendars::twoStartsApart:
        if (!secondStart(first) || !answerQuestion(main)) return ::testing::AssertionFailure() << "the first";
        if (!desktopTakesInput()) return ::testing::AssertionFailure() << "the first import ended";
        if (!secondStart(second) || !answerQuestion(main))
          return ::testing::AssertionFailure() << "the second";
        break;
      case Calendars::oneDuringTheImport: {
        if (!secondStart(first)) return ::testing::AssertionFailure() << "the first start";
        std::optional<unsigned long> question;
        if (!Until([&] { return (question = dialogTitled(main, "Import Event")).has_value(); }))
          return ::testing::AssertionFailure() << "the first question";
        if (!secondStart(second)) return ::testing::AssertionFailure() << "the start during the import";
        if (!answerQuestion(main) || !answerQuestion(main, question))
          return ::testing::AssertionFailure() << "the questions";
        break;
      }
    }
    return ::testing::AssertionSuccess();
  }
  // Help > About or Edit > Find, by the letters or by clicks on the bar and the menu; the box it
  // opened closes again. False when the command did not open its box.
  bool openAndClose(unsigned long main, bool about, bool byMouse) {
    const char* title = about ? "About Skarn Desktop" : "Find";
    if (byMouse) {
      // Clicks wait for the desktop to answer again (keys typed meanwhile are typed ahead).
      if (!desktopTakesInput() || !m_x.windowManagerCaughtUp()) return false;
      const bool clicked = about ? chooseByMouse(main, menuTitles(main).size() - 1, 20 + 8, false)
                                 : chooseByMouse(main, 1, 0, true);
      if (!clicked) return false;
    } else if (!chooseByLetters(main, about ? "h" : "e", about ? "a" : "f")) {
      return false;
    }
    if (!Until([&] { return dialogTitled(main, title).has_value(); })) return false;
    if (!m_x.windowManagerCaughtUp()) return false;
    m_x.keysElsewhere({about ? "Return" : "Escape"});
    return Until([&] { return !dialogOver(main); });
  }
  // Alt and the menu's key, then the item's letter: at once, or each once the screen shows what it
  // acts on when the row says so, the letter held until the menu closed. False when the desktop or
  // the menu did not show, or the menu stayed open.
  bool chooseByLetters(unsigned long main, const char* menuKey, const char* letter) {
    if (!GetParam().keysOnceShown) {
      m_x.keysElsewhere({"Alt_L", menuKey});
      m_x.typeElsewhere(letter);
      return true;
    }
    if (!desktopTakesInput() || !m_x.windowManagerCaughtUp()) return false;
    m_x.keysElsewhere({"Alt_L", menuKey});
    if (!openMenu(main)) return false;
    m_x.keyElsewhere(letter, true);
    const bool closed = Until([&] { return !menuShown(main); });
    m_x.keyElsewhere(letter, false);
    return closed;
  }
};

// Calendars opened from a shell while the desktop program runs, round after round, with a module
// shown when they come: after each round's hand-over (one calendar, two in one start, two starts
// one after the other, a start while the first calendar's import runs) the menus work by their
// letters (typed at once, or each once the screen shows what it acts on) and by the mouse (Help >
// About, Edit > Find, each closed again), and at the end File > Exit ends the program, which saved
// every event handed over.
TEST_P(MenusAfterHandOverRounds, TheMenusWorkAfterEveryHandOver) {
  const HandOverRounds& c = GetParam();
  unsigned long main = start();
  ASSERT_NE(main, 0u) << "the desktop's main window did not show";
  ASSERT_TRUE(answerTheFileTypesQuestion(main));
  const bool two = c.calendars != Calendars::one;
  std::vector<std::string> handed;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    ASSERT_TRUE(m_x.windowManagerCaughtUp());
    m_x.keysElsewhere({c.moduleKey});
    std::vector<std::string> summaries = {"Round " + std::to_string(round + 1) + " first"};
    if (two) summaries.push_back("Round " + std::to_string(round + 1) + " second");
    ASSERT_TRUE(handOver(main, c.calendars, summaries, 1 + round % 26));
    handed.insert(handed.end(), summaries.begin(), summaries.end());
    if (round + 1 == kRounds) break;  // the last hand-over is followed by File > Exit
    ASSERT_TRUE(openAndClose(main, round % 4 < 2, round % 2 == 1))
        << (round % 4 < 2 ? "Help > About" : "Edit > Find") << (round % 2 == 1 ? " by clicks" : " by keys");
  }
  if (c.exitByMouse) {
    ASSERT_TRUE(desktopTakesInput());
    ASSERT_TRUE(m_x.windowManagerCaughtUp());
    ASSERT_TRUE(chooseByMouse(main, 0, 0, true)) << "a click on File opened the File menu";
  } else {
    ASSERT_TRUE(m_x.windowManagerCaughtUp());
    ASSERT_TRUE(chooseByLetters(main, "f", "x")) << "Alt+F opened the File menu";
  }
  int status = 0;
  const bool ended = Until([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; });
  if (ended) m_pid = 0;
  ASSERT_TRUE(ended) << "File > Exit ended the program";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (const std::string& summary : handed)
    EXPECT_TRUE(deskapp_test::SavedDateBookEvent(summary.c_str()).has_value()) << summary << " was saved";
}

const HandOverRounds kHandOverRounds[] = {
    {"OneCalendarDateBook", Calendars::one, "F2", false},
    {"OneCalendarToDo", Calendars::one, "F3", true},
    {"TwoInOneStartDateBook", Calendars::twoInOneStart, "F2", true},
    {"TwoInOneStartToDo", Calendars::twoInOneStart, "F3", false},
    {"TwoStartsApartDateBook", Calendars::twoStartsApart, "F2", false},
    {"TwoStartsApartToDo", Calendars::twoStartsApart, "F3", true},
    {"OneDuringTheImportDateBook", Calendars::oneDuringTheImport, "F2", true},
    {"OneDuringTheImportToDo", Calendars::oneDuringTheImport, "F3", false},
    {"OneCalendarDateBookKeysOnceShown", Calendars::one, "F2", false, true},
    {"TwoInOneStartDateBookKeysOnceShown", Calendars::twoInOneStart, "F2", false, true},
};
INSTANTIATE_TEST_SUITE_P(Ways, MenusAfterHandOverRounds, ::testing::ValuesIn(kHandOverRounds),
                         [](const auto& info) { return std::string(info.param.name); });

// The first start places the window (its frame) 5 pixels into the screen's work area and 40 pixels
// smaller than it. Moved and resized by the window manager it draws its menu bar at the new size;
// closed and started again five times it comes back where it was, to the pixel, with its menu bar.
// A modal dialog stays above it when a click lands on it. Closed maximised, it starts maximised
// and un-maximising gives its place back.
TEST_F(DesktopProgramUnderWindowManager, KeepsItsPlaceOverRestartsAndItsModalDialogOnTop) {
  unsigned long main = start();
  ASSERT_NE(main, 0u) << "the desktop's main window did not show";
  // The virtual screen is 1280 x 1024 (RunUnderXvfb.sh); openbox without panels leaves all of it.
  EXPECT_EQ(Describe(m_x.frameRect(main)), Describe(RECT{5, 5, 1245, 989})) << "the first place";

  // The first start's question about the file types, a modal dialog: the window manager's dialog
  // over the main window, modal, without minimise and maximise; a click on the main window leaves
  // it on top. Enter answers it.
  std::optional<unsigned long> dialog;
  ASSERT_TRUE(Until([&] { return (dialog = dialogOver(main)).has_value(); }))
      << "the question over the window";
  EXPECT_TRUE(Has(m_x.atoms(*dialog, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DIALOG"));
  EXPECT_TRUE(Has(m_x.atoms(*dialog, "_NET_WM_STATE"), "_NET_WM_STATE_MODAL"));
  const std::vector<std::string> actions = m_x.atoms(*dialog, "_NET_WM_ALLOWED_ACTIONS");
  EXPECT_TRUE(Has(actions, "_NET_WM_ACTION_CLOSE"));
  EXPECT_FALSE(Has(actions, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
  // Its Motif hints (flags, functions) allow moving and closing only: no minimise or maximise.
  const std::vector<unsigned long> motif = m_x.values(*dialog, "_MOTIF_WM_HINTS");
  ASSERT_GE(motif.size(), 2u);
  EXPECT_EQ(motif[1], 4u | 32u);
  m_x.clickElsewhere(POINT{40, 980});  // the main window's bottom left corner, clear of the dialog
  ASSERT_TRUE(m_x.windowManagerCaughtUp());
  std::vector<unsigned long> stack = m_x.managedWindows();
  EXPECT_GT(StackIndex(stack, *dialog), StackIndex(stack, main)) << "the dialog stays above the main window";
  EXPECT_TRUE(Until([&] { return m_x.activeWindow() == *dialog; })) << "the dialog has the keyboard";
  // The main window's close button and a pager's close under the question close nothing: the
  // question keeps the keyboard, Enter answers it and the desktop goes on.
  m_x.requestClose(main);
  m_x.askWindowManagerToClose(main);
  ASSERT_TRUE(m_x.windowManagerCaughtUp());
  EXPECT_TRUE(Until([&] { return m_x.activeWindow() == *dialog; })) << "the dialog has the keyboard";
  m_x.keysElsewhere({"Return"});
  ASSERT_TRUE(Until([&] { return !dialogOver(main); })) << "Enter answered the question";
  ASSERT_TRUE(m_x.windowManagerCaughtUp());  // the dialog's frame is gone from the screen
  EXPECT_TRUE(Until([&] { return menuBarDrawn(main); })) << "the menu bar";
  EXPECT_EQ(::waitpid(m_pid, nullptr, WNOHANG), 0) << "the desktop goes on after the closes";

  const RECT place{137, 91, 137 + 900, 91 + 700};
  m_x.placeFrame(main, place);
  EXPECT_TRUE(Until([&] { return Same(m_x.frameRect(main), place); })) << Describe(m_x.frameRect(main));
  EXPECT_TRUE(Until([&] { return menuBarDrawn(main); })) << "the menu bar at the new size";
  EXPECT_TRUE(Until([&] { return dayPaneDrawn(main); }))
      << "the component bar and the day pane at the new size";
  if (std::optional<RECT> frame = m_x.frameRect(main))
    EXPECT_TRUE(m_x.screenshot(*frame, OutputFolder() + "/real-display-main-window-resized.png"));

  for (int restart = 1; restart <= 5; ++restart) {
    ASSERT_TRUE(closeAndEnd(main)) << "start " << restart;
    main = start();
    ASSERT_NE(main, 0u) << "restart " << restart << ": the main window did not show";
    EXPECT_EQ(Describe(m_x.frameRect(main)), Describe(place)) << "restart " << restart;
    EXPECT_TRUE(Until([&] { return menuBarDrawn(main); })) << "restart " << restart << ": the menu bar";
  }

  m_x.requestMaximized(main, true);
  ASSERT_TRUE(Until([&] { return Has(m_x.atoms(main, "_NET_WM_STATE"), "_NET_WM_STATE_MAXIMIZED_VERT"); }));
  ASSERT_TRUE(Until([&] { return menuBarDrawn(main); })) << "the menu bar maximised";
  ASSERT_TRUE(closeAndEnd(main));
  main = start();
  ASSERT_NE(main, 0u);
  EXPECT_TRUE(Until([&] { return Has(m_x.atoms(main, "_NET_WM_STATE"), "_NET_WM_STATE_MAXIMIZED_VERT"); }))
      << "closed maximised, started maximised";
  m_x.requestMaximized(main, false);
  EXPECT_TRUE(Until([&] { return Same(m_x.frameRect(main), place); })) << Describe(m_x.frameRect(main));
  EXPECT_TRUE(Until([&] { return menuBarDrawn(main); })) << "the menu bar restored";
  EXPECT_TRUE(closeAndEnd(main));
}

// The alarm application the desktop's first start set up shows its icon at the bottom right corner
// of the screen. A right click there opens its menu on the screen (upwards and leftwards of the
// pointer), whose keys work under the window manager, whichever window has the keyboard: with the
// desktop's window active, Down to About and Enter show the About box, sized for its texts and
// centred on the screen; Enter closes it. Escape closes the menu without a choice; Up to Exit and
// Enter end the application.
TEST_F(DesktopProgramUnderWindowManager, TheTrayMenuStaysOnTheScreenAndTakesKeys) {
  unsigned long main = start();
  ASSERT_NE(main, 0u) << "the desktop's main window did not show";
  ASSERT_TRUE(answerTheFileTypesQuestion(main));
  const RECT icon{1280 - 32, 1024 - 32, 1280, 1024};  // RunUnderXvfb.sh's screen, no panel
  auto popupAt = [&](const RECT& r) {
    for (const RECT& p : m_x.shownPopups())
      if (Same(std::optional<RECT>(p), r)) return true;
    return false;
  };
  ASSERT_TRUE(Until([&] { return popupAt(icon); })) << "the alarm application's icon";
  auto menu = [&]() -> std::optional<RECT> {
    for (const RECT& p : m_x.shownPopups())
      if (!Same(std::optional<RECT>(p), icon)) return p;
    return std::nullopt;
  };
  const POINT pointer{icon.left + 16, icon.top + 16};
  // Each opening clicks a point of the icon of its own, so that two clicks in quick succession are
  // no double click.
  int openings = 0;
  auto openMenu = [&] {
    const int shift = 6 * openings++;
    m_x.rightClickElsewhere(POINT{pointer.x - shift, pointer.y - shift});
    std::optional<RECT> shown;
    return Until([&] { return (shown = menu()).has_value() && textShown(*shown); }) ? shown : std::nullopt;
  };
  auto findAbout = [&]() -> std::optional<unsigned long> {
    for (unsigned long w : m_x.managedWindows())
      if (m_x.title(w) == "About Alarm Manager" && m_x.rect(w)) return w;
    return std::nullopt;
  };

  EXPECT_TRUE(Until([&] { return m_x.activeWindow() == main; })) << "the desktop's window has the keyboard";
  std::optional<RECT> shown = openMenu();
  ASSERT_TRUE(shown.has_value()) << "the tray menu";
  EXPECT_GE(shown->left, 0);
  EXPECT_GE(shown->top, 0);
  EXPECT_EQ(shown->right, pointer.x) << "leftwards of the pointer";
  EXPECT_EQ(shown->bottom, pointer.y) << "upwards of the pointer";
  EXPECT_TRUE(m_x.screenshot(RECT{shown->left - 40, shown->top - 40, 1280, 1024},
                             OutputFolder() + "/real-display-tray-menu.png"));
  m_x.keysElsewhere({"Down"});
  m_x.keysElsewhere({"Down"});
  m_x.keysElsewhere({"Return"});
  std::optional<unsigned long> about;
  ASSERT_TRUE(Until([&] { return (about = findAbout()).has_value(); })) << "Down, Down and Enter chose About";
  EXPECT_FALSE(menu()) << "the menu closed";
  const std::optional<RECT> box = m_x.rect(*about);
  ASSERT_TRUE(box.has_value());
  EXPECT_NEAR((box->left + box->right) / 2, 640, 1) << Describe(box);
  EXPECT_NEAR((box->top + box->bottom) / 2, 512, 1) << Describe(box);
  EXPECT_GE(box->right - box->left, 150) << "wide enough for its version line and OK button";
  ASSERT_TRUE(Until([&] { return m_x.activeWindow() == *about; })) << "the About box has the keyboard";
  m_x.keysElsewhere({"Return"});
  ASSERT_TRUE(Until([&] { return !findAbout(); })) << "Enter closed the About box";

  ASSERT_TRUE(openMenu().has_value()) << "the tray menu again";
  m_x.keysElsewhere({"Escape"});
  EXPECT_TRUE(Until([&] { return !menu(); })) << "Escape closed the menu";
  EXPECT_TRUE(popupAt(icon)) << "and chose nothing";

  ASSERT_TRUE(closeAndEnd(main));
  ASSERT_TRUE(openMenu().has_value()) << "the tray menu with the desktop closed";
  m_x.keysElsewhere({"Up"});
  m_x.keysElsewhere({"Return"});
  EXPECT_TRUE(Until([&] { return !popupAt(icon) && !menu(); })) << "Up and Enter chose Exit";
}

}  // namespace
