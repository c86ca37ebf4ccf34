#include "platform/base/TerminationSignals.h"

#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <thread>
#include <utility>

namespace skarn {
namespace {

sem_t g_signalled;

void onSignal(int) {
  sem_post(&g_signalled);
}

sigset_t terminationSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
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

}  // namespace

bool TerminationSignals::watch(std::function<void()> handler) {
  sem_init(&g_signalled, 0, 0);
  bool any = install(SIGTERM);
  any = install(SIGINT) || any;
  any = install(SIGHUP) || any;
  const sigset_t held = terminationSignals();
  if (!any) {
    // The program's own handlers take them, on this thread at least.
    pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
    return false;
  }
  std::thread([handler = std::move(handler), held] {
    // Held by the starter until now: this thread, which lives as long as the process, takes them
    // (the others may keep them held), so one held since the start comes here now.
    pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
    while (true) {
      while (sem_wait(&g_signalled) != 0) {
      }
      handler();
    }
  }).detach();
  return true;
}

void TerminationSignals::holdBrokenPipes() {
  sigset_t brokenPipe;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
}

void TerminationSignals::exitNow(int code) {
  _exit(code);
}

}  // namespace skarn
