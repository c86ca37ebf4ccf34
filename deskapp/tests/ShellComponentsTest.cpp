// External programs and shortcuts (discovery, parameters, pictures), the file-type prompt at
// start-up, the frame's go-to of a Find hit and the printer check of Print and Page Setup.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "deskapp/CComponentApp.h"
#include "deskapp/CComponentShortcut.h"
#include "deskapp/CDesktopApp.h"
#include "deskapp/CFirstUseSetup.h"
#include "deskapp/CMainFrame.h"
#include "deskapp/CPrinterCheck.h"
#include "deskapp/ComponentImages.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/DeskAppShellResource.h"
#include "deskapp/DesktopFileTypes.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "outside/tuvoui/CTuvoUICompView.h"
#include "outside/tuvoui/Profile.h"
#include "outside/userstore/UserStore.h"
#include "platform/base/MimeApps.h"
#include "platform/base/Resources.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "sharekit/HostMessages.h"
#include "testing/TestHome.h"
#include "testing/TestOutput.h"

namespace {

namespace fs = std::filesystem;

// An icon of this program (a 4 x 4 picture), for the pictures made from a program's icon.
const unsigned char kIconPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa9, 0xf1, 0x9e,
    0x7e, 0x00, 0x00, 0x00, 0x17, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
    0x1f, 0x84, 0xc1, 0x08, 0x4a, 0xa1, 0x0a, 0x20, 0x18, 0x38, 0x04, 0x00, 0xf3, 0x6c, 0x13, 0xed,
    0x05, 0x27, 0xcd, 0xfb, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};
const skarn::res::Resource kTestResources[] = {
    skarn::res::resource(skarn::res::type::groupIcon, 1, kIconPng),
};
const skarn::res::Table kTestTable{{}, kTestResources};
SKARN_RESOURCES(kTestTable)

CString ThisProgram() {
  char path[MAX_PATH] = {};
  ::GetModuleFileName(nullptr, path, sizeof path);
  return path;
}

