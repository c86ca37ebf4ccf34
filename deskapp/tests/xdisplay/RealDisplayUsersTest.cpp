// The desktop's users set up on a real (virtual) X display, as a person does it: the real DeskApp
// program on a fresh profile asks the synchronisation manager (the real SyncMgr, which it starts)
// for its user set-up; the manager's dialog is driven by XTest keys, and the desktop's user box
// then lists the user typed in. Runs with and without a window manager (RunUnderXvfb.sh).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "deskapp/tests/xdisplay/DesktopProgram.h"
#include "deskapp/tests/xdisplay/XDriver.h"
#include "outside/tuvoutility/ProfileReaders.h"
#include "outside/userstore/UserDatabase.h"
#include "platform/ui/WinGdi.h"
#include "sharekit/HostMessages.h"
#include "testing/AlarmApplication.h"
#include "testing/LeftProcesses.h"
#include "testing/TestHome.h"
#include "testing/TestOutput.h"

// Last: the window system's headers define macros (None, Bool, Status ...).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

using deskapp_test::XDriver;
using skarn::testing::LeftProcesses;

using xdisplay_test::Until;

// A window of another program as the display shows it.
struct Shown {
  unsigned long window = 0;
  RECT rect{};
  unsigned long transientFor = 0;
};

// The display as the test sees it on a connection of its own: the shown windows of the programs by
// their titles, and the pointer moved where keys should go (without a window manager the keyboard
// goes to the window under the pointer).
class Screen {
 public:
  explicit Screen(XDriver& x) : m_x(x), m_display(XOpenDisplay(nullptr)) {}
  ~Screen() {
    if (m_display) XCloseDisplay(m_display);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // The shown windows titled `title`, top-level windows of a program (framed or not).
  std::vector<Shown> titled(const std::string& title) {
    std::vector<Shown> found;
    collect(DefaultRootWindow(m_display), title, found);
    return found;
  }
  void pointAt(const RECT& r) {
    XTestFakeMotionEvent(m_display, -1, (r.left + r.right) / 2, (r.top + r.bottom) / 2, CurrentTime);
    XSync(m_display, False);
  }

 private:
  void collect(::Window window, const std::string& title, std::vector<Shown>& found) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_display, window, &attributes) || attributes.map_state != IsViewable) return;
    if (m_x.title(window) == title) {
      Shown shown{window};
      int x = 0, y = 0;
      ::Window child = 0;
      XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
      shown.rect = RECT{x, y, x + attributes.width, y + attributes.height};
      ::Window owner = 0;
      if (XGetTransientForHint(m_display, window, &owner)) shown.transientFor = owner;
      found.push_back(shown);
      return;
    }
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(m_display, window, &root, &parent, &children, &count))
      for (unsigned i = 0; i < count; ++i) collect(children[i], title, found);
    if (children) XFree(children);
  }

  XDriver& m_x;
  _XDisplay* m_display;
};

class RealDisplayUsersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_x.connected()) << "no X display with the XTest extension";
    if (std::getenv("SKARN_EXPECT_WINDOW_MANAGER"))
      ASSERT_TRUE(Until([&] { return m_x.windowManagerRunning(); })) << "the window manager did not start";
  }
  void TearDown() override {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
    // The manager serves on after the desktop that started it; its window's close ends it.
    if (HWND manager = ::FindWindow(SYNC_MANAGER_WINDOW_CLASS, nullptr))
      ::PostMessage(manager, WM_CLOSE, 0, 0);
    EXPECT_TRUE(skarn::testing::PumpUntil([] { return !managerRunning(); })) << "the manager ended";
    // The Date Book started the alarm application, which outlives the desktop.
    EXPECT_TRUE(skarn::testing::EndAlarmApplications());
  }

  static bool managerRunning() {
    for (const auto& process : LeftProcesses::ofProfile(skarn::testing::TestHome::current()->path()))
      if (process.command.starts_with("SyncMgr") && LeftProcesses::isRunning(process.pid)) return true;
    return false;
  }

  // Starts DeskApp for Ann as a person does (no test settings); false when it could not start.
  bool start() {
    m_output = (skarn::testing::TestHome::current()->path() / "program-output.txt").string();
    m_pid = xdisplay_test::StartDesktopProgram({m_output, false, false});
    return m_pid != 0;
  }
  // The desktop's main window, shown (its splash window and its dialogs are smaller).
  std::optional<Shown> mainWindow() {
    for (const Shown& w : m_screen.titled("Skarn Desktop"))
      if (w.rect.right - w.rect.left >= 800) return w;
    return std::nullopt;
  }
  std::optional<Shown> dialogOver(const Shown& main) {
    for (const Shown& w : m_screen.titled("Skarn Desktop"))
      if (w.transientFor == main.window) return w;
    return std::nullopt;
  }
  std::optional<Shown> shown(const std::string& title) {
    std::vector<Shown> found = m_screen.titled(title);
    if (found.empty()) return std::nullopt;
    return found.front();
  }
  // Keys (X names, pressed together) for a window: a window manager gives the keyboard to the
  // window it shows, without one the keyboard goes where the pointer is.
  ::testing::AssertionResult keysFor(const Shown& w, const std::vector<std::string>& keys) {
    if (m_x.windowManagerRunning() && !Until([&] { return m_x.activeWindow() == w.window; }))
      return ::testing::AssertionFailure() << "\"" << m_x.title(w.window) << "\" did not get the keyboard";
    m_screen.pointAt(w.rect);
    m_x.keysElsewhere(keys);
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult typeFor(const Shown& w, const std::string& letters) {
    for (char c : letters) {
      const std::string key(1, static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
      if (auto typed =
              std::isupper(static_cast<unsigned char>(c)) ? keysFor(w, {"Shift_L", key}) : keysFor(w, {key});
          !typed)
        return typed;
    }
    return ::testing::AssertionSuccess();
  }
  // Saves what the screen shows of a window, with its window manager's frame when it has one.
  bool screenshot(const Shown& w, const std::string& name) {
    return m_x.screenshot(m_x.frameRect(w.window).value_or(w.rect), OutputFolder() + "/" + name);
  }
  // How many pixels in the rectangle are dark (text, lines).
  size_t darkPixels(const RECT& r) {
    const std::vector<uint32_t> seen = m_x.pixels(r);
    return static_cast<size_t>(std::count_if(seen.begin(), seen.end(), [](uint32_t c) {
      return (c >> 16 & 0xFF) < 0x60 && (c >> 8 & 0xFF) < 0x60 && (c & 0xFF) < 0x60;
    }));
  }
  // The set-up's list, looked at down a column, shows its second entry chosen: the highlight below
  // a row of the list's white and above its empty rows (nothing left of a dialog over it).
  bool showsSecondEntryChosen(const RECT& setup) {
    const int x = setup.left + (setup.right - setup.left) / 4;
    std::vector<std::pair<uint32_t, int>> runs;
    for (uint32_t c : m_x.pixels(RECT{x, setup.top, x + 1, setup.bottom})) {
      if (!runs.empty() && runs.back().first == c)
        ++runs.back().second;
      else
        runs.emplace_back(c, 1);
    }
    std::erase_if(runs, [](const auto& run) { return run.second < 3; });  // borders, focus rectangle dots
    const COLORREF h = ::GetSysColor(COLOR_HIGHLIGHT);
    const uint32_t highlight = GetRValue(h) << 16 | GetGValue(h) << 8 | GetBValue(h), white = 0xFFFFFF;
    for (size_t i = 1; i + 1 < runs.size(); ++i)
      if (runs[i].first == highlight && runs[i - 1].first == white && runs[i - 1].second >= 10 &&
          runs[i + 1].first == white && runs[i + 1].second >= 60)
        return true;
    return false;
  }
  // A point of the user box's field (its white field right of "User:", across the window's middle).
  std::optional<POINT> userBoxField(const RECT& main) {
    const int middle = (main.left + main.right) / 2;
    const std::vector<uint32_t> column = m_x.pixels(RECT{middle, main.top, middle + 1, main.top + 80});
    for (size_t y = 0; y + 8 < column.size(); ++y)
      if (std::all_of(column.begin() + y, column.begin() + y + 8, [](uint32_t c) { return c == 0xFFFFFF; }))
        return POINT{middle, main.top + static_cast<int>(y) + 4};
    return std::nullopt;
  }
  static std::vector<std::string> usersInFile() {
    skarn::UserDatabase list;
    std::vector<std::string> names;
    list.load();  // a list that cannot be read lists no one
    for (const auto& user : list.users()) names.push_back(user.name);
    return names;
  }
  // What the desktop and the programs it started (the manager) wrote.
  std::string programOutput() const {
    std::ifstream in(m_output, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Closes the main window as a window manager's close button does; the program ends.
  bool closeAndEnd(const Shown& main) {
    m_x.requestClose(main.window);
    int status = 0;
    const bool ended = Until([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; });
    if (ended) m_pid = 0;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  static std::string OutputFolder() { return skarn::testing::TestOutputFolder("deskapp").string(); }

  XDriver m_x;
  Screen m_screen{m_x};
  pid_t m_pid = 0;
  std::string m_output;
};

// Tools > Users, chosen by keys in the real desktop on a fresh profile, opens the synchronisation
// manager's user set-up on the display. There Alt+A asks for a name; "Cy", typed, and Enter add the
// user to the user list, and Escape closes the set-up. The desktop's user box, dropped down by a
// click, then lists Cy after Ann: Down and Enter there make Cy the desktop's user.
TEST_F(RealDisplayUsersTest, ToolsUsersOpensTheManagersUserSetupWhereATypedUserIsAddedForTheUserBox) {
  ASSERT_TRUE(start());
  std::optional<Shown> main;
  ASSERT_TRUE(Until([&] { return (main = mainWindow()).has_value(); })) << "the main window did not show";
  // The first start asks whether the desktop should open its file types; Enter says yes.
  std::optional<Shown> question;
  ASSERT_TRUE(Until([&] { return (question = dialogOver(*main)).has_value(); }));
  ASSERT_TRUE(keysFor(*question, {"Return"}));
  ASSERT_TRUE(Until([&] { return !dialogOver(*main); })) << "Enter answered the question";
  std::optional<POINT> userBox;
  ASSERT_TRUE(Until([&] { return (userBox = userBoxField(main->rect)).has_value(); }))
      << "the main window shows its user box";

  ASSERT_TRUE(keysFor(*main, {"Alt_L", "t"}));
  ASSERT_TRUE(keysFor(*main, {"u"}));
  std::optional<Shown> setup;
  ASSERT_TRUE(Until([&] { return (setup = shown("Desktop Users")).has_value(); }))
      << "Tools > Users showed the manager's user set-up\n"
      << programOutput();
  // Drawn down to the note along its bottom.
  const auto drawn = [&](const RECT& r) {
    return darkPixels(RECT{r.left, r.bottom - 20, r.right, r.bottom}) > 50;
  };
  EXPECT_TRUE(Until([&] { return drawn(setup->rect); }));
  EXPECT_TRUE(screenshot(*setup, "real-display-user-setup.png"));

  EXPECT_FALSE(showsSecondEntryChosen(setup->rect)) << "Ann, the first entry, is chosen";
  ASSERT_TRUE(keysFor(*setup, {"Alt_L", "a"}));
  std::optional<Shown> prompt;
  ASSERT_TRUE(Until([&] { return (prompt = shown("Add User")).has_value(); })) << "Alt+A asked for a name";
  ASSERT_TRUE(typeFor(*prompt, "Cy"));
  ASSERT_TRUE(keysFor(*prompt, {"Return"}));
  EXPECT_TRUE(Until([&] { return !shown("Add User"); })) << "Enter took the name";
  EXPECT_TRUE(Until([] {
    return usersInFile() == std::vector<std::string>{"Ann", "Cy"};
  })) << ::testing::PrintToString(usersInFile())
      << "\n"
      << programOutput();
  EXPECT_TRUE(Until([&] { return showsSecondEntryChosen(setup->rect); }))
      << "the set-up's list shows the user added, chosen, after Ann";
  EXPECT_TRUE(screenshot(*setup, "real-display-user-setup-added.png"));
  ASSERT_TRUE(keysFor(*setup, {"Escape"}));
  ASSERT_TRUE(Until([&] { return !shown("Desktop Users"); })) << "Escape closed the user set-up";

  // The click drops the box's list down over the window; the keys go where the pointer is.
  const RECT below{main->rect.left + 280, userBox->y - 15, main->rect.right, userBox->y + 60};
  const std::vector<uint32_t> closedBox = m_x.pixels(below);
  m_x.clickElsewhere(*userBox);
  EXPECT_TRUE(Until([&] { return m_x.pixels(below) != closedBox; })) << "the click dropped the list down";
  EXPECT_TRUE(m_x.screenshot(below, OutputFolder() + "/real-display-user-box.png"));
  m_x.keysElsewhere({"Down"});
  m_x.keysElsewhere({"Return"});
  EXPECT_TRUE(Until([] { return TUIGetProfileString("Preferences", "DesktopUser", "") == "Cy"; }))
      << "the entry after Ann is Cy: " << TUIGetProfileString("Preferences", "DesktopUser", "").GetString();
  EXPECT_TRUE(closeAndEnd(*main));
}

}  // namespace
