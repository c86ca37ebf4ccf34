// The component toolbar: its layout text round trip, damaged layouts, current buttons and clicks
// that reach the parent as component commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "outside/tuvoui/CTuvoUIToolbar.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "platform/ui/Headless.h"
#include "testing/TestOutput.h"

namespace {

// Creator ids of the four components; layout strings write each one as eight hex digits, so kDate
// appears as 64617465.
constexpr DWORD kDate = 0x64617465, kTodo = 0x746F646F, kAddr = 0x61646472, kMemo = 0x6D656D6F;

// Dispatches everything queued, so the input from a click is handled and the resulting WM_COMMAND
// reaches the host before the checks.
void pumpMessages() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// The window that holds the toolbar, as the component bar does; it records the commands.
class CBarHost : public CWnd {
 public:
  // Command ids (the low word of wParam) in the order they arrived.
  std::vector<UINT> m_commands;

 protected:
  // The command is recorded and then handed on to CWnd's normal handling.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) m_commands.push_back(LOWORD(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// A 32 x 32 picture: a coloured square on a white background.
void makePicture(CBitmap& bitmap, COLORREF ink) {
  // Made compatible with the screen so the picture is in colour; the memory context gives the
  // bitmap back before returning, so it is free to be passed to SetImage.
  CClientDC screen(nullptr);
  bitmap.CreateCompatibleBitmap(&screen, 32, 32);
  CDC dc;
  dc.CreateCompatibleDC(&screen);
  CBitmap* old = dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, 32, 32, RGB(255, 255, 255));
  dc.FillSolidRect(8, 8, 16, 16, ink);
  dc.SelectObject(old);
}

// SetUp selects the default theme and makes a visible host with the toolbar as its child. It adds
// six buttons with ids 0xE900 to 0xE905 in table order. The first four carry creators; the last
// two have creator 0 and TUVO_TBBS_NOSELECT.
class ToolbarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Ordinal102();
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "Component bar", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                CRect(0, 0, 120, 420), nullptr, 0));
    ASSERT_TRUE(
        m_toolbar.Create("TuvoUIToolBar", 0x56000000, CRect(0, 0, 100, 400), &m_host, TUVO_TOOLBAR_ID));
    const struct {
      const char* text;
      DWORD creator;
      UINT style;
      COLORREF ink;
    } buttons[] = {{"Date Book", kDate, 0, RGB(200, 40, 40)},
                   {"Address", kAddr, 0, RGB(40, 160, 40)},
                   {"To Do List", kTodo, 0, RGB(40, 40, 200)},
                   {"Memo Pad", kMemo, 0, RGB(200, 160, 0)},
                   {"Web site", 0, TUVO_TBBS_NOSELECT, RGB(120, 0, 120)},
                   {"Calculator", 0, TUVO_TBBS_NOSELECT, RGB(0, 120, 120)}};
    UINT slot = 0;
    for (const auto& b : buttons) {
      auto* button = new CTuvoUIToolbarButton(b.text, 0xE900 + slot++, b.creator, b.style);
      CBitmap picture;
      makePicture(picture, b.ink);
      button->SetImage(CTuvoUIToolbarButton::kSelectedLarge, picture);
      ASSERT_TRUE(m_toolbar.AddButton(button));
    }
  }
  // Destroying the host also destroys the child toolbar.
  void TearDown() override { m_host.DestroyWindow(); }

  CBarHost m_host;
  CTuvoUIToolbar m_toolbar;
};

// The default layout has the version tag, L for large images, then the creators in added order.
// The two zero creators are told apart by #2 on the second, and hidden entries carry a leading
// minus.
constexpr char kDefaultLayout[] = "TBL1;L;64617465,61646472,746F646F,6D656D6F,00000000,00000000#2";

