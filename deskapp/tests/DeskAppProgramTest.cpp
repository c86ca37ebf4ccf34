// The desktop program as a user starts it: on an empty profile (first-use setup, first user, a
// screenshot of the main window on the headless display, a save on exit), again on the same data,
// and as a second instance handing its command line to the first.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <iterator>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "deskapp/AddinInterfaces.h"
#include "deskapp/CDesktopApp.h"
#include "deskapp/CFirstUseSetup.h"
#include "deskapp/CInstanceMarker.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/DesktopFileTypes.h"
#include "deskapp/TuvoDesktopTypeLibrary.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "deskapp/tests/RunningDesktop.h"
#include "deskapp/tests/xdisplay/ProgramOnItsDisplay.h"
#include "deskapp/tests/xdisplay/SavedDateBook.h"
#include "outside/userstore/UserStore.h"
#include "outside/tuvoui/CBmpCtrl.h"
#include "outside/tuvoui/Profile.h"
#include "outside/xport50/Xport50Resource.h"
#include "outside/tuvoutility/ProfileReaders.h"
#include "platform/com/Guid.h"
#include "platform/com/RegistryAccess.h"
#include "platform/base/PathMap.h"
#include "platform/base/RegistryStore.h"
#include "platform/ui/DesktopEntry.h"
#include "platform/ui/Headless.h"
#include "platform/ui/ImageLoader.h"
#include "sharekit/HostMessages.h"
#include "testing/AlarmApplication.h"
#include "testing/MessagePump.h"
#include "testing/TestHome.h"
#include "testing/TestOutput.h"

namespace {

// A calendar of one event on 1x March 2030 (x = `i`), 15:00-16:00 GMT, named `summary`.
void WriteOneEventCalendar(const std::filesystem::path& file, int i, const char* summary) {
  std::ofstream(file, std::ios::binary)
      << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" << i
      << "@example.com\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:2030031" << i << "T150000Z\r\nDTEND:2030031"
      << i << "T160000Z\r\nSUMMARY:" << summary << "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// `count` "Import Event" questions answered OK, the text each asked kept in `questions`.
void ExpectImportQuestions(int count, std::vector<std::string>& questions) {
  for (int i = 0; i < count; ++i)
    skarn::DialogScript::expect({"Import Event",
                                 [&questions](HWND dialog) {
                                   char text[4096] = {};
                                   ::GetDlgItemText(dialog, IDC_XPORT_VCAL_TEXT, text, sizeof text);
                                   questions.emplace_back(text);
                                 },
                                 IDOK});
}

namespace fs = std::filesystem;
using deskapp_test::ReadPng;

const std::string kProgram = std::string(SKARN_TEST_BIN_DIR) + "/DeskApp";

struct ProgramRun {
  int exitCode = -1;
  std::string output;
};

// Runs DeskApp with the environment assignments in front, the test's SKARN_HOME inherited. Its
// output goes through a file: the alarm application it starts keeps running, with the output.
ProgramRun RunDeskApp(const std::string& environment, const std::string& arguments = "") {
  ProgramRun run;
  const fs::path output = skarn::testing::TestHome::current()->path() / "deskapp-output.txt";
  std::string command =
      "env " + environment + " '" + kProgram + "' " + arguments + " >'" + output.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(output, std::ios::binary);
  run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The same on another thread while this one serves its messages and calls (the program and the
// programs it starts may call into this process), calling `meanwhile` between.
ProgramRun RunDeskAppServing(const std::string& environment, const std::function<void()>& meanwhile = {},
                             const std::string& arguments = "") {
  ProgramRun run;
  std::atomic<bool> done{false};
  std::thread program([&] {
    run = RunDeskApp(environment, arguments);
    done = true;
  });
  skarn::testing::PumpUntil([&] {
    if (meanwhile) meanwhile();
    return done.load();
  });
  program.join();
  return run;
}

fs::path OutputFolder() {
  return skarn::testing::TestOutputFolder("deskapp");
}

// The desktop starts the alarm application (alarms are always available), which keeps running
// after it: every test ends it and waits for it.
class DeskAppProgram : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_TRUE(skarn::testing::EndAlarmApplications()); }
};

bool HasKey(const std::string& path) {
  return skarn::com::reg::KeyExists(HKEY_CLASSES_ROOT, path);
}

int DarkPixels(skarn::PixelBuffer& image, int left, int top, int right, int bottom) {
  int dark = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      uint32_t p = image.pixel(x, y);
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x60) ++dark;
    }
  return dark;
}

