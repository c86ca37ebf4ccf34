#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/mfc/MFC.h"
#include "platform/mfc/tests/extension/TestExtension.h"
#include "platform/base/ModuleTable.h"

using namespace skarn::testing;

namespace {

constexpr UINT kOnlyInProgram = 100;
const skarn::res::String kProgramStrings[] = {
    {kOnlyInProgram, "from the program"},
    {kInBoth, "program's own"},
    {101, "Cannot open %1."},
};
const skarn::res::Table kProgramTable{kProgramStrings, {}};
SKARN_RESOURCES(kProgramTable)

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { m_app.SetRegistryKey("Dornwell"); }
  CWinApp m_app{"Skarn Desktop"};
};

TEST_F(ProfileTest, BinaryValuesRoundTrip) {
  BYTE data[] = {0, 1, 0xFE, 0x7F};
  ASSERT_TRUE(m_app.WriteProfileBinary("Layout", "Window", data, sizeof data));
  LPBYTE read = nullptr;
  UINT size = 0;
  ASSERT_TRUE(m_app.GetProfileBinary("Layout", "Window", &read, &size));
  std::unique_ptr<BYTE[]> owned(read);
  ASSERT_EQ(size, sizeof data);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(read), size),
            std::string(reinterpret_cast<char*>(data), size));
  EXPECT_FALSE(m_app.GetProfileBinary("Layout", "Absent", &read, &size));
  EXPECT_EQ(read, nullptr);
}

TEST(AppTest, TheApplicationObjectIsFoundWhileItLives) {
  EXPECT_EQ(AfxGetApp(), nullptr);
  {
    CWinApp app("Calendar");
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_STREQ(app.m_pszAppName, "Calendar");
    EXPECT_EQ(AfxGetInstanceHandle(), skarn::ModuleTable::program());
    app.WinHelp(0x2A, 1);
    auto help = skarn::HelpRequests::take();
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].data, 0x2Au);
    EXPECT_EQ(help[0].command, 1u);
  }
  EXPECT_EQ(AfxGetApp(), nullptr);
}

class ResourceChainTest : public ::testing::Test {
 protected:
  void SetUp() override { m_extension = initTestExtension(); }
  void TearDown() override {
    termTestExtension();
    AfxSetResourceHandle(nullptr);
  }
  CString load(UINT id) {
    CString text;
    AfxLoadString(id, text);
    return text;
  }
  HMODULE m_extension = nullptr;
};

TEST_F(ResourceChainTest, StringsAreFoundInTheCurrentModuleThenTheLibrariesThenTheProgram) {
  ASSERT_NE(m_extension, skarn::ModuleTable::program());
  EXPECT_STREQ(load(kOnlyInExtension), "from the extension");
  EXPECT_STREQ(load(kOnlyInProgram), "from the program");
  EXPECT_STREQ(load(kInBoth), "program's own");
  // A language library made current comes before the program's own strings.
  AfxSetResourceHandle(m_extension);
  EXPECT_STREQ(load(kInBoth), "extension's own");
  EXPECT_STREQ(load(kOnlyInProgram), "from the program");
  EXPECT_EQ(AfxFindStringResourceHandle(999), nullptr);
  CString missing("stale");
  EXPECT_FALSE(AfxLoadString(999, missing));
  EXPECT_STREQ(missing, "");
}

TEST_F(ResourceChainTest, LeavingTheChainForgetsTheLibrary) {
  termTestExtension();
  EXPECT_STREQ(load(kOnlyInExtension), "");
  initTestExtension();
  EXPECT_STREQ(load(kOnlyInExtension), "from the extension");
}

TEST_F(ResourceChainTest, TheModuleStateGuardSwitchesTheResourceHandleForItsScope) {
  EXPECT_EQ(AfxGetResourceHandle(), skarn::ModuleTable::program());
  EXPECT_EQ(extensionResourceHandle(), m_extension);
  EXPECT_STREQ(extensionString(kInBoth), "extension's own");
  EXPECT_EQ(AfxGetResourceHandle(), skarn::ModuleTable::program());
  // What the library sets for itself stays its own: the program's handle is untouched, and the
  // library sees its choice the next time it runs.
  extensionSetResourceHandle(skarn::ModuleTable::program());
  EXPECT_EQ(AfxGetResourceHandle(), skarn::ModuleTable::program());
  EXPECT_STREQ(extensionString(kInBoth), "program's own");
  extensionSetResourceHandle(m_extension);
}

TEST_F(ResourceChainTest, FormatStringsComeThroughTheChain) {
  CString text;
  AfxFormatString1(text, 101, "agenda.dat");
  EXPECT_STREQ(text, "Cannot open agenda.dat.");
}

}  // namespace
