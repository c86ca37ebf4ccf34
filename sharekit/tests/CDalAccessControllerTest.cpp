/*
 * Exercises the access table kept by CDalAccessController: a named mapping holding a header, an
 * entry count and fixed-size entries of name, id and owner. The fixture initializes one controller
 * and reaches into the raw mapping to read, and to damage, the count and entries directly. Other
 * tests open a second controller in this process or in a helper process, to show they all see one
 * table. Lookups match names without regard to letter case and need the id to match as well.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/tests/TestBinaries.h"
#include "sharekit/CDalAccessController.h"
#include "testing/TestHome.h"

namespace {

class DalTable : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_table.Initialize()); }

  // The data buffer starts right after a CMapFileHeader, so stepping back by its size gives the
  // start of the mapping.
  BYTE* mapping() { return static_cast<BYTE*>(m_table.GetDataBuffer()) - sizeof(CMapFileHeader); }
  // Raw layout read here: the count is the DWORD at byte 24, and entries start at byte 28 and take
  // 52 bytes each. Entry 628, the last of 629, therefore ends at byte 32,736.
  DWORD& count() { return *reinterpret_cast<DWORD*>(mapping() + 24); }
  CAccessInfo& entry(DWORD i) { return *reinterpret_cast<CAccessInfo*>(mapping() + 28 + 52 * i); }

  CDalAccessController m_table;
};

}  // namespace

TEST_F(DalTable, NewTableHasItsHeaderAndNoEntries) {
  const auto* header = reinterpret_cast<const CMapFileHeader*>(mapping());
  EXPECT_EQ(header->m_firstValue, 1u);
  EXPECT_EQ(header->m_secondValue, 1u);
  EXPECT_EQ(header->m_dataSize, 0u);
  DWORD n = 99;
  CAccessInfo* entries = nullptr;
  EXPECT_TRUE(m_table.GetAccessInfoArray(&n, &entries));
  EXPECT_EQ(n, 0u);
  // With no entries, the array pointer still points at the first entry slot, just past the count.
  EXPECT_EQ(reinterpret_cast<BYTE*>(entries), mapping() + 28);

  // A second object of this process opens the same table.
  CDalAccessController other;
  EXPECT_TRUE(other.Initialize());
  EXPECT_TRUE(m_table.AddAccessorInfo("Ann", 7, "Sync"));
  CString owner;
  // The second controller finds the entry added through the first, even though the name is given
  // in another letter case.
  EXPECT_TRUE(other.GetOwner("ann", 7, owner));
  EXPECT_STREQ(owner, "Sync");
}

TEST_F(DalTable, TheMappingIsPrivateToTheUser) {
  const auto file = skarn::testing::TestHome::current()->runtimeRoot() / "map.QmxDalAccessController";
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // Only the owner may read or write the backing file, and its size is the table's full fixed
  // size.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, DAL_ACCESS_CONTROLLER_SIZE);
}

TEST_F(DalTable, LongNamesAreCutAndStillFound) {
  const std::string name30 = "abcdefghijklmnopqrstuvwxyz0123";
  const std::string owner40(40, 'o');
  ASSERT_TRUE(m_table.AddAccessorInfo(name30.c_str(), 1, owner40.c_str()));
  ASSERT_TRUE(m_table.AddAccessorInfo("next", 2, "Other"));
  // Names keep their first 20 bytes and owners their first 23.
  EXPECT_EQ(std::string(entry(0).m_szName), name30.substr(0, 20));
  EXPECT_EQ(std::string(entry(0).m_szOwner), owner40.substr(0, 23));
  EXPECT_EQ(entry(0).m_dwID, 1u);
  EXPECT_STREQ(entry(1).m_szName, "next");
  EXPECT_STREQ(entry(1).m_szOwner, "Other");

  // Lookups compare the stored form: the long name is found, and cannot be added twice.
  CString owner;
  EXPECT_TRUE(m_table.GetOwner(name30.c_str(), 1, owner));
  EXPECT_EQ(std::string(owner.GetString()), owner40.substr(0, 23));
  // The 30-character name plus "more" collides with the stored entry, because both cut to the same
  // 20 bytes and carry id 1.
  EXPECT_FALSE(m_table.AddAccessorInfo((name30 + "more").c_str(), 1, "x"));
  EXPECT_TRUE(m_table.RemoveAccessorInfo(name30.c_str(), 1));
  EXPECT_EQ(count(), 1u);

  // A name is never cut inside a character.
  const std::string accented = std::string(19, 'e') + "\xC3\xA9" + "x";
  ASSERT_TRUE(m_table.AddAccessorInfo(accented.c_str(), 3, "o"));
  // The 19 e's plus the two-byte character would need 21 bytes, so the name stops after the 19 e's
  // rather than keep half a character.
  EXPECT_EQ(std::string(entry(1).m_szName), std::string(19, 'e'));
}

TEST_F(DalTable, DuplicatesInAnyCaseAreRefused) {
  EXPECT_TRUE(m_table.AddAccessorInfo("Ann Smith", 5, "Sync"));
  // The same name in other letters with the same id is a duplicate; a different id makes a new
  // entry.
  EXPECT_FALSE(m_table.AddAccessorInfo("ANN SMITH", 5, "Other"));
  EXPECT_TRUE(m_table.AddAccessorInfo("ANN SMITH", 6, "Other"));  // another id
  EXPECT_EQ(count(), 2u);
}

TEST_F(DalTable, TheTableHolds629Entries) {
  for (DWORD i = 0; i < CDalAccessController::kMaxEntries; ++i)
    ASSERT_TRUE(m_table.AddAccessorInfo("user", i, "owner")) << i;
  // Once kMaxEntries (629) entries are in, one more is refused and the count stays at 629.
  EXPECT_FALSE(m_table.AddAccessorInfo("user", 9999, "owner"));
  EXPECT_EQ(count(), 629u);
  CString owner;
  EXPECT_TRUE(m_table.GetOwner("USER", 628, owner));
}

TEST_F(DalTable, RemovingShiftsTheFollowingEntriesDown) {
  m_table.AddAccessorInfo("zero", 0, "a");
  m_table.AddAccessorInfo("one", 1, "b");
  m_table.AddAccessorInfo("two", 2, "c");
  EXPECT_FALSE(m_table.RemoveAccessorInfo("three", 3));
  // Name and id must both match: "one" with id 2 removes nothing.
  EXPECT_FALSE(m_table.RemoveAccessorInfo("one", 2));
  EXPECT_TRUE(m_table.RemoveAccessorInfo("ZERO", 0));
  EXPECT_EQ(count(), 2u);
  EXPECT_STREQ(entry(0).m_szName, "one");
  EXPECT_STREQ(entry(1).m_szName, "two");
  EXPECT_EQ(entry(1).m_dwID, 2u);
  EXPECT_TRUE(m_table.RemoveAccessorInfo("two", 2));
  EXPECT_EQ(count(), 1u);
  EXPECT_STREQ(entry(0).m_szName, "one");
}

TEST_F(DalTable, AllowDataAccessByOwner) {
  m_table.AddAccessorInfo("Ann", 1, "TUVO DESKTOP");
  m_table.AddAccessorInfo("Bob", 2, "Sync Manager");
  struct Case {
    const char* name;
    DWORD id;
    BOOL allowed;
    BOOL desktop;
  };
  // A name with no entry is allowed and is not the desktop. An entry owned by "TUVO DESKTOP" is
  // allowed with the desktop flag set. An entry with any other owner is refused. A known name
  // under another id counts as unknown.
  const Case cases[] = {
      {"Carl", 3, TRUE, FALSE}, {"ann", 1, TRUE, TRUE}, {"Bob", 2, FALSE, FALSE}, {"Ann", 2, TRUE, FALSE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at 7 so each case shows the flag is written every time.
    BOOL desktop = 7;
    EXPECT_EQ(m_table.AllowDataAccess(c.name, c.id, &desktop), c.allowed);
    EXPECT_EQ(desktop, c.desktop);
  }
}

TEST_F(DalTable, ADamagedCountIsRefusedEverywhere) {
  m_table.AddAccessorInfo("Ann", 1, "Other");
  // A count beyond the 629-entry capacity makes every call fail and clear its outputs, while the
  // stored count is left as it was.
  count() = 630;
  DWORD n = 5;
  CAccessInfo* entries = reinterpret_cast<CAccessInfo*>(1);
  EXPECT_FALSE(m_table.GetAccessInfoArray(&n, &entries));
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(entries, nullptr);
  CString owner;
  EXPECT_FALSE(m_table.GetOwner("Ann", 1, owner));
  EXPECT_FALSE(m_table.AddAccessorInfo("Bob", 2, "x"));
  EXPECT_FALSE(m_table.RemoveAccessorInfo("Ann", 1));
  BOOL desktop = TRUE;
  EXPECT_FALSE(m_table.AllowDataAccess("Carl", 3, &desktop));
  EXPECT_FALSE(desktop);
  EXPECT_EQ(count(), 630u);

  count() = 0xFFFFFFFF;
  // An all-ones count is refused as well.
  EXPECT_FALSE(m_table.AddAccessorInfo("Bob", 2, "x"));
  // Setting a count within the capacity repairs it; a larger one is refused.
  m_table.SetAccessorCount(1);
  EXPECT_TRUE(m_table.GetOwner("Ann", 1, owner));
  // 700 exceeds the capacity, so the count stays at 1.
  m_table.SetAccessorCount(700);
  EXPECT_EQ(count(), 1u);
}

TEST_F(DalTable, NothingWorksWithoutATable) {
  // An object that was never initialized refuses every call and reports no buffer and a size of
  // zero.
  CDalAccessController none;
  DWORD n = 5;
  CAccessInfo* entries = nullptr;
  EXPECT_FALSE(none.GetAccessInfoArray(&n, &entries));
  EXPECT_FALSE(none.AddAccessorInfo("Ann", 1, "x"));
  EXPECT_EQ(none.GetDataBuffer(), nullptr);
  EXPECT_EQ(none.GetDataSize(), 0u);
}

TEST(DalTableProcesses, TwoProcessesShareTheTable) {
  const auto home = skarn::testing::TestHome::current()->path();
  const auto ready = home / "ready", release = home / "release", result = home / "result";
  STARTUPINFO si{};
  PROCESS_INFORMATION pi{};
  // The helper gets a name, id and owner to add, plus three file paths for the handover. It must
  // report a count of "1" in the ready file. This process then adds its own entry and writes
  // release, and the result file must hold that second entry's owner.
  const std::string line =
      "helper dal First 1 Sync " + ready.string() + " " + release.string() + " " + result.string();
  ASSERT_TRUE(CreateProcess(skarn::testing::windowsBinPath("ShareKitTestHelper.exe").c_str(), line.c_str(),
                            nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  const auto count = skarn::testing::waitForFile(ready);
  ASSERT_TRUE(count.has_value());
  EXPECT_EQ(*count, "1");

  CDalAccessController table;
  ASSERT_TRUE(table.Initialize());
  CString owner;
  EXPECT_TRUE(table.GetOwner("first", 1, owner));
  EXPECT_STREQ(owner, "Sync");
  EXPECT_TRUE(table.AddAccessorInfo("Second", 2, "Tuvo Desktop"));
  std::ofstream(release) << "go";

  const auto seen = skarn::testing::waitForFile(result);
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(*seen, "Tuvo Desktop");
  // Waits up to ten seconds for the helper, which must exit with code 0.
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
  DWORD code = 99;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}
