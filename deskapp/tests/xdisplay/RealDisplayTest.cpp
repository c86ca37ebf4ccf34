// The desktop on a real (virtual) X display, driven as a person drives it: XTest moves, clicks and
// keys go through the X server to the program's windows, with and without a window manager
// (RunUnderXvfb.sh starts the X server and, for the second run, openbox). The main frame is the real
// one with the real module libraries; modal dialogs are followed by script steps that inject X input
// themselves and check what it did.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "deskapp/DeskAppResource.h"
#include "deskapp/DeskAppObjectModelResource.h"
#include "deskapp/tests/RunningDesktop.h"
#include "deskapp/tests/xdisplay/XDriver.h"
#include "platform/ui/Display.h"
#include "platform/ui/IconStore.h"
#include "platform/ui/UI.h"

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
constexpr auto kPatience = std::chrono::seconds(20);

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
    StartDesktop({"Ann", "Bob"}, {{"UiModule1", "TestModule.dll", kTest, "TestModule", "test.dat"}});
    ASSERT_TRUE(PumpUntil([&] { return m_x.centreOf(m_hwnd).has_value(); }))
        << "the main window is not shown";
  }
  void TearDown() override { DialogScript::clear(); }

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

// Alt+F opens the File menu and its mnemonic x chooses Exit, which closes the desktop.
TEST_F(RealDisplayTest, AltFOpensTheFileMenuAndExitClosesTheDesktop) {
  pointAt(m_hwnd);
  ASSERT_TRUE(m_x.chord({"Alt_L", "f"}));
  ASSERT_TRUE(m_x.chord({"x"}));
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(m_hwnd); })) << "File > Exit closed the main window";
}

}  // namespace
