/*
 * Tests CreateProcess and the process calls around it by starting BaseTestHelper, which, by the
 * mode named in its second argument, writes its arguments, working folder, an environment value or
 * its standard streams to a file, exits with a given code, or sleeps. runToEnd starts a process
 * and waits for its end within bounds, and splitNul turns the helper's argument file back into a
 * list. The tests cover Windows command-line splitting and quoting, finding programs by Windows
 * name, exit codes, folder, environment, detached standard streams, the signal mask a child starts
 * with, termination and error codes.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/CommandLine.h"
#include "platform/base/LastError.h"
#include "platform/base/PathMap.h"
#include "platform/base/Process.h"
#include "platform/base/TerminationSignals.h"
#include "platform/base/tests/TestBinaries.h"
#include "testing/TestHome.h"

namespace fs = std::filesystem;
using skarn::testing::waitForFile;
using skarn::testing::windowsBinPath;

namespace {

// Splits at each NUL and keeps only pieces a NUL ends, so "a\0b\0" gives {"a", "b"} while text
// after the last NUL is dropped; the helper ends every argument, the last included, with a NUL.
std::vector<std::string> splitNul(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\0') {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

// Starts a process and waits (bounded) for it to end; returns its exit code or -1.
long runToEnd(LPCSTR application, const std::string& commandLine, LPVOID environment = nullptr,
              LPCSTR folder = nullptr) {
  STARTUPINFO si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  PROCESS_INFORMATION pi{};
  // A failed start returns -1 instead of an exit code.
  if (!CreateProcess(application, commandLine.c_str(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS,
                     environment, folder, &si, &pi))
    return -1;
  // Bounds both waits, 5 s for input idle and 10 s for the end, so a hung helper fails the test
  // instead of stalling it.
  EXPECT_EQ(WaitForInputIdle(pi.hProcess, 5000), 0u);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  // Once the process has ended, its main thread's handle is signalled too.
  EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(CloseHandle(pi.hThread));
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  return code;
}

fs::path outFile() {
  return skarn::testing::TestHome::current()->path() / "out.bin";
}

}  // namespace

TEST(Process, ArgumentsWithBlanksAndQuotesArriveIntact) {
  std::string program = windowsBinPath("BaseTestHelper.exe");
  std::string out = skarn::PathMap::toWindows(outFile());
  // Traced by the rules: say\"hi\" gives say"hi"; in "C:\My Data\\" the two backslashes before the
  // closing quote become one; "" is an empty argument; "a""b" gives a"b.
  std::string line = "\"" + program + "\" argv " + out +
                     " \"two words\" say\\\"hi\\\" \"C:\\My Data\\\\\" \"\" \"a\"\"b\" tail";
  ASSERT_EQ(runToEnd(nullptr, line), 0) << GetLastError();
  auto written = waitForFile(outFile());
  ASSERT_TRUE(written);
  // The first argument is the program as the command line spelled it.
  std::vector<std::string> expected{program,         "argv", out,    "two words", "say\"hi\"",
                                    "C:\\My Data\\", "",     "a\"b", "tail"};
  EXPECT_EQ(splitNul(*written), expected);
}

TEST(Process, TheProgramIsFoundByItsWindowsNameInAnyCase) {
  std::string out = skarn::PathMap::toWindows(outFile());
  std::vector<std::string> args{"BaseTestHelper", "argv", out, "x y"};
  // The program is named in upper case and still found; argv[0] comes from the command line and
  // not from the application name, and join quotes "x y" so it arrives as one argument.
  EXPECT_EQ(runToEnd(windowsBinPath("BASETESTHELPER.EXE").c_str(), skarn::CommandLine::join(args)), 0);
  auto written = waitForFile(outFile());
  ASSERT_TRUE(written);
  EXPECT_EQ(splitNul(*written), args);
}

TEST(Process, AnUnquotedProgramPathWithBlanksIsTriedPrefixByPrefix) {
  auto* home = skarn::testing::TestHome::current();
  fs::path folder = home->driveC() / "Program Files" / "Desk App";
  fs::create_directories(folder);
  // The copy has no .exe suffix, yet the command line below names DeskApp.exe and finds it.
  fs::copy_file(skarn::testing::testBinDir() / "BaseTestHelper", folder / "DeskApp");
  std::string out = skarn::PathMap::toWindows(outFile());
  // Unquoted, the line is tried as C:\Program, then C:\Program Files\Desk, then C:\Program
  // Files\Desk App\DeskApp.exe, the first prefix that names a program.
  ASSERT_EQ(runToEnd(nullptr, "C:\\Program Files\\Desk App\\DeskApp.exe argv " + out + " /NoSpl"), 0);
  auto written = waitForFile(outFile());
  ASSERT_TRUE(written);
  std::vector<std::string> expected{"C:\\Program Files\\Desk App\\DeskApp.exe", "argv", out, "/NoSpl"};
  EXPECT_EQ(splitNul(*written), expected);
}

TEST(Process, ExitCodesFolderAndEnvironment) {
  std::string helper = windowsBinPath("BaseTestHelper.exe");
  EXPECT_EQ(runToEnd(helper.c_str(), "helper exit 7"), 7);

  auto* home = skarn::testing::TestHome::current();
  fs::create_directories(home->driveC() / "Work Dir");
  // The folder is given in lower case and matched to the created "Work Dir"; the helper writes its
  // working folder, which must be the host path of that folder.
  EXPECT_EQ(runToEnd(helper.c_str(), "helper cwd " + outFile().string(), nullptr, "c:\\work dir"), 0);
  EXPECT_EQ(waitForFile(outFile()).value_or(""), (home->driveC() / "Work Dir").string());
  fs::remove(outFile());

  // An environment block is NUL-ended NAME=value pairs closed by an empty one; the literal's own
  // terminator supplies that final NUL.
  char environment[] = "ONLY=this one\0OTHER=x\0";
  EXPECT_EQ(runToEnd(helper.c_str(), "helper env " + outFile().string() + " ONLY", environment), 0);
  EXPECT_EQ(waitForFile(outFile()).value_or(""), "this one");
}

// A detached process (a server started for a class) holds none of its starter's input and output,
// so it can outlive its starter without keeping the starter's pipe open; others inherit them.
TEST(Process, ADetachedProcessHoldsNoneOfItsStartersInputAndOutput) {
  const std::string helper = windowsBinPath("BaseTestHelper.exe");
  // The test's own standard output target, read from /proc, to compare with what the helper
  // reports.
  const std::string mine = fs::read_symlink("/proc/self/fd/1").string();
  for (DWORD flags : {DWORD{0}, DWORD{DETACHED_PROCESS}}) {
    STARTUPINFO si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const std::string commandLine = "\"" + helper + "\" outputs " + outFile().string();
    // Handles are not inherited here, yet a start without DETACHED_PROCESS still passes on the
    // standard streams.
    ASSERT_TRUE(CreateProcess(nullptr, commandLine.c_str(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                              &si, &pi));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    const std::string outputs = waitForFile(outFile()).value_or("");
    // For the other start the search needs a newline on both sides, so the starter's target must
    // appear on a line after the first.
    if (flags == DETACHED_PROCESS)
      EXPECT_EQ(outputs, "/dev/null\n/dev/null\n/dev/null\n");
    else
      EXPECT_NE(outputs.find("\n" + mine + "\n"), std::string::npos) << outputs;
    fs::remove(outFile());
  }
}

TEST(Process, FailuresAreReported) {
  STARTUPINFO si{};
  PROCESS_INFORMATION pi{};
  SetLastError(0);
  EXPECT_FALSE(
      CreateProcess(nullptr, "NoSuchProgram.exe /x", nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(CreateProcess(windowsBinPath("BaseTestHelper.exe").c_str(), "x", nullptr, nullptr, FALSE, 0,
                             nullptr, "C:\\no such folder", &si, &pi));
  // With an existing program, a missing folder fails with ERROR_DIRECTORY rather than
  // ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
}

// The signals the child blocks from its start (its status's SigBlk line), as a set.
sigset_t BlockedIn(DWORD pid) {
  sigset_t blocked;
  sigemptyset(&blocked);
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigBlk:", 0) != 0) continue;
    // Bit n-1 of the hex mask is signal n, so a mask of 4000 (bit 14) adds signal 15, SIGTERM;
    // stoull skips the blank after "SigBlk:".
    const unsigned long long bits = std::stoull(line.substr(7), nullptr, 16);
    for (int signal = 1; signal < 64; ++signal)
      if ((bits >> (signal - 1)) & 1) sigaddset(&blocked, signal);
  }
  return blocked;
}

// A program that answers the session's end is started with the termination signals held, so one sent
// while it loads waits for its handler; any other start blocks nothing, whatever its starter blocks.
TEST(Process, OnlyAStartWithTheTerminationSignalsHeldBlocksThem) {
  sigset_t starterBlocks, before;
  sigemptyset(&starterBlocks);
  sigaddset(&starterBlocks, SIGTERM);
  sigaddset(&starterBlocks, SIGUSR1);
  // The starter blocks SIGTERM and SIGUSR1 to show that a child does not take over its starter's
  // mask; the old mask is set back at the end.
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &starterBlocks, &before), 0);
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "held" : "not held");
    STARTUPINFO si{};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcess(windowsBinPath("BaseTestHelper.exe").c_str(), "helper sleep", nullptr, nullptr,
                              FALSE, held ? skarn::TerminationSignals::kStartHeld : 0, nullptr, nullptr, &si,
                              &pi));
    // The 50 ms wait confirms the helper is still running, so its status file can be read.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 50), WAIT_TIMEOUT);
    const sigset_t blocked = BlockedIn(pi.dwProcessId);
    EXPECT_EQ(sigismember(&blocked, SIGTERM), held ? 1 : 0);
    EXPECT_EQ(sigismember(&blocked, SIGINT), held ? 1 : 0);
    EXPECT_EQ(sigismember(&blocked, SIGHUP), held ? 1 : 0);
    // SIGUSR1, blocked only in the starter, is blocked in neither child.
    EXPECT_EQ(sigismember(&blocked, SIGUSR1), 0);
    EXPECT_TRUE(TerminateProcess(pi.hProcess, 3));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

TEST(Process, TerminateEndsARunningProcessWithTheGivenCode) {
  STARTUPINFO si{};
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcess(windowsBinPath("BaseTestHelper.exe").c_str(), "helper sleep", nullptr, nullptr,
                            FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20), WAIT_TIMEOUT);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_TRUE(TerminateProcess(pi.hProcess, 42));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 42u);
  // Terminating a process that has already ended fails.
  EXPECT_FALSE(TerminateProcess(pi.hProcess, 1));
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  // After closing, the handle is invalid for every call: a second close fails with
  // ERROR_INVALID_HANDLE and a wait returns WAIT_FAILED.
  EXPECT_FALSE(CloseHandle(pi.hProcess));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_FAILED);
}