TEST_F(ToolbarTest, TheLayoutTextRoundTripsOrderHiddenButtonsAndImageSize) {
  EXPECT_STREQ(m_toolbar.GetLayout(), kDefaultLayout);
  const char* layouts[] = {
      "TBL1;S;746F646F,-64617465,00000000#2,6D656D6F,-61646472,00000000",
      "TBL1;L;00000000,00000000#2,-6D656D6F,746F646F,61646472,64617465",
      kDefaultLayout,
  };
  for (const char* layout : layouts) {
    ASSERT_TRUE(m_toolbar.RestoreLayout(layout)) << layout;
    EXPECT_STREQ(m_toolbar.GetLayout(), layout);
  }
  // In this layout To Do, the second zero-creator button (Calculator), Memo Pad and the first
  // zero-creator button (Web site) are visible, and two are hidden. GetButtonPtr and GetButtonRect
  // index the visible buttons, so index 4 is past the end, and the buttons stack vertically.
  ASSERT_TRUE(m_toolbar.RestoreLayout(layouts[0]));
  EXPECT_FALSE(m_toolbar.HasLargeImages());
  ASSERT_EQ(m_toolbar.GetVisibleButtonCount(), 4);
  EXPECT_STREQ(m_toolbar.GetButtonPtr(0)->m_strText, "To Do List");
  EXPECT_STREQ(m_toolbar.GetButtonPtr(1)->m_strText, "Calculator");
  EXPECT_STREQ(m_toolbar.GetButtonPtr(2)->m_strText, "Memo Pad");
  EXPECT_STREQ(m_toolbar.GetButtonPtr(3)->m_strText, "Web site");
  EXPECT_EQ(m_toolbar.GetButtonPtr(4), nullptr);
  CRect first, second;
  ASSERT_TRUE(m_toolbar.GetButtonRect(0, &first));
  ASSERT_TRUE(m_toolbar.GetButtonRect(1, &second));
  EXPECT_EQ(second.top, first.bottom);
  EXPECT_FALSE(m_toolbar.GetButtonRect(4, &first));
}

// The damaged strings are: empty, no tag, a wrong version, an unknown size letter, seven digits, a
// non-hex digit, a duplicate, an empty entry, #1, a bare #, a plus sign, a hidden seven-digit
// entry, a tab, and a trailing section.
TEST_F(ToolbarTest, ADamagedLayoutRestoresTheDefaultLayout) {
  const char* damaged[] = {
      "",
      "garbage",
      "TBL2;L;64617465",
      "TBL1;X;64617465",
      "TBL1;L;6461746",
      "TBL1;L;6461746Z",
      "TBL1;L;64617465,64617465",
      "TBL1;L;64617465,,746F646F",
      "TBL1;L;00000000#1",
      "TBL1;L;00000000#",
      "TBL1;L;+4617465",
      "TBL1;L;-6461746",
      "TBL1;L;\t4617465",
      "TBL1;L;64617465;extra",
  };
  // A valid non-default layout is restored first, so falling back to the default, with all six
  // buttons visible, can be seen.
  for (const char* layout : damaged) {
    ASSERT_TRUE(m_toolbar.RestoreLayout("TBL1;S;-746F646F,64617465"));
    EXPECT_FALSE(m_toolbar.RestoreLayout(layout)) << layout;
    EXPECT_STREQ(m_toolbar.GetLayout(), kDefaultLayout) << layout;
    EXPECT_EQ(m_toolbar.GetVisibleButtonCount(), 6) << layout;
  }
  EXPECT_FALSE(m_toolbar.RestoreLayout(nullptr));
}

TEST_F(ToolbarTest, ALayoutSkipsComponentsNotLoadedAndKeepsNewOnesVisibleAtTheEnd) {
  // The unknown creator 12345678 is dropped, the listed ones keep their order and hidden state,
  // and the buttons not listed follow visibly in added order; an empty list is accepted and gives
  // the default.
  ASSERT_TRUE(m_toolbar.RestoreLayout("TBL1;L;12345678,-6D656D6F,746F646F"));
  EXPECT_STREQ(m_toolbar.GetLayout(), "TBL1;L;-6D656D6F,746F646F,64617465,61646472,00000000,00000000#2");
  ASSERT_TRUE(m_toolbar.RestoreLayout("TBL1;L;"));
  EXPECT_STREQ(m_toolbar.GetLayout(), kDefaultLayout);
}

