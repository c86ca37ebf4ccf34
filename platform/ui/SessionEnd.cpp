#include "platform/ui/SessionEnd.h"

#include <vector>

#include "platform/base/TerminationSignals.h"
#include "platform/ui/WinUser.h"

namespace skarn {

namespace {

std::vector<HWND> topLevelWindows() {
  std::vector<HWND> out;
  EnumWindows([](HWND h, LPARAM p) { return reinterpret_cast<std::vector<HWND>*>(p)->push_back(h), TRUE; },
              reinterpret_cast<LPARAM>(&out));
  return out;
}

void endSession() {
  constexpr UINT kPatienceMs = 5000;
  std::vector<HWND> windows = topLevelWindows();
  bool agreed = true;
  for (HWND h : windows) {
    DWORD_PTR answer = TRUE;
    if (SendMessageTimeout(h, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, kPatienceMs, &answer) && !answer) {
      agreed = false;
      break;
    }
  }
  for (HWND h : windows) {
    DWORD_PTR ignored;
    if (IsWindow(h)) SendMessageTimeout(h, WM_ENDSESSION, agreed, 0, SMTO_ABORTIFHUNG, kPatienceMs, &ignored);
  }
  if (agreed) TerminationSignals::exitNow(0);
}

}  // namespace

void SessionEnd::watch() {
  TerminationSignals::watch(endSession);
}

}  // namespace skarn
