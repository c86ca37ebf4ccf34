// The end of the session: a termination signal (SIGTERM, SIGHUP) asks every top-level window
// WM_QUERYENDSESSION, then tells them WM_ENDSESSION with the outcome, as logging off would. When
// all agree, the process ends after WM_ENDSESSION; when one refuses, it goes on. Signals the
// program handles itself are left alone.
//
// When the display goes away (the X server ended, as at many log-outs), the session is over for the
// process whatever the windows answer: they are asked and told the same way, with
// ENDSESSION_CRITICAL in lParam (no one is left to answer a question), and the process ends with 0
// when all agreed, else 1. A window that waits for an answer no one can give holds the end at most
// kDisplayGonePatienceMs, after which the process ends with 1.
#pragma once

#include <cstdint>

namespace skarn {

class SessionEnd {
 public:
  static constexpr uint32_t kDisplayGonePatienceMs = 10000;

  // Installs the signal handlers and the thread that serves them (once; the window system does it).
  static void watch();
  // The display is gone: asks and tells the windows (from a thread other than theirs, they answer
  // once their thread looks at its queue), then ends the process. Touches no display.
  [[noreturn]] static void endWithoutDisplay();
};

}  // namespace skarn