// Runs every message already queued, without waiting, and returns once the queue is empty. Posted
// work, such as the frame's deferred component switch or the steps that follow WM_CLOSE, happens
// only when this is called.
void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// Opens the key, or creates it if it does not exist, with full access. The result is not checked,
// so a failed call returns nullptr. Callers close the handle with RegCloseKey.
HKEY CreateKey(HKEY root, const CString& path) {
  HKEY key = nullptr;
  ::RegCreateKeyEx(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  return key;
}

// WriteText and WriteNumber each write one named value through a temporary CRegistryHelper. The
// key handle stays open for the caller.
void WriteText(HKEY key, const char* name, const char* value) {
  CRegistryHelper().WriteStringValue(key, name, value);
}

void WriteNumber(HKEY key, const char* name, DWORD value) {
  CRegistryHelper().WriteDwordValue(key, name, value);
}

// ---- External programs and shortcuts ---------------------------------------------------------------

class ProgramsAndShortcutsTest : public ::testing::Test {
 protected:
  // Only notes.sh is created under the test drive's Tools folder. Program keys that name
  // C:\Tools\notes.sh are therefore found, while the one naming gone.sh points at a file that does
  // not exist.
  void SetUp() override {
    ASSERT_TRUE(m_resources.loaded());
    const fs::path tools = skarn::testing::TestHome::current()->driveC() / "Tools";
    fs::create_directories(tools);
    std::ofstream(tools / "notes.sh") << "#!/bin/sh\n";
  }
  // An "Application..." key of the per-user configuration key.
  void AddProgram(const char* key, DWORD creator, const char* module, const char* name, DWORD integrate) {
    HKEY handle = CreateKey(HKEY_CURRENT_USER, CString(QMX_USER_ROOT_KEY) + "\\" + key);
    // A creator of 0 leaves the Creator value out, so discovery sees a key with no creator.
    if (creator) WriteNumber(handle, "Creator", creator);
    // 0xFFFFFFFF means the Integrate value is not written at all. Any other number, including 0,
    // is written.
    if (integrate != 0xFFFFFFFF) WriteNumber(handle, "Integrate", integrate);
    WriteText(handle, "Module", module);
    // An empty name writes no Name value, which gives a program with no display text.
    if (*name) WriteText(handle, "Name", name);
    // Every program key gets the same Arguments text, which holds the user-name token.
    WriteText(handle, "Arguments", "--user %USERNAME%");
    ::RegCloseKey(handle);
  }
  // A shortcut of the group "All Users" (machine-wide).
  HKEY AddShortcut(const char* key, const char* creator, const char* action) {
    // Shortcuts live under ShortCuts\All Users of the machine root key, one subkey per shortcut.
    HKEY handle =
        CreateKey(HKEY_LOCAL_MACHINE, CString(QMX_MACHINE_ROOT_KEY) + "\\ShortCuts\\All Users\\" + key);
    WriteText(handle, "Creator", creator);
    // An empty action leaves ActionString out.
    if (*action) WriteText(handle, "ActionString", action);
    // The handle is returned still open, so the caller can add more values before closing it.
    return handle;
  }

  // Members are set up in declaration order. m_host must come before m_components, which keeps a
  // pointer to it and reports each added component name and each error to it.
  deskapp_test::DesktopResources m_resources;
  deskapp_test::RecordingHost m_host;
  CComponentManager m_components{&m_host};
};

TEST_F(ProgramsAndShortcutsTest, DiscoveryFollowsTheModulesWithProgramsThenShortcuts) {
  // One module registration, which is discovered before the program and shortcut keys.
  deskapp_test::WriteRegistrations({{"UiModule1", "TestModule.dll", 0x74657374, "TestModule", "test.dat"}});
  AddProgram("Application1", 0x6E6F7465, "C:\\Tools\\notes.sh", "Notes", 1);
  // The prefix is written in capitals and the key is still taken as an application, because "Gone"
  // appears in the added list. Its module is missing, so it yields the single error but stays in
  // the list.
  AddProgram("APPLICATIONgone", 0x676F6E65, "C:\\Tools\\gone.sh", "Gone", 1);           // missing: told, kept
  // Left out of the result because it has no Integrate value.
  AddProgram("Application3", 0x68696465, "C:\\Tools\\notes.sh", "Hidden", 0xFFFFFFFF);  // no Integrate
  // Left out because it has no creator.
  AddProgram("Application4", 0, "C:\\Tools\\notes.sh", "No creator", 1);
  AddProgram("Application5", 0x6E6F6E6D, "C:\\Tools\\notes.sh", "", 1);  // no display text
  // Left out because the key name does not start with "Application".
  AddProgram("Other", 0x6F746872, "C:\\Tools\\notes.sh", "Not an application key", 1);
  HKEY web = AddShortcut("Web", "webb", "http://example.org/");
  WriteText(web, "Arguments", "%USERNAME%");
  ::RegCloseKey(web);
  ::RegCloseKey(AddShortcut("NoAction", "noac", ""));
  HKEY hidden = AddShortcut("Hidden", "hidn", "http://example.org/");
  WriteText(hidden, "Integrate", "0");
  ::RegCloseKey(hidden);
  ::RegCloseKey(AddShortcut("BadCreator", "abc", "http://example.org/"));
  HKEY named = AddShortcut("Mail", "mail", "mailto:ann@example.org");
  WriteText(named, "AppBarText", "Mail");
  WriteText(named, "MenuText", "&Mail");
  ::RegCloseKey(named);

  ASSERT_TRUE(m_components.DiscoverComponents());
  // Keys are listed in the order of their names.
  EXPECT_EQ(m_host.added, (std::vector<std::string>{"Test", "Notes", "Gone", "Mail", "Default"}));
  ASSERT_EQ(m_host.errors.size(), 1u);
  EXPECT_EQ(m_host.errors[0], "Error: C:\\Tools\\gone.sh module cannot be found.");

  // Notes and Gone are the only applications. Gone is kept at index 1 even though its program is
  // not found.
  ASSERT_EQ(m_components.GetCount(COMPONENT_KIND_APPLICATION), 2);
  auto* notes = static_cast<CComponentApp*>(m_components.GetAt(COMPONENT_KIND_APPLICATION, 0));
  EXPECT_TRUE(notes->IsProgramFound());
  EXPECT_EQ(notes->m_nSlot, 1);
  EXPECT_STREQ(notes->m_strArguments, "--user %USERNAME%");
  CString text;
  ASSERT_TRUE(notes->GetProgramPath(&text));
  EXPECT_STREQ(text, "C:\\Tools\\notes.sh");
  EXPECT_FALSE(
      static_cast<CComponentApp*>(m_components.GetAt(COMPONENT_KIND_APPLICATION, 1))->IsProgramFound());

  ASSERT_EQ(m_components.GetCount(COMPONENT_KIND_SHORTCUT), 2);
  // Index 1 among the shortcuts is the Web key, in slot 4. It has no MenuText value, so its menu
  // text is empty.
  CComponent* shortcut = m_components.GetAt(COMPONENT_KIND_SHORTCUT, 1);
  EXPECT_EQ(shortcut->m_dwCreator, 0x77656262u);
  EXPECT_EQ(shortcut->m_nSlot, 4);
  ASSERT_TRUE(shortcut->GetMenuText(&text));
  EXPECT_STREQ(text, "") << "the default menu text is empty";
  EXPECT_TRUE(shortcut->IsReady());
}

// Rules in the table: the token matches regardless of case and may appear more than once. A user
// name containing a space, or an empty one, is put in quotes. An unknown %TOKEN% gives nothing,
// but the text after it stays. A % that is never closed, as in "%DATA", empties the whole result.
// A name such as "-rf" stays a single unquoted argument.
TEST(ShortcutParameters, TheUserNameStaysOneArgumentAndOtherTokensGiveNothing) {
  struct Case {
    const char* arguments;
    const char* user;
    const char* parameters;
  } cases[] = {
      {"%USERNAME%", "Ann Lee", "\"Ann Lee\""},
      {"--user=%username% -x", "Bo", "--user=Bo -x"},
      {"%USERNAME% %USERNAME%", "Bo", "Bo Bo"},
      {"%OTHER%x %USERNAME%", "Bo", "x Bo"},
      {"/n %USERNAME%", "", "/n \"\""},
      {"%USERNAME% /open %DATA", "Bo", ""},
      {"", "Bo", ""},
      {"\"a b\" %USERNAME%", "-rf", "\"a b\" -rf"},
  };
  // Streaming the arguments text names the case that failed.
  for (const Case& c : cases)
    EXPECT_STREQ(CComponentShortcut::BuildParameters(c.arguments, c.user), c.parameters) << c.arguments;
}

TEST_F(ProgramsAndShortcutsTest, PicturesComeFromBitmapsElseTheBuiltInPicture) {
  // A bitmap file, a GIF and a missing icon file.
  const fs::path folder = skarn::testing::TestHome::current()->driveC() / "Pictures";
  fs::create_directories(folder);
  {
    CBitmap built;
    ASSERT_TRUE(ComponentImages::LoadBuiltIn(IDB_EXTENSION_DEFAULT, built));
  }
  // The file holds only a header text with no picture data, so it cannot be loaded as a picture.
  std::ofstream(folder / "picture.gif") << "GIF89a";
  ExtensionRecord record;
  record.creator = 0x77656262;
  record.entry.keyName = "Web";
  record.actionString = "http://example.org/";
  record.images[0] = "C:\\Pictures\\picture.gif";
  record.images[1] = "C:\\Pictures\\picture.gif";
  record.images[2] = "C:\\Pictures\\missing.ico";
  CComponentShortcut shortcut(&m_components, record, 0);
  std::array<CBitmap, 4> images;
  // Loading still succeeds although no listed file loads. Picture 0 falls back to the
  // 32-pixel-wide built-in shortcut picture, and pictures 1 to 3 stay empty.
  ASSERT_TRUE(shortcut.LoadBitmaps(images));
  BITMAP info{};
  ASSERT_TRUE(images[0].GetSafeHandle());
  images[0].GetBitmap(&info);
  EXPECT_EQ(info.bmWidth, 32) << "the built-in shortcut picture";
  for (size_t which = 1; which < 4; ++which) EXPECT_FALSE(images[which].GetSafeHandle()) << which;

  // A program of ours with an icon: its first icon on a 32 x 32 picture with the corner mark.
  CComponentApp program(&m_components, ThisProgram(), 0x616C7274, 0, "Tests", "");
  std::array<CBitmap, 4> fromIcon;
  ASSERT_TRUE(program.LoadBitmaps(fromIcon));
  fromIcon[0].GetBitmap(&info);
  EXPECT_EQ(info.bmWidth, 32);
  EXPECT_EQ(info.bmHeight, 32);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, fromIcon[0].GetSafeHandle());
  // The bottom-right pixel (31, 31) lies on the frame of the corner mark, and (24, 24) lies inside
  // the mark.
  EXPECT_EQ(::GetPixel(dc, 31, 31) & 0xFFFFFF, static_cast<COLORREF>(RGB(0x33, 0x47, 0x5B)))
      << "the mark's frame";
  EXPECT_EQ(::GetPixel(dc, 24, 24) & 0xFFFFFF, 0xFFFFFFu) << "the mark's inside";
  ::SelectObject(dc, old);
  // A program without an icon of ours keeps a button with the built-in picture.
  CComponentApp other(&m_components, "C:\\Pictures\\picture.gif", 0x6F746872, 0, "Other", "");
  std::array<CBitmap, 4> builtIn;
  ASSERT_TRUE(other.LoadBitmaps(builtIn));
  old = ::SelectObject(dc, builtIn[0].GetSafeHandle());
  EXPECT_EQ(::GetPixel(dc, 16, 16) & 0xFFFFFF, static_cast<COLORREF>(RGB(0x3D, 0x7C, 0xC9)));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);

  CBitmap none;
  // Each of these three calls fails: an empty path, a file that is not a picture, and a missing
  // file.
  EXPECT_FALSE(ComponentImages::LoadFromFile("", TRUE, none));
  EXPECT_FALSE(ComponentImages::LoadFromFile("C:\\Pictures\\picture.gif", TRUE, none));
  EXPECT_FALSE(ComponentImages::LoadFromFile("C:\\Pictures\\missing.ocx", FALSE, none));
}

