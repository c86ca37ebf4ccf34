#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/ui/Headless.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

// A window with two overlapping children, and a pop-up over all of them. Each window answers
// WM_NCHITTEST with what the test sets for it (default processing when nothing is set).
class HitTestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::registerClass();
    Recorder::log().clear();
    top = makeTopLevel("Under", WS_POPUP | WS_VISIBLE, {100, 100, 400, 300});
    cover = makeChild(top, 1, {10, 10, 110, 110});
    beneath = makeChild(top, 2, {50, 50, 200, 150});
    SetWindowPos(beneath, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    popup = makeTopLevel("Pop-up", WS_POPUP | WS_VISIBLE, {120, 120, 170, 170});
    Recorder::handler() = [this](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT& result) {
      if (msg != WM_NCHITTEST || !answers.count(hwnd)) return false;
      result = answers[hwnd];
      return true;
    };
    pump();
  }
  void TearDown() override {
    Recorder::handler() = nullptr;
    DestroyWindow(popup);
    DestroyWindow(top);
  }

  // The window that takes a click at a screen point, and whether as a client or a frame press.
  std::pair<HWND, UINT> pressAt(POINT screen) {
    Recorder::log().clear();
    Headless::click(screen.x, screen.y);
    pump();
    for (const Received& r : Recorder::log())
      if (r.msg == WM_LBUTTONDOWN || r.msg == WM_NCLBUTTONDOWN) return {r.hwnd, r.msg};
    return {nullptr, 0};
  }

  HWND top = nullptr, cover = nullptr, beneath = nullptr, popup = nullptr;
  std::map<HWND, LRESULT> answers;
};

TEST_F(HitTestTest, ATransparentWindowLetsTheClickThroughToWhatLiesBeneath) {
  struct Case {
    const char* what;
    std::map<HWND*, LRESULT> answers;
    POINT point;
    HWND* expected;
  };
  const Case cases[] = {
      {"nothing transparent: the top child", {}, {180, 180}, &cover},
      {"a transparent child: its sibling beneath", {{&cover, HTTRANSPARENT}}, {180, 180}, &beneath},
      {"a transparent child with no sibling there: the parent", {{&cover, HTTRANSPARENT}}, {115, 115}, &top},
      {"two transparent children: the parent",
       {{&cover, HTTRANSPARENT}, {&beneath, HTTRANSPARENT}},
       {180, 180},
       &top},
      {"a transparent pop-up: the window under it", {{&popup, HTTRANSPARENT}}, {130, 130}, &cover},
  };
  for (const Case& c : cases) {
    answers.clear();
    for (const auto& [window, answer] : c.answers) answers[*window] = answer;
    EXPECT_EQ(WindowFromPoint(c.point), *c.expected) << c.what;
    EXPECT_EQ(pressAt(c.point), std::make_pair(*c.expected, static_cast<UINT>(WM_LBUTTONDOWN))) << c.what;
  }
}

TEST_F(HitTestTest, TheAnswerOfTheWindowDecidesBetweenClientAndFramePresses) {
  answers[beneath] = HTCAPTION;
  SetActiveWindow(popup);  // the press then activates the window under it
  pump();
  Recorder::log().clear();
  Headless::click(250, 200);
  pump();
  std::vector<Received> presses;
  for (const Received& r : Recorder::log())
    if (r.msg == WM_NCLBUTTONDOWN || r.msg == WM_LBUTTONDOWN || r.msg == WM_MOUSEACTIVATE)
      presses.push_back(r);
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[0].msg, static_cast<UINT>(WM_MOUSEACTIVATE));
  EXPECT_EQ(LOWORD(presses[0].lParam), HTCAPTION);
  EXPECT_EQ(presses[1].hwnd, beneath);
  EXPECT_EQ(presses[1].msg, static_cast<UINT>(WM_NCLBUTTONDOWN));
  EXPECT_EQ(presses[1].wParam, static_cast<WPARAM>(HTCAPTION));
  EXPECT_EQ(GET_X_LPARAM(presses[1].lParam), 250);  // frame messages carry screen coordinates
}

}  // namespace

namespace {

// Group boxes and static frames lie above the controls they frame (they come first in a dialog
// template): a click inside them reaches the control beneath; a static frame that asks for clicks
// (SS_NOTIFY) and a plain text static keep theirs.
TEST(DecorationHitTest, GroupBoxesAndStaticFramesLetClicksThroughToTheirControls) {
  struct Case {
    const char* what;
    const char* cls;
    DWORD style;
    bool through;
  };
  const Case cases[] = {
      {"group box", "Button", BS_GROUPBOX, true},
      {"etched frame", "Static", SS_ETCHEDFRAME, true},
      {"black frame", "Static", SS_BLACKFRAME, true},
      {"grey rectangle", "Static", SS_GRAYRECT, true},
      {"etched frame with SS_NOTIFY", "Static", SS_ETCHEDFRAME | SS_NOTIFY, false},
      {"text", "Static", SS_LEFT, false},
  };
  Recorder::registerClass();
  for (const Case& c : cases) {
    HWND top = makeTopLevel("Frames", WS_POPUP | WS_VISIBLE, {100, 100, 400, 300});
    ASSERT_TRUE(top);
    HWND frame = CreateWindow(c.cls, "Frame", WS_CHILD | WS_VISIBLE | c.style, 10, 10, 200, 150, top,
                              reinterpret_cast<HMENU>(1), nullptr, nullptr);
    HWND box = CreateWindow("Button", "Alarm", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 30, 40, 100, 20, top,
                            reinterpret_cast<HMENU>(2), nullptr, nullptr);
    pump();
    Headless::click(100 + 40, 100 + 50);
    pump();
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), c.through ? BST_CHECKED : BST_UNCHECKED) << c.what;
    EXPECT_EQ(WindowFromPoint(POINT{140, 150}), c.through ? box : frame) << c.what;
    DestroyWindow(top);
  }
}

}  // namespace
