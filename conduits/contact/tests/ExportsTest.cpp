/*
 * Loads ContactCond.so as the synchronisation manager would and drives its exported entry points.
 * These are the version, name and info queries, OpenConduit against an emulated handheld, and the
 * settings dialog through ConfigureConduit and CfgConduit. Each dialog test queues the expected
 * dialog with DialogScript before calling the entry point; the queued callback reads and clicks
 * the dialog's controls. Separate tests cover the host's application object, the language library,
 * the prompt formatter and the help path.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "conduits/common/CConduitSettingsDlg.h"
#include "conduits/common/ConduitExports.h"
#include "conduits/common/ConduitStrings.h"
#include "outside/condreg/CondReg.h"
#include "outside/linkapi20/LinkApi20.h"
#include "platform/base/ModuleTable.h"
#include "platform/base/ResourceTemplates.h"
#include "platform/mfc/MFC.h"
#include "testing/TestHome.h"

namespace {

// Conduit strings with no dialogs, handed to SKARN_RESOURCES at the end of the file.
const skarn::res::Table kTable{skarn::conduit::conduitStrings(), {}};

// The conduit library as the manager loads it.
class ContactCondTest : public ::testing::Test {
 public:
  void SetUp() override {
    module = LoadLibrary((std::string(SKARN_TEST_BIN_DIR) + "/ContactCond.so").c_str());
    ASSERT_TRUE(module);
  }
  void TearDown() override { FreeLibrary(module); }
  template <class F>
  F get(const char* name) {
    // Resolves an export by name and casts it to the caller's function type; a missing export
    // gives null, which the tests check first.
    return reinterpret_cast<F>(GetProcAddress(module, name));
  }
  HMODULE module = nullptr;
};

TEST_F(ContactCondTest, EntryPointsAnswerAsTheManagerExpects) {
  auto version = get<int (*)()>("GetConduitVersion");
  auto name = get<int (*)(char*, int)>("GetConduitName");
  auto info = get<int (*)(int, const ConduitInfoRequest*, void*, DWORD*)>("GetConduitInfo");
  auto open = get<int (*)(ConduitCallback, const ConduitSessionProperties*)>("OpenConduit");
  ASSERT_TRUE(version && name && info && open && get<void*>("ConfigureConduit") && get<void*>("CfgConduit"));
  EXPECT_EQ(0x500, version());
  char buffer[80] = {};
  EXPECT_EQ(0, name(buffer, sizeof buffer));
  EXPECT_STREQ("Address Book", buffer);

  // Kind 1 wants exactly four output bytes. A size of 2 is refused with kWrongOutputSize, and a
  // size of 4 gives 0x600.
  DWORD value = 0, size = 2;
  EXPECT_EQ(kWrongOutputSize, info(1, nullptr, &value, &size));
  size = 4;
  EXPECT_EQ(0, info(1, nullptr, &value, &size));
  EXPECT_EQ(0x600u, value);
  // For kind 0 each missing argument has its own error, checked one at a time: null output, then
  // null size, then null request with both others present.
  EXPECT_EQ(kNoOutputBuffer, info(0, nullptr, nullptr, &size));
  EXPECT_EQ(kNoSize, info(0, nullptr, &value, nullptr));
  EXPECT_EQ(kNoRequest, info(0, nullptr, &value, &size));
  // A request size of 79 is refused as kBadRequest. Raising it to 80 lets the name query fill the
  // buffer, while kind 3 is reported as not handled.
  ConduitInfoRequest request{1, 79, 0, 0, "Ann"};
  EXPECT_EQ(kBadRequest, info(0, &request, &value, &size));
  request.size = 80;
  size = sizeof buffer;
  EXPECT_EQ(0, info(0, &request, buffer, &size));
  EXPECT_STREQ("Address Book", buffer);
  EXPECT_EQ(kInfoKindNotHandled, info(3, &request, buffer, &size));

  ConduitSessionProperties props;
  // With no callback, OpenConduit refuses the session with -1.
  EXPECT_EQ(-1, open(nullptr, &props));
}

TEST(ConduitApplication, AHostKeepsItsOwnApplicationObject) {
  // The host's CWinApp must stay the current application and thread object while the conduit is
  // loaded, called into and freed.
  CWinApp host("Host");
  HMODULE module = LoadLibrary((std::string(SKARN_TEST_BIN_DIR) + "/ContactCond.so").c_str());
  ASSERT_TRUE(module);
  EXPECT_EQ(AfxGetApp(), &host);
  EXPECT_EQ(AfxGetThread(), &host);
  auto name = reinterpret_cast<int (*)(char*, int)>(GetProcAddress(module, "GetConduitName"));
  char buffer[80] = {};
  ASSERT_TRUE(name);
  EXPECT_EQ(0, name(buffer, sizeof buffer));
  EXPECT_EQ(AfxGetApp(), &host);
  FreeLibrary(module);
  EXPECT_EQ(AfxGetApp(), &host);
  EXPECT_EQ(AfxGetThread(), &host);
}

TEST_F(ContactCondTest, LanguageLibraryIsFoundBesideTheConduit) {
  char path[MAX_PATH] = {};
  ASSERT_TRUE(GetModuleFileName(module, path, sizeof path));
  std::string lang = path;
  // The directory part runs up to and including the last backslash. A path with no backslash gives
  // npos + 1 = 0, leaving just the DLL name.
  lang = lang.substr(0, lang.rfind('\\') + 1) + "CONTACTCONDLANG.DLL";
  HMODULE library = LoadLibrary(lang.c_str());
  ASSERT_TRUE(library) << lang;
  char text[64] = {};
  EXPECT_LT(0, LoadString(library, IDS_ADDRESS_BOOK, text, sizeof text));
  EXPECT_STREQ("Address Book", text);
  FreeLibrary(library);
}

TEST_F(ContactCondTest, OpenConduitSynchronisesTheEmulatedHandheld) {
  auto* home = skarn::testing::TestHome::current();
  std::filesystem::create_directories(home->driveC() / "Ann");
  ASSERT_EQ(0, LinkConnectHandheld((home->dataRoot() / "handheld").c_str()));
  ConduitSessionProperties props;
  props.syncType = 3;  // desktop overwrites: the handheld database is created
  std::strcpy(props.userFolder, "C:\\Ann\\");
  std::strcpy(props.fileName, "address.dat");
  std::strcpy(props.userName, "Ann");
  props.databaseNames[0] = "AddressDB";
  props.creator = MakeCreator('a', 'd', 'd', 'r');
  auto open = get<int (*)(ConduitCallback, const ConduitSessionProperties*)>("OpenConduit");
  EXPECT_EQ(0, open(this, &props));
  EXPECT_EQ(0, LinkDisconnectHandheld());
  EXPECT_TRUE(std::filesystem::exists(home->dataRoot() / "handheld" / "AddressDB.hdb"));
  EXPECT_TRUE(std::filesystem::exists(home->driveC() / "Ann" / "address.dat"));
}

// The settings dialog as a person answers it.
struct Answer {
  int radioShown = -1;  // the radio button checked when the dialog opened
  std::string prompt;
  bool picturesSized = false;
};

// Reads the dialog as opened, then clicks what `clicks` names (control ids, in order).
std::function<void(HWND)> readAndClick(Answer& answer, std::vector<int> clicks) {
  // answer is captured by reference and must outlive the dialog run, while clicks is copied. Of
  // the four radio buttons, the last one found checked wins, and -1 stays when none is checked.
  return [&answer, clicks](HWND h) {
    for (int i = 0; i < 4; ++i)
      if (::IsDlgButtonChecked(h, 404 + i) == BST_CHECKED) answer.radioShown = i;
    char text[256] = {};
    ::GetDlgItemText(h, 403, text, sizeof text);
    answer.prompt = text;
    answer.picturesSized = true;
    for (int id : {389, 408, 409, 410}) {
      RECT r{};
      ::GetWindowRect(::GetDlgItem(h, id), &r);
      answer.picturesSized = answer.picturesSized && r.right - r.left == 16 && r.bottom - r.top == 16;
    }
    for (int id : clicks) ::SendMessage(::GetDlgItem(h, id), BM_CLICK, 0, 0);
  };
}

constexpr const char* kCaption = "Change Quindle Action";

TEST_F(ContactCondTest, ConfigureConduitShowsTheTypeAndStoresTheChoice) {
  auto configure = get<int (*)(ConduitSettingsBlock*)>("ConfigureConduit");
  ASSERT_TRUE(configure);
  struct Case {
    DWORD type;
    int radioShown;
    std::vector<int> clicks;
    DWORD stored;
    DWORD checkBox;
  };
  // Types 0 and 1 open on button 0, type 3 on 1, type 2 on 2, and types 6 and 7 on 3. OK stores 0,
  // 3, 2 or 6 for buttons 404 to 407, so an untouched 1 returns as 0 and 7 as 6. The check box
  // reads 2 unless 411 was clicked, which gives 1; the caller's 77 is never kept.
  const Case cases[] = {
      {0, 0, {}, 0, 2},    {1, 0, {}, 0, 2},         {2, 2, {}, 2, 2},    {3, 1, {}, 3, 2},
      {6, 3, {}, 6, 2},    {7, 3, {}, 6, 2},         {0, 0, {405}, 3, 2}, {3, 1, {406, 411}, 2, 1},
      {2, 2, {404}, 0, 2}, {0, 0, {411, 407}, 6, 1},  // the check box survives a later radio click
  };
  for (const Case& c : cases) {
    ConduitSettingsBlock block{};
    block.syncType = c.type;
    block.checkBox = 77;
    Answer answer;
    skarn::DialogScript::expect({kCaption, readAndClick(answer, c.clicks)});
    EXPECT_EQ(0, configure(&block)) << c.type;
    EXPECT_EQ(c.radioShown, answer.radioShown) << c.type;
    EXPECT_EQ(c.stored, block.syncType) << c.type;
    EXPECT_EQ(c.checkBox, block.checkBox) << c.type;
    EXPECT_NE(std::string::npos, answer.prompt.find("Address Book")) << answer.prompt;
    EXPECT_TRUE(answer.picturesSized);
  }
  EXPECT_EQ(0u, skarn::DialogScript::pending());
}

// Each control of the settings dialog has a mnemonic of its own, so a typed letter never picks
// one control where the person meant another.
TEST_F(ContactCondTest, EveryMnemonicOfTheSettingsDialogIsItsOwn) {
  auto configure = get<int (*)(ConduitSettingsBlock*)>("ConfigureConduit");
  ASSERT_TRUE(configure);
  std::vector<std::string> texts;
  skarn::DialogScript::expect({kCaption,
                               [&texts](HWND h) {
                                 for (HWND c = ::GetWindow(h, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
                                   char text[256] = {};
                                   ::GetWindowText(c, text, sizeof text);
                                   texts.emplace_back(text);
                                 }
                               },
                               IDCANCEL});
  ConduitSettingsBlock block{};
  configure(&block);
  std::map<char, std::string> owners;
  for (const std::string& text : texts) {
    const size_t amp = text.find('&');
    // The letter after the first '&' is the mnemonic, lowercased so 'A' and 'a' count as one.
    // Texts with no '&', or ending in '&', have none.
    if (amp == std::string::npos || amp + 1 >= text.size()) continue;
    const char letter = char(std::tolower(static_cast<unsigned char>(text[amp + 1])));
    EXPECT_TRUE(owners.emplace(letter, text).second)
        << "\"" << text << "\" and \"" << owners[letter] << "\" share '" << letter << "'";
  }
  EXPECT_EQ(6u, owners.size());
}

TEST_F(ContactCondTest, CancelLeavesTheSettingsAsTheyWere) {
  auto configure = get<int (*)(ConduitSettingsBlock*)>("ConfigureConduit");
  auto cfg = get<int (*)(int, ConduitCfgRequest*, DWORD*)>("CfgConduit");
  ASSERT_TRUE(configure && cfg);
  Answer answer;
  ConduitSettingsBlock block{};
  block.syncType = 3;
  block.checkBox = 77;
  // Cancel after clicking 407 and 411 keeps syncType 3, but checkBox reads 0 rather than the 77
  // passed in.
  skarn::DialogScript::expect({kCaption, readAndClick(answer, {407, 411}), IDCANCEL});
  EXPECT_EQ(-1, configure(&block));
  EXPECT_EQ(3u, block.syncType);
  EXPECT_EQ(0u, block.checkBox);

  // CfgConduit's cancel leaves chosenType, checkBox and currentType as the caller set them. The
  // dialog still opened on radio 2 for currentType 2.
  ConduitCfgRequest request{};
  request.version = 1;
  request.currentType = 2;
  request.chosenType = 55;
  request.checkBox = 66;
  DWORD size = sizeof request;
  skarn::DialogScript::expect({kCaption, readAndClick(answer, {404}), IDCANCEL});
  EXPECT_EQ(-1, cfg(0, &request, &size));
  EXPECT_EQ(2, answer.radioShown);
  EXPECT_EQ(55u, request.chosenType);
  EXPECT_EQ(66u, request.checkBox);
  EXPECT_EQ(2u, request.currentType);
}

TEST_F(ContactCondTest, CfgConduitChecksInOrderThenRunsTheDialog) {
  auto cfg = get<int (*)(int, ConduitCfgRequest*, DWORD*)>("CfgConduit");
  ASSERT_TRUE(cfg);
  ConduitCfgRequest request{};
  request.version = 2;
  std::memset(request.userName, 'x', sizeof request.userName);  // no NUL: only 63 are taken
  request.currentType = 2;
  DWORD size = 351;
  // Each call repairs one problem from the one before, so the order shows which check fires first:
  // null request, null size, size 351 instead of 352, kind 1, then version 2.
  EXPECT_EQ(kNoRequest, cfg(1, nullptr, nullptr));
  EXPECT_EQ(kCfgNoSize, cfg(1, &request, nullptr));
  EXPECT_EQ(kCfgBadSize, cfg(1, &request, &size));
  size = 352;
  EXPECT_EQ(kCfgKindNotZero, cfg(1, &request, &size));
  EXPECT_EQ(kCfgBadVersion, cfg(0, &request, &size));
  EXPECT_EQ(0u, skarn::DialogScript::pending());  // no dialog so far

  request.version = 1;
  Answer answer;
  skarn::DialogScript::expect({kCaption, readAndClick(answer, {405})});
  // With version 1 the dialog runs. currentType 2 shows radio 2, and clicking 405 stores
  // chosenType 3 with check box 2.
  EXPECT_EQ(0, cfg(0, &request, &size));
  EXPECT_EQ(2, answer.radioShown);
  EXPECT_NE(std::string::npos, answer.prompt.find("Address Book"));
  EXPECT_EQ(3u, request.chosenType);
  EXPECT_EQ(2u, request.checkBox);
}

TEST_F(ContactCondTest, DoubleClickOnAnActionActsAsOk) {
  auto configure = get<int (*)(ConduitSettingsBlock*)>("ConfigureConduit");
  ConduitSettingsBlock block{};
  block.syncType = 0;
  // Clicking radio 406 and then double-clicking it closes the dialog as OK without pressing a
  // button, so type 2 is stored.
  skarn::DialogScript::expect({kCaption,
                               [](HWND h) {
                                 HWND radio = ::GetDlgItem(h, 406);
                                 ::SendMessage(radio, BM_CLICK, 0, 0);
                                 ::SendMessage(h, WM_COMMAND, MAKEWPARAM(406, BN_DOUBLECLICKED),
                                               reinterpret_cast<LPARAM>(radio));
                               },
                               0});
  EXPECT_EQ(0, configure(&block));
  EXPECT_EQ(2u, block.syncType);
  EXPECT_EQ(2u, block.checkBox);
}

// Help from the dialog goes to the help file beside the manager; without a manager path there is
// none. The path is read when the library is loaded.
TEST(ContactCondHelp, HelpOpensTheManagersHelpFileAtTheDialogsContext) {
  struct Case {
    const char* managerPath;
    const char* helpFile;
  };
  // The first case has no manager path and expects an empty help file name. The second sets the
  // path before LoadLibrary.
  for (const Case& c : {Case{nullptr, ""}, Case{"C:\\Sync\\mgrd.exe", "C:\\Sync\\mgr.hlp"}}) {
    if (c.managerPath) {
      ASSERT_EQ(0, CondSetManagerPath(c.managerPath));
    }
    HMODULE module = LoadLibrary((std::string(SKARN_TEST_BIN_DIR) + "/ContactCond.so").c_str());
    ASSERT_TRUE(module);
    auto configure =
        reinterpret_cast<int (*)(ConduitSettingsBlock*)>(GetProcAddress(module, "ConfigureConduit"));
    LRESULT answered = 0;
    skarn::DialogScript::expect({kCaption,
                                 [&](HWND h) {
                                   ::SendMessage(::GetDlgItem(h, 0xE146), BM_CLICK, 0, 0);
                                   ::SendMessage(h, WM_COMMAND, 1017, 0);
                                   answered = ::SendMessage(h, WM_COMMANDHELP, 0, 0);
                                 },
                                 IDCANCEL});
    // Drains help requests left from earlier runs, so that only the three actions in the callback
    // are counted. Each must carry the same file, command and context.
    skarn::HelpRequests::take();
    ConduitSettingsBlock block{};
    EXPECT_EQ(-1, configure(&block));
    EXPECT_EQ(TRUE, answered);
    auto requests = skarn::HelpRequests::take();
    ASSERT_EQ(3u, requests.size());
    for (const auto& r : requests) {
      EXPECT_EQ(c.helpFile, r.helpFile);
      EXPECT_EQ(HELP_CONTEXT, r.command);
      EXPECT_EQ(0x2018Fu, r.data);
    }
    FreeLibrary(module);
  }
}

// The prompt's format comes from a resource: only its first "%s" takes the name.
TEST(SettingsPrompt, FormatsSafelyAndStaysBounded) {
  struct Case {
    const char* format;
    std::string name;
    std::string expected;
  };
  const std::string accented = "\xC3\xA9";  // two bytes
  // Only the first %s is replaced: other directives stay literal, %% becomes %, and a lone
  // trailing % is kept. Output stops at 254 bytes, so 300 'a's give 254. For 253 'a's plus a
  // two-byte character, the result would need 255 bytes, so the whole character is dropped.
  const Case cases[] = {
      {"Choose for %s.", "Memo Pad", "Choose for Memo Pad."},
      {"%d %s %s %n", "X", "%d X %s %n"},
      {"100%% of %s", "X", "100% of X"},
      {"trailing %", "X", "trailing %"},
      {"%s", std::string(300, 'a'), std::string(254, 'a')},
      {"%s", std::string(253, 'a') + accented, std::string(253, 'a')},  // never half a character
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, skarn::conduit::formatPrompt(c.format, c.name.c_str()).GetString()) << c.format;
}

TEST(HelpPath, FromTheManagerPath) {
  // Keeps the manager's directory, drops a trailing d from the file stem and any extension, then
  // appends .hlp. So mgrd.exe, mgr.exe and mgrd all give mgr.hlp.
  EXPECT_STREQ("C:\\Sync\\mgr.hlp", HelpPathFromManagerPath("C:\\Sync\\mgrd.exe"));
  EXPECT_STREQ("C:\\Sync\\mgr.hlp", HelpPathFromManagerPath("C:\\Sync\\mgr.exe"));
  EXPECT_STREQ("C:\\Sync\\mgr.hlp", HelpPathFromManagerPath("C:\\Sync\\mgrd"));
}

}  // namespace

SKARN_RESOURCES(kTable)