// ---- The file-type prompt --------------------------------------------------------------------------

class FileTypePromptTest : public ::testing::Test {
 protected:
  // Clears scripted dialogs so an expectation left unused cannot carry over into the next test.
  void TearDown() override { skarn::DialogScript::clear(); }
  // Sets the unnamed default value of a HKEY_CLASSES_ROOT key. The length counts the terminating
  // null byte.
  static void SetDefault(const char* key, const char* value) {
    HKEY handle = CreateKey(HKEY_CLASSES_ROOT, key);
    ::RegSetValueEx(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                    static_cast<DWORD>(strlen(value) + 1));
    ::RegCloseKey(handle);
  }
  deskapp_test::DesktopResources m_resources;
};

// Trace of the rows. Row 0 has nothing stored; Yes with the box ticked stores 1 and registers. Row
// 1 unticks and answers No, storing 0. Row 2 unticks and answers Yes, storing 0 and registering.
// Row 3 answers No with the box kept ticked, so 1 stays. Row 4 has 0 stored, so no prompt appears.
// Row 5's types are already ours, so no prompt appears and 1 stays.
TEST_F(FileTypePromptTest, AsksUnlessOffOrOursStoresTheCheckBoxAndRegistersOnYes) {
  struct Case {
    int stored;       // "CheckFileTypes" before; -1 none
    bool ours;        // the types already the desktop's
    int answer;       // IDOK (Yes) or IDCANCEL (No); 0: no prompt expected
    bool untick;      // the check box cleared before the answer
    int storedAfter;  // -1: unchanged
    bool registered;
  } cases[] = {
      {-1, false, IDOK, false, 1, true}, {1, false, IDCANCEL, true, 0, false},
      {1, false, IDOK, true, 0, true},   {1, false, IDCANCEL, false, 1, false},
      {0, false, 0, false, 0, false},    {1, true, 0, false, 1, false},
  };
  int index = 0;
  for (const Case& c : cases) {
    // index is incremented here, before any dialog runs. Inside the lambda, index == 1 therefore
    // means row 0, so only the first row's prompt is saved as a picture.
    SCOPED_TRACE(index++);
    // Both types are reset to another program on every row, because a Yes in an earlier row made
    // them the desktop's.
    SetDefault(".vcf", "OtherProgram.Card");
    SetDefault(".vcs", "OtherProgram.Cal");
    if (c.ours) {
      ASSERT_TRUE(DesktopFileTypes::RegisterFileTypes("Z:\\opt\\DeskApp.exe"));
    }
    // With -1, nothing is written, so the check below reads the default of 1 unless the prompt
    // stored something.
    if (c.stored >= 0) TUIWriteProfileInt("Preferences", "CheckFileTypes", c.stored);
    bool shown = false;
    // A dialog is scripted only for rows that expect the prompt. pending() == 0 then shows that
    // the scripted dialog was used.
    if (c.answer)
      skarn::DialogScript::expect(
          {"Skarn Desktop",
           [&](HWND dialog) {
             shown = ::IsDlgButtonChecked(dialog, IDC_DEFAULT_HANDLER_ALWAYS) == 1;
             if (index == 1) {
               skarn::Headless::renderToPng(
                   dialog, skarn::testing::TestOutputPath("deskapp", "deskapp-default-handler.png").string());
             }
             // BM_CLICK toggles the box the same way a user's click would, which clears the tick
             // that was shown.
             if (c.untick) ::SendMessage(::GetDlgItem(dialog, IDC_DEFAULT_HANDLER_ALWAYS), BM_CLICK, 0, 0);
           },
           c.answer});
    BOOL registered = FALSE;
    EXPECT_TRUE(DesktopFileTypes::CheckFileTypesAtStart(nullptr, &registered));
    EXPECT_EQ(skarn::DialogScript::pending(), 0u);
    EXPECT_EQ(shown, c.answer != 0) << "the prompt shows with the box ticked";
    EXPECT_EQ(registered != FALSE, c.registered);
    // The types count as ours afterwards if this run registered them or the row had registered
    // them beforehand.
    EXPECT_EQ(DesktopFileTypes::AreFileTypesOurs() != FALSE, c.registered || c.ours);
    EXPECT_EQ(TUIGetProfileInt("Preferences", "CheckFileTypes", 1), c.storedAfter);
    skarn::DialogScript::clear();
  }
}

