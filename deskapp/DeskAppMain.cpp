// DeskApp: the desktop program. On first use it writes what an installer would have (see
// CFirstUseSetup), the alarms' set-up included, then starts the desktop. On a display it runs until the main
// window closes. Without one (the headless display), or when SKARN_DESKAPP_SCREENSHOT names a file, it starts
// the desktop, writes the main window as a PNG file, says where, closes the desktop (saving as a close does)
// and ends, leaving nothing running that it started (the alarm application the Date Book started).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "alerts/alertapp/AlertAppMessages.h"
#include "alerts/alertapp/CTrayIconWindow.h"
#include "deskapp/CDesktopApp.h"
#include "deskapp/CDesktopCommandLine.h"
#include "deskapp/CFirstUseSetup.h"
#include "platform/base/ProgramFolders.h"
#include "platform/ui/Display.h"
#include "platform/ui/Headless.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/SessionEnd.h"

namespace {

constexpr const char* kScreenshotVariable = "SKARN_DESKAPP_SCREENSHOT";
constexpr const char* kDefaultScreenshot = "deskapp-screenshot.png";
// The exit status of a start that could not go on.
constexpr int kCannotStart = 1;

// The arguments after the program name, as they were given (the hand-over makes the files named
// relative to this program's working folder absolute).
std::vector<CString> ArgumentsOf(int argc, char** argv) {
  std::vector<CString> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

// The text after the program name: the arguments as they were given, separated by blanks.
std::string CommandLineOf(const std::vector<CString>& arguments) {
  std::string line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) line += ' ';
    line += arguments[i].GetString();
  }
  return line;
}

// Runs the message loop until the window is gone.
void PumpUntilDestroyed(HWND window) {
  MSG msg;
  while (::IsWindow(window) && ::GetMessage(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

HWND AlarmApplicationWindow() {
  return ::FindWindow(kTrayWindowClass, kTrayWindowTitle);
}

// The alarm application the Date Book started for this run (none ran before it) is ended as its tray
// menu's Exit ends it and waited for, serving this thread's messages and calls meanwhile, for at most
// ten seconds.
void EndAlarmApplicationStartedHere(bool ranBefore) {
  HWND tray = ranBefore ? nullptr : AlarmApplicationWindow();
  if (!tray) return;
  ::PostMessage(tray, WM_COMMAND, ID_TRAY_EXIT, 0);
  for (int wait = 0; wait < 1000 && AlarmApplicationWindow() == tray; ++wait) {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    ::Sleep(10);
  }
}

int RunForScreenshot(CDesktopApp& app, const std::string& path) {
  const bool alarmsRan = AlarmApplicationWindow() != nullptr;
  if (!app.InitInstance()) {
    EndAlarmApplicationStartedHere(alarmsRan);
    if (app.m_pMainWnd && app.m_pMainWnd->m_hWnd) app.m_pMainWnd->DestroyWindow();
    int code = app.ExitInstance();
    const CDesktopApp::StartResult result = app.GetStartResult();
    const bool endsWell = result == CDesktopApp::StartResult::secondInstance ||
                          result == CDesktopApp::StartResult::serverRegistration;
    return endsWell ? 0 : (code ? code : 1);
  }
  HWND frame = app.GetMainFrame()->m_hWnd;
  // Let the start-up's posted messages run before the picture is taken.
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  bool written = skarn::Headless::renderToPng(frame, path);
  CUser* user = app.GetUsers().GetCurrentUser();
  if (written)
    std::printf("Skarn Desktop started for %s on the %s display; screenshot of the main window: %s\n",
                user ? user->GetName().GetString() : "(no user)",
                skarn::Display::name(skarn::Display::active()).c_str(), path.c_str());
  else
    std::fprintf(stderr, "Skarn Desktop: the screenshot %s could not be written\n", path.c_str());
  ::SendMessage(frame, WM_CLOSE, 0, 0);
  PumpUntilDestroyed(frame);
  EndAlarmApplicationStartedHere(alarmsRan);
  int code = app.ExitInstance();
  return written ? code : 1;
}

// The desktop from its first-use setup to the end of its message loop.
int RunDesktop(int argc, char** argv) {
  // The class of the windows on a real display: the menu entry's StartupWMClass.
  skarn::Display::setApplicationClass("Skarn Desktop");
  // A log-out from here on is answered once the first-use setup has written what it writes (then with
  // no window to ask, or with the start's windows); the termination signals are the session end's
  // from before the display library starts.
  skarn::SessionEnd::Hold sessionEndHeld;
  // A display that is not there (a closed session, a stale forwarding) ends the start before the
  // desktop takes its single-instance marker: a desktop without a window would keep every later
  // start handing over to it.
  if (std::string why; !skarn::Display::open(&why)) {
    std::fprintf(stderr, "Skarn Desktop cannot start: the display \"%s\" cannot be opened (%s)\n",
                 skarn::Display::requestedName().c_str(), why.c_str());
    return kCannotStart;
  }
  CDesktopApp app;
  const bool headless = skarn::Display::active() == skarn::Display::Backend::Headless;
  const char* screenshot = std::getenv(kScreenshotVariable);
  app.m_bUnattended = headless;
  // With no display no one answers a question: a module's dialog (the Date Book's import question
  // for a calendar on the command line) takes the answer of no one answering instead of waiting.
  if (headless) skarn::ModalLoop::answerQuestionsForNoOne();
  app.m_bAskAtStart = !headless && !(screenshot && *screenshot);

  std::vector<CString> arguments = ArgumentsOf(argc, argv);
  std::string commandLine = CommandLineOf(arguments);
  app.SetArguments(std::move(arguments));
  // A registration request only writes or removes the type libraries' keys.
  const bool serverRequest =
      CDesktopCommandLine::FindServerRequest(commandLine.c_str()) != CDesktopCommandLine::ServerRequest::none;
  if (!serverRequest && CFirstUseSetup::IsNeeded(CFirstUseSetup::everything)) {
    CString report;
    BOOL done = CFirstUseSetup::Run(&report, CFirstUseSetup::everything);
    std::fprintf(done ? stdout : stderr, "Skarn Desktop first-use setup:\n%s", report.GetString());
  }

  sessionEndHeld.release();

  if (headless || (screenshot && *screenshot)) {
    app.m_lpCmdLine = commandLine.data();
    app.m_nCmdShow = SW_SHOWNORMAL;
    return RunForScreenshot(app, screenshot && *screenshot ? screenshot : kDefaultScreenshot);
  }
  return AfxWinMain(nullptr, nullptr, commandLine.data(), SW_SHOWNORMAL);
}

}  // namespace

// A profile whose folders cannot be written (a read-only home or runtime folder) ends the start at
// once, saying which folder and why; so does anything else the platform cannot recover from.
int main(int argc, char** argv) {
  if (const std::string problem = skarn::ProgramFolders::unwritable(); !problem.empty()) {
    std::fprintf(stderr, "Skarn Desktop cannot start: %s\n", problem.c_str());
    return kCannotStart;
  }
  try {
    return RunDesktop(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Skarn Desktop cannot go on: %s\n", e.what());
    return kCannotStart;
  }
}
