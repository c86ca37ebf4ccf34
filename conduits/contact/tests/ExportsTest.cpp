#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "conduits/common/ConduitExports.h"
#include "conduits/common/ConduitStrings.h"
#include "outside/linkapi20/LinkApi20.h"
#include "platform/base/ModuleTable.h"
#include "platform/base/ResourceTemplates.h"
#include "testing/TestHome.h"

namespace {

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

  DWORD value = 0, size = 2;
  EXPECT_EQ(kWrongOutputSize, info(1, nullptr, &value, &size));
  size = 4;
  EXPECT_EQ(0, info(1, nullptr, &value, &size));
  EXPECT_EQ(0x600u, value);
  EXPECT_EQ(kNoOutputBuffer, info(0, nullptr, nullptr, &size));
  EXPECT_EQ(kNoSize, info(0, nullptr, &value, nullptr));
  EXPECT_EQ(kNoRequest, info(0, nullptr, &value, &size));
  ConduitInfoRequest request{1, 79, 0, 0, "Ann"};
  EXPECT_EQ(kBadRequest, info(0, &request, &value, &size));
  request.size = 80;
  size = sizeof buffer;
  EXPECT_EQ(0, info(0, &request, buffer, &size));
  EXPECT_STREQ("Address Book", buffer);
  EXPECT_EQ(kInfoKindNotHandled, info(3, &request, buffer, &size));

  ConduitSessionProperties props;
  EXPECT_EQ(-1, open(nullptr, &props));
}

TEST_F(ContactCondTest, LanguageLibraryIsFoundBesideTheConduit) {
  char path[MAX_PATH] = {};
  ASSERT_TRUE(GetModuleFileName(module, path, sizeof path));
  std::string lang = path;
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

// The entry points' dialog logic, with a scripted dialog.
class SettingsTest : public ::testing::Test {
 public:
  void TearDown() override { SetConduitSettingsDialog(nullptr); }
  void answer(bool ok, int radio, bool checked) {
    SetConduitSettingsDialog([=, this](const CString& name, int shownRadio) {
      shownName = name.GetString();
      shown = shownRadio;
      return SettingsAnswer{ok, radio, checked};
    });
  }
  ConduitDescription d{"NOSUCHLANG.DLL",
                       IDS_ADDRESS_BOOK,
                       MakeCreator('a', 'd', 'd', 'r'),
                       MakeCreator('K', 'A', 'd', 'd'),
                       nullptr,
                       skarn::ModuleTable::program()};
  std::string shownName;
  int shown = -1;
};

TEST_F(SettingsTest, ConfigureConduitMapsTypesThroughTheRadioButtons) {
  struct Case {
    DWORD type;
    int radio;
    DWORD back;
  };
  const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 2, 2}, {3, 1, 3}, {6, 3, 6}, {7, 3, 6}};
  for (const Case& c : cases) {
    ConduitSettingsBlock block{};
    block.syncType = c.type;
    block.checkBox = 77;
    SetConduitSettingsDialog([&](const CString&, int radio) {
      shown = radio;
      return SettingsAnswer{true, radio, true};
    });
    EXPECT_EQ(0, skarn::conduit::configureConduit(d, &block)) << c.type;
    EXPECT_EQ(c.radio, shown) << c.type;
    EXPECT_EQ(c.back, block.syncType) << c.type;
    EXPECT_EQ(1u, block.checkBox);
  }
  answer(false, 2, true);
  ConduitSettingsBlock block{};
  block.syncType = 3;
  block.checkBox = 77;
  EXPECT_EQ(-1, skarn::conduit::configureConduit(d, &block));
  EXPECT_EQ(3u, block.syncType);
  EXPECT_EQ(0u, block.checkBox);
  EXPECT_EQ("Address Book", shownName);
}

TEST_F(SettingsTest, CfgConduitChecksInOrderThenRunsTheDialog) {
  ConduitCfgRequest request{};
  request.version = 2;
  std::memset(request.userName, 'x', sizeof request.userName);  // no NUL: only 63 are taken
  request.currentType = 2;
  DWORD size = 351;
  EXPECT_EQ(kNoRequest, skarn::conduit::cfgConduit(d, 1, nullptr, nullptr));
  EXPECT_EQ(kCfgNoSize, skarn::conduit::cfgConduit(d, 1, &request, nullptr));
  EXPECT_EQ(kCfgBadSize, skarn::conduit::cfgConduit(d, 1, &request, &size));
  size = 352;
  EXPECT_EQ(kCfgKindNotZero, skarn::conduit::cfgConduit(d, 1, &request, &size));
  EXPECT_EQ(kCfgBadVersion, skarn::conduit::cfgConduit(d, 0, &request, &size));
  request.version = 1;
  answer(true, 1, false);
  EXPECT_EQ(0, skarn::conduit::cfgConduit(d, 0, &request, &size));
  EXPECT_EQ(2, shown);
  EXPECT_EQ(3u, request.chosenType);
  EXPECT_EQ(2u, request.checkBox);
  answer(false, 0, false);
  EXPECT_EQ(-1, skarn::conduit::cfgConduit(d, 0, &request, &size));
}

TEST(HelpPath, FromTheManagerPath) {
  EXPECT_STREQ("C:\\Sync\\mgr.hlp", HelpPathFromManagerPath("C:\\Sync\\mgrd.exe"));
  EXPECT_STREQ("C:\\Sync\\mgr.hlp", HelpPathFromManagerPath("C:\\Sync\\mgr.exe"));
  EXPECT_STREQ("C:\\Sync\\mgr.hlp", HelpPathFromManagerPath("C:\\Sync\\mgrd"));
}

}  // namespace

SKARN_RESOURCES(kTable)
