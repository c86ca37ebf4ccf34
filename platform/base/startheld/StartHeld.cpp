// StartHeld <program> [arguments]: runs the program with the termination signals (SIGTERM, SIGINT,
// SIGHUP) held, as the desktop starts its programs that answer a log-out from their first instant:
// a signal sent while the program still loads its libraries waits, pending across the exec, until the
// program has its handler in and lets it through (TerminationSignals::watch). The session's start
// entries of our programs run it in place of the program. Linked on its own (statically where the
// build allows), it holds the signals before it loads anything.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

void holdTerminationSignals() {
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGTERM);
  sigaddset(&held, SIGINT);
  sigaddset(&held, SIGHUP);
  sigprocmask(SIG_BLOCK, &held, nullptr);
}

// Before the C++ runtime starts, as early as a program's own code runs.
__attribute__((used, section(".preinit_array"))) void (*const s_holdFirst)() = holdTerminationSignals;

}  // namespace

int main(int argc, char** argv) {
  holdTerminationSignals();
  if (argc < 2) {
    std::fputs("usage: StartHeld <program> [arguments]\n", stderr);
    return 2;
  }
  ::execv(argv[1], argv + 1);
  std::fprintf(stderr, "StartHeld: %s cannot be started: %s\n", argv[1], std::strerror(errno));
  return 127;
}
