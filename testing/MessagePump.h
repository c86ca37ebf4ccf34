// Serving this thread's messages while a test waits for another process: header-only, for tests
// that talk to programs they start.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "platform/base/Process.h"
#include "platform/ui/WinUser.h"

namespace skarn::testing {

inline void PumpMessages() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// Serves this thread's messages (and the calls coming into it) until `done` or 30 seconds.
template <class Done>
bool PumpUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Runs a command line to its end while serving messages: its exit code, -1 when it did not end
// (it is then stopped) and -2 when it could not start.
inline int RunToEnd(const std::string& commandLine) {
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcess(nullptr, commandLine.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return -2;
  CloseHandle(pi.hThread);
  const bool ended = PumpUntil([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; });
  DWORD code = static_cast<DWORD>(-1);
  if (ended)
    GetExitCodeProcess(pi.hProcess, &code);
  else
    TerminateProcess(pi.hProcess, 9);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}

}  // namespace skarn::testing
