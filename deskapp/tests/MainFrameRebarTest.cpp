// The main frame's rebar: its bands and their settings from the profile, the View drop-down
// button, the user box (choosing a user by mouse and keys, the privacy rule, the list after the
// user list changed) and the themes after a colour change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "deskapp/CFirstUseSetup.h"
#include "deskapp/CMainFrame.h"
#include "deskapp/DeskAppRebarResource.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/DesktopThemes.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoutility/DataFormat.h"
#include "outside/userstore/UserStore.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "sharekit/HostMessages.h"
#include "testing/TestHome.h"
#include "testing/TestOutput.h"

namespace {

namespace fs = std::filesystem;
using skarn::Headless;

// Runs each queued message straight through TranslateMessage and DispatchMessage, with no
// PreTranslateMessage step, so the frame's accelerators are not applied here. It returns as soon
// as PeekMessage finds the queue empty, and anything posted after that waits for the next call.
void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

fs::path OutputFolder() {
  return skarn::testing::TestOutputFolder("deskapp");
}

// Reads the combo box's entries in list order, so comparisons against an expected vector also
// check the order. An empty box gives an empty vector.
std::vector<CString> Entries(CComboBox& box) {
  std::vector<CString> entries;
  CString text;
  for (int i = 0; i < box.GetCount(); ++i) {
    box.GetLBText(i, text);
    entries.push_back(text);
  }
  return entries;
}

// SetUp asserts each step: adding Bob and then Ann to the user store, registering the test module,
// and running first-use set-up. A failure there stops the test before any frame exists. Tests
// build the frame themselves, through createFrame or start, so a profile written first is what the
// frame reads.
class MainFrameRebarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(UserStoreAddUser("Bob", 0), 0);
    ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
    deskapp_test::WriteRegistrations({{"UiModule1", "TestModule.dll", 0x74657374, "TestModule", "test.dat"}});
    ASSERT_TRUE(CFirstUseSetup::Run());
  }
  // The frame alone, with the profile as the test left it.
  void createFrame() {
    // The frame is made with new and only destroyed through its window, in TearDown or in the test
    // itself. SetHost follows construction so the component manager knows the frame before any
    // component is discovered or activated.
    m_frame = new CMainFrame(m_components, m_users, m_options);
    m_components.SetHost(m_frame);
    ASSERT_TRUE(m_frame->CreateFrame());
    // The handle is kept apart from m_frame so TearDown can ask ::IsWindow before touching a
    // window a test may already have destroyed.
    m_hwnd = m_frame->m_hWnd;
  }
  // The frame with the test module; Ann is current.
  void start() {
    // The order is fixed. The frame is shown and its menu locators attached before components are
    // discovered. Then the start-up user is chosen, Ann is selected by name, and the first module
    // is activated, so every test begins with Ann current and that module active.
    createFrame();
    m_frame->ShowWindow(SW_SHOW);
    m_frame->AttachMenuLocators();
    ASSERT_TRUE(m_components.DiscoverComponents());
    ASSERT_TRUE(m_users.ChooseUserAtStart(nullptr));
    ASSERT_TRUE(m_users.SelectUserByName("Ann", FALSE));
    ASSERT_TRUE(m_frame->ActivateComponent(m_components.GetAt(COMPONENT_KIND_MODULE, 0)));
    Pump();
  }
  // Resetting the colour-depth source drops a lambda that may capture a test's local variable by
  // reference, so no later frame calls into a finished test's stack.
  void TearDown() override {
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    skarn::DialogScript::clear();
    DesktopThemes::SetColourDepthSource({});
  }

  CReBarCtrl& rebar() { return m_frame->GetReBar().GetReBarCtrl(); }
  // Looks up a band by id. If the id is unknown, the failed EXPECT is recorded and a REBARBANDINFO
  // with only cbSize and fMask set is returned, so later field checks fail instead of reading an
  // invalid index.
  REBARBANDINFO band(UINT id) {
    REBARBANDINFO info{};
    info.cbSize = sizeof info;
    info.fMask = RBBIM_STYLE | RBBIM_ID | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_IDEALSIZE;
    const int index = rebar().IDToIndex(id);
    EXPECT_GE(index, 0) << "band " << id;
    if (index >= 0) rebar().GetBandInfo(static_cast<UINT>(index), &info);
    return info;
  }
  // The user box's drop-down: opened by a click on it, an entry taken with the arrow keys.
  void chooseInUserBox(int steps) {
    CRect box;
    m_frame->GetUserBox().GetWindowRect(&box);
    Headless::click(box.right - 4, box.CenterPoint().y);
    Pump();
    for (int i = 0; i < steps; ++i) Headless::pressKey(VK_DOWN);
    Headless::pressKey(VK_RETURN);
    Pump();
  }
  // The user store's id of a user.
  DWORD userId(const char* name) {
    // Returns 0 when the user manager has no user of that name.
    CUser* user = m_users.GetUserManager().FindUser(name);
    return user ? user->GetUserId() : 0;
  }

  deskapp_test::DesktopResources m_resources;
  CComponentManager m_components;
  CTuvoDesktopOptions m_options;
  // m_users is built from m_components and m_options, so it must stay declared after them: members
  // are initialised in declaration order.
  CDesktopUsers m_users{m_components, m_options};
  CMainFrame* m_frame = nullptr;
  HWND m_hwnd = nullptr;
};

