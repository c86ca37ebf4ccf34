// The display going away under the desktop, as at many log-outs: the real DeskApp on an X server of
// the test's own, an event typed into the Date Book with XTest keys and not saved yet, then the X
// server ended. The desktop saves as at the end of a session and ends with 0; the alarm
// application it started on that display ends too.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <random>
#include <mutex>
#include <atomic>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "deskapp/tests/xdisplay/DesktopProgram.h"
#include "deskapp/tests/xdisplay/OwnDisplay.h"
#include "deskapp/tests/xdisplay/ProgramOnItsDisplay.h"
#include "deskapp/tests/xdisplay/SavedDateBook.h"
#include "deskapp/tests/xdisplay/XDriver.h"
#include "platform/base/RegistryStore.h"
#include "testing/AlarmApplication.h"
#include "testing/LeftProcesses.h"
#include "testing/TestHome.h"

// Named: the test program is built as one unit with the other real-display tests.
namespace display_end_test {

using deskapp_test::XDriver;

using xdisplay_test::Until;

// The exit status of a child once it ended within Until's patience.
std::optional<int> StatusOnceEnded(pid_t pid) {
  int status = 0;
  if (!Until([&] { return ::waitpid(pid, &status, WNOHANG) == pid; })) return std::nullopt;
  return status;
}

class TheDisplayEnding : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("SKARN_UNDER_XVFB"))
      GTEST_SKIP() << "runs on an X server of its own (DeskApp.DisplayEnds)";
    m_server = std::make_unique<deskapp_test::OwnDisplay>("1280x1024x24");
    ASSERT_FALSE(m_server->name().empty()) << "no Xvfb could be started";
    m_displayBefore =
        std::getenv("DISPLAY") ? std::optional<std::string>(std::getenv("DISPLAY")) : std::nullopt;
    ::setenv("DISPLAY", m_server->name().c_str(), 1);  // for the desktop and the driver
    m_x = std::make_unique<XDriver>();
    ASSERT_TRUE(m_x->connected()) << "no XTest on " << m_server->name();
  }
  void TearDown() override {
    m_x.reset();
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
    if (!m_server) return;  // skipped
    m_server.reset();
    if (m_displayBefore)
      ::setenv("DISPLAY", m_displayBefore->c_str(), 1);
    else
      ::unsetenv("DISPLAY");
  }

  // Starts DeskApp for Ann on a fresh profile and answers its first start's question (whether it
  // should open its file types) with Enter: its main window, shown.
  std::optional<RECT> startAndAnswer() {
    m_pid = xdisplay_test::StartDesktopProgram({m_output, false, false});
    std::optional<RECT> main, asked;
    if (!m_pid || !Until([&] { return (main = mainWindow()).has_value(); })) {
      ADD_FAILURE() << "the main window did not show\n" << programOutput();
      return std::nullopt;
    }
    if (!Until([&] { return (asked = question()).has_value(); })) {
      ADD_FAILURE() << "the file types question did not show";
      return std::nullopt;
    }
    keysFor(*asked, {"Return"});
    if (!Until([&] { return !question(); })) ADD_FAILURE() << "Enter did not answer the question";
    return main;
  }
  // Ends the X server under the desktop (the driver's own connection goes first): the desktop's
  // wait status once it ended, none when it did not.
  std::optional<int> endTheDisplay() {
    m_x.reset();
    m_server->end();
    std::optional<int> status = StatusOnceEnded(m_pid);
    if (status) m_pid = 0;
    return status;
  }
  // Ended as a session's end ends it: status 0, saying why.
  ::testing::AssertionResult endedTheSession(const std::optional<int>& status) {
    if (!status) return ::testing::AssertionFailure() << "the desktop did not end\n" << programOutput();
    if (WIFSIGNALED(*status))
      return ::testing::AssertionFailure() << "ended by signal " << WTERMSIG(*status) << "\n"
                                           << programOutput();
    if (WEXITSTATUS(*status) != 0)
      return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(*status) << "\n"
                                           << programOutput();
    if (programOutput().find("the connection to the display was lost; ending the session") ==
        std::string::npos)
      return ::testing::AssertionFailure() << "not said why\n" << programOutput();
    return ::testing::AssertionSuccess();
  }
  std::optional<RECT> mainWindow() {
    for (const RECT& r : m_x->shownWindowsTitled("Skarn Desktop"))
      if (r.right - r.left >= 800) return r;
    return std::nullopt;
  }
  // A smaller window of the desktop's title: a question of its start.
  std::optional<RECT> question() {
    for (const RECT& r : m_x->shownWindowsTitled("Skarn Desktop"))
      if (r.right - r.left < 800) return r;
    return std::nullopt;
  }
  // Without a window manager the keyboard goes where the pointer is.
  void keysFor(const RECT& r, const std::vector<std::string>& keys) {
    m_x->moveElsewhere(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    m_x->keysElsewhere(keys);
  }
  // On the desktop of that driver's display: once its main window is up and at rest (its splash
  // gone), a click on the Date Book's grid at 10 am, `text` typed into the new event edited in place
  // and Enter, then proof that the keys arrived. What went wrong, "" when nothing did.
  static std::string typeAnEvent(XDriver& x, const std::string& text) {
    if (!x.connected()) return "no XTest";
    std::optional<RECT> main;
    const auto mainShown = [&] {
      const std::vector<RECT> shown = x.shownWindowsTitled("Skarn Desktop");
      main = shown.size() == 1 && shown.front().right - shown.front().left >= 800
                 ? std::optional<RECT>(shown.front())
                 : std::nullopt;
      return main.has_value();
    };
    if (!Until(mainShown)) return "the main window did not show alone";
    const POINT slot{main->left + 500, main->top + 250};
    const RECT slotRow{slot.x - 200, slot.y - 30, slot.x + 200, slot.y + 30};
    const std::vector<uint32_t> before = x.pixels(slotRow);
    x.moveElsewhere(slot);
    x.clickElsewhere(slot);
    // Keys that come before the edit shows would go to the grid.
    if (!Until([&] { return x.pixels(slotRow) != before; })) return "the click opened no edit";
    x.typeElsewhere(text);
    x.keysElsewhere({"Return"});
    // Keys still on their way when the server ends never reached the desktop, and a busy machine
    // can hold them for seconds: the desktop reads its input in order, so once the Ctrl+N that
    // follows has opened the event sheet, the event was kept. Escape then leaves it at rest again.
    x.keysElsewhere({"Control_L", "n"});
    std::optional<RECT> sheet;
    if (!Until([&] { return (sheet = x.shownWindowTitled("New Event")).has_value(); }))
      return "the keys after the typing did not arrive";
    x.moveElsewhere(POINT{(sheet->left + sheet->right) / 2, (sheet->top + sheet->bottom) / 2});
    x.keysElsewhere({"Escape"});
    if (!Until([&] { return !x.shownWindowTitled("New Event"); })) return "Escape left the sheet open";
    x.moveElsewhere(slot);
    return "";
  }
  std::string programOutput() const {
    std::ifstream in(m_output, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::filesystem::path annsFolder() {
    return skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann";
  }

  std::unique_ptr<deskapp_test::OwnDisplay> m_server;
  std::optional<std::string> m_displayBefore;
  std::unique_ptr<XDriver> m_x;
  pid_t m_pid = 0;
  std::string m_output = (skarn::testing::TestHome::current()->path() / "program-output.txt").string();
};

// Ctrl+N in the Date Book, "Lunch" typed into the new event's description and Enter keep the event
// in the desktop, not yet in its file. The X server ends: the desktop says the display was lost,
// saves (the event is in Ann's Date Book file) and ends with 0, neither killed by a signal nor
// ending with the 1 of a failure; the alarm application started on that display is gone too.
TEST_F(TheDisplayEnding, SavesWhatWasTypedAndEndsTheSession) {
  const std::optional<RECT> main = startAndAnswer();
  ASSERT_TRUE(main);
  keysFor(*main, {"Control_L", "n"});
  std::optional<RECT> sheet;
  ASSERT_TRUE(Until([&] { return (sheet = m_x->shownWindowTitled("New Event")).has_value(); }))
      << "Ctrl+N opened the event sheet";
  m_x->moveElsewhere(POINT{(sheet->left + sheet->right) / 2, (sheet->top + sheet->bottom) / 2});
  m_x->typeElsewhere("Lunch");
  m_x->keysElsewhere({"Return"});
  ASSERT_TRUE(Until([&] { return !m_x->shownWindowTitled("New Event"); })) << "Enter kept the event";
  ASSERT_FALSE(deskapp_test::SavedDateBookEvent("Lunch")) << "saved before the display went";
  // A second sheet shown means the first one's event is in the book: the display then ends under
  // an open dialog, not in the middle of the first sheet's closing.
  keysFor(*main, {"Control_L", "n"});
  ASSERT_TRUE(Until([&] { return m_x->shownWindowTitled("New Event").has_value(); }))
      << "Ctrl+N opened the event sheet again";

  EXPECT_TRUE(endedTheSession(endTheDisplay()));
  EXPECT_TRUE(deskapp_test::SavedDateBookEvent("Lunch").has_value()) << "the typed event was lost";
  EXPECT_TRUE(Until([] { return skarn::testing::RunningAlarmApplications().empty(); }))
      << "the alarm application outlived its display";
}

// With no display no one can answer a message box: a module whose folder cannot be written (here
// the Date Book's, a file in its place) is named on standard error, the modules after it save
// still (the To Do list's file is written), and the session ends as before, at once.
TEST_F(TheDisplayEnding, ASaveThatFailsIsToldOnStandardErrorAndTheOthersSave) {
  ASSERT_TRUE(startAndAnswer());
  const std::filesystem::path dateBook = annsFolder() / "Agendo", toDo = annsFolder() / "ToDo" / "todo.dat";
  ASSERT_FALSE(std::filesystem::exists(toDo)) << "saved before the display went";
  std::filesystem::remove_all(dateBook);
  std::ofstream(dateBook) << "not a folder";

  const auto began = std::chrono::steady_clock::now();
  EXPECT_TRUE(endedTheSession(endTheDisplay()));
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5)) << "waited for an answer";
  EXPECT_NE(programOutput().find("cannot write in the folder"), std::string::npos) << programOutput();
  EXPECT_TRUE(std::filesystem::exists(toDo)) << "the To Do list was not saved\n" << programOutput();
  EXPECT_TRUE(Until([] { return skarn::testing::RunningAlarmApplications().empty(); }));
}