TEST(FileTypeCheckAtStart, StartUpAsksWhenTheTypesAreAnotherProgramsUnlessNoOneAttends) {
  ASSERT_TRUE(CFirstUseSetup::Run());
  HKEY key = CreateKey(HKEY_CLASSES_ROOT, ".vcf");
  ::RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("Other.Card"), 11);
  ::RegCloseKey(key);
  for (bool ask : {false, true}) {
    SCOPED_TRACE(ask);
    bool shown = false;
    if (ask)
      skarn::DialogScript::expect({"Skarn Desktop",
                                   [&](HWND dialog) {
                                     shown = true;
                                     ::SendMessage(::GetDlgItem(dialog, IDC_DEFAULT_HANDLER_ALWAYS), BM_CLICK,
                                                   0, 0);
                                   },
                                   IDCANCEL});
    {
      CDesktopApp app;
      // With m_bAskAtStart false, the start does not ask even though the types belong to another
      // program, so the stored value stays at the default 1. With it true, the scripted No with
      // the box unticked stores 0 and registers nothing.
      app.m_bUnattended = TRUE;
      app.m_bAskAtStart = ask;
      std::string line = "/NoSpl";
      // m_lpCmdLine points into line, so the string must outlive the app's use of it inside this
      // block.
      app.m_lpCmdLine = line.data();
      ASSERT_TRUE(app.InitInstance());
      HWND frame = app.GetMainFrame()->m_hWnd;
      ::SendMessage(frame, WM_CLOSE, 0, 0);
      // WM_CLOSE starts the close, and pumping lets the rest of it run, so the frame's window no
      // longer exists afterwards.
      Pump();
      EXPECT_FALSE(::IsWindow(frame));
      app.ExitInstance();
    }
    EXPECT_EQ(shown, ask);
    EXPECT_EQ(skarn::DialogScript::pending(), 0u);
    EXPECT_EQ(TUIGetProfileInt("Preferences", "CheckFileTypes", 1), ask ? 0 : 1);
    EXPECT_FALSE(DesktopFileTypes::AreFileTypesOurs()) << "No registers nothing";
  }
  skarn::DialogScript::clear();
}