TEST_F(MainFrameRebarTest, TheRebarHoldsBothToolbarsAndTheUserBoxWithTheCurrentUser) {
  start();
  CReBar& bar = m_frame->GetReBar();
  ASSERT_TRUE(bar.m_hWnd);
  EXPECT_EQ(bar.GetDlgCtrlID(), 0xE804);
  EXPECT_TRUE(bar.IsWindowVisible());
  EXPECT_TRUE(bar.GetStyle() & RBS_BANDBORDERS);
  EXPECT_TRUE(bar.GetStyle() & RBS_TOOLTIPS);

  ASSERT_EQ(rebar().GetBandCount(), 3u);
  EXPECT_EQ(rebar().IDToIndex(ID_BAND_MAIN_TOOLBAR), 0);
  EXPECT_EQ(rebar().IDToIndex(ID_BAND_SECOND_TOOLBAR), 1);
  EXPECT_EQ(rebar().IDToIndex(ID_BAND_USER_BOX), 2);
  for (UINT id : {ID_BAND_MAIN_TOOLBAR, ID_BAND_SECOND_TOOLBAR, ID_BAND_USER_BOX})
    EXPECT_EQ(band(id).fStyle & (RBBS_FIXEDSIZE | RBBS_FIXEDBMP), RBBS_FIXEDSIZE | RBBS_FIXEDBMP) << id;
  EXPECT_EQ(band(ID_BAND_MAIN_TOOLBAR).hwndChild, m_frame->GetMainToolBar().m_hWnd);
  EXPECT_EQ(band(ID_BAND_SECOND_TOOLBAR).hwndChild, m_frame->GetSecondToolBar().m_hWnd);
  EXPECT_EQ(band(ID_BAND_USER_BOX).hwndChild, m_frame->GetUserBox().m_hWnd);
  // The band text is fetched into a 32-char buffer whose size goes in cch. Band index 2 is the
  // user box, as the IDToIndex checks above confirm.
  char text[32] = {};
  REBARBANDINFO titled{};
  titled.cbSize = sizeof titled;
  titled.fMask = RBBIM_TEXT;
  titled.lpText = text;
  titled.cch = sizeof text;
  rebar().GetBandInfo(2, &titled);
  EXPECT_STREQ(text, "User: ");

  // The main toolbar's band: one button at least, nine buttons wide.
  CRect button;
  m_frame->GetMainToolBar().GetToolBarCtrl().GetItemRect(0, &button);
  // The band's width is derived from the first button. A button 24 pixels wide gives cxMinChild 24
  // and cx and cxIdeal 9 * 24 = 216.
  const REBARBANDINFO main = band(ID_BAND_MAIN_TOOLBAR);
  EXPECT_EQ(main.cxMinChild, static_cast<UINT>(button.Width()));
  EXPECT_EQ(main.cyMinChild, static_cast<UINT>(button.Height()));
  EXPECT_EQ(main.cx, static_cast<UINT>(9 * button.Width()));
  EXPECT_EQ(main.cxIdeal, static_cast<UINT>(9 * button.Width()));
  EXPECT_EQ(m_frame->GetMainToolBar().GetDlgCtrlID(), 0xE800);
  EXPECT_TRUE(m_frame->GetMainToolBar().GetBarStyle() & CBRS_TOOLTIPS);

  // The user box: the users in order, "Edit Users..." last, the current user selected.
  CDesktopUserBox& box = m_frame->GetUserBox();
  EXPECT_EQ(box.GetDlgCtrlID(), 20005);
  EXPECT_EQ(Entries(box), (std::vector<CString>{"Ann", "Bob", "Edit Users..."}));
  EXPECT_EQ(box.GetCurrentName(), "Ann");

  // The rebar sits above the view; the view starts below it.
  CRect rebarRect, viewRect;
  bar.GetWindowRect(&rebarRect);
  m_frame->GetActiveView()->GetWindowRect(&viewRect);
  EXPECT_GE(viewRect.top, rebarRect.bottom);

  // Renders the whole main window into the test output folder for inspection.
  const fs::path png = OutputFolder() / "deskapp-main-window-rebar.png";
  EXPECT_TRUE(Headless::renderToPng(m_hwnd, png.string()));
}

