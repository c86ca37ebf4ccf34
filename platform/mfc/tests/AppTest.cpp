/*
 * Tests the application object: its registration while it lives, profile storage, command-line
 * parsing, COM start-up and shutdown, library loading, and the order in which string resources are
 * looked up. That lookup covers the program, a test extension library and the current resource
 * handle. The program's own table below holds strings that the extension either lacks or
 * overrides, so each lookup shows which module answered.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/com/Activation.h"
#include "platform/mfc/MFC.h"
#include "platform/mfc/tests/extension/TestExtension.h"
#include "platform/base/ModuleTable.h"

using namespace skarn::testing;

namespace {

constexpr UINT kOnlyInProgram = 100;
// kInBoth also exists in the extension with different text, so its lookup shows which module won.
// Id 101 feeds the format test.
const skarn::res::String kProgramStrings[] = {
    {kOnlyInProgram, "from the program"},
    {kInBoth, "program's own"},
    {101, "Cannot open %1."},
};
const skarn::res::Table kProgramTable{kProgramStrings, {}};
SKARN_RESOURCES(kProgramTable)

class ProfileTest : public ::testing::Test {
 protected:
  // Sets the key that the profile calls below read and write under.
  void SetUp() override { m_app.SetRegistryKey("Dornwell"); }
  CWinApp m_app{"Skarn Desktop"};
};

TEST_F(ProfileTest, BinaryValuesRoundTrip) {
  // The data includes a zero byte and bytes above 127, so the comparison builds strings by length
  // rather than stopping at a terminator.
  BYTE data[] = {0, 1, 0xFE, 0x7F};
  ASSERT_TRUE(m_app.WriteProfileBinary("Layout", "Window", data, sizeof data));
  LPBYTE read = nullptr;
  UINT size = 0;
  ASSERT_TRUE(m_app.GetProfileBinary("Layout", "Window", &read, &size));
  // GetProfileBinary hands back a buffer that the caller owns and frees with delete[].
  std::unique_ptr<BYTE[]> owned(read);
  ASSERT_EQ(size, sizeof data);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(read), size),
            std::string(reinterpret_cast<char*>(data), size));
  // A missing value fails and leaves the out pointer null.
  EXPECT_FALSE(m_app.GetProfileBinary("Layout", "Absent", &read, &size));
  EXPECT_EQ(read, nullptr);
}

TEST(AppTest, TheApplicationObjectIsFoundWhileItLives) {
  // No application object exists outside the block. Constructing one registers it, and destroying
  // it clears the registration.
  EXPECT_EQ(AfxGetApp(), nullptr);
  {
    CWinApp app("Calendar");
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_STREQ(app.m_pszAppName, "Calendar");
    EXPECT_EQ(AfxGetInstanceHandle(), skarn::ModuleTable::program());
    // HelpRequests records each WinHelp call, so the test can check that the data and command were
    // passed through.
    app.WinHelp(0x2A, 1);
    auto help = skarn::HelpRequests::take();
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].data, 0x2Au);
    EXPECT_EQ(help[0].command, 1u);
  }
  EXPECT_EQ(AfxGetApp(), nullptr);
}

// Records every item ParseCommandLine hands over, then lets the base class read it.
class CRecordingCommandLineInfo : public CCommandLineInfo {
 public:
  std::vector<std::string> m_items;
  void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override {
    // For example, "/pt week.vcs" yields "flag pt" and then "week.vcs (last)"; the switch
    // character has already been stripped.
    m_items.push_back(std::string(bFlag ? "flag " : "") + pszParam + (bLast ? " (last)" : ""));
    CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
  }
};

TEST(CommandLineInfoTest, ParseCommandLineHandsOverEachItemAndTheBaseReadsTheUsualOnes) {
  struct Case {
    const char* commandLine;
    std::vector<std::string> items;
    int shellCommand;
    BOOL embedded, automated, splash;
    const char* file;
    const char* printer;
  };
  // Switches ignore case and accept either / or -. Embedding and Automation turn the splash off.
  // /pt takes the file, then the printer, driver and port, so the printer here is "Laser". A
  // quoted path keeps its space and loses the quotes.
  const Case cases[] = {
      {"", {}, CCommandLineInfo::FileNew, FALSE, FALSE, TRUE, "", ""},
      {"/Embedding", {"flag Embedding (last)"}, CCommandLineInfo::FileNew, TRUE, FALSE, FALSE, "", ""},
      {"-embedding", {"flag embedding (last)"}, CCommandLineInfo::FileNew, TRUE, FALSE, FALSE, "", ""},
      {"/Automation", {"flag Automation (last)"}, CCommandLineInfo::FileNew, FALSE, TRUE, FALSE, "", ""},
      {"\"C:\\My Notes\\week.vcs\"",
       {"C:\\My Notes\\week.vcs (last)"},
       CCommandLineInfo::FileOpen,
       FALSE,
       FALSE,
       TRUE,
       "C:\\My Notes\\week.vcs",
       ""},
      {"/NoSpl week.vcs /dde",
       {"flag NoSpl", "week.vcs", "flag dde (last)"},
       CCommandLineInfo::FileDDE,
       FALSE,
       FALSE,
       TRUE,
       "week.vcs",
       ""},
      {"/p week.vcs",
       {"flag p", "week.vcs (last)"},
       CCommandLineInfo::FilePrint,
       FALSE,
       FALSE,
       TRUE,
       "week.vcs",
       ""},
      {"/pt week.vcs Laser drv lpt1",
       {"flag pt", "week.vcs", "Laser", "drv", "lpt1 (last)"},
       CCommandLineInfo::FilePrintTo,
       FALSE,
       FALSE,
       TRUE,
       "week.vcs",
       "Laser"},
      {"/Unregserver",
       {"flag Unregserver (last)"},
       CCommandLineInfo::AppUnregister,
       FALSE,
       FALSE,
       TRUE,
       "",
       ""},
      {"-REGSERVER", {"flag REGSERVER (last)"}, CCommandLineInfo::AppRegister, FALSE, FALSE, TRUE, "", ""},
  };
  CWinApp app("AlertApp");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    // m_lpCmdLine points into a writable copy that lives through the whole parse.
    std::string line = c.commandLine;
    app.m_lpCmdLine = line.data();
    CRecordingCommandLineInfo info;
    app.ParseCommandLine(info);
    EXPECT_EQ(info.m_items, c.items);
    EXPECT_EQ(info.m_nShellCommand, c.shellCommand);
    EXPECT_EQ(info.m_bRunEmbedded, c.embedded);
    EXPECT_EQ(info.m_bRunAutomated, c.automated);
    EXPECT_EQ(info.m_bShowSplash, c.splash);
    EXPECT_STREQ(info.m_strFileName, c.file);
    EXPECT_STREQ(info.m_strPrinterName, c.printer);
  }
  // Cleared so the application is not left holding a pointer into a destroyed string.
  app.m_lpCmdLine = nullptr;
}

TEST(AppTest, OleStartedByTheApplicationEndsWithIt) {
  CWinApp app("Skarn Desktop");
  ASSERT_FALSE(skarn::com::ApartmentInitialized());
  EXPECT_TRUE(AfxOleInit());
  EXPECT_TRUE(AfxOleInit());  // a second call changes nothing
  EXPECT_TRUE(skarn::com::ApartmentInitialized());
  // Leaving the application uninitializes the COM apartment that AfxOleInit started.
  app.ExitInstance();
  EXPECT_FALSE(skarn::com::ApartmentInitialized());
  EXPECT_TRUE(AfxInitRichEdit());
}

TEST(AppTest, LibrariesLoadByTheirWindowsNames) {
  HINSTANCE library = AfxLoadLibrary("MfcTestExtension.dll");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library, ::GetModuleHandle("MfcTestExtension.dll"));
  EXPECT_TRUE(AfxFreeLibrary(library));
  ::SetLastError(0);
  EXPECT_EQ(AfxLoadLibrary("NoSuchLibrary.dll"), nullptr);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

class ResourceChainTest : public ::testing::Test {
 protected:
  void SetUp() override { m_extension = initTestExtension(); }
  void TearDown() override {
    termTestExtension();
    // Null puts the program back as the resource handle for the next test.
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
  // No module in the chain has id 999.
  EXPECT_EQ(AfxFindStringResourceHandle(999), nullptr);
  CString missing("stale");
  // A failed load empties the output instead of leaving its old text.
  EXPECT_FALSE(AfxLoadString(999, missing));
  EXPECT_STREQ(missing, "");
}

// A text loaded by its id alone (a message of a library the module uses) is found the same way.
TEST_F(ResourceChainTest, ATextLoadedByItsIdIsFoundAlongTheChainToo) {
  CString text;
  EXPECT_TRUE(text.LoadString(kOnlyInExtension));
  EXPECT_STREQ(text, "from the extension");
  AfxSetResourceHandle(m_extension);
  EXPECT_TRUE(text.LoadString(kOnlyInProgram));
  EXPECT_STREQ(text, "from the program");
  EXPECT_TRUE(text.LoadString(kInBoth));
  EXPECT_STREQ(text, "extension's own");
  EXPECT_FALSE(text.LoadString(999));
}

TEST_F(ResourceChainTest, LeavingTheChainForgetsTheLibrary) {
  // Once the extension leaves the chain its strings are gone. TearDown terminates it again after
  // the re-init.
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
  // The library's own lookup now starts at the program, so it gets the program's text.
  EXPECT_STREQ(extensionString(kInBoth), "program's own");
  extensionSetResourceHandle(m_extension);
}

TEST_F(ResourceChainTest, FormatStringsComeThroughTheChain) {
  CString text;
  // %1 is replaced by the argument.
  AfxFormatString1(text, 101, "agenda.dat");
  EXPECT_STREQ(text, "Cannot open agenda.dat.");
}

}  // namespace
