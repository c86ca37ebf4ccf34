// The Options sheet driven by injected input on the headless display: each page, a password change
// with mismatched and matching entries, the alarm sound and the auto-save interval; and the rules
// behind the pages (radio buttons of "Startup", the standard sound, the interval check).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "deskapp/CFirstUseSetup.h"
#include "deskapp/CMainFrame.h"
#include "deskapp/COptionsSheet.h"
#include "deskapp/DesktopFileTypes.h"
#include "deskapp/OptionsSheetResource.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "deskapp/tests/RunningDesktop.h"
#include "outside/tuvoui/CUserMgr.h"
#include "outside/tuvoui/Profile.h"
#include "outside/userstore/UserStore.h"
#include "platform/base/FaultInjection.h"
#include "platform/base/MimeApps.h"
#include "platform/base/PathMap.h"
#include "platform/base/tests/ScopedEnv.h"
#include "platform/ui/DesktopEntry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "sharekit/HostMessages.h"
#include "testing/TestHome.h"
#include "testing/TestOutput.h"

namespace {

namespace fs = std::filesystem;
using skarn::DialogScript;
using skarn::Headless;
using skarn::testing::TestModuleControl;

constexpr UINT kTabControl = 0x3020;

fs::path OutputFolder() {
  return skarn::testing::TestOutputFolder("deskapp");
}

// The page shown in the sheet: the visible child dialog holding the control.
HWND Control(HWND sheet, int id) {
  for (HWND child = ::GetWindow(sheet, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (::IsWindowVisible(child))
      if (HWND control = ::GetDlgItem(child, id)) return control;
  return ::GetDlgItem(sheet, id);
}

void ClickControl(HWND sheet, int id) {
  RECT r{};
  ::GetWindowRect(Control(sheet, id), &r);
  Headless::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void ClickTab(HWND sheet, int index) {
  HWND tabs = ::GetDlgItem(sheet, kTabControl);
  RECT r{};
  ::SendMessage(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ::ClientToScreen(tabs, &centre);
  Headless::click(centre.x, centre.y);
}

// Replaces the text of the edit that has the focus by typing (keys go to the window that has the
// focus when they are injected).
void TypeOver(const std::string& text) {
  Headless::pressKey(VK_END);
  for (int i = 0; i < 40; ++i) Headless::pressKey(VK_BACK);
  Headless::typeText(text);
}

std::string Text(HWND sheet, int id) {
  char text[256] = {};
  ::GetWindowText(Control(sheet, id), text, sizeof text);
  return text;
}

bool Checked(HWND sheet, int id) {
  return ::SendMessage(Control(sheet, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Render(HWND sheet, const char* name) {
  EXPECT_TRUE(Headless::renderToPng(sheet, (OutputFolder() / name).string()));
}

void TypePassword(const char* caption, const std::string& password) {
  DialogScript::expect({caption,
                        [password](HWND) {
                          Headless::typeText(password);
                          Headless::pressKey(VK_RETURN);
                        },
                        0});
}

class OptionsSheetTest : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    StartDesktop({"Ann"}, {{"UiModule1", "TestModule.dll", DESKTOP_CREATOR_DATE, "TestModule", "t.dat"}});
  }
  void expectMessage(const char* start) { DialogScript::expect({start, {}, IDOK}); }
};

TEST_F(OptionsSheetTest, EachPageTakesInjectedInputAndOkStoresIt) {
  const fs::path sound = skarn::testing::TestHome::current()->driveC() / "Sounds" / "bell.wav";
  fs::create_directories(sound.parent_path());
  std::ofstream(sound) << "RIFF";
  const bool confirmBefore = m_options.IsConfirmOnDelete();

  // General: the modules by name, the start-up entry, the check boxes.
  DialogScript::expect({"Options",
                        [&](HWND sheet) {
                          HWND combo = Control(sheet, IDC_STARTUP_APP);
                          EXPECT_EQ(::SendMessage(combo, CB_GETCOUNT, 0, 0), 1);
                          EXPECT_EQ(::SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
                          EXPECT_EQ(Checked(sheet, IDC_CONFIRM_DELETE), confirmBefore);
                          EXPECT_EQ(Text(sheet, IDC_HANDLER_STATUS).find("Skarn Desktop is"), 0u);
                          EXPECT_FALSE(::GetDlgItem(sheet, 0x3021)) << "no Apply button";
                          Render(sheet, "deskapp-options-general.png");
                          ClickControl(sheet, IDC_CONFIRM_DELETE);
                          ClickTab(sheet, 1);
                        },
                        0});
  // Security: two different entries change nothing; two equal ones set the password.
  DialogScript::expect({"Options",
                        [&](HWND sheet) {
                          EXPECT_EQ(Text(sheet, IDC_PASSWORD_BUTTON), "Unassigned ...");
                          Render(sheet, "deskapp-options-security.png");
                          ClickControl(sheet, IDC_PASSWORD_BUTTON);
                        },
                        0});
  TypePassword("New Password", "s3cret");
  TypePassword("Confirm Password", "s3cre7");
  expectMessage("The two passwords you typed are not the same");
  DialogScript::expect({"Options",
                        [&](HWND sheet) {
                          EXPECT_EQ(Text(sheet, IDC_PASSWORD_BUTTON), "Unassigned ...");
                          EXPECT_FALSE(m_users.GetCurrentUser()->HasPassword());
                          ClickControl(sheet, IDC_PASSWORD_BUTTON);
                        },
                        0});
  TypePassword("New Password", "s3cret");
  TypePassword("Confirm Password", "s3cret");
  // Alarms: no "Startup" yet is Disabled; no standard sound is an empty sound file, never a pattern.
  DialogScript::expect({"Options",
                        [&](HWND sheet) {
                          EXPECT_EQ(Text(sheet, IDC_PASSWORD_BUTTON), "Assigned ...");
                          ClickTab(sheet, 2);
                        },
                        0});
  DialogScript::expect({"Options",
                        [&](HWND sheet) {
                          EXPECT_TRUE(Checked(sheet, IDC_ALARMS_DISABLED));
                          EXPECT_EQ(Text(sheet, IDC_ALARM_SOUND_FILE), "");
                          ClickControl(sheet, IDC_ALARMS_WITH_DESKTOP);
                          ClickControl(sheet, IDC_ALARM_CUSTOM_SOUND);
                          Render(sheet, "deskapp-options-alarms.png");
                          ClickTab(sheet, 3);
                        },
                        0});
  expectMessage("Please specify the alarm file.");
  DialogScript::expect({"Options",
                        [&](HWND sheet) {
                          ASSERT_EQ(::GetFocus(), Control(sheet, IDC_ALARM_SOUND_FILE))
                              << "the refused value";
                          TypeOver("C:\\Sounds\\missing.wav");
                          ClickTab(sheet, 0);
                        },
                        0});
  expectMessage("'C:\\Sounds\\missing.wav' is an invalid file.");
  DialogScript::expect({"Options",
                        [&](HWND sheet) {
                          ASSERT_EQ(::GetFocus(), Control(sheet, IDC_ALARM_SOUND_FILE));
                          TypeOver("C:\\Sounds\\bell.wav");
                          ClickTab(sheet, 3);
                        },
                        0});
  // Tools: 9 minutes is refused, 15 taken.
  DialogScript::expect({"Options",
                        [&](HWND sheet) {
                          if (!Checked(sheet, IDC_AUTO_SAVE)) ClickControl(sheet, IDC_AUTO_SAVE);
                          ClickControl(sheet, IDC_AUTO_SAVE_INTERVAL);
                        },
                        0});
  DialogScript::expect({"Options", [](HWND) { TypeOver("9"); }, 0});
  DialogScript::expect({"Options",
                        [&](HWND sheet) {
                          EXPECT_EQ(Text(sheet, IDC_AUTO_SAVE_INTERVAL), "9");
                          Render(sheet, "deskapp-options-tools.png");
                          ClickControl(sheet, IDOK);
                        },
                        0});
  expectMessage("Auto-save interval must be between 10 and 120.");
  DialogScript::expect({"Options",
                        [&](HWND sheet) {
                          ASSERT_EQ(::GetFocus(), Control(sheet, IDC_AUTO_SAVE_INTERVAL))
                              << "the refused value";
                          TypeOver("15");
                          Headless::pressKey(VK_RETURN);
                        },
                        0});
  m_frame->SendMessage(WM_COMMAND, ID_TOOLS_OPTIONS, 0);
  EXPECT_EQ(DialogScript::pending(), 0u);

  EXPECT_EQ(m_options.IsConfirmOnDelete(), !confirmBefore);
  EXPECT_TRUE(m_options.IsAutoSave());
  EXPECT_EQ(m_options.GetAutoSaveInterval(), 15);
  EXPECT_EQ(ZOVGetProfileInt("Alarms", "Startup", -1), 1);
  EXPECT_EQ(ZOVGetProfileInt("Alarms", "UseCustomSound", -1), 1);
  EXPECT_EQ(ZOVGetProfileString("Alarms", "SoundFile", ""), "C:\\Sounds\\bell.wav");
  EXPECT_EQ(ZOVGetProfileInt("Alarms", "PlayAudible", -1), -1) << "unchanged values are not written";
  const auto& calls = TestModuleControl::get().calls;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "view 0xBECD 0 0"), 1) << "the module views are told";

  // The password: the store keeps its hash, and the user object answers for it.
  CUser* ann = m_users.GetCurrentUser();
  EXPECT_TRUE(ann->HasPassword());
  EXPECT_TRUE(ann->CheckPassword("s3cret"));
  CUserMgr fresh;
  ASSERT_EQ(fresh.ReadUsers(), 0);
  EXPECT_TRUE(fresh.FindUser("Ann")->CheckPassword("s3cret"));
  EXPECT_FALSE(fresh.FindUser("Ann")->CheckPassword("s3cre7"));
}

// Options > General > Make Default, then OK: the desktop becomes the user's default application
// of the calendar types its menu entry declares, where the Linux desktop reads it (mimeapps.list,
// its other lines kept), and the page says so when it opens again. A file that cannot be written is
// said so and stays as it was, and the page then says the desktop is not the default.
TEST_F(OptionsSheetTest, MakeDefaultMakesTheDesktopTheDefaultWhereTheLinuxDesktopReadsIt) {
  const fs::path list = skarn::MimeApps::userFile();
  const std::string before =
      "[Default Applications]\ntext/html=browser.desktop\ntext/calendar=other-calendar.desktop;\n\n"
      "[Added Associations]\ntext/calendar=other-calendar.desktop;\n";
  const std::string after =
      "[Default Applications]\ntext/html=browser.desktop\ntext/calendar=skarn-desktop.desktop\n"
      "text/x-vcalendar=skarn-desktop.desktop\n\n[Added "
      "Associations]\ntext/calendar=other-calendar.desktop;\n";
  fs::create_directories(list.parent_path());
  for (bool writable : {false, true}) {
    SCOPED_TRACE(writable);
    std::ofstream(list, std::ios::binary | std::ios::trunc) << before;
    skarn::ScopedFaultReset reset;
    if (!writable) {
      skarn::FaultInjection::limitTo(list);
      skarn::FaultInjection::failAlways(skarn::FaultInjection::Op::Rename);
    }
    DialogScript::expect({"Options",
                          [&](HWND sheet) {
                            EXPECT_EQ(Text(sheet, IDC_HANDLER_STATUS),
                                      "Skarn Desktop is not the default handler");
                            ClickControl(sheet, IDC_MAKE_DEFAULT);
                          },
                          0});
    DialogScript::expect({"Options",
                          [&](HWND sheet) {
                            EXPECT_EQ(Text(sheet, IDC_HANDLER_STATUS),
                                      "Skarn Desktop is the default handler");
                            EXPECT_FALSE(::IsWindowEnabled(Control(sheet, IDC_MAKE_DEFAULT)));
                          },
                          IDOK});
    if (!writable) expectMessage("Skarn Desktop could not be made the default handler");
    m_frame->SendMessage(WM_COMMAND, ID_TOOLS_OPTIONS, 0);
    EXPECT_EQ(DialogScript::pending(), 0u);
    skarn::FaultInjection::reset();
    std::ifstream in(list, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), writable ? after : before);

    DialogScript::expect(
        {"Options",
         [&](HWND sheet) {
           EXPECT_EQ(Text(sheet, IDC_HANDLER_STATUS), writable ? "Skarn Desktop is the default handler"
                                                               : "Skarn Desktop is not the default handler");
           EXPECT_EQ(::IsWindowEnabled(Control(sheet, IDC_MAKE_DEFAULT)) != FALSE, !writable);
         },
         IDCANCEL});
    m_frame->SendMessage(WM_COMMAND, ID_TOOLS_OPTIONS, 0);
    EXPECT_EQ(DialogScript::pending(), 0u);
  }
}

// Make Default names a menu entry the Linux desktop can start, and the page counts the desktop as
// the default handler only while it can: with no entry anywhere, the user's own is written (in
// $XDG_DATA_HOME/applications) to start the running program; an entry that starts nothing (its
// program moved away, or hidden) is not the default and is written again; an installed copy's
// entry that starts its launcher is kept; one of that name that starts another program is not the
// desktop's, and the user's own is written before it. The Linux desktop's library then opens
// calendars with it.
TEST_F(OptionsSheetTest, MakeDefaultNamesAMenuEntryTheLinuxDesktopCanStart) {
  const fs::path system = skarn::testing::TestHome::current()->path() / "system-share";
  skarn::testing::ScopedEnv dataDirs("XDG_DATA_DIRS", system.c_str());
  const std::string id = DesktopFileTypes::MenuEntry();
  const fs::path own = fs::path(std::getenv("XDG_DATA_HOME")) / "applications" / id;
  const fs::path installed = system / "applications" / id;
  const fs::path running = fs::read_symlink("/proc/self/exe");
  auto writeEntry = [](const fs::path& file, const std::string& keys) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << "[Desktop Entry]\nType=Application\nName=Skarn Desktop\n"
        << keys;
  };
  struct Case {
    const char* name;
    std::function<void()> before;
    bool defaultBefore;
    bool ownAfter;  // the user's own entry, else the installed one, is what starts
  };
  const Case cases[] = {
      {"no entry anywhere", [] {}, false, true},
      {"the user's entry starts a program that moved away",
       [&] { writeEntry(own, "Exec=/moved/away/DeskApp %F\n"); }, false, true},
      {"the user's entry is hidden", [&] { writeEntry(own, "Hidden=true\nExec=sh %F\n"); }, false, true},
      {"an installed copy's entry starts its launcher",
       [&] {
         fs::remove(own);
         writeEntry(installed, "Exec=skarn-desktop %F\nMimeType=text/calendar;text/x-vcalendar;\n");
       },
       true, false},
      {"an installed entry of that name starts another program",
       [&] { writeEntry(installed, "Exec=sh %F\nMimeType=text/calendar;text/x-vcalendar;\n"); }, false, true},
  };
  // The installed launcher on PATH.
  const fs::path bin = skarn::testing::TestHome::current()->path() / "bin";
  fs::create_directories(bin);
  std::ofstream(bin / "skarn-desktop") << "#!/bin/sh\nexit 0\n";
  fs::permissions(bin / "skarn-desktop", fs::perms::owner_all);
  const std::string path = bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  skarn::testing::ScopedEnv searchPath("PATH", path.c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    DialogScript::expect({"Options",
                          [&](HWND sheet) {
                            EXPECT_EQ(Text(sheet, IDC_HANDLER_STATUS),
                                      c.defaultBefore ? "Skarn Desktop is the default handler"
                                                      : "Skarn Desktop is not the default handler");
                            if (!c.defaultBefore) ClickControl(sheet, IDC_MAKE_DEFAULT);
                          },
                          c.defaultBefore ? IDCANCEL : 0});
    if (!c.defaultBefore) DialogScript::expect({"Options", {}, IDOK});
    m_frame->SendMessage(WM_COMMAND, ID_TOOLS_OPTIONS, 0);
    EXPECT_EQ(DialogScript::pending(), 0u);
    EXPECT_TRUE(DialogScript::takeMessageBoxes().empty());

    // Read as the Linux desktop reads it.
    EXPECT_EQ(fs::exists(own), c.ownAfter);
    const auto program = deskapp_test::MenuEntryProgram(id);
    ASSERT_TRUE(program);
    if (c.ownAfter) {
      EXPECT_TRUE(fs::equivalent(*program, running)) << *program;
      const auto problems = deskapp_test::DesktopEntryProblems(own);
      EXPECT_EQ(problems.value_or(""), "");
      // The installed copy's entry but for the program it starts.
      const auto written = skarn::DesktopEntry::read(own);
      const auto shipped = skarn::DesktopEntry::read(fs::path(SKARN_SOURCE_DIR) / "deskapp" / "install" / id);
      ASSERT_TRUE(written && shipped);
      for (const char* key : {"Type", "Name", "GenericName", "Comment", "Icon", "Terminal", "Categories",
                              "StartupWMClass", "MimeType"})
        EXPECT_EQ(written->value(key), shipped->value(key)) << key;
    } else {
      EXPECT_EQ(program->filename(), "skarn-desktop");
    }
    for (const char* type : DesktopFileTypes::MimeTypes())
      if (const auto linuxDefault = deskapp_test::LinuxDesktopDefault(type))
        EXPECT_EQ(*linuxDefault, id) << type;

    DialogScript::expect({"Options",
                          [&](HWND sheet) {
                            EXPECT_EQ(Text(sheet, IDC_HANDLER_STATUS),
                                      "Skarn Desktop is the default handler");
                          },
                          IDCANCEL});
    m_frame->SendMessage(WM_COMMAND, ID_TOOLS_OPTIONS, 0);
    EXPECT_EQ(DialogScript::pending(), 0u);
  }
}

// The user's own menu entry that can no longer start (the build tree it named is gone) is passed
// over as the Linux desktop passes it over: the installed copy's entry of the same name, which
// starts its launcher, is what calendars open with, and Options says the desktop is the default.
TEST_F(OptionsSheetTest, AnInstalledEntryCountsWhereTheUsersOwnCannotStart) {
  const fs::path home = skarn::testing::TestHome::current()->path();
  skarn::testing::ScopedEnv dataDirs("XDG_DATA_DIRS", (home / "system-share").c_str());
  const std::string id = DesktopFileTypes::MenuEntry();
  ASSERT_TRUE(DesktopFileTypes::RegisterFileTypes());
  std::ofstream(fs::path(std::getenv("XDG_DATA_HOME")) / "applications" / id, std::ios::trunc)
      << "[Desktop Entry]\nType=Application\nName=Skarn Desktop\nExec=/gone/build/bin/DeskApp %F\n";
  fs::create_directories(home / "system-share" / "applications");
  std::ofstream(home / "system-share" / "applications" / id)
      << "[Desktop Entry]\nType=Application\nName=Skarn Desktop\nExec=skarn-desktop %F\n";
  fs::create_directories(home / "bin");
  std::ofstream(home / "bin" / "skarn-desktop") << "#!/bin/sh\nexit 0\n";
  fs::permissions(home / "bin" / "skarn-desktop", fs::perms::owner_all);
  const std::string path =
      (home / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  skarn::testing::ScopedEnv searchPath("PATH", path.c_str());
  for (const char* type : DesktopFileTypes::MimeTypes())
    if (const auto gio = deskapp_test::LinuxDesktopDefault(type))
      EXPECT_EQ(*gio, id) << type << " as gio finds it";

  DialogScript::expect({"Options",
                        [&](HWND sheet) {
                          EXPECT_EQ(Text(sheet, IDC_HANDLER_STATUS), "Skarn Desktop is the default handler");
                          EXPECT_FALSE(::IsWindowEnabled(Control(sheet, IDC_MAKE_DEFAULT)));
                        },
                        IDCANCEL});
  m_frame->SendMessage(WM_COMMAND, ID_TOOLS_OPTIONS, 0);
  EXPECT_EQ(DialogScript::pending(), 0u);
}

// Options says the desktop is the default handler exactly where the Linux desktop's library opens
// calendars with it: not while a later default group of the user's list, the list of the
// session's desktop read before it, a line of an alias of the type (the shared MIME database's
// aliases) or a hidden entry listed first names another program; yes where the program listed
// first cannot be started (its TryExec or its Exec's program is missing); an entry of a subfolder
// of the applications folder counts by its desktop id ("kde-other.desktop" for kde/other.desktop).
// Make Default then makes the desktop the default in every list that would be read first, and gio
// agrees.
TEST_F(OptionsSheetTest, TheDefaultHandlerIsWhatTheLinuxDesktopOpensCalendarsWith) {
  const fs::path home = skarn::testing::TestHome::current()->path();
  const fs::path config = std::getenv("XDG_CONFIG_HOME");
  skarn::testing::ScopedEnv configDirs("XDG_CONFIG_DIRS", (home / "etc-xdg").c_str());
  skarn::testing::ScopedEnv dataDirs("XDG_DATA_DIRS", (home / "usr-share").c_str());
  fs::create_directories(home / "usr-share" / "mime");
  std::ofstream(home / "usr-share" / "mime" / "aliases")
      << "application/ics text/calendar\ntext/x-vcalendar text/calendar\n";
  const fs::path applications = fs::path(std::getenv("XDG_DATA_HOME")) / "applications";
  fs::create_directories(applications);
  const std::pair<const char*, const char*> entries[] = {
      {"other-calendar.desktop", "Exec=true %F\n"},
      {"hidden-calendar.desktop", "Exec=true %F\nHidden=true\n"},
      {"no-try-exec.desktop", "Exec=true %F\nTryExec=no-such-calendar-program\n"},
      {"no-program.desktop", "Exec=no-such-calendar-program %F\n"},
      {"kde/other.desktop", "Exec=true %F\n"},
      {"kde/apps/other.desktop", "Exec=true %F\n"},
  };
  for (const auto& [file, keys] : entries) {
    fs::create_directories((applications / file).parent_path());
    std::ofstream(applications / file) << "[Desktop Entry]\nType=Application\nName=Other\n" << keys;
  }
  const std::string ours =
      "[Default Applications]\ntext/calendar=skarn-desktop.desktop\ntext/x-vcalendar=skarn-desktop.desktop\n";
  const std::string other = "[Default Applications]\ntext/calendar=other-calendar.desktop\n";
  const auto firstOf = [](const char* id) {
    return "[Default Applications]\ntext/calendar=" + std::string(id) +
           ";skarn-desktop.desktop\ntext/x-vcalendar=" + id + ";skarn-desktop.desktop\n";
  };
  const std::string ourId = "skarn-desktop.desktop";
  struct Case {
    const char* name;
    const char* desktops;
    std::string mimeapps;
    std::string desktopList;  // xfce-mimeapps.list
    std::string opened;       // what gio opens calendars with
  };
  const Case cases[] = {
      {"a second default group names another program", "", ours + other, "", "other-calendar.desktop"},
      {"the XFCE list names another program", "XFCE", ours, other, "other-calendar.desktop"},
      {"the list of the session's second desktop", "Budgie:XFCE", ours, other, "other-calendar.desktop"},
      {"an alias of the type names another program", "",
       "[Default Applications]\napplication/ics=other-calendar.desktop\n", "", "other-calendar.desktop"},
      {"the XFCE list names another program for an alias", "XFCE", ours,
       "[Default Applications]\napplication/ics=other-calendar.desktop\n", "other-calendar.desktop"},
      {"a hidden entry listed first", "", firstOf("hidden-calendar.desktop"), "", "hidden-calendar.desktop"},
      {"an entry whose TryExec is missing listed first", "", firstOf("no-try-exec.desktop"), "", ourId},
      {"an entry whose program is missing listed first", "", firstOf("no-program.desktop"), "", ourId},
      {"an entry of a subfolder listed first", "", firstOf("kde-other.desktop"), "", "kde-other.desktop"},
      {"an entry two subfolders down listed first", "", firstOf("kde-apps-other.desktop"), "",
       "kde-apps-other.desktop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    skarn::testing::ScopedEnv desktops("XDG_CURRENT_DESKTOP", c.desktops);
    ASSERT_TRUE(DesktopFileTypes::RegisterFileTypes());
    fs::remove(config / "xfce-mimeapps.list");
    std::ofstream(config / "mimeapps.list", std::ios::binary | std::ios::trunc) << c.mimeapps;
    if (!c.desktopList.empty())
      std::ofstream(config / "xfce-mimeapps.list", std::ios::binary) << c.desktopList;
    if (const auto gio = deskapp_test::LinuxDesktopDefault("text/calendar"))
      EXPECT_EQ(*gio, c.opened) << "as gio finds it";

    if (c.opened != ourId) {
      DialogScript::expect({"Options",
                            [&](HWND sheet) {
                              EXPECT_EQ(Text(sheet, IDC_HANDLER_STATUS),
                                        "Skarn Desktop is not the default handler");
                              EXPECT_TRUE(::IsWindowEnabled(Control(sheet, IDC_MAKE_DEFAULT)));
                              ClickControl(sheet, IDC_MAKE_DEFAULT);
                            },
                            0});
      DialogScript::expect({"Options", {}, IDOK});
      m_frame->SendMessage(WM_COMMAND, ID_TOOLS_OPTIONS, 0);
      EXPECT_EQ(DialogScript::pending(), 0u);
      EXPECT_TRUE(DialogScript::takeMessageBoxes().empty());
    }
    for (const char* type : DesktopFileTypes::MimeTypes())
      if (const auto gio = deskapp_test::LinuxDesktopDefault(type))
        EXPECT_EQ(*gio, ourId) << type << " as gio finds it";

    DialogScript::expect({"Options",
                          [&](HWND sheet) {
                            EXPECT_EQ(Text(sheet, IDC_HANDLER_STATUS),
                                      "Skarn Desktop is the default handler");
                            EXPECT_FALSE(::IsWindowEnabled(Control(sheet, IDC_MAKE_DEFAULT)));
                          },
                          IDCANCEL});
    m_frame->SendMessage(WM_COMMAND, ID_TOOLS_OPTIONS, 0);
    EXPECT_EQ(DialogScript::pending(), 0u);
  }
}

// A settings file of the Linux desktop that is no file (a FIFO, which would wait for a writer for
// ever; a link to a device that never ends) is unreadable: Options opens saying the desktop is not
// the default handler, and Make Default says why it could not make it so and leaves it as it is.
TEST_F(OptionsSheetTest, ASettingsFileThatIsNoFileIsUnreadableAndSaidSo) {
  const fs::path list = skarn::MimeApps::userFile();
  fs::create_directories(list.parent_path());
  struct Case {
    const char* name;
    std::function<void()> make;
    fs::file_type kind;
  };
  const Case cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0); }, fs::file_type::fifo},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", list); }, fs::file_type::symlink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(list);
    c.make();
    DialogScript::takeMessageBoxes();
    DialogScript::expect({"Options",
                          [&](HWND sheet) {
                            EXPECT_EQ(Text(sheet, IDC_HANDLER_STATUS),
                                      "Skarn Desktop is not the default handler");
                            ClickControl(sheet, IDC_MAKE_DEFAULT);
                          },
                          0});
    DialogScript::expect({"Options", {}, IDOK});
    expectMessage("Skarn Desktop could not be made the default handler");
    m_frame->SendMessage(WM_COMMAND, ID_TOOLS_OPTIONS, 0);
    EXPECT_EQ(DialogScript::pending(), 0u);
    const auto shown = DialogScript::takeMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].second.find("it is not a regular file"), std::string::npos) << shown[0].second;
    EXPECT_EQ(fs::symlink_status(list).type(), c.kind) << "left as it is";
  }
}