TEST_F(ToolbarTest, OnlySelectableButtonsBecomeCurrentAndAHiddenOneIsShownOnRequest) {
  EXPECT_EQ(m_toolbar.GetCurrentButton(), -1);
  EXPECT_TRUE(m_toolbar.SetCurrentButton(0, TRUE));
  // Index 4 is the web site button, which has TUVO_TBBS_NOSELECT; index 9 does not exist, and
  // neither call changes the current button.
  EXPECT_FALSE(m_toolbar.SetCurrentButton(4, TRUE));  // a web site
  EXPECT_FALSE(m_toolbar.SetCurrentButton(9, TRUE));
  EXPECT_EQ(m_toolbar.GetCurrentButton(), 0);
  ASSERT_TRUE(m_toolbar.RestoreLayout("TBL1;L;-746F646F"));
  // To Do is hidden by the layout; with both flags TRUE it is shown again and made current. Its
  // index 2 is its place in added order, while the layout text now lists it first.
  EXPECT_TRUE(m_toolbar.SetCurrentButtonByCreator(kTodo, TRUE, TRUE));
  EXPECT_EQ(m_toolbar.GetCurrentButton(), 2);
  EXPECT_STREQ(m_toolbar.GetLayout(), "TBL1;L;746F646F,64617465,61646472,6D656D6F,00000000,00000000#2");
  // A creator no button has is refused.
  EXPECT_FALSE(m_toolbar.SetCurrentButtonByCreator(0x12345678, TRUE, TRUE));
}

TEST_F(ToolbarTest, AClickSendsTheButtonsCommandToTheParentAndDrawsItCurrent) {
  m_toolbar.SetCurrentButton(0, TRUE);
  CRect rect;
  // The button rectangle is in client coordinates and the click needs screen coordinates.
  ASSERT_TRUE(m_toolbar.GetButtonRect(2, &rect));
  m_toolbar.ClientToScreen(&rect);
  skarn::Headless::click(rect.CenterPoint().x, rect.CenterPoint().y);
  pumpMessages();
  ASSERT_EQ(m_host.m_commands, std::vector<UINT>{0xE902});
  EXPECT_EQ(m_toolbar.GetCurrentButton(), 2);

  // A web site's button sends its command but the current button stays.
  ASSERT_TRUE(m_toolbar.GetButtonRect(4, &rect));
  m_toolbar.ClientToScreen(&rect);
  skarn::Headless::click(rect.CenterPoint().x, rect.CenterPoint().y);
  pumpMessages();
  EXPECT_EQ(m_host.m_commands, (std::vector<UINT>{0xE902, 0xE904}));
  EXPECT_EQ(m_toolbar.GetCurrentButton(), 2);

  // The rendered window is written to the test output, and the pixels are then read from the
  // toolbar's client area.
  std::filesystem::path png = skarn::testing::TestOutputPath("tuvoui", "tuvoui-toolbar.png");
  ASSERT_TRUE(skarn::Headless::renderToPng(m_host.m_hWnd, png.string()));
  // The current button is filled in the selected element's colour; its picture is drawn on it.
  COLORREF selected = 0;
  // The expected colour of the current button is element 1's fill.
  Ordinal115(1, &selected, nullptr, nullptr, nullptr);
  CRect current;
  m_toolbar.GetButtonRect(2, &current);
  CClientDC dc(&m_toolbar);
  EXPECT_EQ(dc.GetPixel(current.left + 3, current.top + 3), selected);
  // The check takes the picture's top as 6 pixels below the button's top, so 16 rows down falls
  // inside the picture's 8-to-24 square of To Do's blue ink.
  EXPECT_EQ(dc.GetPixel(current.CenterPoint().x, current.top + 6 + 16), RGB(40, 40, 200));
}

}  // namespace
