// Switching the main frame to an extension's view and back: the view in the client area, the
// View menu's check mark, the extension brought up with the current user's data, the help that
// the extension gives first, Check Now over the extension's data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "deskapp/CComponentExt.h"
#include "deskapp/CFirstUseSetup.h"
#include "deskapp/CMainFrame.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/OptionsSheetResource.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "outside/exthub/ExthubTypes.h"
#include "outside/tuvoui/CUserMgr.h"
#include "outside/userstore/UserStore.h"
#include "platform/base/PathMap.h"
#include "platform/mfc/CWinApp.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "sharekit/HostMessages.h"

namespace {

using skarn::DialogScript;
using skarn::Headless;

// The program's loop: the application's message filter first (the frame's function keys).
void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
    if (!AfxGetApp()->PreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
}

class ExtensionSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
    deskapp_test::WriteRegistrations({{"UiModule1", "TestModule.dll", 0x74657374, "TestModule", "test.dat"}});
    ASSERT_TRUE(CFirstUseSetup::Run());
    m_frame = new CMainFrame(m_components, m_users, m_options);
    m_components.SetHost(m_frame);
    ASSERT_TRUE(m_frame->CreateFrame());
    m_hwnd = m_frame->m_hWnd;
    m_frame->ShowWindow(SW_SHOW);
    m_frame->AttachMenuLocators();
    ASSERT_TRUE(m_components.DiscoverComponents());
    ASSERT_TRUE(m_users.ChooseUserAtStart(nullptr));
    ASSERT_TRUE(m_users.SelectUserByName("Ann", FALSE));
    ASSERT_TRUE(m_frame->ActivateComponent(m_components.GetAt(COMPONENT_KIND_MODULE, 0)));
  }
  void TearDown() override {
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    skarn::DialogScript::clear();
  }
  // An extension whose page is a program that starts, so its page shows.
  CComponentExt* addExtension(const char* dataFile = "") {
    ExtensionRecord record;
    record.entry.keyName = "Pages";
    record.creator = 0x70616765;
    record.menuText = "&Pages";
    record.actionString = "/bin/true";
    record.dataFile = dataFile;
    record.dataDirectory = *dataFile ? "Pages" : "";
    auto extension =
        std::make_unique<CComponentExt>(&m_components, record, m_components.GetCount(COMPONENT_KIND_ALL));
    EXPECT_TRUE(extension->LoadExtension("Exthub.dll", nullptr));
    EXPECT_TRUE(m_components.AddComponent(extension.get()));
    return extension.release();
  }
  UINT viewMenuState(int slot) {
    CMenu* view = m_frame->GetMenu()->GetSubMenu(2);
    return view->GetMenuState(DESKTOP_COMPONENT_COMMAND_BASE + slot, MF_BYCOMMAND) & MF_CHECKED;
  }

  deskapp_test::DesktopResources m_resources;
  CComponentManager m_components;
  CTuvoDesktopOptions m_options;
  CDesktopUsers m_users{m_components, m_options};
  CMainFrame* m_frame = nullptr;
  HWND m_hwnd = nullptr;
};

