/*
 * Tests ProcessRecorder, which while recording makes CreateProcess note each start as program,
 * arguments and folder instead of running it. A recorded start still succeeds, with process id 0
 * and a process handle that has already ended with exit code 0, so a caller that waits on it goes
 * on at once. Recording is switched by setRecording or by ProcessRecorder::kEnvironmentVariable
 * naming a log file, and recorded() keeps its list until clearRecorded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/base/PathMap.h"
#include "platform/base/Process.h"
#include "platform/base/ProcessRecorder.h"
#include "platform/base/tests/ScopedEnv.h"
#include "platform/base/tests/TestBinaries.h"
#include "testing/TestHome.h"

namespace fs = std::filesystem;
using skarn::ProcessRecorder;
using skarn::testing::windowsBinPath;

namespace {

class ProcessRecorderTest : public ::testing::Test {
 protected:
  // Turns recording off and empties the list after each test, so no later test starts with
  // recording on or sees these starts.
  void TearDown() override {
    ProcessRecorder::setRecording(false);
    ProcessRecorder::clearRecorded();
  }

  static fs::path outFile() { return skarn::testing::TestHome::current()->path() / "out.bin"; }

  // Starts through CreateProcess and checks the answer is an ended process with exit code 0.
  static void startRecorded(LPCSTR application, const std::string& commandLine, LPCSTR folder = nullptr) {
    STARTUPINFO si{};
    si.cb = 68;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = 10;  // SW_SHOWDEFAULT
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcess(application, commandLine.c_str(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS,
                              nullptr, folder, &si, &pi));
    // A recorded start creates no process, so it reports process id 0.
    EXPECT_EQ(pi.dwProcessId, 0u);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_OBJECT_0) << "a waiting caller never hangs";
    DWORD code = STILL_ACTIVE;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(CloseHandle(pi.hThread));
    EXPECT_TRUE(CloseHandle(pi.hProcess));
  }
};

}  // namespace

TEST_F(ProcessRecorderTest, ARecordedStartKeepsProgramAndArgumentsAndStartsNothing) {
  ProcessRecorder::setRecording(true);
  const std::string helper = windowsBinPath("BaseTestHelper.exe");
  const std::string out = skarn::PathMap::toWindows(outFile());
  struct Case {
    LPCSTR application;
    std::string commandLine;
    ProcessRecorder::Start expected;
  };
  const Case cases[] = {
      // The restarter's start of the desktop: a program that exists, unquoted.
      {nullptr, helper + " argv " + out + " /NoSpl", {helper, {"argv", out, "/NoSpl"}, ""}},
      {nullptr,
       "\"" + helper + "\" argv " + out + " \"two words\"",
       {helper, {"argv", out, "two words"}, ""}},
      // A program that is not there is still recorded, split by the Windows rules.
      {nullptr, "C:\\Skarn\\DeskApp.exe /NoSpl", {"C:\\Skarn\\DeskApp.exe", {"/NoSpl"}, ""}},
      {"C:\\Skarn\\DeskApp.exe", "DeskApp /NoSpl", {"C:\\Skarn\\DeskApp.exe", {"/NoSpl"}, ""}},
      {"C:\\Skarn\\DeskApp.exe", "", {"C:\\Skarn\\DeskApp.exe", {}, ""}},
  };
  std::vector<ProcessRecorder::Start> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    startRecorded(c.application, c.commandLine);
    expected.push_back(c.expected);
  }
  // A folder that does not exist would make a real start fail; a recorded one keeps it as the
  // Start's third field, with the program name as given.
  startRecorded(nullptr, "DeskApp.exe", "C:\\no such folder");
  expected.push_back({"DeskApp.exe", {}, "C:\\no such folder"});
  EXPECT_EQ(ProcessRecorder::recorded(), expected);
  // In argv mode the helper would write its arguments to out.bin, so the missing file shows that
  // the first two cases ran nothing.
  EXPECT_FALSE(fs::exists(outFile())) << "the helper did not run";

  STARTUPINFO si{};
  PROCESS_INFORMATION pi{};
  // Clears the last error first, so the check below sees the code this call sets and not one left
  // from before.
  SetLastError(0);
  EXPECT_FALSE(CreateProcess(nullptr, "  ", nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
      << "a command line naming no program fails as it would unrecorded";
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The failed start adds nothing to the list.
  EXPECT_EQ(ProcessRecorder::recorded(), expected);

  ProcessRecorder::setRecording(false);
  EXPECT_FALSE(CreateProcess(nullptr, "C:\\Skarn\\DeskApp.exe /NoSpl", nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &si, &pi))
      << "without recording the start is real again";
  // Turning recording off keeps what was recorded; only clearRecorded, called in TearDown, empties
  // it.
  EXPECT_EQ(ProcessRecorder::recorded().size(), expected.size());
}

TEST_F(ProcessRecorderTest, TheEnvironmentSwitchesRecordingOnAndWritesALog) {
  auto log = skarn::testing::TestHome::current()->path() / "starts.log";
  // Setting the variable to the log path is enough to switch recording on, with no setRecording
  // call.
  skarn::testing::ScopedEnv env(ProcessRecorder::kEnvironmentVariable, log.c_str());
  EXPECT_TRUE(ProcessRecorder::recording());
  startRecorded(nullptr, "\"C:\\Desk App\\DeskApp.exe\" /NoSpl \"tab\there\" back\\slash");
  std::ifstream in(log);
  std::stringstream s;
  s << in.rdbuf();
  // Each start is one line of program and arguments joined by tabs, with a backslash doubled and a
  // tab written as backslash t, so C:\Desk App becomes C:\\Desk App and "tab<TAB>here" becomes
  // tab\there.
  EXPECT_EQ(s.str(), "C:\\\\Desk App\\\\DeskApp.exe\t/NoSpl\ttab\\there\tback\\\\slash\n");
}