// A start that cannot run (the machine's settings hive unreadable: a FIFO in its place) shows why in
// its "Invalid configuration" box and ends with 1. Whatever ends it under that box, its OK, a log-out
// (SIGTERM, SIGHUP) or the display going, it still ends with 1: the status tells what happened.
TEST_F(TheDisplayEnding, AStartThatCannotRunEndsWithOneWhateverEndsIt) {
  const std::string setUp = m_output + ".setup";
  const pid_t first = xdisplay_test::StartWithOutput(
      std::string(SKARN_TEST_BIN_DIR) + "/DeskApp", {},
      xdisplay_test::EnvironmentWith(
          {"USER=Ann", "SKARN_DISPLAY=headless", "SKARN_DESKAPP_SCREENSHOT=" + m_output + ".png"}),
      setUp);
  ASSERT_EQ(StatusOnceEnded(first).value_or(-1), 0) << "the first use set the profile up";
  const std::filesystem::path hive = skarn::RegistryStore::hivePath(skarn::RegistryStore::Hive::LocalMachine);
  std::filesystem::remove(hive);
  ASSERT_EQ(::mkfifo(hive.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::function<void(const RECT& box)> end;
  };
  const Case cases[] = {
      {"Enter on its OK", [&](const RECT& box) { keysFor(box, {"Return"}); }},
      {"SIGTERM", [&](const RECT&) { ::kill(m_pid, SIGTERM); }},
      {"SIGHUP", [&](const RECT&) { ::kill(m_pid, SIGHUP); }},
      {"the display ending",
       [&](const RECT&) {
         m_x.reset();
         m_server->end();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_pid = xdisplay_test::StartDesktopProgram({m_output, false, false, {"/NoSpl"}});
    std::optional<RECT> box;
    ASSERT_TRUE(Until([&] { return (box = question()).has_value(); })) << "no box\n" << programOutput();
    EXPECT_NE(programOutput().find(hive.string() + ": it is not a regular file"), std::string::npos)
        << programOutput();
    c.end(*box);
    const std::optional<int> status = StatusOnceEnded(m_pid);
    if (status) m_pid = 0;
    ASSERT_TRUE(status) << "the start did not end\n" << programOutput();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1)
        << (WIFSIGNALED(*status) ? "signal " + std::to_string(WTERMSIG(*status))
                                 : "status " + std::to_string(WEXITSTATUS(*status)))
        << "\n"
        << programOutput();
    EXPECT_TRUE(Until([] { return skarn::testing::RunningAlarmApplications().empty(); }));
  }
  std::filesystem::remove(hive);
}

// The X server killed at a random instant of the desktop's run, 100 times: from the spawn, through
// its splash and the main window coming up, to the desktop at rest, and in a quarter of the runs
// after a new event was typed into the Date Book's grid and kept with Enter. Never a crash: each run
// ends as the session's end (0, saying the display was lost) or, lost before the display opened,
// with the 1 of a start that could not open it; what was typed is in the Date Book's file. Each run
// has a profile of its own (a copy of one made at first), an X server of its own, four at a time.
// The seed is printed; SKARN_TEST_SEED repeats a run. The desktop a minute after its window is the
// desktop at rest these runs reach within their few seconds: nothing of it changes meanwhile.
TEST_F(TheDisplayEnding, KilledAtRandomInstantsNeverCrashesAndKeepsWhatWasTyped) {
  ASSERT_TRUE(startAndAnswer()) << "the profile every run copies";
  ::kill(m_pid, SIGTERM);
  ASSERT_EQ(StatusOnceEnded(m_pid).value_or(-1), 0);
  m_pid = 0;
  const std::filesystem::path base = skarn::testing::TestHome::current()->path();
  const char* given = std::getenv("SKARN_TEST_SEED");
  const unsigned seed = given ? unsigned(std::stoul(given)) : std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  constexpr int kRuns = 100;
  constexpr int kAtOnce = 8;  // most of a run is waiting: for its start, its instant, its keys
  std::mutex environment;     // the test's environment, read by every start and set for each driver
  std::mutex reported;
  std::atomic<int> next{0};
  std::atomic<int> typedRuns{0}, lostOpeningRuns{0}, endedTheSession{0};
  auto run = [&](int i, std::mt19937& draw) {
    const std::filesystem::path home = base / "runs" / std::to_string(i);
    std::filesystem::create_directories(home);
    for (const char* folder : {"autostart", "cache", "data", "profile"})
      if (std::filesystem::exists(base / folder))
        std::filesystem::copy(base / folder, home / folder, std::filesystem::copy_options::recursive);
    const bool typed = std::uniform_int_distribution<int>(0, 3)(draw) == 0;
    const int afterMs = std::uniform_int_distribution<int>(0, typed ? 500 : 3000)(draw);
    const std::string text = "Lunch" + std::to_string(i);
    const std::string output = (home / "output.txt").string();
    std::unique_ptr<deskapp_test::OwnDisplay> server;
    std::unique_ptr<XDriver> driver;
    pid_t pid = 0;
    {
      std::lock_guard lock(environment);
      server = std::make_unique<deskapp_test::OwnDisplay>("1280x1024x24");
      pid = xdisplay_test::StartWithOutput(
          std::string(SKARN_TEST_BIN_DIR) + "/DeskApp", {},
          xdisplay_test::EnvironmentWith({"USER=Ann", "SKARN_DISPLAY=sdl", "SDL_AUDIODRIVER=dummy",
                                          "DISPLAY=" + server->name(), "SKARN_HOME=" + home.string()},
                                         {"SKARN_TEST"}),
          output);
      if (typed) {
        const std::string before = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
        ::setenv("DISPLAY", server->name().c_str(), 1);
        driver = std::make_unique<XDriver>();
        ::setenv("DISPLAY", before.c_str(), 1);
      }
    }
    std::string failure;
    if (typed) failure = typeAnEvent(*driver, text);
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    driver.reset();
    server->end();
    std::optional<int> status = xdisplay_test::EndsWithin(pid, std::chrono::seconds(60));
    if (!status) xdisplay_test::Kill(pid);
    const std::string said = xdisplay_test::Contents(output);
    const bool lostOpening = said.find("cannot be opened") != std::string::npos;
    if (!failure.empty()) {
    } else if (!status || WIFSIGNALED(*status)) {
      failure = xdisplay_test::Describe(status);
    } else if (WEXITSTATUS(*status) != (lostOpening ? 1 : 0)) {
      failure = xdisplay_test::Describe(status);
    } else if (typed && !deskapp_test::SavedDateBookEvent(text.c_str(), home / "data" / "drive_c")) {
      failure = "the typed event was lost";
    }
    skarn::testing::LeftProcesses::end(skarn::testing::LeftProcesses::ofProfile(home));
    if (failure.empty()) {
      typedRuns += typed;
      ++(lostOpening ? lostOpeningRuns : endedTheSession);
      return;
    }
    std::lock_guard lock(reported);
    ADD_FAILURE() << "run " << i << (typed ? " (typed)" : "") << ", killed " << afterMs << " ms after "
                  << (typed ? "the typing" : "the spawn") << ": " << failure << "\n"
                  << said;
  };
  std::vector<std::thread> workers;
  for (int w = 0; w < kAtOnce; ++w)
    workers.emplace_back([&, w] {
      std::mt19937 draw(seed + unsigned(w));
      for (int i = next++; i < kRuns; i = next++) try {
          run(i, draw);
        } catch (const std::exception& e) {
          std::lock_guard lock(reported);
          ADD_FAILURE() << "run " << i << ": " << e.what();
        }
    });
  for (std::thread& worker : workers) worker.join();
  std::printf("seed %u: %d runs ended the session, %d lost the display as it opened; %d typed an event\n",
              seed, endedTheSession.load(), lostOpeningRuns.load(), typedRuns.load());
}

}  // namespace display_end_test