TEST_F(OptionsSheetTest, ChangingAndRemovingThePasswordAsksForThePresentOne) {
  ASSERT_EQ(UserStoreChangePassword(m_users.GetCurrentUser()->GetUserId(), "", "old one"), 0);
  ASSERT_TRUE(m_users.SelectUserByName("Ann", FALSE));
  CUserMgr users;
  ASSERT_EQ(users.ReadUsers(), 0);
  CUser* ann = users.FindUser("Ann");
  ASSERT_TRUE(ann->HasPassword());
  COptionsSheet sheet(m_options, m_components, ann);
  DialogScript::expect({"Options", [](HWND sheet) { ClickTab(sheet, 1); }, 0});
  DialogScript::expect({"Options", [](HWND sheet) { ClickControl(sheet, IDC_PASSWORD_BUTTON); }, 0});
  TypePassword("Password", "wrong");
  expectMessage("The password is not correct.");
  TypePassword("Password", "old one");
  TypePassword("New Password", "");  // empty: the password goes
  DialogScript::expect({"Options",
                        [](HWND sheet) { EXPECT_EQ(Text(sheet, IDC_PASSWORD_BUTTON), "Unassigned ..."); },
                        IDCANCEL});
  sheet.DoModal();
  EXPECT_EQ(DialogScript::pending(), 0u);
  EXPECT_FALSE(ann->HasPassword());
  CUserMgr fresh;
  ASSERT_EQ(fresh.ReadUsers(), 0);
  EXPECT_FALSE(fresh.FindUser("Ann")->HasPassword());
}

