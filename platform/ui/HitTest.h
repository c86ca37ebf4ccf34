// Which window the mouse is over, and where on it.
#pragma once

#include "platform/ui/WinUser.h"

namespace skarn {

struct MouseHit {
  HWND hwnd = nullptr;       // null: no window of this process
  LRESULT code = HTNOWHERE;  // the window's answer to WM_NCHITTEST (HTCLIENT, HTCAPTION ...)
};

// The window under a screen point. The search goes from the top-level windows down to the
// deepest child whose client area holds the point; each window found is asked with WM_NCHITTEST,
// and one answering HTTRANSPARENT lets the point through to the windows beneath it (its later
// siblings, then its parent). Windows of other threads are not sent the message: they answer
// by their frame and client area (DefWindowProc). A disabled child leaves the point to its
// parent. Called without the window manager's lock.
MouseHit hitTestAt(POINT screen);

}  // namespace skarn