TEST_F(DeskAppProgram, StartsOnAnEmptyProfileAndAgainWithTheSameData) {
  const fs::path screenshot = OutputFolder() / "deskapp-main-window.png";
  fs::remove(screenshot);
  const std::string environment =
      "USER=Ann SKARN_DISPLAY=headless SKARN_DESKAPP_SCREENSHOT='" + screenshot.string() + "'";

  ProgramRun first = RunDeskApp(environment);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("first-use setup"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("first user Ann"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("registered Agendo.dll"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("registered TaskList.dll"), std::string::npos) << first.output;
  // The alarms are set up as an installer would: the alarm application, the service and the
  // closed desktop's alarm source registered, always available, started at login.
  EXPECT_NE(first.output.find("registered AlertApp.exe"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("registered AlertSvc.dll"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("registered DateAlarmSource.dll"), std::string::npos) << first.output;
  EXPECT_TRUE(HasKey("CLSID\\{72440244-25C1-11D4-80D7-00C04FA03755}\\LocalServer32"));
  EXPECT_TRUE(HasKey("CLSID\\{3193996D-1AC8-11D4-80CC-00C04FA03755}\\InprocServer32"));
  EXPECT_TRUE(HasKey("CLSID\\{6F1D3A40-5C2B-4E7A-9B61-2D8E4C0A7F65}\\InprocServer32"));
  EXPECT_STREQ(TUIGetProfileString("Alarms", "AppName", ""), "AlertApp.exe");
  EXPECT_EQ(TUIGetProfileInt("Alarms", "Startup", 0), 2);
  EXPECT_EQ(TUIGetProfileInt("Alarms", "AlarmComponentCount", 0), 1);
  EXPECT_EQ(TUIGetProfileInt("AlarmComponent0", "ComponentID", 0), 65);
  // With a profile of its own (SKARN_HOME) the start-at-login entry stays in it, never in the
  // login's own autostart folder.
  const fs::path home = skarn::testing::TestHome::current()->path();
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(home / "autostart" / "Alarm Manager.desktop")))
      << "the alarm application starts at login";
  EXPECT_FALSE(fs::exists(fs::symlink_status(home / "autostart" / "Alarm Manager.LNK")));
  EXPECT_FALSE(fs::exists(home / "home/.config/autostart"));
  // The synchronisation manager installed beside the program serves Tools > Users.
  const CString manager = TUIGetProfileString("Core", "QuindlePath", "");
  EXPECT_EQ(manager.Find("SyncMgr.exe\" --serve"), manager.GetLength() - 20) << manager.GetString();
  EXPECT_NE(first.output.find("registered SyncMgr.exe"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("started for Ann on the headless display; screenshot of the main window: " +
                              screenshot.string()),
            std::string::npos)
      << first.output;

  // The main window: the component bar's button at the left, "Ready" in the status bar.
  auto image = ReadPng(screenshot);
  ASSERT_TRUE(image) << "no PNG at " << screenshot;
  EXPECT_EQ(fs::status(screenshot).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write)
      << "the picture shows the user's Date Book: private like every other file of the profile";
  EXPECT_GE(image->width(), 600);
  EXPECT_GE(image->height(), 400);
  const uint32_t viewArea = image->pixel(image->width() / 2, image->height() / 2);
  EXPECT_NE(image->pixel(60, 70), viewArea) << "the component bar's button";
  EXPECT_GT(DarkPixels(*image, 0, image->height() - 20, 60, image->height()), 10) << "the status bar's text";

  // The first user's data was saved on exit into the user's folder; the choice is remembered.
  const fs::path dataFile =
      skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "Agendo" / "date.dat";
  EXPECT_TRUE(fs::exists(dataFile));
  EXPECT_TRUE(fs::exists(dataFile.parent_path().parent_path() / "ToDo" / "todo.dat"));
  EXPECT_STREQ(TUIGetProfileString("Preferences", "DesktopUser", ""), "Ann");

  // The window's place was kept on close; the next start opens where it is told.
  int stored[11] = {};
  EXPECT_EQ(std::sscanf(TUIGetProfileString("Preferences", "Window", ""), "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d",
                        &stored[0], &stored[1], &stored[2], &stored[3], &stored[4], &stored[5], &stored[6],
                        &stored[7], &stored[8], &stored[9], &stored[10]),
            11);
  EXPECT_EQ(stored[7], 5) << "the normal rectangle's left";
  TUIWriteProfileString("Preferences", "Window", "44,0,1,-1,-1,-1,-1,20,720,30,630");
  TUIWriteProfileInt("Preferences", "ComponentBarWidth", 140);

  // The second start finds everything in place and opens the same user's data.
  const auto savedAt = fs::last_write_time(dataFile);
  ProgramRun second = RunDeskApp("USER=Bob SKARN_DISPLAY=headless SKARN_DESKAPP_SCREENSHOT='" +
                                 (OutputFolder() / "deskapp-second-start.png").string() + "'");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(second.output.find("first-use setup"), std::string::npos) << second.output;
  EXPECT_NE(second.output.find("started for Ann"), std::string::npos) << second.output;
  EXPECT_GE(fs::last_write_time(dataFile), savedAt);
  auto second_image = ReadPng(OutputFolder() / "deskapp-second-start.png");
  ASSERT_TRUE(second_image);
  EXPECT_EQ(second_image->width(), 700);
  EXPECT_EQ(second_image->height(), 600);
  EXPECT_EQ(TUIGetProfileInt("Preferences", "ComponentBarWidth", 0), 140) << "the bar's width was kept";

  // A place kept on a larger screen, off this one (1024 x 768), comes back onto it at its size.
  TUIWriteProfileString("Preferences", "Window", "44,0,1,-1,-1,-1,-1,1500,2100,900,1400");
  ProgramRun third = RunDeskApp("USER=Ann SKARN_DISPLAY=headless SKARN_DESKAPP_SCREENSHOT='" +
                                (OutputFolder() / "deskapp-third-start.png").string() + "'");
  ASSERT_EQ(third.exitCode, 0) << third.output;
  EXPECT_STREQ(TUIGetProfileString("Preferences", "Window", ""), "44,0,1,-1,-1,-1,-1,424,1024,268,768");
}

// A start for a picture leaves nothing running that it started: the alarm application the Date Book
// started for it (alarms are always available) is gone once the program ended. One that ran before
// it (as a login starts it) is the user's and runs on.
TEST_F(DeskAppProgram, AStartForAPictureLeavesNoAlarmApplicationItStarted) {
  const std::string environment = "USER=Ann SKARN_DISPLAY=headless SKARN_DESKAPP_SCREENSHOT='" +
                                  (OutputFolder() / "deskapp-alarms.png").string() + "'";
  bool started = false;
  ProgramRun first = RunDeskAppServing(
      environment, [&] { started = started || !skarn::testing::RunningAlarmApplications().empty(); });
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_TRUE(started) << "the Date Book started the alarm application";
  EXPECT_TRUE(skarn::testing::PumpUntil([] { return skarn::testing::RunningAlarmApplications().empty(); }))
      << "the alarm application started for the picture runs on";

  const std::string alarms =
      "\"" + skarn::PathMap::toWindows(fs::path(SKARN_TEST_BIN_DIR)) + "\\AlertApp.exe\"";
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(
      ::CreateProcess(nullptr, alarms.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  HWND tray = nullptr;
  ASSERT_TRUE(skarn::testing::PumpUntil(
      [&] { return (tray = ::FindWindow(kTrayWindowClass, kTrayWindowTitle)) != nullptr; }));
  ProgramRun second = RunDeskAppServing(environment);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(::FindWindow(kTrayWindowClass, kTrayWindowTitle), tray) << "the user's alarm application runs on";
}

// A calendar handed to the desktop with no display (DISPLAY unset, as a person's start from a text
// console or a script): no one can answer the Date Book's import question, so it is answered as no
// one answering, Cancel (nothing imported), said on standard error, and the start goes on to its
// picture and ends by itself. A termination signal at a random instant of that run (the seed is
// printed) ends it as the session's end does: status 0, never a wait. Started as a person starts it
// (no SKARN_TEST, whose modal loops stop at once for want of a script).
TEST_F(DeskAppProgram, ACalendarWithNoDisplayIsAnsweredAsNoOneAnswering) {
  const fs::path calendar = skarn::testing::TestHome::current()->path() / "week.ics";
  WriteOneEventCalendar(calendar, 4, "Planning");
  const fs::path screenshot = OutputFolder() / "deskapp-calendar-no-display.png";
  const std::vector<std::string> environment = {"USER=Ann", "SKARN_DISPLAY=headless",
                                                "SKARN_DESKAPP_SCREENSHOT=" + screenshot.string()};
  const std::vector<std::string> dropped = {"SKARN_TEST", "DISPLAY", "WAYLAND_DISPLAY"};
  const std::string output = (skarn::testing::TestHome::current()->path() / "no-display.txt").string();
  const ProgramRun setUp =
      RunDeskApp("USER=Ann SKARN_DISPLAY=headless SKARN_DESKAPP_SCREENSHOT='" + screenshot.string() + "'");
  ASSERT_EQ(setUp.exitCode, 0) << setUp.output;

  std::random_device device;
  const unsigned seed =
      std::getenv("SKARN_TEST_SEED") ? unsigned(std::stoul(std::getenv("SKARN_TEST_SEED"))) : device();
  std::mt19937 draw(seed);
  struct Case {
    const char* name;
    bool signalled;
  };
  for (const Case c : {Case{"left to itself", false}, Case{"SIGTERM at a random instant", true}}) {
    fs::remove(screenshot);
    const pid_t pid = xdisplay_test::StartWithOutput(
        kProgram, {calendar.string()}, xdisplay_test::EnvironmentWith(environment, dropped), output);
    ASSERT_NE(pid, 0);
    int afterMs = 0;
    if (c.signalled) {
      ASSERT_TRUE(xdisplay_test::Until([&] { return xdisplay_test::Catches(pid, SIGTERM); }));
      afterMs = std::uniform_int_distribution<int>(0, 1500)(draw);
      std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
      ::kill(pid, SIGTERM);
    }
    SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(afterMs) + " ms, seed " + std::to_string(seed) +
                 ")");
    std::optional<int> status = xdisplay_test::EndsWithin(pid, std::chrono::seconds(60));
    pid_t left = pid;
    if (!status) xdisplay_test::Kill(left);
    const std::string said = xdisplay_test::Contents(output);
    ASSERT_TRUE(xdisplay_test::EndedWith(status, 0)) << xdisplay_test::Describe(status) << "\n" << said;
    EXPECT_FALSE(deskapp_test::SavedDateBookEvent("Planning")) << "imported with no one to say yes";
    if (c.signalled) continue;
    EXPECT_NE(
        said.find("modal dialog \"Import Event\" cannot be answered: no one is at the headless display; "
                  "answered as no one answering (Cancel)"),
        std::string::npos)
        << said;
    EXPECT_TRUE(fs::exists(screenshot)) << said;
  }
}

// "/RegServer" writes the keys of the object model's and the add-in interfaces' type libraries,
// "/UnregServer" removes them; neither starts the desktop.
TEST_F(DeskAppProgram, RegServerAndUnregServerWriteAndRemoveBothTypeLibraries) {
  const std::string desktopLib = "TypeLib\\" + skarn::com::GuidToString(LIBID_TuvoDesktop);
  const std::string addinLib = "TypeLib\\" + skarn::com::GuidToString(LIBID_AddinInterfacesLib);
  ProgramRun registered = RunDeskApp("SKARN_DISPLAY=headless", "/RegServer");
  EXPECT_EQ(registered.exitCode, 0) << registered.output;
  EXPECT_TRUE(HasKey(desktopLib));
  EXPECT_TRUE(HasKey(addinLib));
  ProgramRun removed = RunDeskApp("SKARN_DISPLAY=headless", "/UnregServer");
  EXPECT_EQ(removed.exitCode, 0) << removed.output;
  EXPECT_FALSE(HasKey(desktopLib));
  EXPECT_FALSE(HasKey(addinLib));
  EXPECT_EQ(removed.output.find("first-use setup"), std::string::npos) << "a registration sets nothing up";
}

// The synchronisation manager's window, as the outside manager shows it: it answers the ping and
// records the other requests.
std::vector<WPARAM>& ManagerRequests() {
  static std::vector<WPARAM> requests;
  return requests;
}

LRESULT CALLBACK ManagerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_SYNCMGR_REQUEST) return ::DefWindowProc(window, message, wParam, lParam);
  if (wParam == SYNCMGR_PING) return WM_SYNCMGR_REQUEST;
  ManagerRequests().push_back(wParam);
  return 0;
}

// With "Quindle Manager" "Activity" 1 the desktop leaves a running manager as it is and tells it
// when it exits.
TEST_F(DeskAppProgram, TheManagerThatRunsWithTheDesktopHearsItExit) {
  WNDCLASS wc{};
  wc.lpfnWndProc = ManagerProc;
  wc.lpszClassName = SYNC_MANAGER_WINDOW_CLASS;
  ::UnregisterClass(SYNC_MANAGER_WINDOW_CLASS, nullptr);
  ASSERT_TRUE(::RegisterClass(&wc));
  HWND manager =
      ::CreateWindow(SYNC_MANAGER_WINDOW_CLASS, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(manager, nullptr);
  ManagerRequests().clear();
  TUIWriteProfileInt("Quindle Manager", "Activity", 1);

  ProgramRun run = RunDeskAppServing("USER=Ann SKARN_DISPLAY=headless SKARN_DESKAPP_SCREENSHOT='" +
                                     (OutputFolder() / "deskapp-with-manager.png").string() + "'");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(std::find(ManagerRequests().begin(), ManagerRequests().end(), SYNCMGR_DESKTOP_EXITING),
            ManagerRequests().end());
  ::DestroyWindow(manager);
  ::UnregisterClass(SYNC_MANAGER_WINDOW_CLASS, nullptr);  // other tests register their own
}

// A damaged user list is named once, with the line at fault: the first use adds no user over it
// and reports nothing about users, and the list is left as it was.
TEST_F(DeskAppProgram, ADamagedUserListGetsOnlyItsOwnMessage) {
  const fs::path list = skarn::testing::TestHome::current()->dataRoot() / "users.txt";
  fs::create_directories(list.parent_path());
  const std::string damaged = "not a user list\n";
  std::ofstream(list, std::ios::binary) << damaged;
  ProgramRun run = RunDeskApp("USER=Ann SKARN_DISPLAY=headless", "/NoSpl");
  EXPECT_NE(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("The user list could not be read"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("user could not be added"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("first user"), std::string::npos) << run.output;
  std::ifstream in(list, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), damaged);
}

// Runs a command line through the shell with the output and errors together; its exit status as
// waitpid gives it.
int RunCommand(const std::string& command, std::string& output) {
  FILE* program = ::popen((command + " 2>&1").c_str(), "r");
  if (!program) return -1;
  char chunk[512];
  while (size_t n = std::fread(chunk, 1, sizeof chunk, program)) output.append(chunk, n);
  return ::pclose(program);
}

// Every program of ours started on a profile it cannot keep files in.
struct Starter {
  const char* name;
  std::string arguments;
  int status;         // the program's own status for "cannot start"
  const char* sayer;  // the name it says "cannot start" under
};
const Starter kStarters[] = {
    {"DeskApp", "/NoSpl", 1, "Skarn Desktop"},
    {"AlertApp", "", 1, "AlertApp"},
    {"SyncMgr", "--handheld /nonexistent/handheld --conduit NoteCond.dll --user Ann", 3, "SyncMgr"},
    {"SyncMgr", "--serve", 3, "SyncMgr"},
    {"InstallTool", "", 3, "InstallTool"},
};

// A home whose folders cannot be written (here a file stands in the way, which stops root too):
// each program says which folder and why, and ends with a status of its own, not a signal; the file
// in the way is left as it was.
TEST_F(DeskAppProgram, AHomeThatCannotBeWrittenIsNamedAndEndsTheStart) {
  const fs::path base = skarn::testing::TestHome::current()->path() / "unwritable";
  fs::create_directories(base / "own" / "profile");
  fs::create_directories(base / "own" / "data");
  std::ofstream(base / "own" / "run") << "in the way";
  std::ofstream(base / "file") << "in the way";
  const struct {
    fs::path home;
    std::string says;
  } cases[] = {
      {base / "file" / "home",
       "cannot write in the settings folder " + (base / "file" / "home" / "profile").string() + ": "},
      {base / "own", "the runtime folder " + (base / "own" / "run").string() + " is not a folder"},
  };
  for (const auto& program : kStarters)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(program.name) + " " + program.arguments + " in " + c.home.string());
      std::string output;
      const int status = RunCommand("env SKARN_HOME='" + c.home.string() + "' SKARN_DISPLAY=headless '" +
                                        SKARN_TEST_BIN_DIR + "/" + program.name + "' " + program.arguments,
                                    output);
      ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal: " << output;
      EXPECT_EQ(WEXITSTATUS(status), program.status) << output;
      EXPECT_EQ(output.find(std::string(program.sayer) + " cannot start: "), 0u) << output;
      EXPECT_NE(output.find(c.says), std::string::npos) << output;
    }
  std::ifstream kept(base / "file");
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "in the way");
  EXPECT_TRUE(fs::is_regular_file(base / "own" / "run"));
}

// A display that is not there (DISPLAY naming an X server that does not answer, as after a closed
// session or with a stale forwarding) is said and ends the start with a status of its own, before
// the desktop takes its single-instance marker: a second start says the same instead of handing
// over to a desktop without a window, and a start after them is a first start.
TEST_F(DeskAppProgram, ADisplayThatIsNotThereIsSaidAndEndsTheStart) {
  int number = 4711;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
         fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
    ++number;
  const std::string display = ":" + std::to_string(number);
  for (const char* start : {"first", "second"}) {
    SCOPED_TRACE(start);
    // The time limit only ends a desktop that runs on without its display (it is answered with 124).
    const ProgramRun run = RunDeskApp(
        "-u SKARN_DISPLAY -u WAYLAND_DISPLAY USER=Ann DISPLAY=" + display + " timeout 120", "/NoSpl");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(
        run.output.find("Skarn Desktop cannot start: the display \"" + display + "\" cannot be opened ("),
        std::string::npos)
        << run.output;
  }
  const fs::path screenshot = skarn::testing::TestHome::current()->path() / "after-no-display.png";
  const ProgramRun after =
      RunDeskApp("USER=Ann SKARN_DISPLAY=headless SKARN_DESKAPP_SCREENSHOT='" + screenshot.string() + "'");
  EXPECT_EQ(after.exitCode, 0) << after.output;
  EXPECT_TRUE(fs::exists(screenshot)) << after.output;
}

// Every settings file the desktop reads that is no file (a FIFO, whose open would wait for a writer
// for ever; a link to /dev/zero, which never ends) is unreadable at once, said with its reason, and
// left as it is: the registry hive read from the start on, and "C:\Tuvo\Alarms.ini", read as the
// Date Book's alarms start and as the desktop closes. Where the user's or the machine's hive is
// unreadable the start ends, the box naming the file and the reason.
TEST_F(DeskAppProgram, ASettingsFileThatIsNoFileIsUnreadableAtOnceAndSaidSo) {
  const fs::path screenshot = skarn::testing::TestHome::current()->path() / "settings-files.png";
  const std::string environment =
      "USER=Ann SKARN_DISPLAY=headless SKARN_DESKAPP_SCREENSHOT='" + screenshot.string() + "' timeout 120";
  const ProgramRun setUp = RunDeskApp(environment);
  ASSERT_EQ(setUp.exitCode, 0) << setUp.output;
  const fs::path alarms = skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Alarms.ini";
  fs::create_directories(alarms.parent_path());
  const fs::path files[] = {skarn::RegistryStore::hivePath(skarn::RegistryStore::Hive::CurrentUser),
                            skarn::RegistryStore::hivePath(skarn::RegistryStore::Hive::ClassesRoot),
                            skarn::RegistryStore::hivePath(skarn::RegistryStore::Hive::LocalMachine), alarms};
  struct Kind {
    const char* name;
    std::function<void(const fs::path&)> make;
    fs::file_type type;
  };
  const Kind kinds[] = {
      {"a FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
       fs::file_type::fifo},
      {"a link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
       fs::file_type::symlink},
  };
  for (const fs::path& file : files)
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(file.string() + " as " + kind.name);
      const fs::path kept = file.string() + ".kept";
      if (fs::exists(file)) fs::rename(file, kept);
      kind.make(file);
      const ProgramRun run = RunDeskApp(environment);
      EXPECT_NE(run.exitCode, 124) << "the start waited on the file: " << run.output;
      EXPECT_NE(run.output.find(file.string() + ": it is not a regular file"), std::string::npos)
          << run.output;
      // Without the user's or the machine's settings the start ends, its box saying why.
      if (file == files[0] || file == files[2]) {
        EXPECT_NE(
            run.output.find("Skarn Desktop: Error: Invalid configuration. Terminating the Skarn Desktop.\n\n"
                            "The registry hive is unreadable: cannot read " +
                            file.string() + ": it is not a regular file."),
            std::string::npos)
            << run.output;
      }
      EXPECT_EQ(fs::symlink_status(file).type(), kind.type) << "left as it is";
      fs::remove(file);
      if (fs::exists(kept)) fs::rename(kept, file);
      EXPECT_TRUE(skarn::testing::EndAlarmApplications());
    }
}