TEST_F(OptionsSheetTest, AStartupValueOutsideItsRangeSelectsTheDefaultButton) {
  struct Case {
    int startup;
    int radio;
  };
  for (const Case& c : {Case{0, ALARMS_DISABLED}, Case{1, ALARMS_WITH_DESKTOP}, Case{2, ALARMS_ALWAYS},
                        Case{3, ALARMS_DISABLED}, Case{-1, ALARMS_DISABLED}})
    EXPECT_EQ(CAlarmsPage::RadioOfStartup(c.startup), c.radio) << c.startup;
  ZOVWriteProfileInt("Alarms", "Startup", 7);
  COptionsSheet sheet(m_options, m_components, m_users.GetCurrentUser());
  DialogScript::expect({"Options", [](HWND sheet) { ClickTab(sheet, 2); }, 0});
  DialogScript::expect({"Options",
                        [](HWND sheet) {
                          EXPECT_TRUE(Checked(sheet, IDC_ALARMS_DISABLED));
                          EXPECT_FALSE(Checked(sheet, IDC_ALARMS_ALWAYS));
                          EXPECT_FALSE(Checked(sheet, IDC_ALARMS_WITH_DESKTOP));
                        },
                        IDOK});
  ASSERT_EQ(sheet.DoModal(), IDOK);
  sheet.SaveAccepted();
  EXPECT_EQ(ZOVGetProfileInt("Alarms", "Startup", -1), 7) << "an untouched choice is not written";
}

