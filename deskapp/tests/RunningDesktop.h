// The desktop as the shell's tests run it: the main frame over the given module registrations, the
// new users made, one of them (or an existing user) current and the first module active. A fixture derives
// from it and calls StartDesktop in its SetUp; the window goes, the dialog script is cleared and the
// alarm application a module started is ended at the end.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deskapp/CFirstUseSetup.h"
#include "deskapp/CMainFrame.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "outside/tuvoutility/ZoneTime.h"
#include "outside/userstore/UserStore.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "testing/MessagePump.h"
#include "testing/AlarmApplication.h"

namespace deskapp_test {

class RunningDesktop {
 protected:
  ~RunningDesktop() {
    if (AfxGetApp() && AfxGetApp()->m_pMainWnd == m_frame) AfxGetApp()->m_pMainWnd = nullptr;
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    skarn::DialogScript::clear();
    // The Date Book started the alarm application, which outlives the desktop.
    EXPECT_TRUE(skarn::testing::EndAlarmApplications());
    // The Date Book's view set the zone library's system zone from the zone the system had (the
    // test's): it goes with the desktop, as it does at the program's end.
    tzuSetSystemTimezone(m_systemZone.c_str());
  }

  // `current`: the user made current, the first new one when null.
  void StartDesktop(const std::vector<const char*>& newUsers, const std::vector<Registration>& modules,
                    const char* current = nullptr) {
    for (const char* user : newUsers) ASSERT_EQ(UserStoreAddUser(user, 0), 0) << user;
    if (!current) current = newUsers.front();
    WriteRegistrations(modules);
    ASSERT_TRUE(CFirstUseSetup::Run());
    DeclareDesktopPointerMessages();
    // The application-wide options are read before the frame is made, as start-up reads them: the
    // modules take the calendar's settings from them when they load.
    m_options.LoadAppWideOptions();
    m_frame = new CMainFrame(m_components, m_users, m_options);
    m_components.SetHost(m_frame);
    ASSERT_TRUE(m_frame->CreateFrame());
    m_hwnd = m_frame->m_hWnd;
    // The program's main window, as start-up makes it: modules ask it for the current user.
    if (m_asMainWindow) AfxGetApp()->m_pMainWnd = m_frame;
    m_frame->ShowWindow(SW_SHOW);
    m_frame->AttachMenuLocators();
    ASSERT_TRUE(m_components.DiscoverComponents());
    ASSERT_TRUE(m_users.ChooseUserAtStart(nullptr));
    ASSERT_TRUE(m_users.SelectUserByName(current, FALSE));
    ASSERT_TRUE(m_frame->ActivateComponent(m_components.GetAt(COMPONENT_KIND_MODULE, 0)));
    skarn::testing::TestModuleControl::get().calls.clear();
  }

  // Serves messages as the program's loop does: the frame's shortcuts before the window with the
  // focus sees a key.
  static void PumpWithShortcuts() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
      if (!AfxGetApp()->PreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
  }
  // The component of that command on the component bar shown, as a click on its button shows it.
  void ShowComponent(UINT command) {
    m_frame->SendMessage(WM_COMMAND, command, 0);
    skarn::testing::PumpMessages();
  }
  // A control of the view shown, clicked in its middle.
  HWND ViewControl(UINT id) const {
    CView* view = m_frame ? m_frame->GetActiveView() : nullptr;
    return view ? ::GetDlgItem(view->m_hWnd, static_cast<int>(id)) : nullptr;
  }
  void ClickViewControl(UINT id) {
    HWND control = ViewControl(id);
    ASSERT_NE(control, nullptr) << id;
    RECT r{};
    ::GetWindowRect(control, &r);
    skarn::Headless::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    skarn::testing::PumpMessages();
  }

  std::string m_systemZone = tzuGetSystemTimezone();
  DesktopResources m_resources;
  CComponentManager m_components;
  CTuvoDesktopOptions m_options;
  CDesktopUsers m_users{m_components, m_options};
  bool m_asMainWindow = false;    // the frame becomes the application's main window
  CMainFrame* m_frame = nullptr;  // deletes itself with its window
  HWND m_hwnd = nullptr;
};

}  // namespace deskapp_test
