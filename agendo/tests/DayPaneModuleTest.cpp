// The day pane inside the loaded Date Book module: the view makes it, and its side lists ask the
// To Do and Address Book views that live beside the module's view.
#include <gtest/gtest.h>

#include <algorithm>

#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/CTodoTable.h"
#include "sharekit/HostMessages.h"
#include "testing/fakes/deskapp/FakeModuleViews.h"
#include "testing/fakes/deskapp/TestHost.h"

namespace {

void pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

bool asked(const std::vector<WPARAM>& requests, WPARAM code) {
  return std::find(requests.begin(), requests.end(), code) != requests.end();
}

HWND findByClass(HWND parent, const char* cls) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char name[64] = {};
    ::GetClassName(child, name, sizeof name);
    if (std::string(name) == cls) return child;
    if (HWND inner = findByClass(child, cls)) return inner;
  }
  return nullptr;
}

TEST(DayPaneInModule, TheViewShowsTheDayPaneWhoseListsAskTheOtherModules) {
  skarn::testing::TestHost host;
  CTodoTable todoTable;
  CAddrTable addressTable;
  {
    CTodoRecord task(&todoTable, 1);
    todoTable.AppendRecord(task, 0, 1, TABULA_NO_PLACEMENT);
    task.SetDescription("Water the plants");
    task.SetPriority(2);
    CAddrRecord contact(&addressTable, 1);
    addressTable.AppendRecord(contact, 0, 1, TABULA_NO_PLACEMENT);
    contact.SetField(eAddrLastName, "Lind");
    contact.SetField(eAddrFirstName, "Ada");
  }
  skarn::testing::FakeTodoView todo;
  skarn::testing::FakeAddressView address;
  ASSERT_TRUE(todo.Create(host, 0xE920));
  ASSERT_TRUE(address.Create(host, 0xE921));
  todo.table = &todoTable;
  address.table = &addressTable;

  auto* date = host.loadModule("Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat");
  ASSERT_NE(date, nullptr) << host.lastError();
  ASSERT_TRUE(host.activateComponent(date->slot));
  pump();
  HWND grid = findByClass(date->view->m_hWnd, "DayWnd");
  if (!grid) {
    // The view opens on its last view key; the day tab brings the day pane.
    date->view->SendMessage(0x1D82, 100, 0);
    pump();
    grid = findByClass(date->view->m_hWnd, "DayWnd");
  }
  ASSERT_NE(grid, nullptr) << "the day pane with its grid";
  EXPECT_TRUE(asked(address.requests, ADDRESS_REQUEST_TABLE));
  EXPECT_TRUE(asked(address.requests, ADDRESS_REQUEST_VIEW));
  EXPECT_TRUE(asked(todo.requests, TODO_REQUEST_TABLE));
  EXPECT_TRUE(asked(todo.requests, TODO_REQUEST_VIEW));

  host.unloadModule(date);
}

}  // namespace