// A settings hive of 2 GiB (sparse: it costs nothing) is no hive: the start refuses it from its size
// before reading it (it once read it for minutes into as much memory), its box saying why in the
// words of the other damaged shapes, and the file is left as it is.
TEST_F(DeskAppProgram, ASettingsHiveOfGigabytesIsRefusedAtOnceWithItsReason) {
  const fs::path screenshot = skarn::testing::TestHome::current()->path() / "big-hive.png";
  const std::string environment =
      "USER=Ann SKARN_DISPLAY=headless SKARN_DESKAPP_SCREENSHOT='" + screenshot.string() + "' timeout 120";
  ASSERT_EQ(RunDeskApp(environment).exitCode, 0);
  const fs::path hive = skarn::RegistryStore::hivePath(skarn::RegistryStore::Hive::CurrentUser);
  { std::ofstream(hive, std::ios::binary | std::ios::trunc) << "SKARN REGISTRY 1\n"; }
  fs::resize_file(hive, uintmax_t(2) << 30);
  const ProgramRun run = RunDeskApp(environment);
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("Skarn Desktop: Error: Invalid configuration. Terminating the Skarn Desktop.\n\n"
                            "Registry hive " +
                            hive.string() +
                            " is damaged (it holds 2147483648 bytes, more than the 16 MiB a hive may hold)"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(fs::file_size(hive), uintmax_t(2) << 30) << "left as it is";
  fs::remove(hive);
}

// A new profile on a full disk (a small memory file system, filled, in a mount namespace of the
// program's own): the start names the full disk, not a lack of process slots.
TEST_F(DeskAppProgram, ANewProfileOnAFullDiskNamesTheFullDisk) {
  std::string probe;
  if (RunCommand("unshare -m sh -c 'mount -t tmpfs -o size=64k none /mnt'", probe) != 0)
    GTEST_SKIP() << "no mount namespace here: " << probe;
  const std::string disk = (skarn::testing::TestHome::current()->path() / "full").string();
  fs::create_directories(disk);
  for (const auto& program : kStarters) {
    SCOPED_TRACE(std::string(program.name) + " " + program.arguments);
    std::string output;
    const int status = RunCommand(
        "unshare -m sh -c \"mount -t tmpfs -o size=64k none '" + disk + "' && (cat /dev/zero >'" + disk +
            "/filler' 2>/dev/null; env SKARN_HOME='" + disk + "/home' SKARN_DISPLAY=headless '" +
            SKARN_TEST_BIN_DIR + "/" + program.name + "' " + program.arguments + ")\"",
        output);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal: " << output;
    EXPECT_EQ(WEXITSTATUS(status), program.status) << output;
    EXPECT_NE(
        output.find("cannot write in the settings folder " + disk + "/home/profile: No space left on device"),
        std::string::npos)
        << output;
  }
}

// The manager that serves the desktop has no window to be closed by: it ends with the program that
// started it (here a shell standing in for the desktop, which ends when its input closes).
TEST_F(DeskAppProgram, TheServingManagerEndsWithTheProgramThatStartedIt) {
  const std::string command = "env -u SKARN_TEST sh -c \"'" + std::string(SKARN_TEST_BIN_DIR) +
                              "/SyncMgr' --serve >/dev/null 2>&1 & read line\"";
  FILE* desktop = ::popen(command.c_str(), "w");
  ASSERT_NE(desktop, nullptr);
  EXPECT_TRUE(skarn::testing::PumpUntil([] {
    return ::FindWindow(SYNC_MANAGER_WINDOW_CLASS, nullptr) != nullptr;
  })) << "the manager started";
  ::pclose(desktop);
  EXPECT_TRUE(skarn::testing::PumpUntil([] {
    return ::FindWindow(SYNC_MANAGER_WINDOW_CLASS, nullptr) == nullptr;
  })) << "the manager outlived the program that started it";
  if (HWND left = ::FindWindow(SYNC_MANAGER_WINDOW_CLASS, nullptr)) ::PostMessage(left, WM_CLOSE, 0, 0);
}

TEST_F(DeskAppProgram, AScreenshotThatCannotBeWrittenIsAFailure) {
  ProgramRun run = RunDeskApp("SKARN_DISPLAY=headless SKARN_DESKAPP_SCREENSHOT=/nonexistent/x.png", "/NoSpl");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("could not be written"), std::string::npos) << run.output;
}

