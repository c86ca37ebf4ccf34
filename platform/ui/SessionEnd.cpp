#include "platform/ui/SessionEnd.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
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

// The holds that live, and whether a signal came while one did.
struct Holds {
  std::mutex mutex;
  std::condition_variable released;
  int count = 0;
  bool endAsked = false;
};

int g_opening = 0;  // the Openings that live (under the holds' mutex)

Holds& holds() {
  static Holds all;
  return all;
}

void endSession() {
  {
    std::unique_lock lock(holds().mutex);
    // A display that opens goes on to the program's start, which answers then; one that does not
    // answer keeps nothing of the program's to ask.
    if (!holds().released.wait_for(lock, std::chrono::milliseconds(SessionEnd::kOpeningPatienceMs),
                                   [] { return g_opening == 0; }))
      TerminationSignals::exitNow(0);
    if (holds().count > 0) {
      holds().endAsked = true;
      return;
    }
  }
  if (askAndTell(0)) TerminationSignals::exitNow(0);
}

}  // namespace

void SessionEnd::watch() {
  static std::once_flag once;
  std::call_once(once, [] { TerminationSignals::watch(endSession); });
}

bool SessionEnd::endAsked() {
  std::lock_guard lock(holds().mutex);
  return holds().endAsked;
}

SessionEnd::Hold::Hold() {
  {
    std::lock_guard lock(holds().mutex);
    ++holds().count;
  }
  // Held before the handlers are in: a signal that comes the moment they are waits too.
  watch();
}

void SessionEnd::Hold::release() {
  if (!std::exchange(m_held, false)) return;
  {
    std::lock_guard lock(holds().mutex);
    --holds().count;
    holds().released.notify_all();
    if (holds().count > 0 || !std::exchange(holds().endAsked, false)) return;
  }
  // The windows answer on their own thread, which goes on to serve them.
  try {
    std::thread(endSession).detach();
  } catch (const std::system_error&) {
    endSession();
  }
}

SessionEnd::Opening::Opening() {
  std::lock_guard lock(holds().mutex);
  ++g_opening;
}

SessionEnd::Opening::~Opening() {
  std::lock_guard lock(holds().mutex);
  --g_opening;
  holds().released.notify_all();
}

void SessionEnd::endWithoutDisplay(WhileHeld whileHeld) {
  try {
    std::thread([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(kDisplayGonePatienceMs));
      TerminationSignals::exitNow(1);
    }).detach();
  } catch (const std::system_error&) {
    // No thread left to start: the windows are asked without a bound.
  }
  if (whileHeld == WhileHeld::Wait) {
    std::unique_lock lock(holds().mutex);
    holds().released.wait(lock, [] { return holds().count == 0; });
    holds().endAsked = false;  // answered here, as the display's end
  }
  TerminationSignals::exitNow(askAndTell(ENDSESSION_CRITICAL) ? 0 : 1);
}

}  // namespace skarn
