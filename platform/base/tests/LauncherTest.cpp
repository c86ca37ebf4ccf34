/*
 * Exercises the launcher of helper programs. It runs a program directly with an argument vector
 * and can capture its output. It returns the exit code, or -1 for a missing program or a timeout.
 * A recording mode, switched on in code or by SKARN_LAUNCH_RECORD, lists launches and answers with
 * set responses instead of running anything.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/base/Launcher.h"
#include "testing/TestHome.h"

using skarn::Launcher;

namespace {

class LauncherTest : public ::testing::Test {
 protected:
  // Recording state and the recorded list outlive a test, so each test turns both off and drops
  // the environment switch; later tests then run real programs again.
  void TearDown() override {
    Launcher::setRecording(false);
    Launcher::clearRecorded();
    ::unsetenv("SKARN_LAUNCH_RECORD");
  }
};

}  // namespace

TEST_F(LauncherTest, RunsAProgramWithAnArgumentVectorNeverAShell) {
  std::string output;
  // Each argument reaches printf exactly as given; a shell would have split "a b", expanded $HOME,
  // cut at the semicolon and stripped the quotes.
  EXPECT_EQ(Launcher::run("printf", {"[%s]", "a b", "$HOME", "x;y", "'q'"}, &output), 0);
  EXPECT_EQ(output, "[a b][$HOME][x;y]['q']");
  EXPECT_EQ(Launcher::run("sh", {"-c", "exit 3"}), 3);
  EXPECT_EQ(Launcher::run("no-such-helper-program", {}), -1);
  EXPECT_FALSE(Launcher::start("no-such-helper-program", {}));
}

TEST_F(LauncherTest, ATimedOutProgramIsKilled) {
  std::string output;
  // A 50 ms limit on a 30 s sleep ends in -1, whether output is captured or not.
  EXPECT_EQ(Launcher::run("sleep", {"30"}, &output, std::chrono::milliseconds(50)), -1);
  EXPECT_EQ(Launcher::run("sleep", {"30"}, nullptr, std::chrono::milliseconds(50)), -1);
}

TEST_F(LauncherTest, RecordingModeRecordsInsteadOfRunning) {
  Launcher::setRecording(true);
  Launcher::setResponse("lpstat", 0, "printer lp0 is idle.\n");
  EXPECT_TRUE(Launcher::start("xdg-open", {"https://example.org/a b"}));
  std::string output;
  EXPECT_EQ(Launcher::run("lpstat", {"-p"}, &output), 0);
  EXPECT_EQ(output, "printer lp0 is idle.\n");
  // A program with no set response still reports 0 and leaves the output empty.
  EXPECT_EQ(Launcher::run("lp", {"-d", "lp0", "Z:\\tmp\\x.pdf"}, &output), 0);
  EXPECT_EQ(output, "");
  std::vector<Launcher::Launch> expected{
      {"xdg-open", {"https://example.org/a b"}}, {"lpstat", {"-p"}}, {"lp", {"-d", "lp0", "Z:\\tmp\\x.pdf"}}};
  EXPECT_EQ(Launcher::recorded(), expected);
}

TEST_F(LauncherTest, TheEnvironmentSwitchesRecordingOnAndWritesALog) {
  auto log = skarn::testing::TestHome::current()->path() / "launches.log";
  ::setenv("SKARN_LAUNCH_RECORD", log.c_str(), 1);
  EXPECT_TRUE(Launcher::recording());
  EXPECT_TRUE(Launcher::start("xdg-email", {"--subject", "tab\there", "back\\slash"}));
  std::ifstream in(log);
  std::stringstream s;
  s << in.rdbuf();
  // Fields are tab-separated, one launch per line, so a tab inside an argument is written as
  // backslash-t and a backslash is doubled.
  EXPECT_EQ(s.str(), "xdg-email\t--subject\ttab\\there\tback\\\\slash\n");
}