TEST_F(MainFrameRebarTest, TheProfileDecidesTheRebarsVisibilityAndToolTips) {
  struct Case {
    int toolbar, tooltips;
    bool visible, tips;
  };
  // Each case flips both profile flags in opposite directions, so visibility and tooltips are each
  // seen on and off. The profile is written before createFrame because the frame reads it when
  // created. The window is destroyed each pass so the next createFrame starts fresh.
  for (const Case& c : {Case{0, 1, false, true}, Case{1, 0, true, false}}) {
    SCOPED_TRACE(testing::Message() << "Toolbar " << c.toolbar << " Tooltips " << c.tooltips);
    TUIWriteProfileInt("Preferences", "Toolbar", c.toolbar);
    TUIWriteProfileInt("Preferences", "Tooltips", c.tooltips);
    createFrame();
    m_frame->ShowWindow(SW_SHOW);
    EXPECT_EQ(m_frame->GetReBar().IsWindowVisible() != FALSE, c.visible);
    EXPECT_EQ((m_frame->GetReBar().GetStyle() & RBS_TOOLTIPS) != 0, c.tips);
    ::DestroyWindow(m_hwnd);
  }
}

TEST_F(MainFrameRebarTest, TheViewButtonsArrowOffersThePrivacyItems) {
  start();
  m_options.SetShowingPrivate(FALSE);
  m_options.SetMaskingPrivate(FALSE);
  CToolBar& bar = m_frame->GetMainToolBar();
  const int index = bar.CommandToIndex(ID_VIEW_PRIVACY_BUTTON);
  ASSERT_GE(index, 0);
  EXPECT_TRUE(bar.GetButtonStyle(index) & TBBS_DROPDOWN);
  CRect button;
  bar.GetItemRect(index, &button);
  bar.ClientToScreen(&button);

  // This checks that the arrow area, 3 pixels inside the button's right edge, belongs to the
  // toolbar. Without that, the arrow click below could land on another window.
  EXPECT_EQ(::WindowFromPoint(CPoint(button.right - 3, button.CenterPoint().y)), bar.m_hWnd)
      << "the whole main toolbar shows in its band";
  // The button itself does nothing.
  Headless::click(button.left + 4, button.CenterPoint().y);
  Pump();
  EXPECT_FALSE(m_options.IsShowingPrivate());

  // Its arrow: Show, Mask, Hide (the View menu without its separator); Mask is taken.
  Headless::click(button.right - 3, button.CenterPoint().y);
  Headless::pressKey(VK_DOWN);
  Headless::pressKey(VK_DOWN);
  Headless::pressKey(VK_RETURN);
  Pump();
  EXPECT_TRUE(m_options.IsShowingPrivate());
  EXPECT_TRUE(m_options.IsMaskingPrivate());
}