// "Always available" puts the alarm application's desktop entry into the autostart folder, a file
// of its own whose name ends in ".desktop" (what a session starts), valid as desktop-file-validate
// reads it, in place of the shortcut earlier versions wrote; the session starts the application
// through the launcher beside it; leaving the choice removes it.
TEST_F(OptionsSheetTest, AlwaysAvailableWritesAnEntryTheSessionStartsAndLeavingItRemovesIt) {
  ZOVWriteProfileString("Core", "DesktopPath", skarn::PathMap::toWindows(SKARN_TEST_BIN_DIR).c_str());
  ZOVWriteProfileString("Alarms", "AppName", "AlertApp.exe");
  const fs::path autostart = skarn::testing::TestHome::current()->path() / "autostart";
  fs::create_directories(autostart);
  std::ofstream(autostart / "Alarm Manager.LNK") << "[Desktop Entry]\nType=Application\nExec=true\n";
  fs::create_symlink("Alarm Manager.LNK", autostart / "Alarm Manager.LNK.desktop");
  const auto choose = [&](int radio) {
    DialogScript::expect({"Options", [](HWND sheet) { ClickTab(sheet, 2); }, 0});
    DialogScript::expect({"Options",
                          [radio](HWND sheet) {
                            ClickControl(sheet, radio);
                            ClickControl(sheet, IDOK);
                          },
                          0});
    m_frame->SendMessage(WM_COMMAND, ID_TOOLS_OPTIONS, 0);
    EXPECT_EQ(DialogScript::pending(), 0u);
  };
  const auto names = [&] {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(autostart))
      found.push_back(entry.path().filename().string());
    return found;
  };

  choose(IDC_ALARMS_ALWAYS);
  EXPECT_EQ(ZOVGetProfileInt("Alarms", "Startup", -1), 2);
  const fs::path entry = autostart / "Alarm Manager.desktop";
  EXPECT_EQ(names(), std::vector<std::string>{"Alarm Manager.desktop"});
  ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(entry)));
  const auto read = skarn::DesktopEntry::read(entry);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->value("Type"), "Application");
  EXPECT_EQ(read->value("Name"), "Alarm Manager");
  // Through the launcher beside it, which holds a log-out that comes while the program still loads.
  EXPECT_EQ(skarn::DesktopEntry::splitExec(read->value("Exec")),
            (std::vector<std::string>{(fs::path(SKARN_TEST_BIN_DIR) / "StartHeld").string(),
                                      (fs::path(SKARN_TEST_BIN_DIR) / "AlertApp").string()}));
  const fs::path kept = skarn::testing::TestHome::current()->path() / "Alarm Manager.desktop";
  fs::copy_file(entry, kept);

  choose(IDC_ALARMS_DISABLED);
  EXPECT_EQ(ZOVGetProfileInt("Alarms", "Startup", -1), 0);
  EXPECT_TRUE(names().empty());

  const auto problems = deskapp_test::DesktopEntryProblems(kept);
  if (!problems) GTEST_SKIP() << "desktop-file-validate is not installed";
  EXPECT_EQ(*problems, "");
}

