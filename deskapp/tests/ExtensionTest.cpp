// Extensions: creator texts, discovery from the "Extensions" registrations (order by "Depends",
// duplicates, hidden ones, fallbacks), their routes, bringing one up, and their data.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "deskapp/CComponentExt.h"
#include "deskapp/CDesktopUsers.h"
#include "deskapp/CFirstUseSetup.h"
#include "deskapp/DesktopRouting.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "outside/tuvoui/Profile.h"
#include "outside/userstore/UserStore.h"

namespace {

// One value of an extension key: a text, or a number when `text` is null.
struct Value {
  const char* name;
  const char* text;
  DWORD number = 0;
};

// Creates the key at the extension place of `group` below `root`, with `keyName` added as a
// subkey, and writes each value into it. A failed create stops only this helper, because an ASSERT
// inside a void function returns from that function and not from the test.
void WriteExtension(HKEY root, const char* group, const char* keyName, const std::vector<Value>& values) {
  HKEY key = nullptr;
  CString place = ExtensionPlace(root, "Extensions", group) + "\\" + keyName;
  ASSERT_EQ(::RegCreateKeyEx(root, place, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  CRegistryHelper registry;
  for (const Value& value : values) {
    // A value with a text is written as a string; a null text writes `number` as a DWORD. This is
    // how i-number gives its Creator and LoadTime as numbers instead of texts.
    if (value.text)
      registry.WriteStringValue(key, value.name, value.text);
    else
      registry.WriteDwordValue(key, value.name, value.number);
  }
  ::RegCloseKey(key);
}

// Stores the host library's path as "ExthubDll" under the machine-wide "All Users" place.
// FindExtensionHost later reports this path, and discovery makes no extension when the library
// named here is missing.
void WriteHostLibrary(const char* path) {
  HKEY key = nullptr;
  ::RegCreateKeyEx(HKEY_LOCAL_MACHINE, ExtensionPlace(HKEY_LOCAL_MACHINE, "Extensions", "All Users"), 0,
                   nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  CRegistryHelper().WriteStringValue(key, "ExthubDll", path);
  ::RegCloseKey(key);
}

// Names the extensions in the manager's own order, so a comparison with it checks both which keys
// became extensions and the order they were created in.
std::vector<std::string> Names(const CComponentManager& manager) {
  std::vector<std::string> names;
  for (int i = 0; i < manager.GetCount(COMPONENT_KIND_EXTENSION); ++i)
    names.emplace_back(manager.GetAt(COMPONENT_KIND_EXTENSION, i)->m_strName.GetString());
  return names;
}

TEST(CreatorTextTest, FourCharactersPackFirstHighestAsUnsignedBytes) {
  struct Case {
    const char* text;
    LONG result;
    DWORD creator;
  } cases[] = {
      {"test", 0, 0x74657374},
      {"ab\xE9"
       "c",
       0, 0x6162E963},  // a byte above 0x7F does not borrow from the one before
      {"\xFF\xFF\xFF\xFF", 0, 0xFFFFFFFF},
      {"abc", CREATOR_TEXT_INVALID, 0},
      {"abcde", CREATOR_TEXT_INVALID, 0},
      {"", CREATOR_TEXT_INVALID, 0},
      {nullptr, CREATOR_TEXT_INVALID, 0},
  };
  // A failing case must also leave the out value at 0. As the "test" case shows, each character
  // becomes one byte, with the first character in the highest byte.
  for (const Case& c : cases) {
    DWORD creator = 0;
    EXPECT_EQ(PackCreatorText(c.text, &creator), c.result) << (c.text ? c.text : "(null)");
    EXPECT_EQ(creator, c.creator) << (c.text ? c.text : "(null)");
  }
  // A valid text with no place for the result gets a separate code, not success.
  EXPECT_EQ(PackCreatorText("test", nullptr), CREATOR_TEXT_NO_RESULT);
}

TEST(DependencyOrderTest, EachRecordFollowsItsDependenciesAndCyclesEnd) {
  struct Case {
    const char* what;
    std::vector<std::pair<DWORD, std::vector<DWORD>>> records;  // creator, depends
    // The expected order holds indices into `records`. For "chain" (3 needs 2, 2 needs 1, 1 needs
    // nothing) the order is 2,1,0, so the record with creator 1 comes first. A duplicate creator
    // keeps its first index only, and a cycle still yields every distinct record once.
    std::vector<size_t> order;
  } cases[] = {
      {"dependency enumerated later comes first", {{2, {1}}, {1, {}}}, {1, 0}},
      {"unknown creator ignored", {{1, {9}}, {2, {}}}, {0, 1}},
      {"same creator placed once", {{1, {}}, {1, {}}, {2, {1}}}, {0, 2}},
      {"two-record cycle ends", {{1, {2}}, {2, {1}}}, {1, 0}},
      {"record depending on itself", {{1, {1}}}, {0}},
      {"chain", {{3, {2}}, {2, {1}}, {1, {}}}, {2, 1, 0}},
  };
  for (const Case& c : cases) {
    std::vector<ExtensionRecord> records;
    for (const auto& [creator, depends] : c.records) {
      ExtensionRecord record;
      record.creator = creator;
      record.depends = depends;
      records.push_back(record);
    }
    EXPECT_EQ(OrderByDependencies(records), c.order) << c.what;
  }
}

class ExtensionDiscoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_resources.loaded());
    // Discovery needs the host library recorded before it runs.
    WriteHostLibrary("Exthub.dll");
  }
  deskapp_test::DesktopResources m_resources;
  deskapp_test::RecordingHost m_host;
  // The manager reports to `m_host`, which records error texts and the texts of components it
  // adds.
  CComponentManager m_manager{&m_host};
};

TEST_F(ExtensionDiscoveryTest, CreatesExtensionsAfterTheirDependenciesAndSkipsUnusableKeys) {
  const char* group = "All Users";
  // Enumerated in key-name order: "a-news" depends on "b-base", which is created first.
  WriteExtension(
      HKEY_LOCAL_MACHINE, group, "a-news",
      {{"Creator", "news"}, {"Depends", "62617365;dead"}, {"AppBarText", "News"}, {"ActionString", "n"}});
  WriteExtension(HKEY_LOCAL_MACHINE, group, "b-base", {{"Creator", "base"}, {"MenuText", "&Base"}});
  // This key reuses the creator "base", so it is dropped as a duplicate.
  WriteExtension(HKEY_LOCAL_MACHINE, group, "c-again", {{"Creator", "base"}, {"AppBarText", "Again"}});
  // Integrate 0 hides this extension. The next two keys are dropped because their creator is three
  // characters long or missing.
  WriteExtension(HKEY_LOCAL_MACHINE, group, "d-hidden", {{"Creator", "hide"}, {"Integrate", "0"}});
  WriteExtension(HKEY_LOCAL_MACHINE, group, "e-three", {{"Creator", "abc"}});
  WriteExtension(HKEY_LOCAL_MACHINE, group, "f-none", {{"MenuText", "No creator"}});
  WriteExtension(HKEY_LOCAL_MACHINE, group, "g-cycle1", {{"Creator", "cyc1"}, {"Depends", "63796332"}});
  WriteExtension(HKEY_LOCAL_MACHINE, group, "h-cycle2",
                 {{"Creator", "cyc2"}, {"Depends", "63796331"}, {"LoadTime", "2"}});
  WriteExtension(HKEY_LOCAL_MACHINE, group, "i-number",
                 {{"Creator", nullptr, 0x6E756D62}, {"LoadTime", nullptr, 2}});

  CDiscoveryOptions options;
  options.modules = FALSE;
  ASSERT_TRUE(m_manager.DiscoverComponents(options));
  // The two cycle keys still appear, each once.
  EXPECT_EQ(Names(m_manager),
            (std::vector<std::string>{"b-base", "a-news", "h-cycle2", "g-cycle1", "i-number"}));
  EXPECT_TRUE(m_host.errors.empty());
  // The added texts are AppBarText where it is given and "Default" otherwise. MenuText does not
  // feed this list, as b-base shows.
  EXPECT_EQ(m_host.added, (std::vector<std::string>{"Default", "News", "Default", "Default", "Default"}));

  auto* base = static_cast<CComponentExt*>(m_manager.FindByCreator(COMPONENT_KIND_EXTENSION, 0x62617365));
  auto* news = static_cast<CComponentExt*>(m_manager.FindByCreator(COMPONENT_KIND_EXTENSION, 0x6E657773));
  ASSERT_TRUE(base && news);
  CString text;
  ASSERT_TRUE(base->GetMenuText(&text));
  EXPECT_EQ(text, "&Base");
  ASSERT_TRUE(news->GetMenuText(&text));
  // a-news has no MenuText, so it falls back to "&Default".
  EXPECT_EQ(text, "&Default");
  // The second Depends entry matches no discovered creator, so it adds nothing.
  EXPECT_EQ(news->m_dependencies, (std::vector<CComponentExt*>{base}));
  ASSERT_NE(news->GetView(), nullptr);
  // Each view's control ID is 0xE900 offset by its slot.
  EXPECT_EQ(news->GetView()->GetDlgCtrlID(), static_cast<int>(0xE900 + news->m_nSlot));
  // The view tells its creator; load time 2 comes as a number or as a text.
  EXPECT_EQ(news->GetView()->SendMessage(0x8405, 0, 0), static_cast<LRESULT>(0x6E657773));
  // Index 2 is h-cycle2, with LoadTime as the text "2". Index 4 is i-number, with LoadTime as a
  // number.
  EXPECT_FALSE(news->LoadsWithReload());
  EXPECT_TRUE(static_cast<CComponentExt*>(m_manager.GetAt(COMPONENT_KIND_EXTENSION, 2))->LoadsWithReload());
  EXPECT_TRUE(static_cast<CComponentExt*>(m_manager.GetAt(COMPONENT_KIND_EXTENSION, 4))->LoadsWithReload());
}

TEST_F(ExtensionDiscoveryTest, PerUserGroupWithoutKeysFallsBackToMachineAndAMissingHostMakesNothing) {
  HKEY empty = nullptr;
  ::RegCreateKeyEx(HKEY_CURRENT_USER, ExtensionPlace(HKEY_CURRENT_USER, "Extensions", "Work"), 0, nullptr, 0,
                   KEY_ALL_ACCESS, nullptr, &empty, nullptr);
  ::RegCloseKey(empty);
  // The per-user "Work" key exists but has no subkeys, so the machine's "Work" entries are used.
  // For "Team" the user's own key wins, and the machine's "theirs" is not used.
  WriteExtension(HKEY_LOCAL_MACHINE, "Work", "machine", {{"Creator", "mach"}});
  WriteExtension(HKEY_CURRENT_USER, "Team", "mine", {{"Creator", "mine"}});
  WriteExtension(HKEY_LOCAL_MACHINE, "Team", "theirs", {{"Creator", "thrs"}});

  CDiscoveryOptions options;
  options.modules = FALSE;
  options.extensionGroups = {"Work", "Team"};
  ASSERT_TRUE(m_manager.DiscoverComponents(options));
  EXPECT_EQ(Names(m_manager), (std::vector<std::string>{"machine", "mine"}));

  // Without its host library no extension is made, and the desktop has nothing to run.
  CComponentManager without{&m_host};
  WriteHostLibrary("NoSuchHost.dll");
  EXPECT_EQ(CComponentManager::FindExtensionHost(), "NoSuchHost.dll");
  EXPECT_FALSE(without.DiscoverComponents(options));
  EXPECT_EQ(without.GetCount(COMPONENT_KIND_EXTENSION), 0);
}

TEST_F(ExtensionDiscoveryTest, RegisteredPrefixesExtensionsAndTreatAsRouteToTheExtension) {
  WriteExtension(HKEY_LOCAL_MACHINE, "All Users", "notes",
                 {{"Creator", "note"},
                  {"CommandLinePrefix", "/Note:;/memo:"},
                  {"FileExtension", ".NTE;txt"},
                  {"TreatAs", nullptr, 0x6D656D6F}});
  WriteExtension(HKEY_LOCAL_MACHINE, "All Users", "plain", {{"Creator", "plan"}});
  CDiscoveryOptions options;
  options.modules = FALSE;
  ASSERT_TRUE(m_manager.DiscoverComponents(options));
  CComponent* notes = m_manager.FindByCreator(COMPONENT_KIND_EXTENSION, 0x6E6F7465);
  ASSERT_NE(notes, nullptr);

  struct Case {
    const char* item;
    CComponent* target;
  } cases[] = {
      {"  /NOTE:today", notes},         {"/memo:x", notes},
      {"C:\\Data\\a.nte", notes},       {"C:\\Data\\b.TXT", notes},
      {"[open(\"C:\\x.nte\")]", notes}, {"/date:today", nullptr},
      {"C:\\Data\\c.vcs", nullptr},
  };
  // Prefixes match regardless of case and after leading spaces. File types match whether or not
  // the registered type has a dot and regardless of case. A bracketed open command naming a .nte
  // file also routes to notes.
  for (const Case& c : cases) EXPECT_EQ(FindRouteTarget(m_manager, c.item), c.target) << c.item;
  // Types are kept exactly as registered, with their own dots and case.
  EXPECT_EQ(m_manager.GetExtensionFileTypes(), (std::vector<CString>{".NTE", "txt"}));
  EXPECT_EQ(m_manager.GetTreatAs(0x6E6F7465), 0x6D656D6Fu);
  // An extension with no TreatAs gives 0.
  EXPECT_EQ(m_manager.GetTreatAs(0x706C616E), 0u);
  EXPECT_EQ(m_manager.FindByTreatAs(0x6D656D6F), notes);
}

TEST_F(ExtensionDiscoveryTest, AnExtensionWithoutAPageIsNotBroughtUpAndLoadsNoData) {
  WriteExtension(HKEY_LOCAL_MACHINE, "All Users", "blank", {{"Creator", "blnk"}, {"LoadTime", nullptr, 2}});
  CDiscoveryOptions options;
  options.modules = FALSE;
  ASSERT_TRUE(m_manager.DiscoverComponents(options));
  auto* blank = static_cast<CComponentExt*>(m_manager.GetAt(COMPONENT_KIND_EXTENSION, 0));
  ASSERT_NE(blank, nullptr);

  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  CUserMgr users;
  ASSERT_EQ(users.ReadUsers(), CUserMgr::kRead);
  CUser* ann = users.FindUser("Ann");
  ASSERT_NE(ann, nullptr);
  // This key has no ActionString, so there is no page. The browser handle is still made, but the
  // browser is never up.
  EXPECT_EQ(m_manager.BringUpExtension(blank, &users, ann), EXTENSION_NO_PAGE);
  EXPECT_NE(blank->m_hBrowser, nullptr);
  EXPECT_FALSE(blank->IsBrowserUp());
  EXPECT_FALSE(blank->LoadData(&users, ann, 1));
  // Nothing was loaded, so a save has nothing to lose.
  EXPECT_TRUE(blank->SaveData(&users, ann));
  EXPECT_NE(blank->GetObjectModel(), nullptr);
  // The object model exists anyway, and it is the same one the manager keeps for this creator.
  EXPECT_EQ(blank->GetObjectModel(), m_manager.GetExtensionObjectModel(0x626C6E6B));
}

// A document whose open and save answer as told, keeping the text they were given.
class ScriptedDocument : public CDocument {
 public:
  BOOL OnOpenDocument(LPCTSTR text) override {
    opened = text;
    return openResult;
  }
  BOOL OnSaveDocument(LPCTSTR text) override {
    saved = text;
    return saveResult;
  }
  // Both results start as TRUE, so open and save succeed until a test turns them off.
  BOOL openResult = TRUE, saveResult = TRUE;
  CString opened, saved;
};

TEST_F(ExtensionDiscoveryTest, DataTextNamesTheUserAndFileAndFailuresAreReported) {
  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  // The user's data folder lies in the test's home, not in the working folder.
  TUIWriteProfileString("Core", "Path", "C:\\Tuvo\\");
  ASSERT_TRUE(CFirstUseSetup::MakeFolder("C:\\Tuvo\\"));
  CUserMgr users;
  ASSERT_EQ(users.ReadUsers(), CUserMgr::kRead);
  CUser* ann = users.FindUser("Ann");
  ASSERT_NE(ann, nullptr);

  ExtensionRecord record;
  record.entry.keyName = "Notes";
  record.creator = 0x6E6F7465;
  record.menuText = "&Notes";
  record.dataFile = "notes.dat";
  record.dataDirectory = "Notes";
  CComponentExt extension(&m_manager, record, 0);
  ScriptedDocument document;
  // The document and the shown page are set by hand instead of bringing the extension up.
  extension.m_pDocument = &document;
  extension.m_bPageShown = TRUE;

  ASSERT_TRUE(extension.LoadData(&users, ann, 1));
  const CString path = extension.BuildDataFilePath(&users, ann);
  EXPECT_EQ(path.Find("C:\\Tuvo\\"), 0) << path.GetString();
  // The data text is the user's name, a newline, the data file path and a final newline.
  EXPECT_EQ(document.opened, "Ann\n" + path + "\n");
  ASSERT_TRUE(extension.SaveData(&users, ann));
  // A save hands the document the same text that the load gave it.
  EXPECT_EQ(document.saved, document.opened);
  EXPECT_TRUE(m_host.errors.empty());

  document.saveResult = FALSE;
  EXPECT_FALSE(extension.SaveData(&users, ann));
  document.openResult = FALSE;
  EXPECT_FALSE(extension.LoadData(&users, ann, 1));
  // A failed load leaves the data marked as not loaded. The errors arrive in call order: the save
  // failure, then the load failure.
  EXPECT_FALSE(extension.m_bDataLoaded);
  EXPECT_EQ(m_host.errors, (std::vector<std::string>{"Error: Failed to save Notes database.",
                                                     "Error: Failed to load Notes database."}));

  // Without a data folder the path part is empty.
  extension.m_record.dataDirectory.Empty();
  document.openResult = TRUE;
  ASSERT_TRUE(extension.LoadData(&users, ann, 1));
  // With an empty data folder only the name and two newlines remain.
  EXPECT_EQ(document.opened, "Ann\n\n");
  // `document` is declared after `extension`, so it is destroyed first. Clearing the pointer keeps
  // the extension from pointing at a destroyed object.
  extension.m_pDocument = nullptr;
}

}  // namespace
