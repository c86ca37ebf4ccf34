// A mouse-capture loop as a window procedure runs one while the user drags: the window takes the
// capture, the loop takes the thread's messages while the window keeps it, and the capture is
// released when the object goes. A quit that comes meanwhile ends the loop and is posted again for
// the loop outside; a message that comes as the capture is lost still reaches its window.
#pragma once

#include "platform/mfc/MFC.h"

class CCaptureLoop {
 public:
  explicit CCaptureLoop(HWND window);
  ~CCaptureLoop();
  CCaptureLoop(const CCaptureLoop&) = delete;
  CCaptureLoop& operator=(const CCaptureLoop&) = delete;

  // The next message of the thread while the window holds the capture; FALSE when it lost it or a
  // quit came.
  BOOL Next(MSG& msg);
  // A message the loop does not take itself goes on to its window.
  static void Pass(const MSG& msg);

 private:
  HWND m_window;
};