// A second DeskApp with the arguments (started in the working folder when one is given) while this
// thread serves its messages as the first instance's does: its exit code, -1 when it did not end
// within 20 seconds (it is then stopped).
int RunSecondInstance(const std::string& arguments, const std::string& workingFolder = "") {
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string command = "\"" + kProgram + "\" " + arguments;
  const std::string windowsFolder = workingFolder.empty() ? "" : skarn::PathMap::toWindows(workingFolder);
  if (!::CreateProcess(nullptr, command.c_str(), nullptr, nullptr, FALSE, 0, nullptr,
                       windowsFolder.empty() ? nullptr : windowsFolder.c_str(), &si, &pi))
    return -2;
  ::CloseHandle(pi.hThread);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    ended = ::WaitForSingleObject(pi.hProcess, 5) == WAIT_OBJECT_0;
  }
  if (!ended) ::TerminateProcess(pi.hProcess, 9);
  DWORD exitCode = 99;
  ::GetExitCodeProcess(pi.hProcess, &exitCode);
  ::CloseHandle(pi.hProcess);
  return ended ? static_cast<int>(exitCode) : -1;
}

// This process is the first instance: it holds the marker and shows the main frame. A second
// DeskApp hands over its command line item by item and ends: a switch, and a go-to request with
// blanks inside as it stands, a calendar named by a Linux path (any letter case) as it stands, one
// named relative to the second DeskApp's working folder made absolute there, and two files one after
// the other.
TEST_F(DeskAppProgram, ASecondInstanceForwardsItsCommandLineAndEnds) {
  deskapp_test::DesktopResources resources;
  CFirstUseSetup::Run();
  CComponentManager components;
  CTuvoDesktopOptions options;
  CDesktopUsers users(components, options);
  auto* frame = new CMainFrame(components, users, options);
  components.SetHost(frame);
  ASSERT_TRUE(frame->CreateFrame());
  frame->ShowWindow(SW_SHOW);
  CInstanceMarker marker;
  ASSERT_TRUE(marker.Acquire());

  const fs::path folder = skarn::testing::TestHome::current()->path() / "My Calendars";
  fs::create_directories(folder);
  std::ofstream(folder / "Week.ICS") << "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";
  const std::string absolute = (folder / "week.ics").string();
  std::ofstream(folder / "Month.ics") << "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";
  struct Case {
    std::string arguments;
    std::string workingFolder;  // empty: this process's
    std::vector<std::string> handedOver;
  };
  const Case cases[] = {
      {"/NoSpl /date: [[[ 1 1700000000 1700003600 Lunch, with Ann]]]",
       "",
       {"/NoSpl", "/date: [[[ 1 1700000000 1700003600 Lunch, with Ann]]]"}},
      {"\"" + absolute + "\"", "", {absolute}},
      {"week.ics", folder.string(), {(folder / "week.ics").string()}},
      // Two files at once, as a file manager hands them: one after the other.
      {"Week.ICS Month.ics",
       folder.string(),
       {(folder / "Week.ICS").string(), (folder / "Month.ics").string()}},
  };
  size_t handed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    ASSERT_EQ(RunSecondInstance(c.arguments, c.workingFolder), 0);
    handed += c.handedOver.size();
    ASSERT_EQ(frame->GetCommandLines().size(), handed);
    const std::vector<CString> last(frame->GetCommandLines().end() - static_cast<long>(c.handedOver.size()),
                                    frame->GetCommandLines().end());
    for (size_t i = 0; i < last.size(); ++i) EXPECT_EQ(last[i], CString(c.handedOver[i].c_str())) << i;
  }
  EXPECT_EQ(::FindWindow(DESKTOP_MAIN_FRAME_CLASS, nullptr), frame->m_hWnd) << "no second main window";
  frame->DestroyWindow();  // the frame deletes itself
}

