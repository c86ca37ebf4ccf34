/*
 * Checks that GetVerifyDatFileOption gets the verify flag from the option set that the
 * application's main window hands out for WM_DESKTOP_GET_OPTIONS. The result is 0 without an
 * application, without a main window, without an answer, or when the flag is off. COptionsFrame
 * counts every request and writes its pointer through lParam only when it has one.
 */
#include "sharekit/GetVerifyDatFileOption.h"

#include <gtest/gtest.h>

#include "platform/mfc/CWnd.h"
#include "platform/mfc/CWinApp.h"
#include "sharekit/CTuvoDesktopOptions.h"
#include "sharekit/HostMessages.h"

namespace {

// A desktop main window that hands out its option set, or stays silent.
class COptionsFrame : public CWnd {
 public:
  CTuvoDesktopOptions* m_options = nullptr;
  int m_asked = 0;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DESKTOP_GET_OPTIONS) {
      ++m_asked;
      // lParam carries the address of the caller's pointer, and leaving it unwritten is how the
      // frame stays silent.
      if (m_options) *reinterpret_cast<CTuvoDesktopOptions**>(lParam) = m_options;
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST(GetVerifyDatFileOption, WithoutAnApplicationOrMainWindowIsZero) {
  EXPECT_EQ(GetVerifyDatFileOption(), 0);
  CWinApp app("test");
  EXPECT_EQ(GetVerifyDatFileOption(), 0);
}

TEST(GetVerifyDatFileOption, AsksTheMainWindowForItsOptionSet) {
  CWinApp app("test");
  COptionsFrame frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, "desktop", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
  app.m_pMainWnd = &frame;
  CTuvoDesktopOptions options;

  struct Case {
    bool answers;
    BOOL verify;
    int expected;
  };
  for (const Case& c : {Case{false, TRUE, 0}, Case{true, FALSE, 0}, Case{true, TRUE, 1}}) {
    options.SetVerifyDatFileFlag(c.verify);
    frame.m_options = c.answers ? &options : nullptr;
    const int asked = frame.m_asked;
    EXPECT_EQ(GetVerifyDatFileOption(), c.expected) << c.answers << c.verify;
    // Each call asks the main window exactly once, whatever the answer.
    EXPECT_EQ(frame.m_asked, asked + 1);
  }
  // The application lets go of the frame before the frame's window is destroyed.
  app.m_pMainWnd = nullptr;
  frame.DestroyWindow();
}

}  // namespace
