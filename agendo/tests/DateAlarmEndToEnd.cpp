// The Date Book module and the real alarm application: the module connects when it is loaded, the
// open document tells the link its user, AlertApp loads the user's alarms from this process, fires
// the due one and shows it with the event's text.
#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/Profile.h"
#include "platform/base/Clock.h"
#include "platform/com/COM.h"
#include "platform/base/tests/TestBinaries.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/UI.h"
#include "sharekit/HostMessages.h"
#include "testing/MessagePump.h"
#include "testing/TestHome.h"
#include "testing/fakes/deskapp/TestHost.h"

// The test program's COM module: the Date Book's object model objects in the library count on it.
CComModule _Module;

namespace {

using skarn::testing::PumpUntil;

// Runs AlertApp with the arguments to its end; its exit code, or -1 when it did not end.
int RunAlertApp(const std::string& arguments) {
  return skarn::testing::RunToEnd("\"" + skarn::testing::windowsBinPath("AlertApp.exe") + "\" " + arguments);
}

HWND TrayWindow() {
  return FindWindow("__TrayIconWindowClass__", "TuvoDesktop_AlertApp");
}

TEST(DateAlarmEndToEnd, ADueAlarmOfTheOpenTableFiresInAlertAppWithTheEventsText) {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  HMODULE service = LoadLibrary("AlertSvc.dll");
  ASSERT_NE(service, nullptr);
  ASSERT_EQ(reinterpret_cast<HRESULT (*)()>(GetProcAddress(service, "DllRegisterServer"))(), S_OK);
  ASSERT_EQ(RunAlertApp("/RegServer"), 0);

  const DWORD now = static_cast<DWORD>(skarn::Clock::nowSeconds());
  ZOVWriteProfileInt("Alarms", "AlarmBaseTime", static_cast<int>(now - 3600));
  TUIWriteProfileInt("Alarms", "Startup", 1);
  ZOVWriteProfileString("Preferences", "DesktopUser", "Test User");
  std::filesystem::create_directories(skarn::testing::TestHome::current()->driveC() / "Tuvo/TestUser/Agendo");
  const char* path = "C:\\Tuvo\\TestUser\\Agendo\\date.dat";
  {
    CDateTable table;
    CDateRecord record(&table);
    record.SetField(eDateStart, int64_t(now) + 240);
    record.SetField(eDateEnd, int64_t(now) + 2040);
    record.SetSummary("Dentist");
    record.SetBool(eDateAlarm, TRUE);
    record.SetField(eDateAlarmAdvance, 5);
    record.SetAlarmAdvUnit(0);
    ASSERT_EQ(table.AppendRecord(record), 0);
    ASSERT_EQ(SaveTable(&table, path), 0);
  }
  {
    skarn::testing::TestHost desktop;
    auto* date = desktop.loadModule("Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat");
    ASSERT_NE(date, nullptr) << desktop.lastError();
    ASSERT_TRUE(PumpUntil([] { return TrayWindow() != nullptr; })) << "InitDLL started the alarm application";
    ASSERT_TRUE(date->document->OnOpenDocument(path));

    HWND dialog = nullptr;
    ASSERT_TRUE(
        PumpUntil([&] { return (dialog = FindWindow(nullptr, "Tuvo OS Desktop Alarm")) != nullptr; }));
    // The Date Book goes to the event and opens it in the event sheet.
    skarn::DialogScript::expect({"Edit Event", {}, IDCANCEL});
    PostMessage(dialog, WM_COMMAND, 1017 /* IDC_ALARM_GOTO */, 0);
    ASSERT_TRUE(PumpUntil([&] { return !desktop.commandLines().empty(); }));
    ASSERT_TRUE(PumpUntil([] { return skarn::DialogScript::pending() == 0; })) << "the event sheet opened";
    EXPECT_STREQ(desktop.commandLines()[0], (" /date: [[[ 1 " + std::to_string(now + 240) + " " +
                                             std::to_string(now + 2040) + " Dentist]]]")
                                                .c_str());
  }
  if (HWND tray = TrayWindow()) {
    DWORD pid = 0;
    GetWindowThreadProcessId(tray, &pid);
    PostMessage(tray, WM_COMMAND, 32773 /* ID_TRAY_EXIT */, 0);
    PumpUntil([&] { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; });
  }
  CoFreeUnusedLibraries();
  FreeLibrary(service);
  CoUninitialize();
}

}  // namespace