TEST_F(OptionsSheetTest, TheStandardSoundIsAChordInOrJustBelowTheWindowsFolder) {
  const fs::path windows = skarn::testing::TestHome::current()->driveC() / "Windows";
  fs::create_directories(windows / "Media");
  EXPECT_EQ(CAlarmsPage::FindStandardSound(), "") << "none: no pattern in its place";
  std::ofstream(windows / "Media" / "chord.wav") << "RIFF";
  EXPECT_EQ(CAlarmsPage::FindStandardSound(), "C:\\Windows\\Media\\chord.wav");
  std::ofstream(windows / "chord.wav") << "RIFF";
  EXPECT_EQ(CAlarmsPage::FindStandardSound(), "C:\\Windows\\chord.wav");
}

TEST_F(OptionsSheetTest, CheckNowSaysWhatTheComponentsFound) {
  struct Case {
    TestModuleControl::Check check;
    const char* message;
  };
  for (const Case& c : {Case{TestModuleControl::Check::Consistent, "No corrupted records were found."},
                        Case{TestModuleControl::Check::Damaged, "Test data file is damaged."}}) {
    TestModuleControl::get().check = c.check;
    COptionsSheet sheet(m_options, m_components, m_users.GetCurrentUser());
    DialogScript::expect({"Options", [](HWND sheet) { ClickTab(sheet, 3); }, 0});
    DialogScript::expect({"Options", [](HWND sheet) { ClickControl(sheet, IDC_CHECK_NOW); }, 0});
    DialogScript::expect({c.message, {}, IDOK});
    DialogScript::expect({"Options", {}, IDCANCEL});
    sheet.DoModal();
    EXPECT_EQ(DialogScript::pending(), 0u);
  }
}

TEST(OptionsToolsTest, TheIntervalMustBeTenToOneHundredTwentyDigits) {
  struct Case {
    const char* text;
    BOOL valid;
  };
  for (const Case& c : {Case{"9", FALSE}, Case{"10", TRUE}, Case{"120", TRUE}, Case{"121", FALSE},
                        Case{"1x", FALSE}, Case{"", FALSE}, Case{"-15", FALSE}, Case{"00015", FALSE}})
    EXPECT_EQ(CToolsPage::IsValidInterval(c.text), c.valid) << c.text;
}

}  // namespace
