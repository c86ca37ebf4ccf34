#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sharekit/RecordFunctions.h"

namespace {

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
      const auto expected =
          static_cast<DWORD>(std::lower_bound(items.begin(), items.end(), key) - items.begin());
      EXPECT_EQ(GetSortedIndexToInsert(0, static_cast<DWORD>(items.size() - 1), key, compareValues,
                                       reinterpret_cast<LPARAM>(&items)),
                expected);
    }
  }
}

TEST(GetSortedIndexToInsert, SearchesOnlyBetweenFirstAndLast) {
  const std::vector<LPARAM> items = {1, 2, 3, 10, 20, 30, 99};
  const LPARAM context = reinterpret_cast<LPARAM>(&items);
  EXPECT_EQ(GetSortedIndexToInsert(3, 5, 15, compareValues, context), 4u);
  EXPECT_EQ(GetSortedIndexToInsert(3, 5, 5, compareValues, context), 3u);
  EXPECT_EQ(GetSortedIndexToInsert(3, 5, 50, compareValues, context), 6u);
  EXPECT_EQ(GetSortedIndexToInsert(4, 4, 25, compareValues, context), 5u);
  EXPECT_EQ(GetSortedIndexToInsert(4, 4, 20, compareValues, context), 4u);
}
