#include "platform/ui/SessionEnd.h"

#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "platform/ui/WinUser.h"

namespace skarn {

namespace {

sem_t g_signalled;

void onSignal(int) {
  sem_post(&g_signalled);
}

bool install(int signal) {
  struct sigaction current {};
  if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return false;
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return sigaction(signal, &action, nullptr) == 0;
}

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
  if (agreed) _exit(0);
}

}  // namespace

void SessionEnd::watch() {
  sem_init(&g_signalled, 0, 0);
  bool any = install(SIGTERM);
  any = install(SIGHUP) || any;
  if (!any) return;
  std::thread([] {
    while (true) {
      while (sem_wait(&g_signalled) != 0) {
      }
      endSession();
    }
  }).detach();
}

}  // namespace skarn
