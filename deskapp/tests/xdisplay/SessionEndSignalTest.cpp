// The session's end as a session manager asks for it, through the real programs on an X server of
// the test's own under a window manager: SIGTERM (a log-out), SIGINT (Ctrl+C at a terminal) and
// SIGHUP (the terminal or session gone), each in every state a person leaves a program in. Each
// ends the program with 0, what was typed saved, nothing left running. And the display that is not
// there, that goes in the alarm application's first instants, and that takes the connection and
// never answers (its server stopped).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "deskapp/tests/xdisplay/OwnDisplay.h"
#include "deskapp/tests/xdisplay/ProgramOnItsDisplay.h"
#include "deskapp/tests/xdisplay/SavedDateBook.h"
#include "deskapp/tests/xdisplay/XDriver.h"
#include "outside/tuvoui/Profile.h"
#include "platform/base/Clock.h"
#include "testing/AlarmApplication.h"
#include "testing/TestHome.h"

// Named: the test program is built as one unit with the other real-display tests.
namespace session_end_signal_test {

using deskapp_test::OwnDisplay;
using deskapp_test::XDriver;
using xdisplay_test::Catches;
using xdisplay_test::Contents;
using xdisplay_test::Describe;
using xdisplay_test::EndedWith;
using xdisplay_test::EndsWithin;
using xdisplay_test::Program;

constexpr auto kPatience = std::chrono::seconds(60);  // for a machine under heavy load
constexpr auto kEndPatience = std::chrono::seconds(20);

template <class Done>
bool Until(Done done, std::chrono::milliseconds patience = kPatience) {
  const auto end = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A test that runs on X servers of its own: skipped in the runs on the shared one.
bool OnTheSharedDisplay() {
  return std::getenv("SKARN_UNDER_XVFB") != nullptr;
}

std::string OutputFile(const char* name) {
  return (skarn::testing::TestHome::current()->path() / name).string();
}

// The DISPLAY of the test process, put back at the end.
class DisplayVariable {
 public:
  DisplayVariable() {
    if (const char* d = std::getenv("DISPLAY")) m_before = d;
  }
  ~DisplayVariable() {
    if (m_before)
      ::setenv("DISPLAY", m_before->c_str(), 1);
    else
      ::unsetenv("DISPLAY");
  }
  void set(const std::string& name) { ::setenv("DISPLAY", name.c_str(), 1); }

 private:
  std::optional<std::string> m_before;
};

// ---- Every termination signal in every state ---------------------------------------------------------

enum class State {
  BeforeTheWindow,  // the start has its handlers in, its window is not shown yet
  Idle,
  MenuOpen,
  ModalDialog,
  EventTyped,   // typed into a slot of the Date Book's grid, kept by Enter, not saved
  EditorTyped,  // typed into a slot of the grid, its in-place edit still open
};

const char* NameOf(State s) {
  switch (s) {
    case State::BeforeTheWindow:
      return "BeforeTheWindow";
    case State::Idle:
      return "Idle";
    case State::MenuOpen:
      return "MenuOpen";
    case State::ModalDialog:
      return "ModalDialog";
    case State::EventTyped:
      return "EventTyped";
    case State::EditorTyped:
      return "EditorTyped";
  }
  return "?";
}

struct Row {
  int signal;
  Program program;
  State state;
};

std::vector<Row> AllRows() {
  std::vector<Row> rows;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    for (State s : {State::BeforeTheWindow, State::Idle, State::MenuOpen, State::ModalDialog,
                    State::EventTyped, State::EditorTyped})
      rows.push_back({signal, Program::Desktop, s});
    // The alarm application has no grid or editor of its own: its tray, menu and About box.
    for (State s : {State::BeforeTheWindow, State::Idle, State::MenuOpen, State::ModalDialog})
      rows.push_back({signal, Program::AlarmApplication, s});
  }
  return rows;
}

std::string NameOf(const Row& row) {
  return std::string("SIG") + sigabbrev_np(row.signal) + "_" + xdisplay_test::NameOf(row.program) + "_" +
         NameOf(row.state);
}

void PrintTo(const Row& row, std::ostream* os) {
  *os << NameOf(row);
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  return NameOf(info.param);
}

class SessionEndSignals : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    if (OnTheSharedDisplay()) GTEST_SKIP() << "runs on X servers of its own (DeskApp.SessionEndSignals)";
    m_server = std::make_unique<OwnDisplay>("1280x1024x24");
    ASSERT_FALSE(m_server->name().empty()) << "no Xvfb could be started";
    m_display.set(m_server->name());
    m_manager = StartWindowManager();
    m_x = std::make_unique<XDriver>();
    ASSERT_TRUE(m_x->connected()) << "no XTest on " << m_server->name();
    ASSERT_TRUE(Until([&] { return m_x->windowManagerRunning(); })) << "openbox did not start";
  }
  void TearDown() override {
    xdisplay_test::Kill(m_pid);
    skarn::testing::LeftProcesses::end(skarn::testing::RunningAlarmApplications());
    m_x.reset();
    xdisplay_test::Kill(m_manager);
    m_server.reset();
  }

  static pid_t StartWindowManager() {
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    char* argv[] = {const_cast<char*>("openbox"), const_cast<char*>("--sm-disable"), nullptr};
    if (posix_spawnp(&pid, "openbox", &actions, nullptr, argv, environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  // The desktop's main window, shown (not its splash window).
  unsigned long mainWindow() {
    for (unsigned long w : m_x->managedWindowsOf(m_pid))
      if (!m_x->transientFor(w) && m_x->title(w).rfind("Skarn Desktop", 0) == 0 && m_x->rect(w)) return w;
    return 0;
  }
  std::optional<unsigned long> dialogOver(unsigned long main) {
    for (unsigned long w : m_x->managedWindowsOf(m_pid))
      if (m_x->transientFor(w) == main && m_x->rect(w)) return w;
    return std::nullopt;
  }
  std::optional<unsigned long> windowTitled(const std::string& title) {
    for (unsigned long w : m_x->managedWindows())
      if (m_x->title(w) == title && m_x->rect(w)) return w;
    return std::nullopt;
  }
  // The pop-ups shown besides the alarm application's icon (32 by 32 at the screen's corner).
  std::vector<RECT> menusShown() {
    std::vector<RECT> menus;
    for (const RECT& r : m_x->shownPopups())
      if (!(r.right - r.left == 32 && r.bottom - r.top == 32 && r.right == 1280 && r.bottom == 1024))
        menus.push_back(r);
    return menus;
  }
  bool trayIconShown() { return m_x->shownPopups().size() > menusShown().size(); }

  // Brings the desktop to the state: true once there.
  bool desktopIn(State state) {
    unsigned long main = 0;
    if (!Until([&] { return (main = mainWindow()) != 0; })) return Failed("the main window did not show");
    // The first start asks whether the desktop should open its file types; Enter says yes.
    if (!Until([&] { return dialogOver(main).has_value(); })) return Failed("the file types question");
    m_x->keysElsewhere({"Return"});
    if (!Until([&] { return !dialogOver(main) && m_x->activeWindow() == main; }))
      return Failed("Enter did not answer the question");
    // The start goes on under its splash window, which goes at its end.
    if (!Until([&] { return m_x->shownWindowsTitled("Skarn Desktop").size() == 1; }))
      return Failed("the start did not end");
    switch (state) {
      case State::BeforeTheWindow:
      case State::Idle:
        return true;
      case State::MenuOpen:
        m_x->keysElsewhere({"Alt_L", "f"});
        return Until([&] { return !menusShown().empty(); }) || Failed("Alt+F opened no menu");
      case State::ModalDialog:
        m_x->keysElsewhere({"Control_L", "n"});
        return Until([&] { return windowTitled("New Event").has_value(); }) || Failed("Ctrl+N: no sheet");
      case State::EventTyped:
      case State::EditorTyped:
        break;
    }
    // A letter typed on the grid starts a new event in its sheet, with the letter; the rest goes into
    // the sheet's description, and Enter keeps the event in the desktop.
    // A click on the Date Book's grid at 10 am takes the keyboard there: what is typed then goes
    // into a new event of that slot, edited in place; Enter ends the edit and keeps the event.
    const std::optional<RECT> shown = m_x->rect(main);
    if (!shown) return Failed("the main window is not shown");
    const POINT slot{shown->left + 500, shown->top + 250};
    const RECT slotRow{slot.x - 200, slot.y - 30, slot.x + 200, slot.y + 30};
    const std::vector<uint32_t> before = m_x->pixels(slotRow);
    m_x->clickElsewhere(slot);
    // Keys that come before the edit shows go to the grid.
    if (!Until([&] { return m_x->pixels(slotRow) != before; })) return Failed("the click opened no edit");
    m_x->typeElsewhere("Lunch");
    if (state == State::EventTyped) m_x->keysElsewhere({"Return"});
    // Nothing on the display tells the grid has taken the keys: they are given time to arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return !windowTitled("New Event") || Failed("the typing opened the event sheet");
  }

  bool alarmApplicationIn(State state) {
    if (!Until([&] { return trayIconShown(); })) return Failed("the tray icon did not show");
    if (state == State::Idle) return true;
    m_x->rightClickElsewhere(POINT{1280 - 16, 1024 - 16});
    if (!Until([&] { return !menusShown().empty(); })) return Failed("a right click opened no tray menu");
    if (state == State::MenuOpen) return true;
    m_x->keysElsewhere({"Down"});
    m_x->keysElsewhere({"Down"});
    m_x->keysElsewhere({"Return"});
    return Until([&] { return windowTitled("About Alarm Manager").has_value(); }) ||
           Failed("Down, Down and Enter opened no About box");
  }

  bool Failed(const std::string& what) {
    ADD_FAILURE() << what << "\n" << Contents(m_output);
    return false;
  }

  // The alarm applications of the profile, told as the session tells every program: each ends.
  ::testing::AssertionResult alarmApplicationsEndOn(int signal) {
    const auto running = skarn::testing::RunningAlarmApplications();
    for (const auto& app : running) ::kill(app.pid, signal);
    for (const auto& app : running)
      if (!Until([&] { return !skarn::testing::LeftProcesses::isRunning(app.pid); }, kEndPatience))
        return ::testing::AssertionFailure() << "the alarm application " << app.pid << " did not end";
    return ::testing::AssertionSuccess();
  }

  DisplayVariable m_display;
  std::unique_ptr<OwnDisplay> m_server;
  pid_t m_manager = 0;
  std::unique_ptr<XDriver> m_x;
  pid_t m_pid = 0;
  std::string m_output = OutputFile("program-output.txt");
};

// Status 0 within the patience of a session manager, the typed data saved (the Date Book's event,
// the edit's text with it; the alarm application's base time), nothing left running.
TEST_P(SessionEndSignals, EndTheProgramWithItsSave) {
  const Row row = GetParam();
  ZOVWriteProfileInt("Alarms", "AlarmBaseTime", 1000);
  const int64_t started = skarn::Clock::nowSeconds();
  m_pid = xdisplay_test::StartOnDisplay(row.program, m_server->name(), m_output);
  ASSERT_NE(m_pid, 0);
  if (row.state == State::BeforeTheWindow) {
    ASSERT_TRUE(Until([&] { return Catches(m_pid, row.signal); })) << "the program never took the signal";
    if (row.program == Program::Desktop) EXPECT_EQ(mainWindow(), 0u) << "the main window showed already";
  } else if (row.program == Program::Desktop) {
    ASSERT_TRUE(desktopIn(row.state));
  } else {
    ASSERT_TRUE(alarmApplicationIn(row.state));
  }
  ASSERT_EQ(::kill(m_pid, row.signal), 0);
  const std::optional<int> status = EndsWithin(m_pid, kEndPatience);
  if (status) m_pid = 0;
  EXPECT_TRUE(EndedWith(status, 0)) << Describe(status) << "\n" << Contents(m_output);
  if (row.program == Program::Desktop && (row.state == State::EventTyped || row.state == State::EditorTyped))
    EXPECT_TRUE(deskapp_test::SavedDateBookEvent("Lunch")) << "the typed event was lost";
  if (row.program == Program::AlarmApplication)
    EXPECT_GE(ZOVGetProfileInt("Alarms", "AlarmBaseTime", 0), started) << "the base time was not saved";
  EXPECT_TRUE(alarmApplicationsEndOn(row.signal));
}

INSTANTIATE_TEST_SUITE_P(Rows, SessionEndSignals, ::testing::ValuesIn(AllRows()), RowName);

// ---- Displays that are not there, that go, that do not answer ------------------------------------------

class StartOnABadDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (OnTheSharedDisplay()) GTEST_SKIP() << "runs on X servers of its own (DeskApp.SessionEndSignals)";
  }
  void TearDown() override { skarn::testing::LeftProcesses::end(skarn::testing::RunningAlarmApplications()); }
  DisplayVariable m_display;
};

