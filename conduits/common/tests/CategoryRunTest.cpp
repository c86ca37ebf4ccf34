/*
 * Runs whole fast, desktop-overwrites and handheld-overwrites synchronisations through SyncFixture
 * to see how categories deleted, renamed, added or clashing on one side end up on both. The
 * fixture writes category names and ids straight into the emulated handheld database's app-info
 * bytes and reads them back. It can also find a desktop record's first category by last name and
 * search the log for an exact activity and text. Most tests run once to settle both sides, change
 * one side, clear the log, run again and check both sides and the log.
 */
#include "SyncFixture.h"

namespace skarn::conduit::testing {
namespace {

class CategoryRunTest : public SyncFixture {
 public:
  // Grows the app info to 0x4000 zero bytes when it is shorter. The slot is padded with NULs, so a
  // shorter name leaves nothing of the old one behind, and an empty name with id 0 empties the
  // slot.
  void handheldCategory(int index, const char* name, int id) {
    std::string& info = db().appInfo;
    if (info.size() < 0x4000) info.resize(0x4000, '\0');
    std::string slot(16, '\0');
    std::memcpy(slot.data(), name, std::strlen(name));
    info.replace(2 + 16 * size_t(index), 16, slot);
    info[258 + size_t(index)] = char(id);
  }
  // Reads up to the first NUL, so an emptied slot gives "".
  std::string handheldCategoryName(int index) { return db().appInfo.c_str() + 2 + 16 * index; }
  // Returns the first category id of the first desktop record with that last name, or -1 when no
  // record has it.
  int desktopCategoryOf(const char* last) {
    auto t = desktop();
    CAddrRecord r(t.get());
    CDbIterator it(t.get());
    for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) {
      CString name;
      r.GetField(eAddrLastName, name);
      if (name == last) return r.GetCatMemberField().GetFirst();
    }
    return -1;
  }
  // Both the activity and the whole text must match, not just part of the text.
  bool loggedText(int activity, const std::string& text) {
    for (const auto& e : skarn::qdlog::readEntries())
      if (e.activity == activity && e.text == text) return true;
    return false;
  }
};

TEST_F(CategoryRunTest, CategoryDeletedOnTheHandheldLeavesItsDesktopRecordsUnfiled) {
  handheldCategory(1, "Work", 5);
  // The third value is the handheld slot index, so Lee starts in slot 1, which the first run turns
  // into desktop id 5.
  db().add({0, 0, 1, classicAddress("Lee")});
  ASSERT_EQ(0, run(kSyncFast));
  ASSERT_EQ(5, desktopCategoryOf("Lee"));
  handheldCategory(1, "", 0);
  db().records[0].category = 0;
  LogClear();
  ASSERT_EQ(0, run(kSyncFast));
  EXPECT_EQ(0, desktopCategoryOf("Lee"));
  EXPECT_TRUE(loggedText(4, "Desktop category 'Work' has been deleted."));
  EXPECT_EQ(-1, desktop()->GetCategoryManager()->GetIDbyName("Work"));
}

// The desktop drops id 1 and renames id 2 to "Work" with status 2. The run moves Kim from slot 1
// to slot 2, empties slot 1 and logs the handheld deletion.
TEST_F(CategoryRunTest, DesktopRenameOntoAnotherHandheldCategoryMergesThem) {
  handheldCategory(1, "Work", 1);
  handheldCategory(2, "Home", 2);
  db().add({0, 0, 1, classicAddress("Kim")});
  ASSERT_EQ(0, run(kSyncFast));
  {
    auto t = desktop();
    CDbCatMgr* cats = t->GetCategoryManager();
    ASSERT_EQ(0, cats->Remove(1));
    ASSERT_EQ(0, cats->Rename(2, "Work"));
    cats->GetByID(2)->SetStatus(2);
    save(*t);
  }
  LogClear();
  ASSERT_EQ(0, run(kSyncFast));
  EXPECT_EQ(2, db().records[0].category);  // Kim joined the renamed category on the handheld
  EXPECT_EQ("", handheldCategoryName(1));
  EXPECT_EQ("Work", handheldCategoryName(2));
  EXPECT_TRUE(loggedText(4, "Handheld category 'Work' has been deleted."));
}

// Slots 1-15 are all taken by ids 1-15. The desktop removes 15, adds "New" as id 16 and moves Lee
// there. The run finds no slot for it, makes Lee Unfiled, logs two lines and leaves handheld slot
// 15 as "Cat15".
TEST_F(CategoryRunTest, SixteenthCategoryBecomesUnfiled) {
  for (int i = 1; i <= 15; ++i) handheldCategory(i, ("Cat" + std::to_string(i)).c_str(), i);
  db().add({0, 0, 0, classicAddress("Lee")});
  ASSERT_EQ(0, run(kSyncFast));
  {
    auto t = desktop();
    CDbCatMgr* cats = t->GetCategoryManager();
    ASSERT_EQ(0, cats->Remove(15));
    ASSERT_EQ(0, cats->Add("New", 16, 1));
    CAddrRecord r(t.get());
    CDbIterator it(t.get());
    ASSERT_EQ(0, it.FindFirst(r));
    r.ReplaceCatID(0, 16);
    save(*t);
  }
  LogClear();
  ASSERT_EQ(0, run(kSyncFast));
  EXPECT_EQ(0, desktopCategoryOf("Lee"));
  EXPECT_TRUE(loggedText(3, "Only 15 categories are allowed.  All records in category 'New'"));
  EXPECT_TRUE(loggedText(-1, "were changed to 'Unfiled'."));
  EXPECT_EQ("Cat15", handheldCategoryName(15));
}

// Both sides hold "Work", as id 7 on the handheld and id 3 on the desktop. After the run the
// desktop record carries id 7, and the handheld holds one record, in slot 1.
TEST_F(CategoryRunTest, SameNameDifferentIdsFollowTheHandheld) {
  handheldCategory(1, "Work", 7);
  db();
  {
    CAddrTable t;
    ASSERT_EQ(0, t.GetCategoryManager()->Add("Work", 3));
    CAddrRecord r(&t);
    r.SetField(eAddrLastName, "Lee");
    t.AppendRecord(r, 0, 1);
    r.ReplaceCatID(0, 3);
    save(t);
  }
  ASSERT_EQ(0, run(kSyncFast));
  EXPECT_EQ(7, desktopCategoryOf("Lee"));
  ASSERT_EQ(1u, db().records.size());
  EXPECT_EQ(1, db().records[0].category);
}

// The handheld slots follow the order of Add ("Alpha" id 9 before "Beta" id 4), not the ids. Slot
// 3 is emptied and "Work" disappears. The handheld-overwrites run then carries "Gamma" to the
// desktop with its id 12.
TEST_F(CategoryRunTest, OverwriteModesCopyTheCategories) {
  handheldCategory(1, "Work", 7);
  db();
  {
    CAddrTable t;
    t.GetCategoryManager()->Add("Alpha", 9);
    t.GetCategoryManager()->Add("Beta", 4);
    save(t);
  }
  ASSERT_EQ(0, run(kSyncDesktopOverwrites));
  EXPECT_EQ("Alpha", handheldCategoryName(1));
  EXPECT_EQ("Beta", handheldCategoryName(2));
  EXPECT_EQ("", handheldCategoryName(3));
  handheldCategory(3, "Gamma", 12);
  ASSERT_EQ(0, run(kSyncHandheldOverwrites));
  EXPECT_EQ(12, desktop()->GetCategoryManager()->GetIDbyName("Gamma"));
}

}  // namespace
}  // namespace skarn::conduit::testing
