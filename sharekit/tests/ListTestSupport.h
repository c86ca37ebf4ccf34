// Shared pieces of the list and view tests: a host window that keeps what its children post to it,
// the message pump and clicks at client points.
#pragma once

#include <vector>

#include "platform/base/Clock.h"
#include "platform/mfc/MFC.h"
#include "platform/ui/Headless.h"

namespace sharekit_test {

inline void pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // As the application's loop does: the windows on the way to the target see keys first.
    if (AfxGetApp() && AfxGetApp()->PreTranslateMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

inline CPoint screenPoint(const CWnd& wnd, CPoint client) {
  wnd.ClientToScreen(&client);
  return client;
}

// Clicks never pair into double clicks: the clock moves on between them.
inline void clickClient(const CWnd& wnd, CPoint client) {
  skarn::Clock::advance(1000);
  CPoint p = screenPoint(wnd, client);
  skarn::Headless::click(p.x, p.y);
  pump();
}

// A top-level window that keeps the commands (ids of 1000 and more) and private messages it gets.
class CHostWnd : public CWnd {
 public:
  struct Sent {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  BOOL CreateHost(int width, int height) {
    return CreateEx(0, nullptr, "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, width, height), nullptr,
                    0);
  }
  std::vector<WPARAM> commandsSent() const {
    std::vector<WPARAM> out;
    for (const Sent& s : m_sent)
      if (s.message == WM_COMMAND) out.push_back(LOWORD(s.wParam));
    return out;
  }
  std::vector<Sent> m_sent;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    bool command = message == WM_COMMAND && LOWORD(wParam) >= 1000 && lParam == 0;
    if (command || (message >= WM_USER && message < 0xC000)) m_sent.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

}  // namespace sharekit_test