TEST_F(MainFrameRebarTest, ChoosingAUserInTheBoxSwitchesAndHidesPrivateRecordsForAPasswordUser) {
  start();
  // Bob has a password; Ann's private records are on show.
  ASSERT_EQ(UserStoreChangePassword(userId("Bob"), nullptr, "secret"), 0);
  // The notification makes the desktop reread the user store, so the password just set is seen
  // before HasPassword is asserted.
  m_frame->SendMessage(WM_DESKTOP_USERS_CHANGED);
  ASSERT_TRUE(m_users.GetUserManager().FindUser("Bob")->HasPassword());
  m_options.SetShowingPrivate(TRUE);
  m_options.SetMaskingPrivate(FALSE);

  chooseInUserBox(1);
  ASSERT_TRUE(m_users.GetCurrentUser());
  EXPECT_EQ(m_users.GetCurrentUser()->GetName(), "Bob");
  EXPECT_EQ(m_frame->GetUserBox().GetCurrentName(), "Bob");
  EXPECT_EQ(TUIGetProfileString("Preferences", "DesktopUser", ""), "Bob");
  EXPECT_TRUE(m_frame->IsUserBoxClosed());
  EXPECT_FALSE(m_options.IsShowingPrivate()) << "a password user's box selection hides shown records";
  // The default of 1 means the 0 read back must have been written when Bob was chosen.
  EXPECT_EQ(TUIGetProfileInt("Preferences", "Private", 1), 0);
}

TEST_F(MainFrameRebarTest, ClosingTheListWithoutAChoiceShowsTheCurrentUserAgain) {
  start();
  CDesktopUserBox& box = m_frame->GetUserBox();
  CRect rect;
  box.GetWindowRect(&rect);
  Headless::click(rect.right - 4, rect.CenterPoint().y);
  Pump();
  EXPECT_FALSE(m_frame->IsUserBoxClosed());
  Headless::pressKey(VK_ESCAPE);
  Pump();
  EXPECT_TRUE(m_frame->IsUserBoxClosed());
  EXPECT_EQ(box.GetCurrentName(), "Ann");
  EXPECT_EQ(m_users.GetCurrentUser()->GetName(), "Ann");
}

TEST_F(MainFrameRebarTest, TheBoxFollowsTheUserListAndAVetoKeepsTheUser) {
  start();
  ASSERT_EQ(UserStoreAddUser("Cy", 0), 0);
  // The notification's handler returns 0, and the box is rebuilt with Cy inserted before Edit
  // Users... while Ann stays selected.
  EXPECT_EQ(m_frame->SendMessage(WM_DESKTOP_USERS_CHANGED), 0);
  EXPECT_EQ(Entries(m_frame->GetUserBox()), (std::vector<CString>{"Ann", "Bob", "Cy", "Edit Users..."}));
  EXPECT_EQ(m_frame->GetUserBox().GetCurrentName(), "Ann");

  // The active module refuses to be left: the box shows Ann again.
  skarn::testing::TestModuleControl::get().refusesToLeave = TRUE;
  chooseInUserBox(1);
  skarn::testing::TestModuleControl::get().refusesToLeave = FALSE;
  EXPECT_EQ(m_users.GetCurrentUser()->GetName(), "Ann");
  EXPECT_EQ(m_frame->GetUserBox().GetCurrentName(), "Ann");
}