// A start no one attends that asks the start's question, then the window closed.
void StartAskingAndClose() {
  CDesktopApp app;
  app.m_bUnattended = TRUE;
  app.m_bAskAtStart = TRUE;
  std::string line = "/NoSpl";
  app.m_lpCmdLine = line.data();
  ASSERT_TRUE(app.InitInstance());
  HWND frame = app.GetMainFrame()->m_hWnd;
  ::SendMessage(frame, WM_CLOSE, 0, 0);
  Pump();
  app.ExitInstance();
}

// Yes to the question at start makes the desktop the user's default application of the calendar
// types where the Linux desktop reads it (mimeapps.list, its other lines kept): the Linux desktop
// then opens calendars with it, and the next start asks no more.
TEST(FileTypeCheckAtStart, YesMakesTheDesktopTheDefaultWhereTheLinuxDesktopReadsIt) {
  ASSERT_TRUE(CFirstUseSetup::Run());
  HKEY key = CreateKey(HKEY_CLASSES_ROOT, ".vcf");
  ::RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("Other.Card"), 11);
  ::RegCloseKey(key);
  const std::filesystem::path list = skarn::MimeApps::userFile();
  std::filesystem::create_directories(list.parent_path());
  // An existing list holding a comment and another program's calendar default. After Yes the
  // comment stays, the text/calendar line is replaced, and a text/x-vcalendar line is added.
  std::ofstream(list, std::ios::binary)
      << "# kept\n[Default Applications]\ntext/calendar=other-calendar.desktop\n";
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    bool asked = false;
    // A dialog is scripted on both starts. Only the first start asks, because after its Yes the
    // types are ours; the unused second script is cleared below.
    skarn::DialogScript::expect({"Skarn Desktop", [&](HWND) { asked = true; }, IDOK});
    StartAskingAndClose();
    EXPECT_EQ(asked, start == 1);
    skarn::DialogScript::clear();
    std::ifstream in(list, std::ios::binary);
    // The second start leaves the file exactly as the first start wrote it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "# kept\n[Default Applications]\ntext/calendar=skarn-desktop.desktop\n"
              "text/x-vcalendar=skarn-desktop.desktop\n");
    // The Linux desktop finds the entry named, in the user's applications folder, and it starts
    // the program that runs.
    const auto program = deskapp_test::MenuEntryProgram(DesktopFileTypes::MenuEntry());
    ASSERT_TRUE(program);
    // The entry's program must be the running test binary itself, found through /proc/self/exe.
    EXPECT_TRUE(fs::equivalent(*program, fs::read_symlink("/proc/self/exe"))) << *program;
    // Types for which LinuxDesktopDefault gives no answer are skipped.
    for (const char* type : DesktopFileTypes::MimeTypes())
      if (const auto linuxDefault = deskapp_test::LinuxDesktopDefault(type))
        EXPECT_EQ(*linuxDefault, DesktopFileTypes::MenuEntry()) << type;
  }
  EXPECT_TRUE(DesktopFileTypes::AreFileTypesOurs());
}

