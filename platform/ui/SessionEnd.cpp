#include "platform/ui/SessionEnd.h"

#include <atomic>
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
    // A window destroyed before its thread came to the question (a start's splash or question
    // going) answers nothing: it has no work left to keep.
    if (SendMessageTimeout(h, WM_QUERYENDSESSION, 0, how, SMTO_ABORTIFHUNG, kPatienceMs, &answer) &&
        !answer && IsWindow(h)) {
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

int g_opening = 0;              // the Openings that live (under the holds' mutex)
std::atomic<int> g_endCode{0};  // the status of a session's end that all agreed to

int endCode() {
  return g_endCode.load();
}

Holds& holds() {
  static Holds all;
  return all;
}

// A display that opens goes on to the program's start, which answers then; one that does not answer
// keeps nothing of the program's to ask.
void waitForTheOpening(std::unique_lock<std::mutex>& lock) {
  if (!holds().released.wait_for(lock, std::chrono::milliseconds(SessionEnd::kOpeningPatienceMs),
                                 [] { return g_opening == 0; }))
    TerminationSignals::exitNow(endCode());
}

void endSession() {
  {
    std::unique_lock lock(holds().mutex);
    waitForTheOpening(lock);
    if (holds().count > 0) {
      holds().endAsked = true;
      return;
    }
  }
  if (askAndTell(0)) TerminationSignals::exitNow(endCode());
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
  bool asked = false;
  {
    std::lock_guard lock(holds().mutex);
    ++g_opening;
    asked = holds().endAsked;
  }
  // A signal that came while held, the instant before the open: the open bounds it as it bounds one
  // that comes during it.
  if (!asked) return;
  try {
    std::thread([] {
      std::unique_lock lock(holds().mutex);
      waitForTheOpening(lock);
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: answered once the holds are released.
  }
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
  TerminationSignals::exitNow(askAndTell(ENDSESSION_CRITICAL) ? endCode() : 1);
}

void SessionEnd::endWith(int code) {
  g_endCode = code;
}

}  // namespace skarn