// A lone frame is enough to host the box; no desktop or user store is needed. Entries are sorted
// without regard to case, so "mia" comes before "Office". The empty name and a second "Edit
// Users..." are not listed. Office, added with id 12, shows with " (profile)" while SelectName and
// RemoveUser still take its bare name.
TEST(DesktopUserBoxTest, KeepsUsersSortedProfilesMarkedAndEditUsersLast) {
  deskapp_test::DesktopResources resources;
  CFrameWnd* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "box"));
  CDesktopUserBox box;
  ASSERT_TRUE(box.CreateBox(frame, IDC_USER_BOX));
  for (auto [name, id] : std::vector<std::pair<const char*, DWORD>>{
           {"zoe", 300}, {"Adam", 301}, {"Office", 12}, {"", 302}, {"Edit Users...", 303}, {"mia", 304}})
    box.AddUser(name, id);
  EXPECT_EQ(Entries(box), (std::vector<CString>{"Adam", "mia", "Office (profile)", "zoe", "Edit Users..."}));
  ASSERT_TRUE(box.SelectName("Office"));
  EXPECT_EQ(box.GetCurrentName(), "Office");
  box.RemoveUser("Office", 12);
  box.RemoveUser("zoe", 300);
  EXPECT_EQ(Entries(box), (std::vector<CString>{"Adam", "mia", "Edit Users..."}));
  EXPECT_FALSE(box.SelectName("zoe"));
  box.RemoveAllUsers();
  EXPECT_EQ(Entries(box), (std::vector<CString>{"Edit Users..."}));
  frame->DestroyWindow();
}

TEST_F(MainFrameRebarTest, AColourDepthAcrossEightBitsAppliesTheThemesAgain) {
  const fs::path themes = skarn::testing::TestHome::current()->driveC() / "Themes";
  int depth = 8;
  // The lambda reads `depth` by reference, so each step's assignment is what the frame sees on
  // WM_SYSCOLORCHANGE. The source is set before start so the frame begins at 8 bits.
  DesktopThemes::SetColourDepthSource([&depth] { return depth; });
  start();
  TUIWriteProfileString("Core", "DesktopPath", "C:\\");
  fs::create_directories(themes);
  std::ofstream(themes / "ocean.theme") << "[Theme]\nVersion=1\nName=Ocean\n";
  TUIWriteProfileString("Preferences", "Themes", "Ocean");

  struct Step {
    int depth;
    bool applied;
  };
  // The themes are applied again only when the depth moves across 8 bits. 8 to 16 crosses and
  // applies Ocean; 16 to 32 does not; 32 to 8 crosses again; 8 to 4 stays at or below 8, so the
  // default remains.
  for (const Step& step : {Step{16, true}, Step{32, false}, Step{8, true}, Step{4, false}}) {
    SCOPED_TRACE(testing::Message() << "to " << step.depth << " bits");
    Ordinal102();  // back to the default theme
    depth = step.depth;
    m_frame->SendMessage(WM_SYSCOLORCHANGE);
    CString name;
    Ordinal145(&name);
    EXPECT_EQ(name, step.applied ? "Ocean" : "Default");
  }
}

}  // namespace

namespace {

TEST_F(MainFrameRebarTest, AUserTheDesktopCannotServeOrEditUsersKeepsTheCurrentUser) {
  start();
  // Bob's data format is set so the desktop cannot serve him. The refusal message must carry the
  // download address taken from the profile.
  ASSERT_EQ(SetDesktopDataFormat("Bob", "7"), 0);
  TUIWriteProfileString("Core", "DownloadAddress", "https://example.org/components");
  skarn::DialogScript::expect({"The selected user account requires desktop components", {}, IDOK});
  chooseInUserBox(1);
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  const auto boxes = skarn::DialogScript::takeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].second.find("https://example.org/components"), std::string::npos);
  EXPECT_EQ(m_users.GetCurrentUser()->GetName(), "Ann");

  // "Edit Users..." (chosen by its notification): the manager's user set-up is asked for (here it
  // cannot be started); Ann stays.
  skarn::DialogScript::expect({"Could not launch", {}, IDOK});
  skarn::DialogScript::expect({"Edit Users option is not available", {}, IDOK});
  // SetCurSel raises no CBN_SELCHANGE, so the notification is sent by hand with the box's id and
  // handle, as the box itself would send it. The two expected message boxes must appear in the
  // order scripted.
  m_frame->GetUserBox().SetCurSel(2);
  m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_USER_BOX, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(m_frame->GetUserBox().m_hWnd));
  Pump();
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  EXPECT_EQ(m_users.GetCurrentUser()->GetName(), "Ann");
  EXPECT_EQ(m_frame->GetUserBox().GetCurrentName(), "Ann");
  EXPECT_EQ(TUIGetProfileString("Preferences", "DesktopUser", ""), "Ann");
}

}  // namespace
