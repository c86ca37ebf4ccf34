// The desktop program as a user starts it: on an empty profile (first-use setup, first user, a
// screenshot of the main window on the headless display, a save on exit), again on the same data,
// and as a second instance handing its command line to the first.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "deskapp/CDesktopApp.h"
#include "deskapp/CFirstUseSetup.h"
#include "deskapp/CInstanceMarker.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoutility/ProfileReaders.h"
#include "platform/ui/ImageLoader.h"
#include "sharekit/HostMessages.h"
#include "testing/TestHome.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(SKARN_TEST_BIN_DIR) + "/DeskApp";

struct ProgramRun {
  int exitCode = -1;
  std::string output;
};

// Runs DeskApp with the environment assignments in front, the test's SKARN_HOME inherited.
ProgramRun RunDeskApp(const std::string& environment, const std::string& arguments = "") {
  ProgramRun run;
  std::string command = "env " + environment + " '" + kProgram + "' " + arguments + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

fs::path OutputFolder() {
  fs::path folder = fs::path(SKARN_TEST_OUTPUT_DIR);
  fs::create_directories(folder);
  return folder;
}

std::shared_ptr<skarn::PixelBuffer> ReadPng(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return skarn::ImageLoader::decodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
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

TEST(DeskAppProgram, StartsOnAnEmptyProfileAndAgainWithTheSameData) {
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

  // The second start finds everything in place and opens the same user's data.
  const auto savedAt = fs::last_write_time(dataFile);
  ProgramRun second = RunDeskApp("USER=Bob SKARN_DISPLAY=headless SKARN_DESKAPP_SCREENSHOT='" +
                                 (OutputFolder() / "deskapp-second-start.png").string() + "'");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(second.output.find("first-use setup"), std::string::npos) << second.output;
  EXPECT_NE(second.output.find("started for Ann"), std::string::npos) << second.output;
  EXPECT_GE(fs::last_write_time(dataFile), savedAt);
}

TEST(DeskAppProgram, AScreenshotThatCannotBeWrittenIsAFailure) {
  ProgramRun run = RunDeskApp("SKARN_DISPLAY=headless SKARN_DESKAPP_SCREENSHOT=/nonexistent/x.png", "/NoSpl");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("could not be written"), std::string::npos) << run.output;
}

// This process is the first instance: it holds the marker and shows the main frame. A second
// DeskApp hands over its command line (a go-to request with blanks inside, and a switch) and ends.
TEST(DeskAppProgram, ASecondInstanceForwardsItsCommandLineAndEnds) {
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

  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string command = "\"" + kProgram + "\" /NoSpl /date: [[[ 1 1700000000 1700003600 Lunch, with Ann]]]";
  ASSERT_TRUE(
      ::CreateProcess(nullptr, command.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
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
  ASSERT_TRUE(ended) << "the second instance did not end";
  EXPECT_EQ(exitCode, 0u);
  EXPECT_EQ(frame->GetCommandLines(),
            (std::vector<CString>{"/NoSpl /date: [[[ 1 1700000000 1700003600 Lunch, with Ann]]]"}));
  EXPECT_EQ(::FindWindow(DESKTOP_MAIN_FRAME_CLASS, nullptr), frame->m_hWnd) << "no second main window";
  frame->DestroyWindow();  // the frame deletes itself
}

TEST(DeskAppProgram, ACommandLineLongerThanAnAtomIsNeverSentAsAtomZero) {
  deskapp_test::RecordingHost window;
  std::string longLine(300, 'x');
  EXPECT_FALSE(CInstanceMarker::ForwardCommandLine(window.m_hWnd, longLine.c_str()));
  EXPECT_TRUE(CInstanceMarker::ForwardCommandLine(window.m_hWnd, ""));
}

}  // namespace
