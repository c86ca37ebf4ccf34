// The display going away under the desktop, as at many log-outs: the real DeskApp on an X server of
// the test's own, an event typed into the Date Book with XTest keys and not saved yet, then the X
// server ended. The desktop saves as at the end of a session and ends with 0; the alarm
// application it started on that display ends too.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "deskapp/tests/xdisplay/DesktopProgram.h"
#include "deskapp/tests/xdisplay/OwnDisplay.h"
#include "deskapp/tests/xdisplay/SavedDateBook.h"
#include "deskapp/tests/xdisplay/XDriver.h"
#include "testing/AlarmApplication.h"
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

}  // namespace display_end_test
