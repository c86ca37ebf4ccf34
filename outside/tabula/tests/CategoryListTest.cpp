#include <gtest/gtest.h>

#include "outside/tabula/CategoryList.h"
#include "outside/tabula/Result.h"

using namespace skarn::tabula;

TEST(CategoryList, HoldsUnfiledAndFifteenMoreAtMost) {
  CategoryList cats;
  ASSERT_EQ(cats.count(), 1);
  EXPECT_EQ(cats.at(0).id, 0);
  EXPECT_EQ(cats.at(0).name, "Unfiled");
  for (int i = 1; i < CategoryList::kMaxCategories; ++i) EXPECT_EQ(cats.add("Cat" + std::to_string(i)), i);
  EXPECT_EQ(cats.count(), 16);
  EXPECT_EQ(cats.add("One too many"), kCategoriesFull);
  // A removed id is the first one reused.
  EXPECT_EQ(cats.remove(5), kOk);
  EXPECT_EQ(cats.add("Again"), 5);
  EXPECT_EQ(cats.remove(0), kBadArgument);
  EXPECT_EQ(cats.remove(99), kNotFound);
}

TEST(CategoryList, NamesAreCheckedForLengthAndUniqueness) {
  CategoryList cats;
  EXPECT_EQ(cats.add("123456789012345"), 1);  // 15 bytes fit
  EXPECT_EQ(cats.add("1234567890123456"), kNameTooLong);
  EXPECT_EQ(cats.add(""), kBadArgument);
  EXPECT_EQ(cats.add("unfiled"), kDuplicateName);
  EXPECT_EQ(cats.add("Business", 200), 200);
  EXPECT_EQ(cats.add("Other", 200), kBadArgument);
  EXPECT_EQ(cats.rename(200, "BUSINESS"), kOk);  // its own name in another case
  EXPECT_EQ(cats.rename(200, "123456789012345"), kDuplicateName);
  EXPECT_EQ(cats.indexOfName("business"), 2);
  EXPECT_EQ(cats.indexOfId(200), 2);
}
