// The end of the session: a termination signal (SIGTERM, SIGINT, SIGHUP) asks every top-level window
// WM_QUERYENDSESSION, then tells them WM_ENDSESSION with the outcome, as logging off would. When
// all agree, the process ends after WM_ENDSESSION; when one refuses, it goes on. Signals the
// program handles itself are left alone.
//
// When the display goes away (the X server ended, as at many log-outs), the session is over for the
// process whatever the windows answer: they are asked and told the same way, with
// ENDSESSION_CRITICAL in lParam (no one is left to answer a question), and the process ends with 0
// when all agreed, else 1. A window that waits for an answer no one can give holds the end at most
// kDisplayGonePatienceMs, after which the process ends with 1. A display lost while a Hold lives is
// answered once the holds are released, so that the windows that keep the work are there to be told.
#pragma once

#include <cstdint>

namespace skarn {

class SessionEnd {
 public:
  static constexpr uint32_t kDisplayGonePatienceMs = 10000;
  static constexpr uint32_t kOpeningPatienceMs = 3000;

  // While one lives the session's end waits: a program holds it from its first moment until the
  // windows that keep its work exist, so a termination signal that comes meanwhile is answered then,
  // as it would have been later (the windows asked and told, the process ended). Making one installs
  // the signal handlers (watch).
  class Hold {
   public:
    Hold();
    ~Hold() { release(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    // The windows are there: a signal that came meanwhile is answered now, from a thread of its own.
    void release();

   private:
    bool m_held = true;
  };

  // While one lives the program is opening its display and nothing of its own exists yet: a
  // termination signal waits at most kOpeningPatienceMs for the open to end (then it is answered as
  // ever), else ends the process with 0 (the open may wait on a display that does not answer, and a
  // Hold would keep the signal waiting for it).
  class Opening {
   public:
    Opening();
    ~Opening();
    Opening(const Opening&) = delete;
    Opening& operator=(const Opening&) = delete;
  };

  // The status a session's end that every window agreed to gives the process from now on (0 until
  // told): a program whose start failed, showing why, ends non-zero whatever ends it.
  static void endWith(int code);
  // Installs the signal handlers and the thread that serves them (once; the window system does it,
  // and a Hold).
  static void watch();
  // True when a termination signal came while a Hold lived and waits for the holds' release: a
  // program that holds the end across a piece of work starts no further work then.
  static bool endAsked();
  // Whom endWithoutDisplay asks while a Hold lives: on a thread of its own it waits until the holds
  // are released; on the thread that would release them it cannot, and asks the windows there are.
  enum class WhileHeld { Wait, AskNow };
  // The display is gone: asks and tells the windows (from a thread other than theirs, they answer
  // once their thread looks at its queue), then ends the process. Touches no display.
  [[noreturn]] static void endWithoutDisplay(WhileHeld whileHeld);
};

}  // namespace skarn
