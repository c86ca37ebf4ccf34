// The manager's window "Lakemoor": how it answers the desktop, before and during a run.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "outside/userstore/UserDatabase.h"
#include "outside/userstore/UserStore.h"
#include "platform/base/Thread.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "syncmgr/Lakemoor.h"
#include "syncmgr/SyncMessages.h"
#include "syncmgr/UserSetup.h"
#include "testing/TestOutput.h"

namespace {

using namespace skarn::standin;

TEST(LakemoorTest, AnswersThePingTheRunningQueryAndTheDesktopsNotices) {
  std::vector<std::string> notices;
  skarn::syncmgr::Lakemoor window([&](const std::string& line) { notices.push_back(line); });
  ASSERT_EQ(::FindWindow(kManagerWindowClass, nullptr), window.handle());
  HWND w = window.handle();
  EXPECT_EQ(::SendMessage(w, kManagerRequest, kManagerPing, 0), LRESULT(kManagerRequest));
  EXPECT_EQ(::SendMessage(w, kManagerRequest, kRunQuery, 0), 0);
  window.setRunning(true);
  EXPECT_EQ(::SendMessage(w, kManagerRequest, kRunQuery, 0), -1);
  window.setRunning(false);
  EXPECT_EQ(::SendMessage(w, kManagerRequest, kRunQuery, 0), 0);
  for (WPARAM notice : {kDesktopExiting, kShowManager, kDesktopUser, kUserSetup})
    EXPECT_EQ(::SendMessage(w, kManagerRequest, notice, 300), 0);
  EXPECT_EQ(notices, (std::vector<std::string>{
                         "The desktop is closing.", "The desktop asks the manager to show itself.",
                         "The desktop's current user is 300.", "The desktop asks for the user set-up."}));
  EXPECT_EQ(::SendMessage(w, kManagerRequest, 3, 0), -1);
}

// The desktop's request for the user set-up is answered at once and the set-up opens after it; while
// a synchronisation runs the request is refused and nothing opens.
TEST(LakemoorTest, TheUserSetupOpensAfterTheRequestAndNeverDuringARun) {
  std::vector<std::string> notices;
  skarn::syncmgr::Lakemoor window([&](const std::string& line) { notices.push_back(line); });
  int opened = 0;
  window.setUserSetup([&] { ++opened; });
  auto pump = [] {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
  };
  window.setRunning(true);
  EXPECT_EQ(::SendMessage(window.handle(), kManagerRequest, kUserSetup, 0), 0);
  pump();
  EXPECT_EQ(opened, 0);
  window.setRunning(false);
  EXPECT_EQ(::SendMessage(window.handle(), kManagerRequest, kUserSetup, 0), 0);
  EXPECT_EQ(opened, 0) << "the set-up opened inside the desktop's request";
  pump();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(notices, (std::vector<std::string>{
                         "The desktop asks for the user set-up: refused while a synchronisation runs.",
                         "The desktop asks for the user set-up."}));
}

// A manager started for its user set-up ends once the set-up closes, even when the desktop asked for
// the set-up again just before a person closed it: the later request brings the open set-up
// forward, it does not open it once more after the close (with no person left to close it).
TEST(LakemoorTest, ARequestJustBeforeTheSetUpClosesDoesNotOpenItAgain) {
  skarn::syncmgr::Lakemoor window([](const std::string&) {});
  window.setEndAfterUserSetup(true);
  constexpr UINT kPersonCloses = WM_APP + 60;
  int opened = 0, broughtForward = 0;
  bool open = false;
  // As the real set-up: a modal loop until it is closed; asked while open, it comes forward.
  window.setUserSetup([&] {
    if (open) {
      ++broughtForward;
      return;
    }
    if (++opened > 1) return;  // opened again: counted, closed at once by the test
    open = true;
    // The desktop's second request, then the person's close, both already waiting.
    ::PostMessage(window.handle(), kManagerRequest, kUserSetup, 0);
    ::PostThreadMessage(::GetCurrentThreadId(), kPersonCloses, 0, 0);
    MSG msg;
    while (::GetMessage(&msg, nullptr, 0, 0) > 0 && !(msg.message == kPersonCloses && !msg.hwnd))
      ::DispatchMessage(&msg);
    open = false;
  });
  ::PostMessage(window.handle(), kManagerRequest, kUserSetup, 0);
  MSG msg;
  bool ended = false;
  while (!ended && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ended = msg.message == WM_QUIT;
    ::DispatchMessage(&msg);
  }
  EXPECT_TRUE(ended) << "the manager ended with its set-up";
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(broughtForward, 1);
}

// The user set-up lists the store's users in the store's order, with the note on deleting; its
// picture is kept for a reader.
TEST(UserSetupTest, ListsTheStoresUsersAndLeavesAPicture) {
  for (const char* name : {"Zoe", "Ann", "Bob"}) ASSERT_EQ(UserStoreAddUser(name, 0), 0);
  std::vector<std::string> listed;
  bool pictured = false;
  skarn::DialogScript::expect({skarn::syncmgr::UserSetup::kTitle,
                               [&](HWND dialog) {
                                 HWND list = ::FindWindowEx(dialog, nullptr, "ListBox", nullptr);
                                 ASSERT_NE(list, nullptr);
                                 for (LRESULT i = 0; i < ::SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
                                   char text[64] = {};
                                   ::SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
                                   listed.emplace_back(text);
                                 }
                                 pictured = skarn::Headless::renderToPng(
                                     dialog,
                                     skarn::testing::TestOutputPath("syncmgr", "user-setup.png").string());
                               },
                               IDCANCEL});
  std::vector<std::string> said;
  skarn::syncmgr::UserSetup setup([&](const std::string& line) { said.push_back(line); });
  setup.run();
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  EXPECT_EQ(listed, (std::vector<std::string>{"Zoe", "Ann", "Bob"}));
  EXPECT_TRUE(pictured);
  EXPECT_TRUE(said.empty());
}

// Deleting is refused for the only user, and a damaged user list is named as the set-up opens;
// neither writes the file.
TEST(UserSetupTest, TheOnlyUserIsKeptAndADamagedListIsNamedWithNothingWritten) {
  const std::filesystem::path file = skarn::UserDatabase::defaultPath();
  struct Case {
    std::string list;
    bool deleting;  // Alt+D first
    std::string said;
  };
  const Case cases[] = {
      {"SKARN USERS 1\nnext 257\nuser 256 \"Ann\" \"Ann\" \"\"\nEND\n", true,
       "\"Ann\" is the only user: add another user before deleting this one."},
      {"SKARN USERS 1\nuser 256 \"Ann\" \"Ann\"\nEND\n", false,
       "The user list cannot be used: " + file.string() + ": line 2: bad user line. Nothing was changed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << c.list;
    if (c.deleting)
      skarn::DialogScript::expect(
          {skarn::syncmgr::UserSetup::kTitle, [](HWND) { skarn::Headless::chord({VK_MENU}, 'D'); }, 0});
    skarn::DialogScript::expect({c.said.substr(0, 20), nullptr, IDOK});
    skarn::DialogScript::expect({skarn::syncmgr::UserSetup::kTitle, nullptr, IDCANCEL});
    std::vector<std::string> said;
    skarn::syncmgr::UserSetup setup([&](const std::string& line) { said.push_back(line); });
    setup.run();
    EXPECT_EQ(skarn::DialogScript::pending(), 0u);
    skarn::DialogScript::clear();
    EXPECT_EQ(said, std::vector<std::string>{c.said});
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.list);
  }
}

// The question before a delete says who takes the user's data folder up again: a user added later
// under the same name, or, for a renamed user, under the name its folder was made for; nobody
// once another user has that name.
TEST(UserSetupTest, TheDeleteQuestionSaysWhoTakesTheDataFolderUpAgain) {
  for (const char* name : {"Ann", "Bob", "Cy"}) ASSERT_EQ(UserStoreAddUser(name, 0), 0);
  struct Case {
    const char* from;  // a user renamed first, when given
    const char* to;
    const char* deleted;
    const char* ending;
  };
  const Case cases[] = {
      {nullptr, nullptr, "Bob", " stays on disk: a user added later under the same name takes it up again."},
      {"Ann", "Anna", "Anna", " stays on disk: a user added later under the name \"Ann\" takes it up again."},
      {"Cy", "Ann", "Anna", " stays on disk."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.deleted) + (c.from ? std::string(", ") + c.from + " renamed " + c.to : ""));
    if (c.from) {
      skarn::UserDatabase users;
      ASSERT_EQ(users.update([&](skarn::UserDatabase& list) {
        const skarn::UserRecord* user = list.findByName(c.from);
        return user && list.rename(user->id, c.to);
      }),
                skarn::UserDatabase::Status::ok);
    }
    // A click on the user in the list, then Alt+D; the question is answered No.
    skarn::DialogScript::expect(
        {skarn::syncmgr::UserSetup::kTitle,
         [&](HWND dialog) {
           HWND list = ::FindWindowEx(dialog, nullptr, "ListBox", nullptr);
           const LRESULT at =
               ::SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(c.deleted));
           RECT r{};
           ::SendMessage(list, LB_GETITEMRECT, WPARAM(at), reinterpret_cast<LPARAM>(&r));
           POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
           ::ClientToScreen(list, &centre);
           skarn::Headless::click(centre.x, centre.y);
           skarn::Headless::chord({VK_MENU}, 'D');
         },
         0});
    skarn::DialogScript::expect({"Delete the user", nullptr, IDNO});
    skarn::DialogScript::expect({skarn::syncmgr::UserSetup::kTitle, nullptr, IDCANCEL});
    skarn::DialogScript::takeMessageBoxes();
    skarn::syncmgr::UserSetup setup([](const std::string&) {});
    setup.run();
    EXPECT_EQ(skarn::DialogScript::pending(), 0u);
    skarn::DialogScript::clear();
    const auto boxes = skarn::DialogScript::takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    const std::string& asked = boxes.front().second;
    EXPECT_EQ(asked.rfind("Delete the user \"" + std::string(c.deleted) + "\"?", 0), 0u) << asked;
    ASSERT_GE(asked.size(), std::strlen(c.ending));
    EXPECT_EQ(asked.substr(asked.size() - std::strlen(c.ending)), c.ending) << asked;
  }
}

}  // namespace
