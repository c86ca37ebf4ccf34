// An import into a specific category puts every record there; "All" takes the category column.
#include <gtest/gtest.h>

#include "xferkit/CGetImportFields.h"
#include "xferkit/TextCodecs.h"
#include "xferkit/tests/XferTestSupport.h"

namespace {

TEST(TargetCategory, EveryImportedRecordTakesASpecificTargetCategory) {
  // Address columns: last name, first name; memo columns: text, private, category name.
  const CString addresses = xfertest::writeFile("C:\\Import\\a.csv", "Smith,Ann\r\nJones,Bob\r\n");
  const CString memos = xfertest::writeFile("C:\\Import\\m.csv", "one,0,Friends\r\ntwo,1,Nowhere\r\n");
  struct Case {
    int target;
    std::vector<int> addressCategories, memoCategories;
  };
  // Each case gives a target, then the expected categories of the two addresses and of the two
  // memos. With a specific target, every record takes that id, even 5, which is never added. With
  // kCategoryAll, the addresses have no category column and get 0. The memos take "Friends" as 2,
  // and the unknown "Nowhere" as 0.
  const Case cases[] = {{2, {2, 2}, {2, 2}}, {5, {5, 5}, {5, 5}}, {kCategoryAll, {0, 0}, {2, 0}}};
  for (const Case& c : cases) {
    CAddressTable addressTable;
    // A fresh table is made for each case, so records from earlier cases do not mix into got;
    // "Friends" gets id 2 before the write.
    addressTable.GetCategoryManager()->Add("Friends", 2);
    CGetImportFields addressEngine(kAppAddress, 0, DeviceABMap, CString(), addresses, c.target);
    ASSERT_EQ(addressEngine.LoadImportData(0, addresses), IMP_OK);
    ASSERT_EQ(addressEngine.WriteImportData(kCharsetWindows, &addressTable), IMP_OK);
    std::vector<int> got;
    for (const auto& a : xfertest::addresses(addressTable)) got.push_back(a.category);
    EXPECT_EQ(got, c.addressCategories) << c.target;

    CMemoTable memoTable;
    memoTable.GetCategoryManager()->Add("Friends", 2);
    CGetImportFields memoEngine(kAppMemo, 0, DeviceMPMap, CString(), memos, c.target);
    ASSERT_EQ(memoEngine.LoadImportData(0, memos), IMP_OK);
    ASSERT_EQ(memoEngine.WriteImportData(kCharsetWindows, &memoTable), IMP_OK);
    got.clear();
    for (const auto& m : xfertest::memos(memoTable)) got.push_back(m.category);
    EXPECT_EQ(got, c.memoCategories) << c.target;
  }
}

}  // namespace
