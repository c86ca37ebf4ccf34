// Shared pieces of the modules' dialog tests: the message pump, a host window that keeps what its
// children send, and the screenshot each dialog test leaves behind.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/mfc/MFC.h"
#include "platform/ui/Headless.h"
#include "testing/TestOutput.h"

namespace skarn::testing {

inline void pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// The messages waiting, through the framework's pre-translation as a modal loop runs them.
inline void pumpTranslated() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

inline void typeText(const char* text) {
  skarn::Headless::typeText(text);
  pump();
}

// Screenshots go to <build>/test-output/dialogs/<name>.png, where they can be looked at after a run.
inline bool leaveScreenshot(HWND hwnd, const char* name) {
  return skarn::Headless::renderToPng(
      hwnd, skarn::testing::TestOutputPath("dialogs", std::string(name) + ".png").string());
}

inline CString windowText(const CWnd& wnd) {
  CString s;
  wnd.GetWindowText(s);
  return s;
}

class CHostWnd : public CWnd {
 public:
  struct Sent {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  BOOL CreateHost(int width = 400, int height = 200) {
    return CreateEx(0, nullptr, "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, width, height), nullptr,
                    0);
  }
  std::vector<Sent> m_sent;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= WM_USER) m_sent.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

}  // namespace skarn::testing
