// Shared pieces of the control tests: a host window, the message pump and screen points.
#pragma once

#include <gtest/gtest.h>

#include "platform/mfc/MFC.h"
#include "platform/ui/Headless.h"

namespace tuvoui_test {

inline void pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// A client point of a window as a screen point.
inline CPoint screenPoint(const CWnd& wnd, CPoint client) {
  wnd.ClientToScreen(&client);
  return client;
}

inline void clickClient(const CWnd& wnd, CPoint client) {
  CPoint p = screenPoint(wnd, client);
  skarn::Headless::click(p.x, p.y);
  pump();
}

// How many pixels of the client rectangle have the colour.
inline int countPixels(CWnd& wnd, const CRect& area, COLORREF colour) {
  wnd.UpdateWindow();
  HDC dc = ::GetDC(wnd.m_hWnd);
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) n += ::GetPixel(dc, x, y) == colour;
  ::ReleaseDC(wnd.m_hWnd, dc);
  return n;
}

// A top-level window that keeps the messages its children send it.
class CHostWnd : public CWnd {
 public:
  struct Sent {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  BOOL CreateHost(int width = 500, int height = 400) {
    return CreateEx(0, nullptr, "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, width, height), nullptr,
                    0);
  }
  std::vector<Sent> m_sent;
  UINT m_firstKept = WM_USER;  // messages at and above this are kept

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= m_firstKept && message < 0xC000) m_sent.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

}  // namespace tuvoui_test