// A display number no server has: the alarm application says its display cannot be opened and ends
// with 1 before it takes its single-instance marker; then the desktop and the alarm application
// started on a good display each show their windows (the desktop's main window, the tray icon).
TEST_F(StartOnABadDisplay, NoServerIsSaidAndLeavesTheNextStartsTheirWindows) {
  const std::string output = OutputFile("alarm-application-no-display.txt");
  pid_t app = xdisplay_test::StartOnDisplay(Program::AlarmApplication, ":97", output);
  ASSERT_NE(app, 0);
  const std::optional<int> status = EndsWithin(app, kEndPatience);
  if (!status) xdisplay_test::Kill(app);
  EXPECT_TRUE(EndedWith(status, 1)) << Describe(status) << "\n" << Contents(output);
  EXPECT_NE(Contents(output).find("AlertApp cannot start: the display \":97\" cannot be opened"),
            std::string::npos)
      << Contents(output);
  EXPECT_TRUE(skarn::testing::RunningAlarmApplications().empty());

  OwnDisplay good("1280x1024x24");
  ASSERT_FALSE(good.name().empty());
  m_display.set(good.name());
  XDriver x;
  ASSERT_TRUE(x.connected());
  pid_t desktop = xdisplay_test::StartOnDisplay(Program::Desktop, good.name(), OutputFile("desktop.txt"));
  ASSERT_NE(desktop, 0);
  EXPECT_TRUE(Until([&] { return !x.shownWindowsTitled("Skarn Desktop").empty(); }))
      << Contents(OutputFile("desktop.txt"));
  app = xdisplay_test::StartOnDisplay(Program::AlarmApplication, good.name(), output);
  ASSERT_NE(app, 0);
  // The desktop's Date Book started an alarm application, or this one: either way one shows its icon.
  EXPECT_TRUE(Until([&] {
    for (const RECT& r : x.shownPopups())
      if (r.right - r.left == 32 && r.bottom - r.top == 32) return true;
    return false;
  })) << Contents(output);
  xdisplay_test::Kill(desktop);
  xdisplay_test::Kill(app);
}

