// The signals that ask a process to end (SIGTERM, SIGINT from a terminal's Ctrl+C, and SIGHUP when
// the session goes away), handed to a thread of their own so that the handler may do anything a
// thread may do. A library that would take them for itself is told not to (the display library is,
// before it starts), so that each reaches this one handler whatever started first.
//
// A program that answers them from its first instant is started with them held (blocked: one sent
// meanwhile stays pending across the exec, while the program's libraries load), by CreateProcess
// with kStartHeld or by the StartHeld launcher, and watch lets them through once its handler is in.
#pragma once

#include <cstdint>
#include <functional>

namespace skarn {

class TerminationSignals {
 public:
  // A creation flag of this platform for CreateProcess: the child starts with the signals held.
  // Only for programs that watch them (a program with windows does, and a SessionEnd::Hold).
  static constexpr uint32_t kStartHeld = 0x00100000;

  // Takes over each of the signals that still has its default action and calls onSignal on a
  // thread of its own once per signal received; that thread lets them through (a signal held since
  // the start comes now). False when neither could be taken over (the calling thread then lets them
  // through to the program's own handlers).
  static bool watch(std::function<void()> onSignal);
  // A write on this thread (and the threads it starts) to a connection whose other end has gone
  // fails with EPIPE instead of SIGPIPE ending the process.
  static void holdBrokenPipes();
  // Ends the process at once with the code, without exit handlers or destructors (safe from any
  // thread while others still run).
  [[noreturn]] static void exitNow(int code);
};

}  // namespace skarn