// A user's default applications file that is no file (a FIFO, which would wait for a writer for
// ever; a link to a device that never ends) does not stop the start: the desktop is not counted
// the default handler, the question is asked, and Yes says why it could not be made so.
TEST(FileTypeCheckAtStart, ASettingsFileThatIsNoFileIsSaidSoAndTheStartGoesOn) {
  ASSERT_TRUE(CFirstUseSetup::Run());
  const fs::path list = skarn::MimeApps::userFile();
  fs::create_directories(list.parent_path());
  struct Case {
    const char* name;
    bool fifo;
  };
  // Each case replaces the list with something other than a regular file.
  for (const Case& c : {Case{"a FIFO", true}, Case{"a link to /dev/zero", false}}) {
    SCOPED_TRACE(c.name);
    fs::remove(list);
    // Mode 0600 gives the FIFO read and write access for the owner only.
    if (c.fifo)
      ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0);
    else
      fs::create_symlink("/dev/zero", list);
    bool asked = false;
    skarn::DialogScript::expect({"Skarn Desktop", [&](HWND) { asked = true; }, IDOK});
    // A start no one attends says what it would show on its error output.
    ::testing::internal::CaptureStderr();
    StartAskingAndClose();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(asked);
    EXPECT_EQ(skarn::DialogScript::pending(), 0u);
    // Yes is answered, yet the output has to say that the desktop could not be made the default
    // handler and why, and the types must not count as ours.
    EXPECT_NE(said.find("could not be made the default handler"), std::string::npos) << said;
    EXPECT_NE(said.find("it is not a regular file"), std::string::npos) << said;
    EXPECT_FALSE(DesktopFileTypes::AreFileTypesOurs());
    skarn::DialogScript::clear();
  }
}

// ---- Go to a Find hit, and the printer check ------------------------------------------------------

class CRecordingDoc : public CTuvoUICompDoc {};

// A module view that shows its go-to item when it is activated, as module views do.
class CRecordingView : public CTuvoUICompView {
 public:
  // The view is built on the IDD_COMPONENT_BAR dialog template.
  CRecordingView() : CTuvoUICompView(IDD_COMPONENT_BAR) {}
  // Records the item before the base class handles it, so each test can see when a view was told
  // about the item and how often.
  BOOL GoToFindItem() override {
    shown.push_back(GetGotoItem());
    return CTuvoUICompView::GoToFindItem();
  }
  std::vector<LONG> shown;

 protected:
  // -1 means no go-to item is pending. A view that was switched to with a stored item then goes to
  // it, which is what a posted switch relies on.
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override {
    CTuvoUICompView::OnActivateView(activate, activated, deactivated);
    if (activate && GetGotoItem() != -1) GoToFindItem();
  }
};

class CViewComponent : public CComponent {
 public:
  CViewComponent(CComponentManager* manager, const char* name, DWORD creator, int slot, CView* view,
                 int kind = COMPONENT_KIND_MODULE)
      : CComponent(manager, kind, name, creator, slot), m_pView(view) {}
  void Load() override {}
  void Unload() override {}
  BOOL LoadBitmaps(std::array<CBitmap, 4>&) override { return FALSE; }
  // The comma operator assigns the name and then returns TRUE.
  BOOL GetBarText(CString* out) override { return *out = m_strName, TRUE; }
  BOOL GetMenuText(CString* out) override { return *out = m_strName, TRUE; }
  CView* GetView() override { return m_pView; }

