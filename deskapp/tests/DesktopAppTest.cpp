// Start-ups that end early: each is refused for its reason, and the exit that follows undoes only
// what was set up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "deskapp/CDesktopApp.h"
#include "deskapp/CFirstUseSetup.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/CUserMgr.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoui/TuvoUIResource.h"
#include "outside/userstore/UserStore.h"
#include "outside/xport50/Xport50Resource.h"
#include "platform/base/Clock.h"
#include "platform/ui/Dialogs.h"
#include "sharekit/CTuvoDesktopOptions.h"
#include "sharekit/HostMessages.h"
#include "sharekit/RecordFunctions.h"
#include "testing/TestHome.h"

namespace {

using Result = CDesktopApp::StartResult;

TEST(DesktopAppStart, EndsEarlyForItsReasonAndExitsCleanly) {
  struct Case {
    const char* what;
    int64_t clockMs;  // 0: real time
    bool markerHeld;  // another desktop holds the single-instance marker
    const char* commandLine;
    Result result;
    int exitCode;
  };
  const Case cases[] = {
      {"clock past the bound", 1956600000000LL, false, "", Result::clockRefused, 1},
      {"another desktop runs", 0, true, "/NoSpl", Result::secondInstance, 0},
      {"server registration", 0, false, "/RegServer", Result::serverRegistration, 0},
  };
  for (const Case& c : cases) {
    HANDLE marker = c.markerHeld ? ::CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 32,
                                                       "SkarnDesktopMutex")
                                 : nullptr;
    if (c.clockMs) skarn::Clock::setVirtual(c.clockMs);
    {
      CDesktopApp app;
      app.m_bUnattended = TRUE;
      std::string line = c.commandLine;
      app.m_lpCmdLine = line.data();
      EXPECT_FALSE(app.InitInstance()) << c.what;
      EXPECT_EQ(app.GetStartResult(), c.result) << c.what;
      EXPECT_EQ(app.GetMainFrame(), nullptr) << c.what;
      EXPECT_EQ(::FindWindow(DESKTOP_MAIN_FRAME_CLASS, nullptr), nullptr) << c.what;
      EXPECT_EQ(app.ExitInstance(), c.exitCode) << c.what;
      EXPECT_STREQ(app.m_pszAppName, "Skarn Desktop") << c.what;
    }
    skarn::Clock::useRealTime();
    if (marker) ::CloseHandle(marker);
    // The refused start let go of the marker: the next desktop may start.
    HANDLE probe =
        ::CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 32, "SkarnDesktopMutex");
    EXPECT_NE(::GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << c.what;
    ::CloseHandle(probe);
  }
}

// Ann's options ask for her password: when it is not given, the user list is offered and the
// desktop opens for the user picked there.
TEST(DesktopAppStart, APasswordNotGivenAtStartOffersTheUsersAgain) {
  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  ASSERT_EQ(UserStoreAddUser("Bob", 0), 0);
  deskapp_test::WriteRegistrations({{"UiModule1", "TestModule.dll", 0x74657374, "TestModule", "test.dat"}});
  ASSERT_TRUE(CFirstUseSetup::Run());
  TUIWriteProfileString("Preferences", "DesktopUser", "Ann");
  CUserMgr users;
  ASSERT_EQ(users.ReadUsers(), CUserMgr::kRead);
  CUser* ann = users.FindUser("Ann");
  ASSERT_EQ(UserStoreChangePassword(ann->GetUserId(), nullptr, "secret"), 0);
  CTuvoDesktopOptions annOptions;
  annOptions.SetUser(ann);
  annOptions.SetPasswordRequired(TRUE);
  ASSERT_TRUE(CFirstUseSetup::MakeFolder(TUIGetProfileString("Core", "Path", "") + ann->GetFolderName()));
  ASSERT_TRUE(annOptions.SavePerUserOptions());

  skarn::DialogScript::expect({"Password", {}, IDCANCEL});
  skarn::DialogScript::expect({"Users",
                               [](HWND picker) {
                                 ::SendDlgItemMessage(picker, IDC_TUVOUI_USER_LIST, LB_SELECTSTRING,
                                                      static_cast<WPARAM>(-1),
                                                      reinterpret_cast<LPARAM>("Bob"));
                               },
                               IDOK});
  {
    CDesktopApp app;
    app.m_bUnattended = TRUE;
    app.m_bAskAtStart = FALSE;
    std::string line = "/NoSpl";
    app.m_lpCmdLine = line.data();
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(skarn::DialogScript::pending(), 0u);
    ASSERT_NE(app.GetUsers().GetCurrentUser(), nullptr);
    EXPECT_STREQ(app.GetUsers().GetCurrentUser()->GetName(), "Bob");
    CMainFrame* frame = app.GetMainFrame();
    app.m_pMainWnd = nullptr;  // no quit message for this test's thread
    frame->DestroyWindow();
    app.ExitInstance();
  }
  for (const auto& [caption, text] : skarn::DialogScript::takeMessageBoxes())
    ADD_FAILURE() << "message box " << caption << ": " << text;
  skarn::DialogScript::clear();
}

