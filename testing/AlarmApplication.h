// Ending the alarm application a test started, itself or on a module's behalf (the Date Book starts
// it as a COM server when it loads, and the alarm application keeps running once its clients are
// gone, as a tray program does): header-only, for the tests of every program and module that
// reach it.
#pragma once

#include <vector>

#include "alerts/alertapp/AlertAppMessages.h"
#include "alerts/alertapp/CTrayIconWindow.h"
#include "testing/LeftProcesses.h"
#include "testing/MessagePump.h"
#include "testing/TestHome.h"

namespace skarn::testing {

// The alarm applications running on the test's profile.
inline std::vector<LeftProcesses::Process> RunningAlarmApplications() {
  std::vector<LeftProcesses::Process> found;
  if (TestHome* home = TestHome::current())
    for (auto& process : LeftProcesses::ofProfile(home->path()))
      if (process.command.starts_with("AlertApp")) found.push_back(process);
  return found;
}

// Ends every alarm application of the test's profile as its user would (the tray menu's Exit) and
// waits until each has ended, serving this thread's messages and calls meanwhile (it revokes the
// sources of this process on its way out). True when none is left running; one that is (it never
// showed its tray window, or did not end) the test main names and ends.
inline bool EndAlarmApplications() {
  bool clean = true;
  for (const auto& app : RunningAlarmApplications()) {
    HWND tray = nullptr;
    PumpUntil([&] {
      tray = FindWindow(kTrayWindowClass, kTrayWindowTitle);
      DWORD pid = 0;
      if (tray) GetWindowThreadProcessId(tray, &pid);
      if (static_cast<int>(pid) != app.pid) tray = nullptr;
      return tray || !LeftProcesses::isRunning(app.pid);
    });
    if (tray) PostMessage(tray, WM_COMMAND, ID_TRAY_EXIT, 0);
    if (tray) PumpUntil([&] { return !LeftProcesses::isRunning(app.pid); });
    clean = clean && !LeftProcesses::isRunning(app.pid);
  }
  return clean;
}

}  // namespace skarn::testing