TEST_F(ExtensionSwitchTest, TheExtensionsViewTakesTheClientAreaAndF2BringsTheModuleBack) {
  CComponentExt* pages = addExtension();
  CComponent* module = m_components.GetAt(COMPONENT_KIND_MODULE, 0);
  m_frame->SetFocus();
  ASSERT_NE(pages->GetView(), nullptr);
  EXPECT_FALSE(pages->GetView()->IsWindowVisible()) << "not shown before it is switched to";

  // Its View menu item (F3): the extension comes up with Ann's data and its view is shown.
  Headless::pressKey(VK_F3);
  Pump();
  ASSERT_EQ(m_frame->GetActiveComponent(), pages);
  EXPECT_TRUE(pages->IsFullyUp());
  EXPECT_EQ(m_users.GetLoadedUser(pages)->GetName(), "Ann");
  EXPECT_EQ(m_frame->GetActiveView(), pages->GetView());
  EXPECT_EQ(pages->GetView()->GetDlgCtrlID(), 0xE900);
  EXPECT_TRUE(pages->GetView()->IsWindowVisible());
  EXPECT_FALSE(module->GetView()->IsWindowVisible());
  EXPECT_EQ(viewMenuState(pages->m_nSlot), static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(viewMenuState(module->m_nSlot), 0u);
  // The view fills the client area between the bars.
  CRect viewRect, rebarRect;
  pages->GetView()->GetWindowRect(&viewRect);
  m_frame->GetReBar().GetWindowRect(&rebarRect);
  EXPECT_GE(viewRect.top, rebarRect.bottom);
  EXPECT_GT(viewRect.Width(), 100);

  Headless::pressKey(VK_F2);
  Pump();
  EXPECT_EQ(m_frame->GetActiveComponent(), module);
  EXPECT_EQ(module->GetView()->GetDlgCtrlID(), 0xE900);
  EXPECT_TRUE(module->GetView()->IsWindowVisible());
  EXPECT_FALSE(pages->GetView()->IsWindowVisible());
  EXPECT_EQ(viewMenuState(module->m_nSlot), static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(viewMenuState(pages->m_nSlot), 0u);
}

// While the extension is shown, the status text of a command it knows is its own; other commands,
// and every command while a module is shown, keep the desktop's texts. The frame forwards
// 0x8405 to the extension of the creator asked for.
TEST_F(ExtensionSwitchTest, TheShownExtensionGivesTheStatusTextOfItsOwnCommands) {
  CComponentExt* pages = addExtension();
  CString desktops;
  m_frame->GetMessageString(ID_EXTHUB_OPEN_PAGE, desktops);
  CString readyText;
  m_frame->GetMessageString(IDS_READY, readyText);
  EXPECT_FALSE(readyText.IsEmpty());

  m_frame->SetFocus();
  Headless::pressKey(VK_F3);
  Pump();
  ASSERT_EQ(m_frame->GetActiveComponent(), pages);
  CString text;
  m_frame->GetMessageString(ID_EXTHUB_OPEN_PAGE, text);
  EXPECT_FALSE(text.IsEmpty());
  EXPECT_NE(text, desktops) << "the extension's own text";
  m_frame->GetMessageString(IDS_READY, text);
  EXPECT_EQ(text, readyText);
  EXPECT_EQ(m_frame->SendMessage(WM_DESKTOP_FORWARD_TO_COMPONENT, 0x70616765, 0), 0x70616765);
  EXPECT_EQ(m_frame->SendMessage(WM_DESKTOP_FORWARD_TO_COMPONENT, 0x6E6F6E65, 0), 0) << "no such extension";

  Headless::pressKey(VK_F2);
  Pump();
  m_frame->GetMessageString(ID_EXTHUB_OPEN_PAGE, text);
  EXPECT_EQ(text, desktops);
}

// The extension's view as the frame reaches it: help requests and posted help hit tests, in order.
struct HelpSpy {
  static inline WNDPROC original = nullptr;
  static inline std::vector<std::pair<UINT, LPARAM>> heard;
  static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMANDHELP || message == WM_EXTENSION_HELPHITTEST) heard.emplace_back(message, lParam);
    return ::CallWindowProc(original, hwnd, message, wParam, lParam);
  }
  static std::vector<std::pair<UINT, LPARAM>> take() { return std::exchange(heard, {}); }
};