class HandOverToARunningDesktop : public DeskAppProgram, protected deskapp_test::RunningDesktop {};

// Two calendars a file manager opens with the menu entry while the desktop with the Date Book runs:
// the second start hands them over one after the other, and the Date Book asks about each in turn
// (the second comes while the first question is open and waits for it).
TEST_F(HandOverToARunningDesktop, TwoCalendarsAreEachImportedWithTheirQuestion) {
  m_asMainWindow = true;
  StartDesktop({"Ann"}, {{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"}});
  CInstanceMarker marker;
  ASSERT_TRUE(marker.Acquire());
  const fs::path folder = skarn::testing::TestHome::current()->path() / "My Calendars";
  fs::create_directories(folder);
  const char* summaries[] = {"Team planning", "Quarter review"};
  std::string arguments;
  for (int i = 0; i < 2; ++i) {
    const fs::path file = folder / (std::string(summaries[i]) + ".ics");
    WriteOneEventCalendar(file, i, summaries[i]);
    arguments += " \"" + file.string() + "\"";
  }
  std::vector<std::string> questions;
  ExpectImportQuestions(2, questions);
  ASSERT_EQ(RunSecondInstance(arguments), 0);
  ASSERT_TRUE(skarn::testing::PumpUntil([&] { return skarn::DialogScript::pending() == 0; }));
  skarn::testing::PumpMessages();
  ASSERT_EQ(questions.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const std::string ending = std::string("\n\n") + summaries[i];
    EXPECT_EQ(questions[static_cast<size_t>(i)].substr(
                  questions[static_cast<size_t>(i)].size() -
                  std::min(ending.size(), questions[static_cast<size_t>(i)].size())),
              ending);
  }
  EXPECT_TRUE(skarn::DialogScript::takeMessageBoxes().empty()) << "no file was refused";
}

// How a person goes on in the desktop after a calendar a second start handed over was imported:
// File > Exit or Help > About, by the menu's keys or by clicks on the bar and the menu; or a click
// on the menu bar while the import stores the event (the window takes no input then), then File >
// Exit by clicks.
enum class AfterHandOver { exitByKeys, exitByMouse, aboutByKeys, aboutByMouse, clickDuringImportThenExit };

// The way on, and whether the To Do list was shown when the calendar came (the import then shows the
// Date Book).
using HandOverCase = std::tuple<AfterHandOver, bool>;
class MenusAfterHandOver : public HandOverToARunningDesktop,
                           public ::testing::WithParamInterface<HandOverCase> {};

// The screen point of a title of the frame's menu bar, as the bar lays its titles out (each as wide
// as its text in the menu font and 16 pixels more, from the bar's left edge).
POINT MenuTitlePoint(HWND frame, int position) {
  POINT client{0, 0};
  ::ClientToScreen(frame, &client);
  HMENU bar = ::GetMenu(frame);
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  int left = client.x, width = 0;
  for (int i = 0; i <= position; ++i) {
    char text[64] = {};
    ::GetMenuString(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    RECT size{};
    ::DrawText(dc, text, -1, &size, DT_SINGLELINE | DT_CALCRECT);
    left += width;
    width = size.right + 16;
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  return {left + width / 2, client.y - ::GetSystemMetrics(SM_CYMENU) / 2};
}

// The screen point of a row of the open pop-up menu, as the menu lays its rows out (items 20
// pixels high, separators 8, two pixels above the first, inside a one-pixel border).
POINT PopupRowPoint(HWND popupWindow, HMENU popup, UINT id) {
  RECT frame{};
  ::GetWindowRect(popupWindow, &frame);
  int top = frame.top + 1 + 2;
  for (int i = 0; i < ::GetMenuItemCount(popup); ++i) {
    const bool separator = (::GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) != 0;
    if (!separator && ::GetMenuItemID(popup, i) == id) return {frame.left + 40, top + 10};
    top += separator ? 8 : 20;
  }
  return {-1, -1};
}

int g_menuToClick = 0;
UINT g_rowToClick = 0;

// Once the menu the click on the bar opened is shown, its row is clicked.
void CALLBACK ClickRowOfOpenMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND open = ::FindWindow("#32768", nullptr);
  if (!open || !::IsWindowVisible(open)) return;
  ::KillTimer(nullptr, timer);
  HMENU menu = ::GetSubMenu(::GetMenu(::FindWindow(DESKTOP_MAIN_FRAME_CLASS, nullptr)), g_menuToClick);
  const POINT row = PopupRowPoint(open, menu, g_rowToClick);
  skarn::Headless::click(row.x, row.y);
}

// Clicks the title of the bar's menu at that position, then the row of the command.
void ChooseByMouse(HWND frame, int menu, UINT command) {
  g_menuToClick = menu;
  g_rowToClick = command;
  ::SetTimer(nullptr, 0, 5, ClickRowOfOpenMenu);
  const POINT title = MenuTitlePoint(frame, menu);
  skarn::Headless::click(title.x, title.y);
}

bool g_clickedDuringImport = false;
WNDPROC g_frameProc = nullptr;

// The main window, watched while the question is answered: once the question is gone and the
// import disables the window to store the event, the File menu's title is clicked.
LRESULT CALLBACK ClickFileWhenTheImportDisables(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = ::CallWindowProc(g_frameProc, frame, message, wParam, lParam);
  if (message == WM_ENABLE && !wParam && !::FindWindow("#32770", "Import Event") && !g_clickedDuringImport) {
    const POINT file = MenuTitlePoint(frame, 0);
    skarn::Headless::click(file.x, file.y);
    g_clickedDuringImport = true;
  }
  return result;
}

// A calendar a file manager opens with the desktop while it runs: the second start hands it over,
// the person answers the Date Book's question with Return and the event is stored. Then the menus
// work as before: File > Exit by its keys or by the mouse closes the desktop, which saved the
// event; Help > About by its keys or by the mouse opens the About box. A click on the menu bar
// while the event is stored is dropped and leaves no menu open.
TEST_P(MenusAfterHandOver, TheMenusWorkAfterACalendarWasHandedOver) {
  const auto [afterwards, toDoShown] = GetParam();
  m_asMainWindow = true;
  StartDesktop({"Ann"}, {{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"},
                         {"UiModule2", "TaskList.dll", DESKTOP_CREATOR_TODO, "ToDo", "todo.dat"}});
  if (toDoShown) ShowComponent(DESKTOP_COMPONENT_COMMAND_BASE + 1);
  CInstanceMarker marker;
  ASSERT_TRUE(marker.Acquire());
  const fs::path file = skarn::testing::TestHome::current()->path() / "Planning.ics";
  std::ofstream(file, std::ios::binary)
      << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:7@example.com\r\nDTSTAMP:20260101T000000Z\r\n"
         "DTSTART:20300314T150000Z\r\nDTEND:20300314T160000Z\r\nSUMMARY:Team planning\r\nEND:VEVENT\r\n"
         "END:VCALENDAR\r\n";
  const bool clickDuringImport = afterwards == AfterHandOver::clickDuringImportThenExit;
  g_clickedDuringImport = false;
  skarn::DialogScript::expect({"Import Event", [](HWND) { skarn::Headless::pressKey(VK_RETURN); }, 0});
  if (clickDuringImport)
    g_frameProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ClickFileWhenTheImportDisables)));
  ASSERT_EQ(RunSecondInstance("\"" + file.string() + "\""), 0);
  ASSERT_TRUE(skarn::testing::PumpUntil([] { return skarn::DialogScript::pending() == 0; }));
  skarn::testing::PumpMessages();
  ASSERT_FALSE(::FindWindow("#32770", "Import Event")) << "Return answered the question";
  if (clickDuringImport) {
    ::SetWindowLongPtr(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));
    ASSERT_TRUE(g_clickedDuringImport) << "the click came while the event was stored";
    EXPECT_FALSE(::FindWindow("#32768", nullptr)) << "the dropped click opened no menu";
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_FALSE(::GetKeyState(VK_LBUTTON) & 0x8000) << "the button is up";
  }

  const bool about = afterwards == AfterHandOver::aboutByKeys || afterwards == AfterHandOver::aboutByMouse;
  if (about) {
    CBmpCtrl::RegisterWndClass();  // the About box's picture, as the program's start registers it
    skarn::DialogScript::expect({"About", {}, IDOK});
  }
  switch (afterwards) {
    case AfterHandOver::exitByKeys:
      skarn::Headless::chord({VK_MENU}, 'F');
      skarn::Headless::typeText("x");
      break;
    case AfterHandOver::exitByMouse:
    case AfterHandOver::clickDuringImportThenExit:
      ChooseByMouse(m_hwnd, 0, ID_APP_EXIT_COMMAND);
      break;
    case AfterHandOver::aboutByKeys:
      skarn::Headless::chord({VK_MENU}, 'H');
      skarn::Headless::typeText("a");
      break;
    case AfterHandOver::aboutByMouse:
      ChooseByMouse(m_hwnd, ::GetMenuItemCount(::GetMenu(m_hwnd)) - 1, ID_APP_ABOUT_COMMAND);
      break;
  }
  // As the program's loop serves them: the frame sees each message first.
  auto served = [](auto done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      PumpWithShortcuts();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  };
  if (about) {
    EXPECT_TRUE(served([] { return skarn::DialogScript::pending() == 0; }))
        << "Help > About opened the About box";
    return;
  }
  EXPECT_TRUE(served([&] { return !::IsWindow(m_hwnd); })) << "File > Exit closed the desktop";
  // The closed main window ended the program's loop.
  MSG quit;
  ::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  EXPECT_TRUE(deskapp_test::SavedDateBookEvent("Team planning").has_value()) << "the close saved the event";
}

std::string HandOverCaseName(const ::testing::TestParamInfo<HandOverCase>& info) {
  const char* names[] = {"ExitByKeys", "ExitByMouse", "AboutByKeys", "AboutByMouse",
                         "ClickDuringImportThenExitByMouse"};
  return std::string(names[static_cast<int>(std::get<0>(info.param))]) +
         (std::get<1>(info.param) ? "FromToDo" : "FromDateBook");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MenusAfterHandOver,
    ::testing::Combine(::testing::Values(AfterHandOver::exitByKeys, AfterHandOver::exitByMouse,
                                         AfterHandOver::aboutByKeys, AfterHandOver::aboutByMouse,
                                         AfterHandOver::clickDuringImportThenExit),
                       ::testing::Bool()),
    HandOverCaseName);

// The installed menu entry hands the program the files a file manager opens with it, and says it
// opens calendars.
TEST(DeskAppMenuEntry, PassesFilesAndDeclaresTheCalendarTypes) {
  const fs::path file = fs::path(SKARN_SOURCE_DIR) / "deskapp" / "install" / "skarn-desktop.desktop";
  const auto entry = skarn::DesktopEntry::read(file);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->value("Exec"), "skarn-desktop %F");
  EXPECT_EQ(entry->value("MimeType"), "text/calendar;text/x-vcalendar;");
  // "Make Default" names this entry for the types it declares.
  EXPECT_EQ(file.filename().string(), DesktopFileTypes::MenuEntry());
  std::string declared;
  for (const char* type : DesktopFileTypes::MimeTypes()) declared += std::string(type) + ";";
  EXPECT_EQ(entry->value("MimeType"), declared);
  const auto problems = deskapp_test::DesktopEntryProblems(file);
  if (!problems) GTEST_SKIP() << "desktop-file-validate is not installed";
  EXPECT_EQ(*problems, "");
}