 private:
  CView* m_pView;
};

class FrameGoToTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_resources.loaded());
    // The test keeps only the pointer and the window handle. TearDown destroys the window through
    // the handle if it still exists.
    m_frame = new CMainFrame(m_components, m_users, m_options);
    // From here on the component manager reports to the frame, so the components added below reach
    // it.
    m_components.SetHost(m_frame);
    ASSERT_TRUE(m_frame->CreateFrame());
    m_hwnd = m_frame->m_hWnd;
    m_frame->ShowWindow(SW_SHOW);
    m_frame->AttachMenuLocators();
    m_first = AddView("First", 0x66697273);
    m_second = AddView("Second", 0x7365636F);
    // The component in slot 0 (First) starts out as the active one.
    ASSERT_TRUE(m_frame->ActivateComponent(m_components.GetAt(COMPONENT_KIND_ALL, 0)));
  }
  void TearDown() override {
    // Resets the printer entry so a test that set one does not leave it set for later tests.
    CPrinterCheck::SetDeviceEntry("");
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
  }
  CRecordingView* AddView(const char* name, DWORD creator, int kind = COMPONENT_KIND_MODULE) {
    auto* doc = new CRecordingDoc;
    // m_bAutoDelete is set to TRUE.
    doc->m_bAutoDelete = TRUE;
    auto* view = new CRecordingView;
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    // The slot is the current count, so First gets 0, Second 1 and a later Page 2. The view's
    // control id is DESKTOP_COMPONENT_COMMAND_BASE + 1 + slot.
    const int slot = m_components.GetCount(COMPONENT_KIND_ALL);
    EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 300, 200), m_frame,
                             DESKTOP_COMPONENT_COMMAND_BASE + 1 + static_cast<UINT>(slot), &context));
    EXPECT_TRUE(
        m_components.AddComponent(new CViewComponent(&m_components, name, creator, slot, view, kind)));
    return view;
  }
  // The enabled state of a File menu item after the frame updated the popup.
  bool FileItemEnabled(UINT id) {
    // Sending WM_INITMENUPOPUP for the first popup runs the frame's update handlers, which set the
    // state that is read afterwards.
    HMENU file = ::GetSubMenu(m_frame->GetMenu()->m_hMenu, 0);
    m_frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    return (::GetMenuState(file, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
  }

  deskapp_test::DesktopResources m_resources;
  CComponentManager m_components;
  CTuvoDesktopOptions m_options;
  // Declared after m_components and m_options because it takes both by reference, and members are
  // built in declaration order.
  CDesktopUsers m_users{m_components, m_options};
  CMainFrame* m_frame = nullptr;
  HWND m_hwnd = nullptr;
  CRecordingView* m_first = nullptr;
  CRecordingView* m_second = nullptr;
};

TEST_F(FrameGoToTest, TheActiveViewGoesAtOnceAnotherWhenItsComponentIsShown) {
  // Slot 0 is active, so its view gets item 7 at once and nothing is posted.
  ASSERT_TRUE(m_frame->GoToItem(0, 7, "Lunch"));
  EXPECT_EQ(m_first->shown, std::vector<LONG>{7});
  Pump();
  EXPECT_EQ(m_frame->GetActiveComponent()->m_nSlot, 0) << "nothing was switched";

  // Slot 1 is hidden. Its view stores item 12 without going to it, and the frame posts the switch.
  // After Pump, the activation calls GoToFindItem with 12.
  ASSERT_TRUE(m_frame->GoToItem(1, 12, "Call the bank"));
  EXPECT_TRUE(m_second->shown.empty()) << "a hidden view keeps the item";
  EXPECT_EQ(m_second->GetGotoItem(), 12);
  EXPECT_EQ(m_frame->GetActiveComponent()->m_nSlot, 0) << "the switch is posted";
  Pump();
  EXPECT_EQ(m_frame->GetActiveComponent()->m_nSlot, 1);
  EXPECT_EQ(m_second->shown, std::vector<LONG>{12});

  // An extension's page is told at once, before its component is shown, and only once.
  CRecordingView* page = AddView("Page", 0x70616765, COMPONENT_KIND_EXTENSION);
  ASSERT_TRUE(m_frame->GoToItem(2, 30, "Milk prices"));
  EXPECT_EQ(page->shown, std::vector<LONG>{30});
  Pump();
  EXPECT_EQ(m_frame->GetActiveComponent()->m_nSlot, 2);
  EXPECT_EQ(page->shown, std::vector<LONG>{30});

  // No component occupies slot 5, so GoToItem fails.
  EXPECT_FALSE(m_frame->GoToItem(5, 1, "nothing in that slot"));
}

TEST_F(FrameGoToTest, PrintAndPageSetupFollowThePrinter) {
  // An entry with only empty fields counts as no printer, so both File items are disabled. The
  // named entry enables them.
  for (const char* entry : {"office,cups,office", ",,,"}) {
    SCOPED_TRACE(entry);
    CPrinterCheck::SetDeviceEntry(entry);
    const bool printer = std::string(entry) != ",,,";
    EXPECT_EQ(FileItemEnabled(ID_FILE_PRINT), printer);
    EXPECT_EQ(FileItemEnabled(57606), printer);
  }
}

// The frame with a user and no module: a shortcut chosen from the View menu or the bar.
class FrameShortcutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_resources.loaded());
    m_frame = new CMainFrame(m_components, m_users, m_options);
    m_components.SetHost(m_frame);
    ASSERT_TRUE(m_frame->CreateFrame());
    m_hwnd = m_frame->m_hWnd;
    m_frame->AttachMenuLocators();
  }
  void TearDown() override {
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
  }

  deskapp_test::DesktopResources m_resources;
  CComponentManager m_components;
  CTuvoDesktopOptions m_options;
  CDesktopUsers m_users{m_components, m_options};
  CMainFrame* m_frame = nullptr;
  HWND m_hwnd = nullptr;
};

