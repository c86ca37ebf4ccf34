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

// A category marked deleted keeps its entry until a synchronisation, but not its place among the
// 16 nor its name.
TEST(CategoryList, ACategoryMarkedDeletedKeepsItsEntryButNotItsPlaceOrName) {
  CategoryList cats;
  for (int i = 1; i < CategoryList::kMaxCategories; ++i) ASSERT_EQ(cats.add("Cat" + std::to_string(i)), i);
  ASSERT_EQ(cats.setFlags(3, CategoryList::kDeleted), kOk);
  EXPECT_EQ(cats.count(), 16);
  EXPECT_EQ(cats.liveCount(), 15);
  EXPECT_TRUE(cats.isDeleted(cats.indexOfId(3)));
  // Its place: a sixteenth category fits, with an id of its own; a seventeenth does not.
  EXPECT_EQ(cats.add("Extra"), 16);
  EXPECT_EQ(cats.add("One too many"), kCategoriesFull);
  // Taking the mark back would make 17.
  EXPECT_EQ(cats.setFlags(3, 0), kCategoriesFull);
  // Its name: a category renamed to it replaces the marked one.
  ASSERT_EQ(cats.rename(16, "cat3"), kOk);
  EXPECT_EQ(cats.indexOfId(3), -1);
  EXPECT_EQ(cats.count(), 16);
  // "Unfiled" is never marked.
  EXPECT_EQ(cats.setFlags(0, CategoryList::kDeleted), kBadArgument);
}

TEST(CategoryList, ANewCategoryOfAMarkedOnesNameReplacesIt) {
  CategoryList cats;
  ASSERT_EQ(cats.add("Family"), 1);
  ASSERT_EQ(cats.add("Work"), 2);
  ASSERT_EQ(cats.setFlags(1, CategoryList::kDeleted), kOk);
  EXPECT_EQ(cats.add("FAMILY", 0, 1), 1);  // the marked entry is gone, its id free again
  EXPECT_EQ(cats.count(), 3);
  EXPECT_FALSE(cats.isDeleted(cats.indexOfId(1)));
  EXPECT_EQ(cats.at(cats.indexOfId(1)).flags, 1);
  // A marked id asked for by a category of another name is still taken.
  ASSERT_EQ(cats.setFlags(2, CategoryList::kDeleted), kOk);
  EXPECT_EQ(cats.add("Other", 2), kBadArgument);
}

// Marked entries fill the list up to the table file's 255; then the oldest gives way.
TEST(CategoryList, MarkedEntriesGiveWayWhenTheListIsFull) {
  CategoryList cats;
  for (int i = 1; i < CategoryList::kMaxEntries; ++i) {
    ASSERT_EQ(cats.add("C" + std::to_string(i)), i);
    ASSERT_EQ(cats.setFlags(i, CategoryList::kDeleted), kOk);
  }
  ASSERT_EQ(cats.count(), CategoryList::kMaxEntries);
  EXPECT_EQ(cats.add("Fresh"), 1);  // C1, the oldest mark, made room
  EXPECT_EQ(cats.count(), CategoryList::kMaxEntries);
  EXPECT_EQ(cats.indexOfName("C1"), -1);
  EXPECT_GE(cats.indexOfName("C2"), 0);
}

// What a file may hold: "Unfiled" first and live, at most 16 live, at most 255 in all.
TEST(CategoryList, AssignTakesMarkedEntriesBeyondSixteen) {
  auto list = [](int live, int marked) {
    std::vector<Category> items{{0, "Unfiled", 0, 0}};
    for (int i = 1; i < live + marked; ++i)
      items.push_back(
          {uint8_t(i), "C" + std::to_string(i), uint8_t(i < live ? 0 : CategoryList::kDeleted), 0});
    return items;
  };
  struct Case {
    int live, marked;
    bool taken;
  } cases[] = {{16, 0, true}, {17, 0, false}, {16, 8, true}, {3, 252, true}, {3, 253, false}};
  for (const Case& c : cases) {
    CategoryList cats;
    EXPECT_EQ(cats.assign(list(c.live, c.marked)), c.taken) << c.live << " live, " << c.marked << " marked";
  }
  auto unfiledMarked = list(2, 0);
  unfiledMarked[0].flags = CategoryList::kDeleted;
  CategoryList cats;
  EXPECT_FALSE(cats.assign(unfiledMarked));
}
