// The To Do view's record in "UiPrefs.dat": its byte form, and the defaults for every damaged file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tasklist/views/CTodoUiPrefsData.h"
#include "testing/ArchivedBytes.h"
#include "testing/TestHome.h"

namespace {

// Builds four bytes with the lowest first; le32(0xFFFFFFFF) gives four 0xFF bytes, which is the
// "sort order -1" case below.
std::string le32(DWORD v) {
  return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
}

// version, category, due only, hide completed, completion date, order, then a selection.
std::string record(DWORD version, DWORD order, DWORD bits, DWORD bytes, const std::string& data) {
  // Eight 32-bit fields make a 32-byte header ahead of the selection bytes. Category, due only,
  // hide completed and completion date are fixed at 5, 1, 1 and 1, so a case that still loads as
  // the defaults shows that all of them were dropped.
  return le32(version) + le32(5) + le32(1) + le32(1) + le32(1) + le32(order) + le32(bits) + le32(bytes) +
         data;
}

// The defaults are all categories (-3), every flag and the sort order at 0, and an empty
// selection.
void expectDefaults(const CTodoUiPrefsData& p) {
  EXPECT_EQ(p.m_nCategoryId, -3);
  EXPECT_EQ(p.m_bShowDueOnly, 0);
  EXPECT_EQ(p.m_bHideCompleted, 0);
  EXPECT_EQ(p.m_bRecordCompletionDate, 0);
  EXPECT_EQ(p.m_nSortOrder, 0);
  EXPECT_EQ(const_cast<CBitArrayHelper&>(p.m_selection).GetNofElements(), 0u);
}

TEST(TodoUiPrefsData, StoresItsFieldsInOrderAndReadsThemBack) {
  CTodoUiPrefsData stored;
  stored.m_nCategoryId = 5;
  stored.m_bShowDueOnly = 1;
  stored.m_bHideCompleted = 1;
  stored.m_bRecordCompletionDate = 1;
  stored.m_nSortOrder = 3;
  stored.m_selection.Initialize(10);
  stored.m_selection.SetValue(0, TRUE);
  stored.m_selection.SetValue(9, TRUE);
  const std::string bytes = skarn::testing::archived(stored);
  // Bits 0 and 9 of ten need two bytes, packed lowest bit first. Bit 0 gives 0x01 in the first
  // byte, and bit 9 is bit 1 of the second byte, giving 0x02.
  EXPECT_EQ(bytes, record(1, 3, 10, 2, std::string("\x01\x02", 2)));

  CTodoUiPrefsData loaded;
  skarn::testing::unarchive(loaded, bytes);
  EXPECT_EQ(loaded.m_nCategoryId, 5);
  EXPECT_EQ(loaded.m_bShowDueOnly, 1);
  EXPECT_EQ(loaded.m_nSortOrder, 3);
  EXPECT_EQ(loaded.m_selection.GetNofElements(), 10u);
  EXPECT_TRUE(loaded.m_selection.GetValue(9, nullptr));
  EXPECT_FALSE(loaded.m_selection.GetValue(8, nullptr));
}

TEST(TodoUiPrefsData, ADamagedOrForeignFileLoadsAsTheDefaults) {
  const std::filesystem::path file = skarn::testing::TestHome::current()->path() / "UiPrefs.dat";
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"version 2", record(2, 1, 0, 0, "")},
      {"sort order 4", record(1, 4, 0, 0, "")},
      {"sort order -1", record(1, 0xFFFFFFFF, 0, 0, "")},
      {"more bits than bytes", record(1, 1, 100, 1, "\x01")},
      {"more bytes than the bits need", record(1, 1, 8, 3, std::string("\x01\x00\x00", 3))},
      {"a huge byte count", record(1, 1, 0xFFFFFFF0, 0x1FFFFFFE, "\x01")},
      {"cut in the fields", record(1, 1, 0, 0, "").substr(0, 14)},
      {"cut in the bits", record(1, 1, 16, 2, "\x01")},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The temporary stream closes at the end of this statement, so Load sees every byte that was
    // written.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    CTodoUiPrefsData loaded;
    // Starting from a non-default value makes the check below prove that Load puts the defaults
    // back, rather than merely leaving a fresh object untouched.
    loaded.m_nSortOrder = 2;
    // Another version reads to its end (TRUE); a damaged record fails; both leave the defaults.
    EXPECT_EQ(loaded.Load(file.string().c_str()), c.bytes.size() >= 4 && c.bytes[0] == 2);
    expectDefaults(loaded);
  }
  // A missing file too.
  std::filesystem::remove(file);
  CTodoUiPrefsData missing;
  // A missing file fails and leaves the defaults.
  EXPECT_FALSE(missing.Load(file.string().c_str()));
  expectDefaults(missing);
}

}  // namespace
