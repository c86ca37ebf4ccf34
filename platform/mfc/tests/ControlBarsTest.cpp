/*
 * Tests for frame control bars: two toolbars in a rebar, a status bar with indicator panes, and a
 * dialog bar on the left, all built by CBarsFrame::OnCreate from resources defined here.
 * SKARN_RESOURCES registers a table of strings, toolbar bitmaps, toolbar button lists and the
 * dialog bar's template, all built in memory at start-up. The fixture makes the frame the
 * application's main window and adds a plain child with the first-pane id, so RecalcLayout hands
 * it whatever space the bars leave. The tests check the layout, the idle pass that updates buttons
 * and panes through the frame's update handlers, clicks turned into commands, and the prompt and
 * tooltip texts taken from the strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/MFC.h"
#include "platform/ui/Headless.h"

namespace {

// Resource and command ids shared by the bars, the string table and the message map.
constexpr UINT IDR_MAINFRAME = 600, IDR_EXTRA = 601, IDD_COMPONENTS = 602;
constexpr UINT ID_NEW = 610, ID_SAVE = 611, ID_PRINT = 612, ID_EXTRA = 613, ID_INDICATOR_RECORD = 614,
               ID_INDICATOR_MODE = 615;
constexpr int IDC_COMPONENT = 616;

// A bitmap strip: `images` images of 16 x 15 pixels, 24 bits, one colour.
std::vector<unsigned char> bitmapStrip(int images) {
  // BMP rows are padded to a multiple of 4 bytes: one image is 16 pixels of 3 bytes, 48 bytes,
  // already aligned, while a 5-pixel width would give 15 bytes rounded up to 16.
  const int width = 16 * images, height = 15, row = (width * 3 + 3) / 4 * 4;
  // 54 bytes are the 14-byte file header plus the 40-byte info header; for 3 images the total is
  // 54 + 144 * 15 = 2214.
  const int size = 54 + row * height;
  // Every byte starts at 0x80, so the pixel area needs no writing and comes out as one colour; the
  // header bytes are overwritten below.
  std::vector<unsigned char> b(static_cast<size_t>(size), 0x80);
  // Writes a 32-bit value low byte first, the byte order BMP headers use.
  auto put32 = [&](int at, int value) {
    for (int i = 0; i < 4; ++i) b[static_cast<size_t>(at + i)] = static_cast<unsigned char>(value >> (8 * i));
  };
  auto put16 = [&](int at, int value) {
    b[static_cast<size_t>(at)] = static_cast<unsigned char>(value);
    b[static_cast<size_t>(at + 1)] = static_cast<unsigned char>(value >> 8);
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, size);
  put32(6, 0);
  put32(10, 54);
  put32(14, 40);
  put32(18, width);
  put32(22, height);
  put16(26, 1);
  put16(28, 24);
  // Zeroes the info header from offset 30 on, including the image-size field at 34, so that size
  // must be written after this loop.
  for (int at = 30; at < 54; at += 4) put32(at, 0);
  put32(34, row * height);
  return b;
}

// Three images for the main toolbar's three buttons; the separator takes none.
const std::vector<unsigned char> kMainBitmap = bitmapStrip(3);
const std::vector<unsigned char> kExtraBitmap = bitmapStrip(1);
// Toolbar data: version, image width and height, item count, then item ids, where 0 is a
// separator. The count of 4 includes the separator, so the bar has 4 items, with the separator at
// index 2 and ID_PRINT at 3.
const WORD kMainToolbar[] = {1, 16, 15, 4, ID_NEW, ID_SAVE, 0, ID_PRINT};
const WORD kExtraToolbar[] = {1, 16, 15, 1, ID_EXTRA};
const skarn::res::DialogItem kComponentItems[] = {
    {"BUTTON", "Go", IDC_COMPONENT, WS_VISIBLE | BS_PUSHBUTTON, 0, 4, 4, 40, 14},
};
const skarn::res::Dialog kComponents{
    WS_CHILD | DS_SETFONT, 0, 0, 0, 50, 100, nullptr, nullptr, 0, 8, "MS Shell Dlg", kComponentItems};
// Command strings hold the status-bar prompt before the newline and the tooltip after it; the
// indicator strings give their panes' starting text.
const skarn::res::String kStrings[] = {
    {IDR_MAINFRAME, "Skarn"},
    {ID_NEW, "Make a new record\nNew"},
    {ID_SAVE, "Save the records\nSave"},
    {ID_INDICATOR_RECORD, "   of   "},
    {ID_INDICATOR_MODE, "EDIT"},
};
const skarn::res::Resource kResources[] = {
    {skarn::res::type::bitmap, IDR_MAINFRAME, kMainBitmap.data(), kMainBitmap.size()},
    {skarn::res::type::bitmap, IDR_EXTRA, kExtraBitmap.data(), kExtraBitmap.size()},
    skarn::res::resource(skarn::res::type::toolbar, IDR_MAINFRAME, kMainToolbar),
    skarn::res::resource(skarn::res::type::toolbar, IDR_EXTRA, kExtraToolbar),
    skarn::res::resource(skarn::res::type::dialog, IDD_COMPONENTS, kComponents),
};
const skarn::res::Table kTable{kStrings, kResources};
SKARN_RESOURCES(kTable)

const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_RECORD, ID_INDICATOR_MODE};

// Frame owning all the bars; the update handlers read m_canSave and m_record, and m_commands logs
// handled commands in order.
class CBarsFrame : public CFrameWnd {
 public:
  CToolBar m_toolBar, m_extraBar;
  CReBar m_reBar;
  CStatusBar m_statusBar;
  CDialogBar m_componentBar;
  BOOL m_canSave = FALSE;
  std::vector<UINT> m_commands;
  CString m_record = "3 of 7";

 protected:
  // Any failed step returns -1, which fails the frame's creation and trips SetUp's assertion. The
  // toolbars are created before the rebar so AddBar can take them as bands.
  afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT,
                            WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY) ||
        !m_toolBar.LoadToolBar(IDR_MAINFRAME))
      return -1;
    // Given its own id so it does not share the default toolbar id with m_toolBar, which
    // GetControlBar looks up by that id.
    if (!m_extraBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0),
                             46001) ||
        !m_extraBar.LoadToolBar(IDR_EXTRA))
      return -1;
    if (!m_reBar.Create(this) || !m_reBar.AddBar(&m_toolBar) || !m_reBar.AddBar(&m_extraBar)) return -1;
    // Three panes from kIndicators: pane 0 takes the prompts, panes 1 and 2 show the record and
    // mode indicators.
    if (!m_statusBar.Create(this) || !m_statusBar.SetIndicators(kIndicators, 3)) return -1;
    // CBRS_LEFT docks the dialog bar on the left, between the rebar and the status bar.
    if (!m_componentBar.Create(this, IDD_COMPONENTS, WS_CHILD | WS_VISIBLE | CBRS_LEFT, IDD_COMPONENTS))
      return -1;
    return 0;
  }
  afx_msg void OnNew() { m_commands.push_back(ID_NEW); }
  afx_msg void OnSave() { m_commands.push_back(ID_SAVE); }
  // While m_canSave is FALSE, each idle pass disables the Save button.
  afx_msg void OnUpdateSave(CCmdUI* ui) { ui->Enable(m_canSave); }
  afx_msg void OnComponent() { m_commands.push_back(IDC_COMPONENT); }
  // Each idle pass copies m_record into the record pane.
  afx_msg void OnUpdateRecord(CCmdUI* ui) { ui->SetText(m_record); }
  DECLARE_MESSAGE_MAP()
};
// ID_PRINT and ID_INDICATOR_MODE have no entries here, and the idle test relies on that.
BEGIN_MESSAGE_MAP(CBarsFrame, CFrameWnd)
ON_WM_CREATE()
ON_COMMAND(ID_NEW, OnNew)
ON_COMMAND(ID_SAVE, OnSave)
ON_UPDATE_COMMAND_UI(ID_SAVE, OnUpdateSave)
ON_COMMAND(IDC_COMPONENT, OnComponent)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_RECORD, OnUpdateRecord)
END_MESSAGE_MAP()

class ControlBarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_frame = new CBarsFrame;  // deletes itself with its window
    ASSERT_TRUE(m_frame->Create(nullptr, "Skarn", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400)));
    // Made the main window so the application's idle pass reaches this frame's bars.
    m_app.m_pMainWnd = m_frame;
    // The AFX_IDW_PANE_FIRST id marks this child as the frame's view, the window RecalcLayout
    // sizes to the space the bars leave.
    m_view.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), m_frame,
                    AFX_IDW_PANE_FIRST);
    m_frame->RecalcLayout();
  }
  void TearDown() override {
    m_app.m_pMainWnd = nullptr;  // closing the main window would end the message loop
    if (::IsWindow(m_frame->m_hWnd)) m_frame->DestroyWindow();
  }
  // Where a window lies in the frame's client area.
  CRect placeOf(HWND hwnd) const {
    CRect r;
    ::GetWindowRect(hwnd, &r);
    // GetWindowRect gives screen coordinates; this makes them relative to the frame's client area.
    m_frame->ScreenToClient(&r);
    return r;
  }
  CWinApp m_app{"Skarn Desktop"};
  CBarsFrame* m_frame = nullptr;
  CWnd m_view;
};

TEST_F(ControlBarsTest, BarsKeepTheirIdsAndTheLayoutGivesTheViewWhatIsLeft) {
  EXPECT_EQ(m_frame->GetControlBar(AFX_IDW_REBAR), &m_frame->m_reBar);
  EXPECT_EQ(m_frame->GetControlBar(AFX_IDW_STATUS_BAR), &m_frame->m_statusBar);
  EXPECT_EQ(m_frame->GetControlBar(AFX_IDW_TOOLBAR), &m_frame->m_toolBar);  // inside the rebar
  EXPECT_EQ(m_frame->m_reBar.GetReBarCtrl().GetBandCount(), 2u);
  EXPECT_EQ(m_frame->m_toolBar.GetCount(), 4);
  EXPECT_EQ(m_frame->m_toolBar.GetItemID(2), ID_SEPARATOR);
  EXPECT_EQ(m_frame->m_toolBar.CommandToIndex(ID_PRINT), 3);

  // Each rectangle is read in frame client coordinates, so the bars' edges can be compared
  // directly with the client area and with each other.
  CRect client, rebar = placeOf(m_frame->m_reBar.m_hWnd), status = placeOf(m_frame->m_statusBar.m_hWnd),
                component = placeOf(m_frame->m_componentBar.m_hWnd), view = placeOf(m_view.m_hWnd);
  m_frame->GetClientRect(&client);
  EXPECT_EQ(rebar.top, 0);
  EXPECT_EQ(rebar.Width(), client.Width());
  EXPECT_GT(rebar.Height(), 15);
  EXPECT_EQ(status.bottom, client.bottom);
  EXPECT_EQ(status.Width(), client.Width());
  EXPECT_EQ(component.left, 0);
  EXPECT_EQ(component.top, rebar.bottom);
  EXPECT_EQ(component.bottom, status.top);
  // The view gets the rest: right of the dialog bar, below the rebar, above the status bar.
  EXPECT_EQ(view, CRect(component.right, rebar.bottom, client.right, status.top));

  // A hidden bar gives its room back.
  m_frame->ShowControlBar(&m_frame->m_statusBar, FALSE, FALSE);
  // With the delay flag FALSE the layout is redone at once, so the view now reaches down to where
  // the status bar was.
  EXPECT_EQ(placeOf(m_view.m_hWnd).bottom, client.bottom);
}

TEST_F(ControlBarsTest, IdleUpdatesEnableToolbarButtonsAndSetIndicatorTexts) {
  // An idle pass with count 0 runs the update handlers for the toolbar buttons and the status
  // panes.
  m_app.OnIdle(0);
  CToolBarCtrl& buttons = m_frame->m_toolBar.GetToolBarCtrl();
  EXPECT_TRUE(buttons.IsButtonEnabled(ID_NEW));
  EXPECT_FALSE(buttons.IsButtonEnabled(ID_SAVE));   // its update handler says no
  EXPECT_FALSE(buttons.IsButtonEnabled(ID_PRINT));  // nobody handles it
  EXPECT_STREQ(m_frame->m_statusBar.GetPaneText(1), "3 of 7");
  EXPECT_STREQ(m_frame->m_statusBar.GetPaneText(2), "EDIT");  // no handler: keeps its text

  m_frame->m_canSave = TRUE;
  m_frame->m_record = "4 of 7";
  m_app.OnIdle(0);
  EXPECT_TRUE(buttons.IsButtonEnabled(ID_SAVE));
  EXPECT_STREQ(m_frame->m_statusBar.GetPaneText(1), "4 of 7");

  // Clicking a button and a dialog bar's control runs the frame's commands.
  CRect r;
  buttons.GetRect(ID_SAVE, &r);
  buttons.ClientToScreen(&r);
  // Headless::click takes screen coordinates, which is why the button rectangle was converted
  // above.
  skarn::Headless::click(r.CenterPoint().x, r.CenterPoint().y);
  CWnd* go = m_frame->m_componentBar.GetDlgItem(IDC_COMPONENT);
  go->GetWindowRect(&r);
  skarn::Headless::click(r.CenterPoint().x, r.CenterPoint().y + 1);
  MSG msg;
  // The clicks arrive as queued messages; draining the queue delivers them to the frame before the
  // check.
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  EXPECT_EQ(m_frame->m_commands, (std::vector<UINT>{ID_SAVE, static_cast<UINT>(IDC_COMPONENT)}));
}

TEST_F(ControlBarsTest, TheStatusBarShowsPromptsAndTheToolbarItsTips) {
  CStatusBar& status = m_frame->m_statusBar;
  // An indicator's pane index is its position in kIndicators.
  EXPECT_EQ(status.CommandToIndex(ID_INDICATOR_MODE), 2);
  EXPECT_TRUE(status.SetPaneText(2, "VIEW"));
  EXPECT_STREQ(status.GetPaneText(2), "VIEW");
  char shown[32]{};
  // Reads the text from the status control itself, confirming that SetPaneText reached the window.
  status.SendMessage(SB_GETTEXT, 2, reinterpret_cast<LPARAM>(shown));
  EXPECT_STREQ(shown, "VIEW");

  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, ID_NEW, "&New");
  // Selecting a menu item puts the part of its string before the newline into pane 0.
  m_frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_NEW, MF_STRING), reinterpret_cast<LPARAM>(menu.m_hMenu));
  EXPECT_STREQ(status.GetPaneText(0), "Make a new record");
  // Flags of 0xFFFF with no menu mean the menu closed, so pane 0 returns to the idle message
  // "Ready".
  m_frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_STREQ(status.GetPaneText(0), "Ready");

  NMTTDISPINFO tip{};
  tip.hdr.hwndFrom = m_frame->m_toolBar.m_hWnd;
  tip.hdr.idFrom = ID_SAVE;
  tip.hdr.code = TTN_NEEDTEXT;
  // A tooltip request from the toolbar for ID_SAVE; the frame answers with the part of the string
  // after the newline.
  m_frame->SendMessage(WM_NOTIFY, ID_SAVE, reinterpret_cast<LPARAM>(&tip));
  ASSERT_NE(tip.lpszText, nullptr);
  EXPECT_STREQ(tip.lpszText, "Save");
}

}  // namespace
