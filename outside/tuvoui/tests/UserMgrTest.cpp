/*
 * Checks CUserMgr against the user store: a missing list, users found by name and id, password
 * checks and changes, profiles and damaged lists. Each test adds users with UserStoreAddUser or
 * writes the database file at skarn::UserDatabase::defaultPath() directly, then reads it through a
 * fresh or reused CUserMgr. Calling ReadUsers again on the same manager is expected to pick up the
 * store's current contents.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "outside/tuvocmn/Settings.h"
#include "outside/tuvoui/CUserMgr.h"
#include "outside/userstore/PasswordHash.h"
#include "outside/userstore/UserDatabase.h"
#include "outside/userstore/UserStore.h"

namespace {

// Set during static initialisation, before any test body runs, so the password-hash limits
// variable is already "min" when a hash is made; the test that adds users asserts that setenv
// succeeded.
const bool kMinimumHashLimits = setenv(skarn::PasswordHash::kLimitsVariable, "min", 1) == 0;

// The raw bytes of the database file, used to check that no plain password was written into it.
std::string storeText() {
  std::ifstream in(skarn::UserDatabase::defaultPath(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(UserMgr, NoListYet) {
  CUserMgr users;
  // With no user added yet, ReadUsers reports kNoList and a handheld walk finds no first user;
  // after the first UserStoreAddUser the same manager reads kRead.
  EXPECT_EQ(users.ReadUsers(), CUserMgr::kNoList);
  EXPECT_EQ(users.GetFirstUser(CUserMgr::kHandheldUser), nullptr);
  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  EXPECT_EQ(users.ReadUsers(), CUserMgr::kRead);
}

TEST(UserMgr, UsersAreFoundByNameAndIdWithTheirFolders) {
  ASSERT_TRUE(kMinimumHashLimits);
  ASSERT_EQ(WriteSettingString("Core", "Path", "C:\\Skarn"), 0);
  ASSERT_EQ(UserStoreAddUser("Ann Smith", 0), 0);
  ASSERT_EQ(UserStoreAddUser("Bob", 0), 0);

  CUserMgr users;
  ASSERT_EQ(users.ReadUsers(), CUserMgr::kRead);
  // The data directory is the Core/Path setting with a backslash appended.
  EXPECT_STREQ(users.GetDataDirectory(), "C:\\Skarn\\");
  EXPECT_EQ(users.GetUserCount(), 2);
  // The lookup is expected to ignore case: "ann smith" finds "Ann Smith".
  CUser* ann = users.FindUser("ann smith");
  ASSERT_NE(ann, nullptr);
  EXPECT_STREQ(ann->GetName(), "Ann Smith");
  EXPECT_STREQ(ann->GetFolderName(), "Ann Smith");
  // User ids are expected to start at 256 in the order the users were added, so Bob is 257 and 300
  // is no user.
  EXPECT_EQ(ann->GetUserId(), 256u);
  EXPECT_FALSE(ann->IsProfile());
  EXPECT_EQ(users.FindUserById(257), users.FindUser("Bob"));
  EXPECT_EQ(users.FindUserById(300), nullptr);
  EXPECT_EQ(users.FindUser("Carl"), nullptr);
  // The any-user walk is expected to follow the order in which users were added.
  EXPECT_EQ(users.GetFirstUser(CUserMgr::kAnyUser), ann);
  EXPECT_STREQ(users.GetNextUser()->GetName(), "Bob");
  EXPECT_EQ(users.GetNextUser(), nullptr);
}

TEST(UserMgr, PasswordsAreCheckedAndChanged) {
  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  CUserMgr users;
  ASSERT_EQ(users.ReadUsers(), CUserMgr::kRead);
  CUser* ann = users.FindUser("Ann");
  ASSERT_NE(ann, nullptr);
  EXPECT_FALSE(ann->HasPassword());
  EXPECT_EQ(ann->GetPasswordLength(), 0);
  EXPECT_TRUE(ann->CheckPassword(""));

  // As the Security page does: the user object first, then the store's password update.
  const char* secret = "open sesame";
  ann->SetPassword(secret, static_cast<int>(std::strlen(secret)));
  ASSERT_EQ(UserStoreChangePassword(ann->GetUserId(), "", secret), 0);
  EXPECT_TRUE(ann->CheckPassword(secret));
  EXPECT_FALSE(ann->CheckPassword("open"));
  EXPECT_EQ(ann->GetPasswordLength(), CUser::kPasswordBlockSize);
  // The secret must not appear in the stored file.
  EXPECT_EQ(storeText().find(secret), std::string::npos);

  // Read again: the block handed around is the same, derived from the stored hash.
  BYTE block[CUser::kPasswordBlockSize];
  // The block is copied before the store is read again, so the later comparison does not depend on
  // ann's memory.
  std::memcpy(block, ann->GetPassword(), sizeof block);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block), sizeof block).find(secret), std::string::npos);
  CUserMgr again;
  ASSERT_EQ(again.ReadUsers(), CUserMgr::kRead);
  CUser* reread = again.FindUser("Ann");
  ASSERT_NE(reread, nullptr);
  EXPECT_TRUE(reread->CheckPassword(secret));
  // A second manager reading the same store must hand out the identical password block.
  EXPECT_EQ(std::memcmp(reread->GetPassword(), block, sizeof block), 0);

  // Changing needs the old password; an empty new one removes it.
  EXPECT_EQ(UserStoreChangePassword(ann->GetUserId(), "wrong", "new"), kUserStoreWrongPassword);
  ann->SetPassword("new one", 7);
  ASSERT_EQ(UserStoreChangePassword(ann->GetUserId(), secret, "new one"), 0);
  ASSERT_EQ(again.ReadUsers(), CUserMgr::kRead);
  EXPECT_TRUE(again.FindUser("Ann")->CheckPassword("new one"));
  EXPECT_FALSE(again.FindUser("Ann")->CheckPassword(secret));
  ASSERT_EQ(UserStoreChangePassword(ann->GetUserId(), "new one", ""), 0);
  ASSERT_EQ(again.ReadUsers(), CUserMgr::kRead);
  EXPECT_FALSE(again.FindUser("Ann")->HasPassword());
}

TEST(UserMgr, ProfilesAreSkippedByTheHandheldWalk) {
  // The test writes the database file itself, so its folder has to exist first.
  std::filesystem::create_directories(skarn::UserDatabase::defaultPath().parent_path());
  {
    std::ofstream out(skarn::UserDatabase::defaultPath(), std::ios::binary);
    // User 3 is expected to be read as a profile, so the handheld walk skips it and yields only
    // Ann.
    out << "SKARN USERS 1\nuser 3 \"Office\" \"Office\" \"\"\nuser 256 \"Ann\" \"Ann\" \"\"\nEND\n";
  }
  CUserMgr users;
  ASSERT_EQ(users.ReadUsers(), CUserMgr::kRead);
  EXPECT_TRUE(users.FindUser("Office")->IsProfile());
  EXPECT_STREQ(users.GetFirstUser(CUserMgr::kHandheldUser)->GetName(), "Ann");
  EXPECT_EQ(users.GetNextUser(), nullptr);

  {
    std::ofstream out(skarn::UserDatabase::defaultPath(), std::ios::binary | std::ios::trunc);
    out << "SKARN USERS 1\nEND\n";
  }
  // A list with a header and no users reads as kNoUsers rather than as a damaged list.
  EXPECT_EQ(users.ReadUsers(), CUserMgr::kNoUsers);
  {
    std::ofstream out(skarn::UserDatabase::defaultPath(), std::ios::binary | std::ios::trunc);
    out << "garbage";
  }
  EXPECT_EQ(users.ReadUsers(), CUserMgr::kListDamaged);
  // After a damaged read the manager is expected to hold no users, not the ones it read before.
  EXPECT_EQ(users.GetUserCount(), 0);
}

}  // namespace
