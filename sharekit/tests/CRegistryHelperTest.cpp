/*
 * Checks QMXRegOpenKeyEx, which opens a subkey under the machine-wide root first and under the
 * per-user root second. It also checks the CRegistryHelper calls that read and write string and
 * DWORD values. Each round creates its keys under a fresh subkey name, so one round's keys never
 * affect another. Reads are shown to fail with an emptied result on a missing value or a wrong
 * type, and never to read past their fixed string buffer.
 */
#include <gtest/gtest.h>

#include <string>

#include "sharekit/CRegistryHelper.h"

namespace {

// Creates or opens the key with full access, and records a test failure if that fails.
HKEY createKey(HKEY hive, const std::string& path) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExA(hive, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  return key;
}

// One round: which hives hold the subkey, the expected return code, and the hive the call should
// report.
struct Hives {
  bool machine;
  bool user;
  LONG result;
  HKEY root;
};

}  // namespace

TEST(QMXRegOpenKeyEx, FallsBackFromTheMachineKeyToTheUserKey) {
  const Hives cases[] = {
      {true, true, ERROR_SUCCESS, HKEY_LOCAL_MACHINE},
      {true, false, ERROR_SUCCESS, HKEY_LOCAL_MACHINE},
      {false, true, ERROR_SUCCESS, HKEY_CURRENT_USER},
      {false, false, static_cast<LONG>(ERROR_FILE_NOT_FOUND), nullptr},
  };
  int round = 0;
  for (const Hives& c : cases) {
    SCOPED_TRACE(round);
    const std::string sub = "UiModule" + std::to_string(round++);
    if (c.machine) {
      HKEY k = createKey(HKEY_LOCAL_MACHINE, std::string(QMX_MACHINE_ROOT_KEY) + "\\" + sub);
      // Sizes count the terminator: 8 bytes for "machine" and 5 for "user".
      RegSetValueExA(k, "Where", 0, REG_SZ, reinterpret_cast<const BYTE*>("machine"), 8);
      RegCloseKey(k);
    }
    if (c.user) {
      HKEY k = createKey(HKEY_CURRENT_USER, std::string(QMX_USER_ROOT_KEY) + "\\" + sub);
      RegSetValueExA(k, "Where", 0, REG_SZ, reinterpret_cast<const BYTE*>("user"), 5);
      RegCloseKey(k);
    }
    HKEY key = nullptr;
    // Starts non-null so the test proves the call always writes the hive out; on failure it
    // becomes null.
    HKEY root = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(QMXRegOpenKeyEx(sub.c_str(), 0, KEY_READ, &key, &root), c.result);
    EXPECT_EQ(root, c.root);
    if (c.result == ERROR_SUCCESS) {
      CString where;
      EXPECT_TRUE(CRegistryHelper().GetStringValue(key, "Where", where));
      // When both hives hold the subkey, the machine one wins.
      EXPECT_STREQ(where, c.machine ? "machine" : "user");
      RegCloseKey(key);
    }
  }
}

TEST(QMXRegOpenKeyEx, NullSubKeyOpensTheRootAndRootMayBeNull) {
  RegCloseKey(createKey(HKEY_CURRENT_USER, QMX_USER_ROOT_KEY));
  HKEY key = nullptr;
  // A null subkey opens the root key itself, and a null hive pointer is accepted.
  ASSERT_EQ(QMXRegOpenKeyEx(nullptr, 0, KEY_READ, &key, nullptr), ERROR_SUCCESS);
  RegCloseKey(key);
  // Neither hive holds it: the per-user attempt's error.
  EXPECT_EQ(QMXRegOpenKeyEx("Missing", 0, KEY_READ, &key, nullptr), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
}

class CRegistryHelperTest : public ::testing::Test {
 protected:
  void SetUp() override { m_key = createKey(HKEY_CURRENT_USER, "Software\\Test"); }
  void TearDown() override { RegCloseKey(m_key); }
  HKEY m_key = nullptr;
  CRegistryHelper m_helper;
};

TEST_F(CRegistryHelperTest, ValuesRoundTrip) {
  EXPECT_TRUE(m_helper.WriteStringValue(m_key, "Name", "Skarn"));
  EXPECT_TRUE(m_helper.WriteDwordValue(m_key, "Count", 0xDEADBEEF));
  CString text = "old";
  DWORD number = 7;
  EXPECT_TRUE(m_helper.GetStringValue(m_key, "Name", text));
  EXPECT_STREQ(text, "Skarn");
  EXPECT_TRUE(m_helper.GetDwordValue(m_key, "Count", &number));
  EXPECT_EQ(number, 0xDEADBEEFu);
}

TEST_F(CRegistryHelperTest, EmptyTextIsStoredAsItsTerminator) {
  EXPECT_TRUE(m_helper.WriteStringValue(m_key, "Empty", ""));
  DWORD type = 0, size = 0;
  ASSERT_EQ(RegQueryValueExA(m_key, "Empty", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  // An empty string is written as its single terminating byte.
  EXPECT_EQ(size, 1u);
}

TEST_F(CRegistryHelperTest, TypeMismatchesAndMissingValuesFailWithEmptyResults) {
  m_helper.WriteDwordValue(m_key, "Number", 5);
  m_helper.WriteStringValue(m_key, "Text", "5");
  RegSetValueExA(m_key, "Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("%HOME%"), 7);
  CString text = "old";
  DWORD number = 7;
  EXPECT_FALSE(m_helper.GetStringValue(m_key, "Number", text));
  // A failed string read empties the string, and a failed DWORD read sets 0.
  EXPECT_STREQ(text, "");
  text = "old";
  // Expandable strings are refused like other non-plain-string types.
  EXPECT_FALSE(m_helper.GetStringValue(m_key, "Expand", text));
  EXPECT_STREQ(text, "");
  EXPECT_FALSE(m_helper.GetDwordValue(m_key, "Text", &number));
  EXPECT_EQ(number, 0u);
  number = 7;
  EXPECT_FALSE(m_helper.GetDwordValue(m_key, "Missing", &number));
  EXPECT_EQ(number, 0u);
}

TEST_F(CRegistryHelperTest, StringsNeverOverrunTheBuffer) {
  // Exactly the buffer's size and no terminator: taken whole, nothing read beyond it.
  const std::string full(CRegistryHelper::kStringBufferSize, 'a');
  // Written without a terminator, so the value fills the whole buffer.
  RegSetValueExA(m_key, "Full", 0, REG_SZ, reinterpret_cast<const BYTE*>(full.data()),
                 static_cast<DWORD>(full.size()));
  CString text;
  EXPECT_TRUE(m_helper.GetStringValue(m_key, "Full", text));
  EXPECT_EQ(text.GetLength(), static_cast<int>(full.size()));

  // Longer than the buffer: refused.
  const std::string longer(CRegistryHelper::kStringBufferSize + 10, 'b');
  m_helper.WriteStringValue(m_key, "Long", longer.c_str());
  // A value longer than the buffer fails rather than being cut short.
  EXPECT_FALSE(m_helper.GetStringValue(m_key, "Long", text));
  EXPECT_STREQ(text, "");

  // 1023 characters and the terminator fill the buffer exactly.
  const std::string fits(CRegistryHelper::kStringBufferSize - 1, 'c');
  m_helper.WriteStringValue(m_key, "Fits", fits.c_str());
  EXPECT_TRUE(m_helper.GetStringValue(m_key, "Fits", text));
  EXPECT_EQ(std::string(text.GetString()), fits);
}
