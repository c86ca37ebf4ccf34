/*
 * Runs the drag loop: the constructor takes the capture, Next pumps messages while the capture
 * lasts, and the destructor releases it only if it is still held.
 */
#include "sharekit/CCaptureLoop.h"

CCaptureLoop::CCaptureLoop(HWND window) : m_window(window) {
  ::SetCapture(window);
}

CCaptureLoop::~CCaptureLoop() {
  if (::GetCapture() == m_window) ::ReleaseCapture();
}

BOOL CCaptureLoop::Next(MSG& msg) {
  if (::GetCapture() != m_window) return FALSE;
  const BOOL got = ::GetMessage(&msg, nullptr, 0, 0);
  if (got == 0) {
    ::PostQuitMessage(static_cast<int>(msg.wParam));
    return FALSE;
  }
  if (got < 0) return FALSE;
  // The capture was lost while waiting. The message is dispatched here because the caller stops at
  // FALSE.
  if (::GetCapture() == m_window) return TRUE;
  Pass(msg);
  return FALSE;
}

void CCaptureLoop::Pass(const MSG& msg) {
  ::TranslateMessage(&msg);
  ::DispatchMessage(&msg);
}
