// The test main fails a test, and a test program, that leaves a program running, names it, and ends
// it: a test program (LeftBehind) whose tests leave programs behind in each of the ways they can.
// It fails a test that leaves process-wide state changed by the test's name and puts the state
// back for the next test (LeftChanged).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "testing/LeftProcesses.h"
#include "testing/TestHome.h"

extern char** environ;

namespace {

struct ProgramRun {
  int exitCode = -1;
  std::string output;
};

ProgramRun RunLeftBehind(const std::string& filter, const char* name = "LeftBehind") {
  const auto log = skarn::testing::TestHome::current()->path() / "left-behind.log";
  std::string program = std::string(SKARN_TEST_BIN_DIR) + "/" + name;
  std::string filterArgument = "--gtest_filter=" + filter;
  char* argv[] = {program.data(), filterArgument.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  ProgramRun run;
  if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(log);
  run.output.assign(std::istreambuf_iterator<char>(in), {});
  return run;
}

// The process named "<command> (pid N)" in the output, 0 when it is not named.
int NamedPid(const std::string& output, const std::string& command) {
  const size_t at = output.find(command + " (pid ");
  return at == std::string::npos ? 0 : std::atoi(output.c_str() + at + command.size() + 6);
}

TEST(LeftProcesses, ATestThatLeavesAProgramRunningFailsAndTheProgramIsNamedAndEnded) {
  const struct {
    const char* filter;
    const char* says;     // empty: the program passes
    const char* command;  // the program it names
  } cases[] = {
      {"LeftBehind.Child", "The test left programs running", "sleep 301"},
      {"LeftBehind.OfProfile", "The test left programs running", "sleep 302"},
      {"LeftBySuite.*", "The test program left programs running", "sleep 304"},
      {"LeftBehind.EndsWhatItStarts", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    const ProgramRun run = RunLeftBehind(c.filter);
    if (!*c.says) {
      EXPECT_EQ(run.exitCode, 0) << run.output;
      EXPECT_EQ(run.output.find("left programs running"), std::string::npos) << run.output;
      continue;
    }
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    const int pid = NamedPid(run.output, c.command);
    ASSERT_NE(pid, 0) << run.output;
    EXPECT_FALSE(skarn::testing::LeftProcesses::isRunning(pid)) << c.command << " still runs";
  }
}

TEST(LeftState, ATestThatLeavesProcessWideStateChangedFailsByItsNameAndTheNextStartsClean) {
  const struct {
    const char* test;
    const char* says;  // empty: the test passes
  } cases[] = {
      {"Environment",
       "LeftChanged.Environment left the environment changed (put back for the next test): "
       "SKARN_LEFT_CHANGED set"},
      {"Zone", "LeftChanged.Zone left the zone library's system zone (tzuSetSystemTimezone) changed"},
      {"WorkingFolder", "LeftChanged.WorkingFolder left the working folder changed"},
      {"ZoneUnderAnotherName", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.test);
    const ProgramRun run = RunLeftBehind(
        std::string("LeftChanged.") + c.test + ":LeftChanged.StartsAsTheProgramStarted", "LeftChanged");
    EXPECT_NE(run.output.find("[       OK ] LeftChanged.StartsAsTheProgramStarted"), std::string::npos)
        << run.output;
    if (!*c.says) {
      EXPECT_EQ(run.exitCode, 0) << run.output;
      continue;
    }
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(std::string("[  FAILED  ] LeftChanged.") + c.test), std::string::npos)
        << run.output;
  }
}

}  // namespace
