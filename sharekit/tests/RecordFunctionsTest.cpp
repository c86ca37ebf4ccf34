/*
 * Tests the record helpers. These cover a binary search for an insert position with a caller's
 * comparison callback, and the validity check on to-do records by status and archive bit. They
 * also cover category creation, with its name cutting and error codes, and category lookup by
 * name, including All and Unfiled, through the manager or the table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sharekit/RecordFunctions.h"

namespace {

// The context is the address of the vector, and the item at the index is compared with the key;
// at() throws on a bad index, so any read outside the list fails the test.
int compareValues(LPARAM index, LPARAM key, LPARAM context) {
  const auto& items = *reinterpret_cast<const std::vector<LPARAM>*>(context);
  const LPARAM item = items.at(static_cast<size_t>(index));
  return item < key ? -1 : item > key ? 1 : 0;
}

}  // namespace

TEST(GetSortedIndexToInsert, FindsThePlaceThatKeepsTheOrder) {
  const std::vector<std::vector<LPARAM>> lists = {{10}, {10, 20}, {10, 20, 30}, {10, 20, 30, 40, 50, 60, 70}};
  for (const auto& items : lists) {
    for (LPARAM key = 5; key <= 75; key += 5) {
      SCOPED_TRACE(testing::Message() << items.size() << " items, key " << key);
      // lower_bound puts an equal key before its match: key 20 in {10, 20} goes at 1.
      const auto expected =
          static_cast<DWORD>(std::lower_bound(items.begin(), items.end(), key) - items.begin());
      // The last index is inclusive, so a list of n items is searched from 0 to n - 1.
      EXPECT_EQ(GetSortedIndexToInsert(0, static_cast<DWORD>(items.size() - 1), key, compareValues,
                                       reinterpret_cast<LPARAM>(&items)),
                expected);
    }
  }
}

TEST(GetSortedIndexToInsert, SearchesOnlyBetweenFirstAndLast) {
  const std::vector<LPARAM> items = {1, 2, 3, 10, 20, 30, 99};
  const LPARAM context = reinterpret_cast<LPARAM>(&items);
  // Only items 3 to 5, {10, 20, 30}, are searched: 15 goes at 4, 5 goes at 3, the first index, and
  // 50 goes at 6, one past the last.
  EXPECT_EQ(GetSortedIndexToInsert(3, 5, 15, compareValues, context), 4u);
  EXPECT_EQ(GetSortedIndexToInsert(3, 5, 5, compareValues, context), 3u);
  EXPECT_EQ(GetSortedIndexToInsert(3, 5, 50, compareValues, context), 6u);
  // A range of one item gives either that index or the one after it.
  EXPECT_EQ(GetSortedIndexToInsert(4, 4, 25, compareValues, context), 5u);
  EXPECT_EQ(GetSortedIndexToInsert(4, 4, 20, compareValues, context), 4u);
}

TEST(IsRecordValid, OnlyPresentUnarchivedUndeletedRecords) {
  CTodoTable table;
  EXPECT_FALSE(IsRecordValid(nullptr));
  struct Case {
    int status;
    BOOL archived;
    BOOL valid;
  };
  // Statuses 0, 1 and 2 are valid, 4 and 6 are not, and an archived record is never valid.
  const Case cases[] = {{0, FALSE, TRUE},  {1, FALSE, TRUE}, {2, FALSE, TRUE}, {4, FALSE, FALSE},
                        {6, FALSE, FALSE}, {0, TRUE, FALSE}, {2, TRUE, FALSE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.status << " " << c.archived);
    CTodoRecord record(&table, 1);
    ASSERT_EQ(table.AppendRecord(&record, 0, 1, 0x7FFFFFFF), 0);
    record.SetStatus(c.status);
    record.SetArchiveBit(c.archived);
    EXPECT_EQ(IsRecordValid(&record), c.valid);
  }
}

TEST(CreateCategoryHelper, AddsCutNamesAndRefusesBadOnes) {
  CTodoTable table;
  CDbCatMgr* manager = table.GetCategoryManager();
  ASSERT_NE(manager, nullptr);
  // A 20-character name is cut to its first 15 characters.
  EXPECT_EQ(CreateCategoryHelper(manager, "Twenty characters!!!"), S_OK);
  EXPECT_GE(manager->GetIDbyName("Twenty characte"), 1);
  EXPECT_EQ(CreateCategoryHelper(manager, ""), errInvalidCategoryName);
  EXPECT_EQ(CreateCategoryHelper(manager, "Business"), S_OK);
  EXPECT_EQ(CreateCategoryHelper(manager, "Business"), errCategoryExists);
  // After cutting, this name matches the one already stored.
  EXPECT_EQ(CreateCategoryHelper(manager, "Twenty characters, again"), errCategoryExists);
  // Fifteen bytes never end inside a character: "é" would be bytes 15 and 16.
  EXPECT_EQ(CreateCategoryHelper(manager, "Fourteen bytes\xC3\xA9"), S_OK);
  EXPECT_GE(manager->GetIDbyName("Fourteen bytes"), 1);
  // The table holds 16 categories; the manager's refusal is E_UNEXPECTED.
  while (manager->GetCount() < 16)
    ASSERT_EQ(CreateCategoryHelper(manager, CString('a', manager->GetCount())), S_OK);
  EXPECT_EQ(CreateCategoryHelper(manager, "One too many"), E_UNEXPECTED);
}

TEST(GetCategoryIDByName, KnowsAllUnfiledAndTheTablesCategories) {
  CTodoTable table;
  CDbCatMgr* manager = table.GetCategoryManager();
  CreateCategoryHelper(manager, "Business");
  const DWORD business = static_cast<DWORD>(manager->GetIDbyName("Business"));
  struct Case {
    const char16_t* name;
    int result;
    DWORD id;
  };
  // All matches in any case and Unfiled gives 0; a missing or empty name gives -1 and leaves the
  // id at 77.
  const Case cases[] = {{u"All", 0, CATEGORY_ALL},  {u"aLL", 0, CATEGORY_ALL}, {u"UNFILED", 0, 0},
                        {u"Business", 0, business}, {u"Missing", -1, 77},      {u"", -1, 77}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.name).GetString());
    DWORD id = 77;
    EXPECT_EQ(GetCategoryIDByName(manager, c.name, id), c.result);
    EXPECT_EQ(id, c.id);
    id = 77;
    // The overload that takes the table gives the same results as the manager.
    EXPECT_EQ(GetCategoryIDByName(&table, c.name, id), c.result);
    EXPECT_EQ(id, c.id);
  }
}