TEST_F(FrameShortcutTest, AChosenShortcutStartsItsTargetWithTheUsersNameAsOneArgument) {
  ASSERT_EQ(UserStoreAddUser("Ann Lee", 0), 0);
  ASSERT_TRUE(TUIWriteProfileString("Core", "Path", "C:\\Tuvo\\"));
  fs::create_directories(skarn::testing::TestHome::current()->driveC() / "Tuvo");
  // The stored Core Path folder exists, so choosing a user at start and then selecting the added
  // user succeeds.
  ASSERT_TRUE(m_users.ChooseUserAtStart(nullptr));
  ASSERT_TRUE(m_users.SelectUserByName("Ann Lee", FALSE));
  // The target: a program that writes its arguments, one a line, and its folder.
  const fs::path tools = skarn::testing::TestHome::current()->driveC() / "Tools";
  const fs::path written = tools / "arguments.txt";
  fs::create_directories(tools);
  {
    std::ofstream script(tools / "record");
    // The script writes each argument on its own line, then its working folder, into a temporary
    // file, and then renames it. arguments.txt therefore only appears complete, and the poll below
    // never reads it half written.
    script << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$(dirname \"$0\")/arguments.tmp\"\n"
           << "pwd >> \"$(dirname \"$0\")/arguments.tmp\"\n"
           << "mv \"$(dirname \"$0\")/arguments.tmp\" \"$(dirname \"$0\")/arguments.txt\"\n";
  }
  // The permissions are replaced with owner read, write and execute, which makes the script
  // runnable.
  fs::permissions(tools / "record", fs::perms::owner_all);
  ExtensionRecord record;
  record.entry.keyName = "Record";
  record.creator = 0x72656364;
  record.barText = "Record";
  record.actionString = "C:\\Tools\\record.exe";
  // %UserName% matches regardless of case and becomes one argument even with its space. %UNKNOWN%
  // becomes an empty argument, which shows up as the empty line in the expected output.
  record.arguments = "--for %UserName% %UNKNOWN%";
  record.dataDirectory = "C:\\Tools";
  const int slot = m_components.GetCount(COMPONENT_KIND_ALL);
  ASSERT_TRUE(m_components.AddComponent(new CComponentShortcut(&m_components, record, slot)));

  // A shortcut's command id is DESKTOP_COMPONENT_COMMAND_BASE plus its slot.
  m_frame->SendMessage(WM_COMMAND, DESKTOP_COMPONENT_COMMAND_BASE + static_cast<UINT>(slot));
  EXPECT_EQ(m_frame->GetActiveComponent(), nullptr) << "a shortcut is no view to switch to";
  // Polls up to 500 times at 10 ms, about 5 seconds, for the launched script to finish.
  for (int i = 0; i < 500 && !fs::exists(written); ++i) ::Sleep(10);
  std::ifstream in(written);
  std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The last line is the working folder the program was started in, which is the record's data
  // directory C:\Tools.
  EXPECT_EQ(lines, "--for\nAnn Lee\n\n" + tools.string() + "\n");
}

}  // namespace