// The X server killed at random instants from 0 to 100 ms after the alarm application's start: each
// run ends through the program's own path, never the window system's silent exit(1). Gone before
// the program opened it, the display cannot be opened (1, said); gone after, the session ends: said,
// the base time saved, 0. The seed is printed; SKARN_TEST_SEED repeats a run.
TEST_F(StartOnABadDisplay, ADisplayKilledInTheFirstInstantsEndsThroughOurPath) {
  const char* given = std::getenv("SKARN_TEST_SEED");
  const unsigned seed = given ? unsigned(std::strtoul(given, nullptr, 10)) : std::random_device{}();
  std::printf("seed %u\n", seed);
  std::mt19937 draw(seed);
  // A hundred runs take about thirty seconds (an X server started for each).
  constexpr int kRuns = 100;
  int opened = 0;
  for (int run = 0; run < kRuns; ++run) {
    const int afterMs = std::uniform_int_distribution<int>(0, 100)(draw);
    SCOPED_TRACE("display killed " + std::to_string(afterMs) + " ms after the start (seed " +
                 std::to_string(seed) + ")");
    OwnDisplay display;
    ASSERT_FALSE(display.name().empty());
    ZOVWriteProfileInt("Alarms", "AlarmBaseTime", 1000);
    const int64_t started = skarn::Clock::nowSeconds();
    const std::string output = OutputFile("alarm-application-display-killed.txt");
    pid_t app = xdisplay_test::StartOnDisplay(Program::AlarmApplication, display.name(), output);
    ASSERT_NE(app, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    display.end();
    const std::optional<int> status = EndsWithin(app, kEndPatience);
    if (!status) xdisplay_test::Kill(app);
    const std::string said = Contents(output);
    if (said.find("ending the session") != std::string::npos) {
      ++opened;
      EXPECT_TRUE(EndedWith(status, 0)) << Describe(status) << "\n" << said;
      EXPECT_GE(ZOVGetProfileInt("Alarms", "AlarmBaseTime", 0), started) << "the base time was not saved";
    } else {
      EXPECT_TRUE(EndedWith(status, 1)) << Describe(status) << "\n" << said;
      EXPECT_NE(said.find("cannot be opened"), std::string::npos) << said;
    }
    ASSERT_TRUE(Until([] { return skarn::testing::RunningAlarmApplications().empty(); }, kEndPatience));
  }
  std::printf("%d of %d runs lost the display after it was opened\n", opened, kRuns);
}

// A display whose server takes the connection and never answers (stopped): the start of each
// program ends with 1 within its bound, saying why; a termination signal during the wait ends it
// at once.
TEST_F(StartOnABadDisplay, AStoppedServerBoundsTheStart) {
  OwnDisplay display;
  ASSERT_FALSE(display.name().empty());
  ASSERT_TRUE(display.stop());
  struct Case {
    Program program;
    int signal;  // 0: none, the bound ends it
  };
  const Case cases[] = {{Program::Desktop, 0},       {Program::AlarmApplication, 0},
                        {Program::Desktop, SIGTERM}, {Program::AlarmApplication, SIGTERM},
                        {Program::Desktop, SIGINT},  {Program::AlarmApplication, SIGINT}};
  struct Started {
    Case c;
    pid_t pid;
    std::string output;
  };
  std::vector<Started> starts;
  // All at once: the bound is waited for once.
  for (const Case& c : cases) {
    const std::string output = OutputFile(
        (std::string(xdisplay_test::NameOf(c.program)) + "-stopped-" + std::to_string(c.signal) + ".txt")
            .c_str());
    starts.push_back({c, xdisplay_test::StartOnDisplay(c.program, display.name(), output), output});
    ASSERT_NE(starts.back().pid, 0);
  }
  for (Started& s : starts)
    if (s.c.signal) {
      ASSERT_TRUE(Until([&] { return Catches(s.pid, s.c.signal); }));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));  // into the display's open
      ::kill(s.pid, s.c.signal);
    }
  const auto began = std::chrono::steady_clock::now();
  for (Started& s : starts) {
    SCOPED_TRACE(std::string(xdisplay_test::NameOf(s.c.program)) + " signal " + std::to_string(s.c.signal));
    const std::optional<int> status = EndsWithin(s.pid, std::chrono::seconds(30));
    if (!status) xdisplay_test::Kill(s.pid);
    const std::string said = Contents(s.output);
    if (s.c.signal) {
      EXPECT_TRUE(EndedWith(status, 0)) << Describe(status) << "\n" << said;
    } else {
      EXPECT_TRUE(EndedWith(status, 1)) << Describe(status) << "\n" << said;
      EXPECT_NE(said.find("took the connection and did not answer within 10 s"), std::string::npos) << said;
    }
  }
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(25)) << "the bound was not kept";
  display.resume();
}

}  // namespace session_end_signal_test
