// The end of the session: a termination signal (SIGTERM, SIGHUP) asks every top-level window
// WM_QUERYENDSESSION, then tells them WM_ENDSESSION with the outcome, as logging off would. When
// all agree, the process ends after WM_ENDSESSION; when one refuses, it goes on. Signals the
// program handles itself are left alone.
#pragma once

namespace skarn {

class SessionEnd {
 public:
  // Installs the signal handlers and the thread that serves them (once; the window system does it).
  static void watch();
};

}  // namespace skarn
