// What the module tests share: a desktop host with a user "Ann" whose data folder is "C:\Data\Ann",
// the module loaded and shown as the desktop shows it, and input given as a user gives it (clicks
// on controls, typed text) on the headless display.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "outside/tuvoui/CTuvoUICompView.h"
#include "platform/mfc/MFC.h"
#include "platform/ui/Headless.h"
#include "sharekit/HostMessages.h"
#include "testing/MessagePump.h"
#include "testing/TestHome.h"
#include "testing/TestOutput.h"
#include "testing/fakes/deskapp/TestHost.h"

namespace modules_test {

using skarn::testing::HostComponent;
using skarn::testing::PumpMessages;

inline std::filesystem::path TestOutput() {
  return skarn::testing::TestOutputFolder("addressmemo");
}

// The module's view as the desktop sees it.
inline CTuvoUICompView* CompView(const HostComponent& component) {
  return dynamic_cast<CTuvoUICompView*>(component.view);
}

inline HWND Control(const HostComponent& component, UINT id) {
  return ::GetDlgItem(component.view->GetSafeHwnd(), static_cast<int>(id));
}

inline void ClickAt(HWND window, POINT client) {
  ::ClientToScreen(window, &client);
  skarn::Headless::click(client.x, client.y);
  PumpMessages();
}

inline void Click(const HostComponent& component, UINT id) {
  HWND control = Control(component, id);
  ASSERT_NE(control, nullptr) << id;
  RECT r;
  ::GetClientRect(control, &r);
  ClickAt(control, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// Clicks into an edit, selects what it holds and types the text over it.
inline void TypeInto(const HostComponent& component, UINT id, const std::string& text) {
  Click(component, id);
  ::SendMessage(Control(component, id), EM_SETSEL, 0, -1);
  skarn::Headless::pressKey(VK_DELETE);
  skarn::Headless::typeText(text);
  PumpMessages();
}

inline CString TextOf(const HostComponent& component, UINT id) {
  char text[512] = {};
  ::GetWindowText(Control(component, id), text, sizeof text);
  return text;
}

inline void ChooseCategory(const HostComponent& component, UINT id, const char* name) {
  ::SendMessage(Control(component, id), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                reinterpret_cast<LPARAM>(name));
}

// A host with the user "Ann" (id 7, folder "Ann") and the data folder "C:\Data\", the desktop's
// setting too, so the synchronisation manager finds the same folder. Private records are shown.
class ModuleHostTest : public ::testing::Test {
 protected:
  void SetUpHost() {
    host.setCurrentUser("Ann", 7, "Ann");
    host.setDataRoot("C:\\Data\\");
    host.MoveWindow(0, 0, 820, 560);
    host.options().SetShowingPrivate(TRUE);
  }
  // Loads the module as the first-use setup registers it, opens the user's data and shows it.
  HostComponent* LoadAndShow(const char* module, DWORD creator, const char* file) {
    HostComponent* component = host.loadModule(module, creator, "", file);
    EXPECT_NE(component, nullptr) << host.lastError().GetString();
    if (!component) return nullptr;
    Reload(*component);
    EXPECT_TRUE(host.activateComponent(component->slot));
    PumpMessages();
    return component;
  }
  // What the desktop's Reload All does for one module: open the user's file, then the first display.
  BOOL Reload(HostComponent& component) {
    BOOL opened = component.document->OnOpenDocument(host.dataFilePath(component));
    CompView(component)->InitialDisplay();
    PumpMessages();
    return opened;
  }
  // What the desktop's Save All does for one module.
  BOOL Save(HostComponent& component) {
    return component.document->OnSaveDocument(host.dataFilePath(component));
  }

  void Screenshot(HostComponent& component, const char* name) {
    const auto path = TestOutput() / name;
    ASSERT_TRUE(skarn::Headless::renderToPng(component.view->GetSafeHwnd(), path.string())) << path;
  }

  skarn::testing::TestHost host;
  std::filesystem::path driveC = skarn::testing::TestHome::current()->driveC();
};

}  // namespace modules_test