// A calendar named on the desktop's command line by its Linux path (which starts with "/" as a
// switch does; the file's name in another letter case) goes to the Date Book's import at start.
TEST(DesktopAppStart, ACalendarNamedByItsLinuxPathIsImportedAtStart) {
  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  deskapp_test::WriteRegistrations({{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"}});
  ASSERT_TRUE(CFirstUseSetup::Run());
  const std::filesystem::path folder = skarn::testing::TestHome::current()->path() / "Calendars";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "Week.ICS", std::ios::binary)
      << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:1@example.com\r\nDTSTAMP:20260101T000000Z\r\n"
         "DTSTART:20300314T150000Z\r\nDTEND:20300314T160000Z\r\nSUMMARY:Planning\r\nEND:VEVENT\r\n"
         "END:VCALENDAR\r\n";
  std::string question;
  skarn::DialogScript::expect({"Import Event",
                               [&](HWND dialog) {
                                 char text[4096] = {};
                                 ::GetDlgItemText(dialog, IDC_XPORT_VCAL_TEXT, text, sizeof text);
                                 question = text;
                               },
                               IDCANCEL});
  CDesktopApp app;
  app.m_bUnattended = TRUE;
  app.m_bAskAtStart = FALSE;
  std::string line = (folder / "week.ics").string();
  app.m_lpCmdLine = line.data();
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  EXPECT_NE(question.find("Planning"), std::string::npos) << question;
  CMainFrame* frame = app.GetMainFrame();
  app.m_pMainWnd = nullptr;
  frame->DestroyWindow();
  app.ExitInstance();
  skarn::DialogScript::clear();
}

// A calendar file of one event, "Event <tag>-<n>" on a day of March 2030.
std::filesystem::path WriteCalendar(const std::filesystem::path& folder, int tag, int n) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / ("meeting " + std::to_string(n) + ".ics");
  char day[16];
  std::snprintf(day, sizeof day, "203003%02d", n % 28 + 1);
  std::ofstream(file, std::ios::binary)
      << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" << tag << "-" << n
      << "@example.com\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" << day << "T150000Z\r\nDTEND:" << day
      << "T160000Z\r\nSUMMARY:Event " << tag << "-" << n << "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  return file;
}

// Several calendars handed to the program at once (a file manager opening them with the menu
// entry, whose files come as arguments of their own, blanks in their names): each comes to the
// Date Book's import in turn, with its own question, and each event the person accepted is in the
// Date Book after the start.
TEST(DesktopAppStart, SeveralCalendarsNamedAtStartAreEachImportedWithTheirQuestion) {
  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  deskapp_test::WriteRegistrations({{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"}});
  ASSERT_TRUE(CFirstUseSetup::Run());
  for (int count : {2, 24}) {
    SCOPED_TRACE(count);
    const std::filesystem::path folder =
        skarn::testing::TestHome::current()->path() / ("My Calendars " + std::to_string(count));
    std::vector<CString> files;
    for (int n = 0; n < count; ++n) files.emplace_back(WriteCalendar(folder, count, n).c_str());
    std::vector<std::string> questions;
    for (int n = 0; n < count; ++n)
      skarn::DialogScript::expect({"Import Event",
                                   [&](HWND dialog) {
                                     char text[4096] = {};
                                     ::GetDlgItemText(dialog, IDC_XPORT_VCAL_TEXT, text, sizeof text);
                                     questions.emplace_back(text);
                                   },
                                   IDOK});
    CDesktopApp app;
    app.m_bUnattended = TRUE;
    app.m_bAskAtStart = FALSE;
    // As the program is started: the arguments, and the command line they make.
    std::vector<CString> arguments{"/NoSpl"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    std::string line;
    for (const CString& argument : arguments) line += (line.empty() ? "" : " ") + std::string(argument);
    app.m_lpCmdLine = line.data();
    app.SetArguments(arguments);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(skarn::DialogScript::pending(), 0u);
    ASSERT_EQ(questions.size(), static_cast<size_t>(count));
    auto summary = [count](int n) { return "Event " + std::to_string(count) + "-" + std::to_string(n); };
    for (int n = 0; n < count; ++n) {
      const std::string& question = questions[static_cast<size_t>(n)];
      EXPECT_TRUE(question.size() >= summary(n).size() &&
                  question.compare(question.size() - summary(n).size(), std::string::npos, summary(n)) == 0)
          << question;
    }
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_TRUE(frame->SaveAll());
    const std::string folderName = app.GetUsers().GetCurrentUser()->GetFolderName().str();
    app.m_pMainWnd = nullptr;
    frame->DestroyWindow();
    app.ExitInstance();
    for (const auto& [caption, text] : skarn::DialogScript::takeMessageBoxes())
      ADD_FAILURE() << "message box " << caption << ": " << text;
    skarn::DialogScript::clear();
    CDateTable table;
    const std::filesystem::path book =
        skarn::testing::TestHome::current()->driveC() / "Tuvo" / folderName / "Agendo" / "date.dat";
    ASSERT_EQ(OpenTable(&table, book.c_str()), 0);
    std::set<std::string> stored;
    CDateRecord record(&table);
    CDbIterator walk(&table);
    for (int rc = walk.FindFirst(&record, 1); rc == 0; rc = walk.FindNext(&record, 1)) {
      CString summary;
      record.GetSummary(summary);
      if (IsRecordValid(&record)) stored.insert(summary.str());
    }
    for (int n = 0; n < count; ++n) EXPECT_EQ(stored.count(summary(n)), 1u) << summary(n);
  }
}

// Help for a component command is asked for with the topic of the module in that slot (here the
// To Do list sits in the first slot and the Date Book in the second); contexts without a topic
// are dropped, and the rest are recorded as they come.
TEST(DesktopAppStart, HelpForAComponentNamesTheTopicOfTheModuleInItsSlot) {
  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  deskapp_test::WriteRegistrations({{"UiModule1", "TaskList.dll", DESKTOP_CREATOR_TODO, "ToDo", "todo.dat"},
                                    {"UiModule2", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"}});
  ASSERT_TRUE(CFirstUseSetup::Run());
  CDesktopApp app;
  app.m_bUnattended = TRUE;
  app.m_bAskAtStart = FALSE;
  std::string line = "/NoSpl";
  app.m_lpCmdLine = line.data();
  ASSERT_TRUE(app.InitInstance());
  ASSERT_EQ(app.GetComponentManager().GetCount(COMPONENT_KIND_MODULE), 2);
  skarn::HelpRequests::take();

  struct Case {
    DWORD_PTR asked;
    DWORD_PTR recorded;  // 0: nothing recorded
  };
  const Case cases[] = {{0x1E900, 0x1E902}, {0x1E901, 0x1E900}, {0x1E905, 0x1E905},
                        {159752, 0},        {123205, 0},        {0x40000, 0},
                        {0x4FFFF, 0},       {0x50000, 0x50000}, {0x2140B, 0x2140B}};
  for (const Case& c : cases) {
    app.WinHelp(c.asked, HELP_CONTEXT);
    const auto recorded = skarn::HelpRequests::take();
    if (c.recorded == 0) {
      EXPECT_TRUE(recorded.empty()) << std::hex << c.asked;
      continue;
    }
    ASSERT_EQ(recorded.size(), 1u) << std::hex << c.asked;
    EXPECT_EQ(recorded[0].data, c.recorded) << std::hex << c.asked;
    EXPECT_EQ(recorded[0].command, HELP_CONTEXT);
  }
  CMainFrame* frame = app.GetMainFrame();
  app.m_pMainWnd = nullptr;
  frame->DestroyWindow();
  app.ExitInstance();
  skarn::DialogScript::clear();
}

}  // namespace
