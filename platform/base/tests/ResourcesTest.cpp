/*
 * Tests the resource layer against a test module loaded from the Windows binaries folder. It
 * covers loading strings under the Windows truncation rules, finding typed resources by number or
 * by name, the error codes for missing resources, separate tables per module, registrars that add
 * a table to the program, the current resource module, version data and CString loading. The
 * fixture loads the module before each test. On teardown it resets the current resource module to
 * the program before freeing the library, so a test that changes it does not carry over into the
 * next one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/CString.h"
#include "platform/base/LastError.h"
#include "platform/base/ModuleTable.h"
#include "platform/base/ResourceTemplates.h"
#include "platform/base/Resources.h"
#include "platform/base/VersionInfo.h"
#include "platform/base/tests/TestBinaries.h"

using skarn::testing::windowsBinPath;

namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_module = LoadLibrary(windowsBinPath("BaseTestModule.dll").c_str());
    ASSERT_NE(m_module, nullptr);
  }
  void TearDown() override {
    skarn::Resources::setCurrent(nullptr);
    if (m_module) FreeLibrary(m_module);
  }
  // Returns the resource's raw bytes, sized by SizeofResource so embedded zero bytes are kept. A
  // missing resource gives the text "<missing>", which then shows up in the failed comparison.
  std::string bytesOf(LPCSTR name, LPCSTR type) {
    HRSRC r = FindResource(m_module, name, type);
    if (!r) return "<missing>";
    const void* data = LockResource(LoadResource(m_module, r));
    return std::string(static_cast<const char*>(data), SizeofResource(m_module, r));
  }
  HMODULE m_module = nullptr;
};

}  // namespace

TEST_F(ResourcesTest, LoadStringCopiesAndCutsByTheWindowsRules) {
  // "Grüße" is G r ü(2 bytes) ß(2 bytes) e: 7 bytes.
  struct Case {
    UINT id;
    // The buffer size in bytes, counting the terminator: at most bufferMax - 1 bytes of text are
    // copied, so a size of 6 holds all of "Hello" and a size of 5 holds "Hell".
    int bufferMax;
    // Bytes copied, not counting the terminator; a size of 1 leaves room only for the terminator,
    // which gives 0.
    int expectedCount;
    const char* expectedText;
  } cases[] = {
      {1, 64, 5, "Hello"},
      {1, 6, 5, "Hello"},
      {1, 5, 4, "Hell"},
      {1, 1, 0, ""},
      {2, 64, 7,
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
      {2, 5, 4, "Gr\xC3\xBC"},  // room for 4 bytes: ü fits
      {2, 4, 2, "Gr"},          // room for 3 bytes: ü would be cut, so it is left out
      {2, 6, 4, "Gr\xC3\xBC"},  // room for 5 bytes: ß would be cut
      {3, 64, 0, ""},           // an empty string counts as missing
      {4, 64, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << " max " << c.bufferMax);
    char buffer[64];
    // Filling with 'x' makes a missing terminator show up as stray characters in the string
    // comparison.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(LoadString(m_module, c.id, buffer, c.bufferMax), c.expectedCount);
    EXPECT_STREQ(buffer, c.expectedText);
  }
  char buffer[4] = "abc";
  // A size of 0 returns 0 and writes nothing, not even a terminator, so the old contents survive.
  EXPECT_EQ(LoadString(m_module, 1, buffer, 0), 0);
  EXPECT_STREQ(buffer, "abc");
}

// Type names match regardless of case ("TYPELIB", "typelib", "TypeLib"), and so do resource names
// ("config" finds "CONFIG"). "#1" names number 1, and "#10" names the same type as RT_RCDATA,
// which is number 10.
TEST_F(ResourcesTest, FindsTypedResourcesByNumberAndByName) {
  EXPECT_EQ(bytesOf(MAKEINTRESOURCE(5133), RT_BITMAP), std::string("\x89PNG\r\n\x1A\n", 8));
  EXPECT_EQ(bytesOf(MAKEINTRESOURCE(1), "TYPELIB"), "type library bytes");
  EXPECT_EQ(bytesOf(MAKEINTRESOURCE(1), "typelib"), "type library bytes");
  EXPECT_EQ(bytesOf("#1", "TypeLib"), "type library bytes");
  EXPECT_EQ(bytesOf("CONFIG", RT_RCDATA), "config");
  EXPECT_EQ(bytesOf("config", "#10"), "config");

  HRSRC accel = FindResource(m_module, MAKEINTRESOURCE(1), RT_ACCELERATOR);
  ASSERT_NE(accel, nullptr);
  ASSERT_EQ(SizeofResource(m_module, accel), 2 * sizeof(ACCEL));
  const auto* keys = static_cast<const ACCEL*>(LockResource(LoadResource(m_module, accel)));
  EXPECT_EQ(keys[0].cmd, 57600);
  // The last entry has the 0x80 bit set in fVirt, which marks the end of a Windows accelerator
  // table.
  EXPECT_EQ(keys[1].fVirt & 0x80, 0x80);

  // 0x0409 is the US English language id. The data is read as the library's own skarn::res::Dialog
  // structure, not as a binary dialog template.
  HRSRC dialog = FindResourceEx(m_module, RT_DIALOG, MAKEINTRESOURCE(4017), 0x0409);
  ASSERT_NE(dialog, nullptr);
  const auto* d = static_cast<const skarn::res::Dialog*>(LockResource(LoadResource(m_module, dialog)));
  EXPECT_STREQ(d->caption, "Purge");
  ASSERT_EQ(d->items.size(), 2u);
  // The second item's text is given by a number, not by a string.
  EXPECT_EQ(d->items[1].text.number, 15140);

  HRSRC menu = FindResource(m_module, MAKEINTRESOURCE(6678), RT_MENU);
  ASSERT_NE(menu, nullptr);
  // The menu resource is an array of skarn::res::MenuItem, so its size divided by one item's size
  // gives the item count.
  EXPECT_EQ(SizeofResource(m_module, menu) / sizeof(skarn::res::MenuItem), 6u);
}

TEST_F(ResourcesTest, MissingResourcesSayWhatIsMissing) {
  // The error code is cleared first, so a code left over from an earlier call cannot pass the
  // checks.
  SetLastError(0);
  EXPECT_EQ(FindResource(m_module, MAKEINTRESOURCE(9999), RT_BITMAP), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(FindResource(m_module, MAKEINTRESOURCE(1), RT_ICON), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  // The test program has no tables of its own.
  EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(1), RT_BITMAP), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
}

// Lookups stay within the given module: the library's string 1 differs from the test module's, the
// program (nullptr) has none, and the library lacks the test module's bitmap 5133.
TEST_F(ResourcesTest, EachModuleHasItsOwnTables) {
  HMODULE library = LoadLibrary(windowsBinPath("BaseTestLib.dll").c_str());
  ASSERT_NE(library, nullptr);
  char text[64];
  EXPECT_EQ(LoadString(library, 1, text, sizeof text), 16);
  EXPECT_STREQ(text, "from the library");
  EXPECT_EQ(LoadString(m_module, 1, text, sizeof text), 5);
  EXPECT_EQ(LoadString(nullptr, 1, text, sizeof text), 0);
  EXPECT_EQ(FindResource(library, MAKEINTRESOURCE(5133), RT_BITMAP), nullptr);
  FreeLibrary(library);
}

// A table entered twice (a test enters for a while one its program holds already) is found until
// its last registrar goes.
TEST_F(ResourcesTest, ATableEnteredTwiceStaysUntilItsLastRegistrarGoes) {
  static const skarn::res::String strings[] = {{7, "twice"}};
  static const skarn::res::Table table{strings, {}};
  // Looks in the program's own tables (nullptr), which is where a Registrar places its table.
  auto text = [] {
    char buffer[16] = {};
    LoadString(nullptr, 7, buffer, sizeof buffer);
    return std::string(buffer);
  };
  {
    // Registrations are counted, so the inner registrar leaving does not remove the table while
    // this one still holds it.
    const skarn::res::Registrar whole(table);
    { const skarn::res::Registrar forAWhile(table); }
    EXPECT_EQ(text(), "twice");
  }
  EXPECT_EQ(text(), "") << "gone with the last registrar";
}

TEST_F(ResourcesTest, TheCurrentResourceHandleStartsAsTheProgramAndCanBeReplaced) {
  // current() starts as the program, and setCurrent(nullptr) returns to the program instead of
  // storing null.
  EXPECT_EQ(skarn::Resources::current(), GetModuleHandle(nullptr));
  skarn::Resources::setCurrent(m_module);
  EXPECT_EQ(skarn::Resources::current(), m_module);
  // Resources::string returns an optional, and value_or("") turns a missing string into an empty
  // one.
  EXPECT_EQ(skarn::Resources::string(skarn::Resources::current(), 9190).value_or(""),
            "\\VarFileInfo\\Translation");
  skarn::Resources::setCurrent(nullptr);
  EXPECT_EQ(skarn::Resources::current(), GetModuleHandle(nullptr));
}

TEST_F(ResourcesTest, VersionResourceComesFromTheVersionRecord) {
  HRSRC version = FindResource(m_module, MAKEINTRESOURCE(1), RT_VERSION);
  ASSERT_NE(version, nullptr);
  const void* block = LockResource(LoadResource(m_module, version));
  LPVOID value = nullptr;
  UINT length = 0;
  // The locked block answers VerQueryValue like a Windows version block, keyed by a language and
  // code page path.
  ASSERT_TRUE(VerQueryValue(block, "\\StringFileInfo\\040904B0\\OriginalFilename", &value, &length));
  EXPECT_STREQ(static_cast<const char*>(value), "BaseTestModule.dll");
}

TEST_F(ResourcesTest, CStringLoadsFromTheCurrentResourceModule) {
  CString text("kept");
  // LoadString(id) looks in the current resource module, and on failure it leaves the text
  // unchanged.
  EXPECT_FALSE(text.LoadString(1)) << "the program itself has no string 1";
  EXPECT_EQ(text, "kept");
  skarn::Resources::setCurrent(m_module);
  EXPECT_TRUE(text.LoadString(1));
  EXPECT_EQ(text, "Hello");
  EXPECT_TRUE(text.LoadString(m_module, 2));
  EXPECT_EQ(text,
            "Gr\xC3\xBC\xC3\x9F"
            "e");
  CString formatted;
  // Format fails when its id has no string (id 4 counts as missing, as in the LoadString cases),
  // and it uses string 1 as the format otherwise.
  EXPECT_FALSE(formatted.Format(4, 1));
  EXPECT_TRUE(formatted.Format(1));
  EXPECT_EQ(formatted, "Hello");
}