// F1 while the extension is shown: the frame asks the extension first, for the command whose prompt
// the status bar shows. Help for the extension's own command ("Open Page") is the extension's; for
// any other the desktop's help opens. A help hit test over the frame goes to the extension.
TEST_F(ExtensionSwitchTest, HelpWhileTheExtensionIsShownIsTheExtensionsFirst) {
  CComponentExt* pages = addExtension();
  m_frame->SetFocus();
  Headless::pressKey(VK_F3);
  Pump();
  ASSERT_EQ(m_frame->GetActiveComponent(), pages);
  HWND view = pages->GetView()->m_hWnd;
  HelpSpy::original = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HelpSpy::proc)));
  skarn::HelpRequests::take();
  m_frame->SetFocus();

  Headless::pressKey(VK_F1);
  Pump();
  auto heard = HelpSpy::take();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].first, WM_COMMANDHELP);
  auto help = skarn::HelpRequests::take();
  ASSERT_EQ(help.size(), 1u) << "the desktop's help";
  EXPECT_EQ(help[0].data, 0x20000u + IDR_MAINFRAME) << "the main window's context";
  EXPECT_EQ(help[0].command, HELP_CONTEXT);

  m_frame->SendMessage(WM_SETMESSAGESTRING, ID_EXTHUB_OPEN_PAGE);
  Headless::pressKey(VK_F1);
  Pump();
  heard = HelpSpy::take();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], std::make_pair(WM_COMMANDHELP, static_cast<LPARAM>(ID_EXTHUB_OPEN_PAGE)));
  EXPECT_TRUE(skarn::HelpRequests::take().empty()) << "the extension gave the help";

  m_frame->SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(10, 20));
  Pump();
  EXPECT_EQ(HelpSpy::take(),
            (std::vector<std::pair<UINT, LPARAM>>{{WM_EXTENSION_HELPHITTEST, MAKELPARAM(10, 20)}}));
  ::SetWindowLongPtr(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HelpSpy::original));
}

// Options > Tools > Check Now looks at the extensions' data too: a damaged line of the extension's
// file is reported and removed.
TEST_F(ExtensionSwitchTest, CheckNowFindsAndMendsTheExtensionsDamagedDataFile) {
  addExtension("pages.dat");
  CUserMgr& users = m_users.GetUserManager();
  const CString folder = users.GetDataDirectory() + users.FindUser("Ann")->GetFolderName() + "\\Pages";
  const std::filesystem::path file = skarn::PathMap::toLinux((folder + "\\pages.dat").GetString());
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "Page=https://example.org/\nno equals sign here\n";

  constexpr UINT kTabControl = 0x3020, kToolsTab = 3;
  auto clickAt = [](HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    Headless::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  std::string report = "(no report)";
  DialogScript::expect({"Options",
                        [](HWND sheet) {
                          HWND tabs = ::GetDlgItem(sheet, kTabControl);
                          RECT r{};
                          ::SendMessage(tabs, TCM_GETITEMRECT, kToolsTab, reinterpret_cast<LPARAM>(&r));
                          POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                          ::ClientToScreen(tabs, &centre);
                          Headless::click(centre.x, centre.y);
                        },
                        0});
  DialogScript::expect(
      {"Options", [&](HWND sheet) { clickAt(deskapp_test::VisibleChild(sheet, IDC_CHECK_NOW)); }, 0});
  DialogScript::expect({"",
                        [&](HWND box) {
                          char text[512] = {};
                          ::GetWindowText(::GetDlgItem(box, 0xFFFF), text, sizeof text);
                          report = text;
                        },
                        IDOK});
  DialogScript::expect({"Options", {}, IDCANCEL});
  m_frame->SendMessage(WM_COMMAND, ID_TOOLS_OPTIONS);
  EXPECT_EQ(DialogScript::pending(), 0u);
  EXPECT_NE(report.find("pages.dat has 1 damaged line(s). They were removed."), std::string::npos) << report;
  std::ifstream mended(file);
  const std::string kept((std::istreambuf_iterator<char>(mended)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "Page=https://example.org/\n");
}

// The notices meant for every document reach the extension's document too (here the theme change).
TEST_F(ExtensionSwitchTest, ANoticeForAllDocumentsReachesTheExtensionsDocument) {
  struct HintRecorder : CView {
    std::vector<LPARAM> hints;
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM hint, CObject*) override { hints.push_back(hint); }
  } recorder;
  CComponentExt* pages = addExtension();
  CDocument* document = pages->GetView() ? pages->GetView()->GetDocument() : nullptr;
  ASSERT_NE(document, nullptr);
  document->AddView(&recorder);
  const CString theme = "Classic";
  m_frame->SendMessage(WM_DESKTOP_THEME_CHANGED, reinterpret_cast<WPARAM>(&theme), 0);
  document->RemoveView(&recorder);
  EXPECT_EQ(recorder.hints, std::vector<LPARAM>{DESKTOP_HINT_THEME_CHANGED});
}

}  // namespace