// What the desktop said about an item: the message box's text, and whether the box and its button
// lay inside the screen.
struct ItemMessage {
  std::string text;
  bool onScreen = false;
};

skarn::DialogScript::Step ExpectItemMessage(const std::string& item, std::vector<ItemMessage>& said) {
  return {item,
          [&said](HWND box) {
            char text[4096] = {};
            ::GetDlgItemText(box, 0xFFFF, text, sizeof text);
            const RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
            RECT frame{}, button{};
            ::GetWindowRect(box, &frame);
            ::GetWindowRect(::GetDlgItem(box, IDOK), &button);
            auto inside = [&screen](const RECT& r) {
              return r.left >= screen.left && r.top >= screen.top && r.right <= screen.right &&
                     r.bottom <= screen.bottom && r.right > r.left;
            };
            said.push_back({text, inside(frame) && inside(button)});
          },
          IDOK};
}

// Every item of the command line that opens nothing says so, naming it, both at a first start and
// when a second start hands it to the running desktop, in the order given: a file or a folder no
// one has, a folder named like a calendar, an empty file and a calendar without events, a file of a
// kind nothing opens, text named like a calendar, a broken calendar among good ones (the good one is
// asked about). An item too long to hand over says so in a
// box that fits the screen, its name broken over lines.
TEST_F(DeskAppProgram, EveryItemThatOpensNothingSaysSoNamingIt) {
  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  deskapp_test::WriteRegistrations({{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"}});
  ASSERT_TRUE(CFirstUseSetup::Run());
  const fs::path folder = skarn::testing::TestHome::current()->path() / "Items";
  fs::create_directories(folder / "Week.ics");
  std::ofstream(folder / "empty.ics");
  std::ofstream(folder / "no events.ics", std::ios::binary)
      << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n";
  std::ofstream(folder / "notes.txt") << "Milk, bread\n";
  std::ofstream(folder / "letter.ics") << "Dear Ann,\nsee you on Monday.\n";
  std::ofstream(folder / "good.ics", std::ios::binary)
      << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:9@example.com\r\nDTSTAMP:20260101T000000Z\r\n"
         "DTSTART:20300314T150000Z\r\nDTEND:20300314T160000Z\r\nSUMMARY:Planning\r\nEND:VEVENT\r\n"
         "END:VCALENDAR\r\n";
  std::ofstream(folder / "broken.ics", std::ios::binary)
      << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART:2030031\r\n";
  const std::string longItem = (folder / std::string(120, 'a') / std::string(120, 'b') / "week.ics").string();
  struct Item {
    std::string argument;
    const char* says;  // a part of the message; null: the Date Book's question
  };
  const Item items[] = {
      {(folder / "missing.ics").string(), "No file or folder has the name"},
      // A path from the root that names nothing is no switch (only the switch words are).
      {"/gone.ics", "No file or folder has the name"},
      {(folder / "no such folder").string() + "/", "No file or folder has the name"},
      {(folder / "Week.ics").string(), "is a folder, not a file"},
      {(folder / "empty.ics").string(), "The file is not a calendar."},
      {(folder / "no events.ics").string(), "holds no events"},
      {(folder / "notes.txt").string(), "opens files of this kind"},
      {(folder / "letter.ics").string(), "The file is not a calendar."},
      {(folder / "good.ics").string(), nullptr},
      {(folder / "broken.ics").string(), "An error occurred while importing the iCalendar file"},
  };
  std::vector<CString> arguments{"/NoSpl"};
  std::string quoted = "/NoSpl";
  for (const Item& item : items) {
    arguments.emplace_back(item.argument.c_str());
    quoted += " \"" + item.argument + "\"";
  }
  std::vector<ItemMessage> said;
  auto expectAll = [&] {
    said.clear();
    for (const Item& item : items)
      skarn::DialogScript::expect(item.says ? ExpectItemMessage(item.argument, said)
                                            : skarn::DialogScript::Step{"Import Event", {}, IDOK});
  };
  auto check = [&](const char* how) {
    SCOPED_TRACE(how);
    ASSERT_EQ(skarn::DialogScript::pending(), 0u);
    size_t at = 0;
    for (const Item& item : items) {
      if (!item.says) continue;
      ASSERT_LT(at, said.size()) << item.argument;
      EXPECT_NE(said[at].text.find(item.says), std::string::npos) << said[at].text;
      EXPECT_NE(said[at].text.find(item.argument), std::string::npos) << said[at].text;
      EXPECT_TRUE(said[at].onScreen) << item.argument;
      ++at;
    }
  };

  // The first start, its command line with the long item at the end.
  expectAll();
  skarn::DialogScript::expect(ExpectItemMessage("longer than 255 characters", said));
  CDesktopApp app;
  app.m_bAskAtStart = FALSE;
  arguments.emplace_back(longItem.c_str());
  app.SetArguments(arguments);
  std::string line = quoted + " \"" + longItem + "\"";
  app.m_lpCmdLine = line.data();
  ASSERT_TRUE(app.InitInstance());
  check("first start");
  ASSERT_EQ(said.size(), 10u);
  EXPECT_TRUE(said.back().onScreen) << "the box of the long item fits the screen";
  std::string unbroken = said.back().text;
  std::erase(unbroken, '\n');
  EXPECT_NE(unbroken.find(longItem), std::string::npos) << said.back().text;

  // The same items handed over by a second start.
  expectAll();
  ASSERT_EQ(RunSecondInstance(quoted), 0);
  ASSERT_TRUE(skarn::testing::PumpUntil([] { return skarn::DialogScript::pending() == 0; }));
  skarn::testing::PumpMessages();
  check("handed over");

  CMainFrame* frame = app.GetMainFrame();
  app.m_pMainWnd = nullptr;
  frame->DestroyWindow();
  app.ExitInstance();
  skarn::DialogScript::takeMessageBoxes();
}

// Names as a shell gives them, whatever letters they hold (brackets, a colon, blanks, a backslash, a
// trailing blank, letters beyond ASCII), open their calendars by a name relative to the working folder and by
// a full name, at a first start and when a second start hands them to the running desktop; a relative name
// nothing has is said as the Linux path it would have.
TEST_F(DeskAppProgram, NamesAsAShellGivesThemOpenTheirCalendars) {
  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  deskapp_test::WriteRegistrations({{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"}});
  ASSERT_TRUE(CFirstUseSetup::Run());
  const fs::path folder = skarn::testing::TestHome::current()->path() / "Shell names";
  fs::create_directories(folder);
  const char* names[] = {"[work] plan.ics",
                         "a:b.ics",
                         "Wochenplan M\xC3\xA4rz.ics",
                         "two  blanks.ics",
                         "\xE6\x97\xA5\xE7\xA8\x8B.ics",
                         "back\\slash.ics",
                         "trail.ics "};
  // Each file's event is named by the file's place in the list (a backslash would be an escape
  // in the calendar's text).
  const auto summary = [&](size_t i) { return "Event " + std::to_string(i) + " of the shell's names"; };
  for (size_t i = 0; i < std::size(names); ++i)
    std::ofstream(folder / names[i], std::ios::binary)
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" << i
        << "@example.com\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20300314T150000Z\r\n"
           "DTEND:20300314T160000Z\r\nSUMMARY:"
        << summary(i) << "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  struct Item {
    std::string argument;
    std::string says;  // what the question or message shows
  };
  std::vector<Item> items;
  for (size_t i = 0; i < std::size(names); ++i) {
    items.push_back({names[i], summary(i)});
    items.push_back({(folder / names[i]).string(), summary(i)});
  }
  items.push_back({"week.ics", (folder / "week.ics").string()});
  items.push_back({"gone.ics ", (folder / "gone.ics ").string()});
  std::vector<CString> arguments{"/NoSpl"};
  std::string quoted = "/NoSpl";
  for (const Item& item : items) {
    arguments.emplace_back(item.argument.c_str());
    quoted += " \"" + item.argument + "\"";
  }
  std::vector<std::string> said;
  auto expectAll = [&] {
    said.clear();
    for (size_t i = 0; i < items.size(); ++i)
      skarn::DialogScript::expect({"",
                                   [&](HWND dialog) {
                                     char text[4096] = {};
                                     ::GetDlgItemText(dialog, IDC_XPORT_VCAL_TEXT, text, sizeof text);
                                     std::string shown = text;
                                     ::GetDlgItemText(dialog, 0xFFFF, text, sizeof text);
                                     said.push_back(shown + text);
                                   },
                                   IDOK});
  };
  auto check = [&](const char* how) {
    SCOPED_TRACE(how);
    ASSERT_EQ(said.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i)
      EXPECT_NE(said[i].find(items[i].says), std::string::npos) << items[i].argument << ": " << said[i];
  };
  struct WorkingFolder {
    fs::path before = fs::current_path();
    explicit WorkingFolder(const fs::path& folder) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(before); }
  };

  CDesktopApp app;
  {
    WorkingFolder shellFolder(folder);
    expectAll();
    app.m_bAskAtStart = FALSE;
    app.SetArguments(arguments);
    app.m_lpCmdLine = quoted.data();
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(skarn::DialogScript::pending(), 0u);
    check("first start");
  }

  expectAll();
  ASSERT_EQ(RunSecondInstance(quoted, folder.string()), 0);
  ASSERT_TRUE(skarn::testing::PumpUntil([] { return skarn::DialogScript::pending() == 0; }));
  skarn::testing::PumpMessages();
  check("handed over");

  CMainFrame* frame = app.GetMainFrame();
  app.m_pMainWnd = nullptr;
  frame->DestroyWindow();
  app.ExitInstance();
  skarn::DialogScript::takeMessageBoxes();
}

// A calendar named relative to the folder a second start runs in is that folder's file, also when
// nothing has that name there: the running desktop, started in another folder that holds a calendar
// of that name, asks about the second start's calendar, or says that nothing has the name in the
// second start's folder, and never offers its own folder's file.
TEST_F(HandOverToARunningDesktop, ARelativeNameIsTheFileInTheFolderOfTheSecondStart) {
  m_asMainWindow = true;
  StartDesktop({"Ann"}, {{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"}});
  CInstanceMarker marker;
  ASSERT_TRUE(marker.Acquire());
  const fs::path home = skarn::testing::TestHome::current()->path();
  auto calendar = [](const fs::path& file, const char* summary) {
    std::ofstream(file, std::ios::binary)
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" << summary
        << "@example.com\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20300314T150000Z\r\n"
           "DTEND:20300314T160000Z\r\nSUMMARY:"
        << summary << "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  };
  // The desktop's own working folder holds a "Planning.ics" of its own.
  fs::create_directories(home / "Desktop folder");
  calendar(home / "Desktop folder" / "Planning.ics", "Desktop folder's planning");
  struct WorkingFolder {
    fs::path before = fs::current_path();
    explicit WorkingFolder(const fs::path& folder) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(before); }
  } desktopFolder(home / "Desktop folder");
  struct Case {
    const char* name;
    const char* folderHolds;  // the summary of the second start's folder's "Planning.ics"; null: none
  };
  for (const Case& c : {Case{"with the file", "Second start's planning"}, Case{"without it", nullptr}}) {
    SCOPED_TRACE(c.name);
    const fs::path folder = home / (std::string("Start ") + c.name);
    fs::create_directories(folder);
    if (c.folderHolds) calendar(folder / "Planning.ics", c.folderHolds);
    // Whatever the desktop shows: the Date Book's question, or a message.
    std::vector<std::string> said;
    skarn::DialogScript::expect({"",
                                 [&](HWND dialog) {
                                   char text[4096] = {};
                                   ::GetDlgItemText(dialog, IDC_XPORT_VCAL_TEXT, text, sizeof text);
                                   std::string shown = text;
                                   ::GetDlgItemText(dialog, 0xFFFF, text, sizeof text);
                                   said.push_back(shown + text);
                                 },
                                 IDOK});
    ASSERT_EQ(RunSecondInstance("Planning.ics", folder.string()), 0);
    EXPECT_TRUE(skarn::testing::PumpUntil([] { return skarn::DialogScript::pending() == 0; }));
    skarn::testing::PumpMessages();
    ASSERT_EQ(said.size(), 1u);
    if (c.folderHolds) {
      EXPECT_NE(said[0].find(c.folderHolds), std::string::npos) << said[0];
    } else {
      EXPECT_NE(said[0].find("No file or folder has the name"), std::string::npos) << said[0];
      EXPECT_NE(said[0].find((folder / "Planning.ics").string()), std::string::npos) << said[0];
    }
  }
  skarn::DialogScript::takeMessageBoxes();
}

std::string g_handedOverDuringImport;

// The main window, watched while a calendar is imported: once the import disables the window to
// read or store the events, the second calendar is handed over, as a second start hands it.
LRESULT CALLBACK HandOverWhenTheImportDisables(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = ::CallWindowProc(g_frameProc, frame, message, wParam, lParam);
  if (message == WM_ENABLE && !wParam && !g_handedOverDuringImport.empty())
    EXPECT_TRUE(
        CInstanceMarker::ForwardCommandLine(frame, std::exchange(g_handedOverDuringImport, "").c_str()));
  return result;
}

// A calendar handed over while an import has the window disabled (reading or storing its events, its
// progress not shown yet) is asked about and imported once the first import is done: it is neither
// dropped nor imported into the events being stored.
TEST_F(HandOverToARunningDesktop, ACalendarHandedOverWhileAnImportRunsIsImportedAfterIt) {
  m_asMainWindow = true;
  StartDesktop({"Ann"}, {{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"}});
  CInstanceMarker marker;
  ASSERT_TRUE(marker.Acquire());
  const char* summaries[] = {"Team planning", "Quarter review"};
  std::vector<std::string> files;
  for (int i = 0; i < 2; ++i) {
    files.push_back(
        (skarn::testing::TestHome::current()->path() / (std::string(summaries[i]) + ".ics")).string());
    WriteOneEventCalendar(files.back(), i, summaries[i]);
  }
  std::vector<std::string> questions;
  ExpectImportQuestions(2, questions);
  g_handedOverDuringImport = files[1];
  g_frameProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HandOverWhenTheImportDisables)));
  ASSERT_TRUE(CInstanceMarker::ForwardCommandLine(m_hwnd, files[0].c_str()));
  EXPECT_TRUE(skarn::testing::PumpUntil([] { return skarn::DialogScript::pending() == 0; }));
  skarn::testing::PumpMessages();
  ::SetWindowLongPtr(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));
  EXPECT_TRUE(g_handedOverDuringImport.empty()) << "the import disabled the window";
  ASSERT_EQ(questions.size(), 2u) << "the calendar handed over during the import was asked about";
  for (int i = 0; i < 2; ++i)
    EXPECT_NE(questions[static_cast<size_t>(i)].find(summaries[i]), std::string::npos) << questions[i];
  skarn::DialogScript::clear();
  ::SendMessage(m_hwnd, WM_CLOSE, 0, 0);
  MSG quit;
  ::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  for (const char* summary : summaries)
    EXPECT_TRUE(deskapp_test::SavedDateBookEvent(summary).has_value()) << summary << " was saved";
}

// A calendar handed over while a synchronisation of the desktop's user holds the desktop is refused
// as a first start is then: the second start says a synchronisation is in progress and ends with
// a failure, and the desktop imports nothing, also once the synchronisation ended.
TEST_F(HandOverToARunningDesktop, AnItemHandedOverDuringASynchronisationIsRefusedAsAFirstStartIs) {
  m_asMainWindow = true;
  StartDesktop({"Ann"}, {{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"}});
  CInstanceMarker marker;
  ASSERT_TRUE(marker.Acquire());
  const fs::path file = skarn::testing::TestHome::current()->path() / "Planning.ics";
  std::ofstream(file, std::ios::binary)
      << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:7@example.com\r\nDTSTAMP:20260101T000000Z\r\n"
         "DTSTART:20300314T150000Z\r\nDTEND:20300314T160000Z\r\nSUMMARY:Team planning\r\nEND:VEVENT\r\n"
         "END:VCALENDAR\r\n";
  DWORD ann = 0;
  ASSERT_EQ(
      ::SendMessage(m_hwnd, WM_DESKTOP_GET_CURRENT_USER, DESKTOP_USER_ID, reinterpret_cast<LPARAM>(&ann)), 0);
  ASSERT_EQ(::SendMessage(m_hwnd, WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_START, static_cast<LPARAM>(ann)), 0);
  ASSERT_FALSE(::IsWindowEnabled(m_hwnd)) << "the synchronisation holds the desktop";
  const ProgramRun second =
      RunDeskAppServing("USER=Ann SKARN_DISPLAY=headless", {}, "'" + file.string() + "'");
  EXPECT_EQ(second.exitCode, 1) << second.output;
  EXPECT_NE(second.output.find("You cannot start the Skarn Desktop while a synchronisation is in progress."),
            std::string::npos)
      << second.output;
  ASSERT_EQ(::SendMessage(m_hwnd, WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_END_SUCCESS, static_cast<LPARAM>(ann)),
            0);
  skarn::testing::PumpMessages();
  EXPECT_TRUE(::IsWindowEnabled(m_hwnd));
  EXPECT_FALSE(::FindWindow("#32770", "Import Event")) << "the refused calendar was not imported";
  EXPECT_TRUE(skarn::DialogScript::takeMessageBoxes().empty());
}

TEST_F(DeskAppProgram, ACommandLineLongerThanAnAtomIsNeverSentAsAtomZero) {
  deskapp_test::RecordingHost window;
  std::string longLine(300, 'x');
  EXPECT_FALSE(CInstanceMarker::ForwardCommandLine(window.m_hWnd, longLine.c_str()));
  EXPECT_TRUE(CInstanceMarker::ForwardCommandLine(window.m_hWnd, ""));
}

}  // namespace
