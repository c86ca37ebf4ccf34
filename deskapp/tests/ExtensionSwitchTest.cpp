// Switching the main frame to an extension's view and back: the view in the client area, the
// View menu's check mark, the extension brought up with the current user's data.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "deskapp/CComponentExt.h"
#include "deskapp/CFirstUseSetup.h"
#include "deskapp/CMainFrame.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "outside/exthub/ExthubTypes.h"
#include "outside/userstore/UserStore.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "sharekit/HostMessages.h"

namespace {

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
  CComponentExt* addExtension() {
    ExtensionRecord record;
    record.entry.keyName = "Pages";
    record.creator = 0x70616765;
    record.menuText = "&Pages";
    record.actionString = "/bin/true";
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
