#include "platform/ui/SessionEnd.h"

#include <chrono>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/base/TerminationSignals.h"
#include "platform/ui/WinUser.h"

namespace skarn {

namespace {

constexpr UINT kPatienceMs = 5000;

std::vector<HWND> topLevelWindows() {
  std::vector<HWND> out;
  EnumWindows([](HWND h, LPARAM p) { return reinterpret_cast<std::vector<HWND>*>(p)->push_back(h), TRUE; },
              reinterpret_cast<LPARAM>(&out));
  return out;
}

// Asks every top-level window whether the session may end, then tells them whether it does; true
// when all agreed.
bool askAndTell(LPARAM how) {
  std::vector<HWND> windows = topLevelWindows();
  bool agreed = true;
  for (HWND h : windows) {
    DWORD_PTR answer = TRUE;
    if (SendMessageTimeout(h, WM_QUERYENDSESSION, 0, how, SMTO_ABORTIFHUNG, kPatienceMs, &answer) &&
        !answer) {
      agreed = false;
      break;
    }
  }
  const bool ends = agreed || (how & ENDSESSION_CRITICAL);
  for (HWND h : windows) {
    DWORD_PTR ignored;
    if (IsWindow(h)) SendMessageTimeout(h, WM_ENDSESSION, ends, how, SMTO_ABORTIFHUNG, kPatienceMs, &ignored);
  }
  return agreed;
}

void endSession() {
  if (askAndTell(0)) TerminationSignals::exitNow(0);
}

}  // namespace

void SessionEnd::watch() {
  TerminationSignals::watch(endSession);
}

void SessionEnd::endWithoutDisplay() {
  try {
    std::thread([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(kDisplayGonePatienceMs));
      TerminationSignals::exitNow(1);
    }).detach();
  } catch (const std::system_error&) {
    // No thread left to start: the windows are asked without a bound.
  }
  TerminationSignals::exitNow(askAndTell(ENDSESSION_CRITICAL) ? 0 : 1);
}

}  // namespace skarn
