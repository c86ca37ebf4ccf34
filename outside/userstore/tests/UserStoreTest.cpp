/*
 * Tests the user store through its C functions, through UserDatabase directly and through the
 * built library's exports, reading users.txt at the default path to check what reached the disk.
 * Several tests expect to start from an empty list, with the first user they add getting id 256.
 * Save failures are forced with FaultInjection, both a failing rename and a sweep over read,
 * write, flush and rename faults, and the file must hold either the old or the new list. Parse
 * tests feed texts straight to UserDatabase::parse to check the grammar, the line numbers in
 * problem() and the running out of ids.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "outside/userstore/PasswordHash.h"
#include "outside/userstore/UserDatabase.h"
#include "outside/userstore/UserStore.h"
#include "outside/userstore/UserStoreOrdinals.h"
#include "platform/base/FaultInjection.h"
#include "platform/base/ModuleTable.h"
#include "testing/FaultSweep.h"

namespace {

// Set during static initialization, before any test runs, so password hashing uses the "min"
// limits; the first test asserts that setenv succeeded.
const bool kMinimumHashLimits = setenv(skarn::PasswordHash::kLimitsVariable, "min", 1) == 0;

std::string fileText() {
  std::ifstream in(skarn::UserDatabase::defaultPath(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A failed look-up is recorded as a test failure but still returns 0, so the test goes on.
DWORD idOf(const char* name) {
  DWORD id = 0;
  EXPECT_EQ(UserStoreFindUser(name, &id), 0) << name;
  return id;
}

TEST(UserStore, UsersAreAddedAndFoundByName) {
  ASSERT_TRUE(kMinimumHashLimits);
  DWORD id = 0;
  EXPECT_EQ(UserStoreFindUser("Ann", &id), kUserStoreNoSuchUser);
  // Ids come from kFirstUserId in order: Ann gets 256 and Bob Smith 257, while ANN is refused
  // because names are compared ignoring case.
  EXPECT_EQ(UserStoreAddUser("Ann", 0), 0);
  EXPECT_EQ(UserStoreAddUser("Bob Smith", 0), 0);
  EXPECT_EQ(UserStoreAddUser("ANN", 0), kUserStoreNameExists);
  EXPECT_EQ(idOf("ann"), 256u);
  EXPECT_EQ(idOf("Bob Smith"), 257u);

  skarn::UserDatabase database;
  ASSERT_EQ(database.load(), skarn::UserDatabase::Status::ok);
  ASSERT_EQ(database.users().size(), 2u);
  EXPECT_EQ(database.users()[0].folder, "Ann");
  EXPECT_EQ(database.users()[1].name, "Bob Smith");
}

TEST(UserStore, UnusableNamesAreRefused) {
  // Each name breaks one rule: empty, blanks only, a tab or newline control byte, or a lead byte
  // with no continuation.
  for (const char* name : {"", "   ", "a\tb", "line\nbreak", "\xC3"})
    EXPECT_EQ(UserStoreAddUser(name, 0), kUserStoreBadName) << name;
  // 129 bytes is one more than kMaxNameBytes.
  EXPECT_EQ(UserStoreAddUser(std::string(129, 'x').c_str(), 0), kUserStoreBadName);
  EXPECT_EQ(UserStoreAddUser(nullptr, 0), kUserStoreBadName);
}

// A renamed user keeps its id, folder and values; a removed one takes its values along, and its id
// is never handed out again, even when it was the newest.
TEST(UserStore, UsersAreRenamedAndRemovedUnderTheLock) {
  for (const char* name : {"Ann", "Bob"}) ASSERT_EQ(UserStoreAddUser(name, 0), 0);
  const DWORD ann = idOf("Ann"), bob = idOf("Bob");
  ASSERT_EQ(UserStoreSetString(bob, "Tuvo Desktop", "DataFormat", "2"), 0);
  skarn::UserDatabase database;
  bool renamed[4] = {};
  // All four renames run in one update and are written once: Ann to BOB is refused because Bob
  // holds it, Bob to bob changes only its own case, Ann to Anna succeeds and id 999 does not
  // exist.
  ASSERT_EQ(database.update([&](skarn::UserDatabase& db) {
    renamed[0] = db.rename(ann, "BOB");  // another user's name, in other letters
    renamed[1] = db.rename(bob, "bob");  // its own name in other letters
    renamed[2] = db.rename(ann, "Anna");
    renamed[3] = db.rename(999, "Zed");
    return true;
  }),
            skarn::UserDatabase::Status::ok);
  EXPECT_FALSE(renamed[0]);
  EXPECT_TRUE(renamed[1]);
  EXPECT_TRUE(renamed[2]);
  EXPECT_FALSE(renamed[3]);
  ASSERT_EQ(database.load(), skarn::UserDatabase::Status::ok);
  ASSERT_NE(database.findByName("Anna"), nullptr);
  EXPECT_EQ(database.findByName("Anna")->id, ann);
  // The folder stays the one chosen when the user was added.
  EXPECT_EQ(database.findByName("Anna")->folder, "Ann");
  EXPECT_EQ(database.findById(bob)->name, "bob");
  EXPECT_EQ(database.findById(bob)->values.size(), 1u);

  bool removed[2] = {};
  ASSERT_EQ(database.update([&](skarn::UserDatabase& db) {
    removed[0] = db.remove(bob);
    // The second remove finds no user and returns false.
    removed[1] = db.remove(bob);
    return true;
  }),
            skarn::UserDatabase::Status::ok);
  EXPECT_TRUE(removed[0]);
  EXPECT_FALSE(removed[1]);
  EXPECT_EQ(fileText().find("DataFormat"), std::string::npos) << fileText();
  ASSERT_EQ(UserStoreAddUser("Cy", 0), 0);
  // Ann is 256, Bob 257 and next stays at 258 after Bob is removed, so Cy gets 258.
  EXPECT_EQ(idOf("Cy"), bob + 1) << "the removed user's id came back";
  DWORD none = 0;
  EXPECT_EQ(UserStoreFindUser("bob", &none), kUserStoreNoSuchUser);
}

TEST(UserStore, FolderNamesAreSafeAndUnique) {
  for (const char* name : {"a/b", "A:B", "..", "Zoë"}) ASSERT_EQ(UserStoreAddUser(name, 0), 0) << name;
  skarn::UserDatabase database;
  ASSERT_EQ(database.load(), skarn::UserDatabase::Status::ok);
  // a/b becomes a_b, A:B becomes A_B and clashes with a_b ignoring case, so it gets A_B2; .. is
  // trimmed to nothing and becomes User; Zoë is kept as it is.
  EXPECT_EQ(database.findByName("a/b")->folder, "a_b");
  EXPECT_EQ(database.findByName("A:B")->folder, "A_B2");
  EXPECT_EQ(database.findByName("..")->folder, "User");
  EXPECT_EQ(database.findByName("Zoë")->folder, "Zoë");
}

TEST(UserStore, PerUserValues) {
  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  const DWORD ann = idOf("Ann");
  char buffer[16];
  // A missing value copies the default into the 16-byte buffer and reports kUserStoreValueMissing.
  EXPECT_EQ(UserStoreGetString(ann, "Tuvo Desktop", "DataFormat", buffer, sizeof buffer, "1"),
            kUserStoreValueMissing);
  EXPECT_STREQ(buffer, "1");
  EXPECT_EQ(UserStoreSetString(ann, "Tuvo Desktop", "DataFormat", "2"), 0);
  EXPECT_EQ(UserStoreGetString(ann, "Tuvo Desktop", "DataFormat", buffer, sizeof buffer, "1"), 0);
  EXPECT_STREQ(buffer, "2");

  DWORD type = 0;
  // A missing number also leaves the default, 7, in type.
  EXPECT_EQ(UserStoreGetDword(ann, "Tuvo Solutions", "DeviceType", &type, 7), kUserStoreValueMissing);
  EXPECT_EQ(type, 7u);
  EXPECT_EQ(UserStoreSetString(ann, "Tuvo Solutions", "DeviceType", "1"), 0);
  EXPECT_EQ(UserStoreGetDword(ann, "Tuvo Solutions", "DeviceType", &type, 7), 0);
  EXPECT_EQ(type, 1u);

  // Both the write and the read for unknown user 999 report kUserStoreNoSuchUser, and the read
  // still copies the default.
  EXPECT_EQ(UserStoreSetString(999, "Tuvo Desktop", "DataFormat", "2"), kUserStoreNoSuchUser);
  EXPECT_EQ(UserStoreGetString(999, "Tuvo Desktop", "DataFormat", buffer, sizeof buffer, "x"),
            kUserStoreNoSuchUser);
  EXPECT_STREQ(buffer, "x");
}

TEST(UserStore, PasswordsAreCheckedChangedAndNeverStoredAsText) {
  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  const DWORD ann = idOf("Ann");
  // The empty old password passes because Ann has no hash yet; afterwards the file must not
  // contain the password text.
  EXPECT_EQ(UserStoreChangePassword(ann, "", "correct horse"), 0);
  EXPECT_EQ(fileText().find("correct horse"), std::string::npos);

  skarn::UserDatabase database;
  ASSERT_EQ(database.load(), skarn::UserDatabase::Status::ok);
  const std::string hash = database.findById(ann)->passwordHash;
  EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
  EXPECT_TRUE(skarn::PasswordHash::verify(hash, "correct horse"));
  // Verification is case-sensitive.
  EXPECT_FALSE(skarn::PasswordHash::verify(hash, "Correct horse"));

  // A wrong old password is refused; the right one lets the change through, and neither password
  // appears in the file.
  EXPECT_EQ(UserStoreChangePassword(ann, "wrong", "battery"), kUserStoreWrongPassword);
  EXPECT_EQ(UserStoreChangePassword(ann, "correct horse", "battery staple"), 0);
  ASSERT_EQ(database.load(), skarn::UserDatabase::Status::ok);
  EXPECT_TRUE(skarn::PasswordHash::verify(database.findById(ann)->passwordHash, "battery staple"));
  EXPECT_EQ(fileText().find("battery"), std::string::npos);

  // An empty new password clears the stored hash.
  EXPECT_EQ(UserStoreChangePassword(ann, "battery staple", ""), 0);
  ASSERT_EQ(database.load(), skarn::UserDatabase::Status::ok);
  EXPECT_TRUE(database.findById(ann)->passwordHash.empty());
  EXPECT_EQ(UserStoreChangePassword(4711, "", "x"), kUserStoreNoSuchUser);
}

TEST(UserStore, PasswordBlocksComeFromTheHash) {
  const std::string first = *skarn::PasswordHash::make("secret");
  const std::string second = *skarn::PasswordHash::make("secret");
  // Two hashes of the same password differ because each is salted, so their blocks differ too; the
  // block of a single hash is the same every time.
  EXPECT_NE(first, second);  // salted
  EXPECT_NE(skarn::PasswordHash::block(first), skarn::PasswordHash::block(second));
  EXPECT_EQ(skarn::PasswordHash::block(first), skarn::PasswordHash::block(first));
  // An empty hash gives a value-initialized Block, and a malformed hash never verifies.
  EXPECT_EQ(skarn::PasswordHash::block(""), skarn::PasswordHash::Block{});
  EXPECT_FALSE(skarn::PasswordHash::verify("", ""));
  EXPECT_FALSE(skarn::PasswordHash::verify("$argon2id$nonsense", "secret"));
}

TEST(UserStore, TheFileRoundTripsOddText) {
  ASSERT_EQ(UserStoreAddUser("Ann \"the first\" \\", 0), 0);
  const DWORD ann = idOf("Ann \"the first\" \\");
  // Quotes, a backslash, CR LF and a control byte must survive serialize and parse; the file holds
  // the control byte as the escape \x01.
  ASSERT_EQ(UserStoreSetString(ann, "Sec\"tion", "Key", "line1\r\nline2\x01yomi"), 0);
  char buffer[64];
  EXPECT_EQ(UserStoreGetString(ann, "Sec\"tion", "Key", buffer, sizeof buffer, ""), 0);
  EXPECT_STREQ(buffer, "line1\r\nline2\x01yomi");
  EXPECT_NE(fileText().find("\\x01"), std::string::npos);
}

TEST(UserStore, ADamagedListIsNeverRewritten) {
  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  std::string text = fileText();
  // Dropping the last four bytes removes "END\n", so the file no longer has its END line.
  const std::string cut = text.substr(0, text.size() - 4);  // no END line
  {
    std::ofstream out(skarn::UserDatabase::defaultPath(), std::ios::binary | std::ios::trunc);
    out << cut;
  }
  DWORD id = 0;
  // Reads and writes both report damage, and the file stays byte for byte as it was cut.
  EXPECT_EQ(UserStoreFindUser("Ann", &id), kUserStoreDamaged);
  EXPECT_EQ(UserStoreAddUser("Bob", 0), kUserStoreDamaged);
  EXPECT_EQ(fileText(), cut);
  skarn::UserDatabase database;
  EXPECT_EQ(database.load(), skarn::UserDatabase::Status::damaged);
  EXPECT_NE(database.problem().find("END"), std::string::npos);
}

TEST(UserStore, AFailedSaveLeavesTheOldList) {
  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  const std::string before = fileText();
  {
    skarn::ScopedFaultReset reset;
    // Every rename fails, so the atomic write cannot replace users.txt.
    skarn::FaultInjection::failAlways(skarn::FaultInjection::Op::Rename);
    EXPECT_EQ(UserStoreAddUser("Bob", 0), kUserStoreWriteFailed);
    // User 256 is Ann; her password change fails the same way and changes nothing.
    EXPECT_EQ(UserStoreChangePassword(256, "", "secret"), kUserStoreWriteFailed);
  }
  EXPECT_EQ(fileText(), before);
  size_t files = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(skarn::UserDatabase::defaultPath().parent_path()))
    files += entry.path().filename().string().find("users") != std::string::npos ? 1 : 0;
  // Only users.txt and users.lock remain; no temporary file from the failed writes is left behind.
  EXPECT_EQ(files, 2u);  // users.txt and users.lock, no temporary file left
  DWORD id = 0;
  EXPECT_EQ(UserStoreFindUser("Bob", &id), kUserStoreNoSuchUser);
}

TEST(UserStore, EveryFaultOfASaveLeavesTheOldOrTheNewList) {
  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  const std::filesystem::path file = skarn::UserDatabase::defaultPath();
  const std::string before = fileText();
  auto restore = [&] { std::ofstream(file, std::ios::binary | std::ios::trunc) << before; };
  auto save = [] { return UserStoreAddUser("Bob", 0) == 0; };
  // One real save first gives the text the file holds after a successful save.
  ASSERT_TRUE(save());
  const std::string after = fileText();

  const auto calls = skarn::testing::SweepSaveFaults(
      {.file = file, .restore = restore, .save = save, .before = before, .after = after});
  for (auto op : {skarn::FaultInjection::Op::Read, skarn::FaultInjection::Op::Write,
                  skarn::FaultInjection::Op::Flush, skarn::FaultInjection::Op::Rename})
    EXPECT_GE(calls[size_t(op)], 1) << skarn::testing::opName(op);
  DWORD id = 0;
  // After the sweep, the list read back from the file does not contain Bob.
  EXPECT_EQ(UserStoreFindUser("Bob", &id), kUserStoreNoSuchUser) << "the list read back is the file's";
}

TEST(UserStore, GrammarFaultsAreDamage) {
  const char* bad[] = {
      "SKARN USERS 2\nEND\n",
      "SKARN USERS 1\nuser 256 \"A\" \"A\" \"\"\nuser 256 \"B\" \"B\" \"\"\nEND\n",
      "SKARN USERS 1\nuser 256 \"A\" \"A\" \"\"\nuser 257 \"a\" \"B\" \"\"\nEND\n",
      "SKARN USERS 1\nvalue 256 \"s\" \"k\" \"v\"\nEND\n",
      "SKARN USERS 1\nuser 256 \"A\\q\" \"A\" \"\"\nEND\n",
      "SKARN USERS 1\nuser x \"A\" \"A\" \"\"\nEND\n",
      "SKARN USERS 1\nEND\nuser 256 \"A\" \"A\" \"\"\n",
      "SKARN USERS 1\nEND",
      // Folders that are not one folder inside the data folder.
      "SKARN USERS 1\nuser 256 \"A\" \"..\" \"\"\nEND\n",
      "SKARN USERS 1\nuser 256 \"A\" \".\" \"\"\nEND\n",
      "SKARN USERS 1\nuser 256 \"A\" \"..\\\\Other\" \"\"\nEND\n",
      "SKARN USERS 1\nuser 256 \"A\" \"../../etc\" \"\"\nEND\n",
      "SKARN USERS 1\nuser 256 \"A\" \"C:\\\\Other\" \"\"\nEND\n",
      "SKARN USERS 1\nuser 256 \"A\" \"\" \"\"\nEND\n",
  };
  for (const char* text : bad) {
    skarn::UserDatabase database;
    // Each text breaks one rule: a wrong header, an id or a case-blind name listed twice, a value
    // with no user, a bad name field, a non-numeric id, text after END, a missing final newline,
    // or a folder that is empty or leaves the data folder.
    EXPECT_FALSE(database.parse(text)) << text;
  }
  skarn::UserDatabase climbing;
  EXPECT_FALSE(climbing.parse("SKARN USERS 1\nuser 256 \"A\" \"..\" \"\"\nEND\n"));
  EXPECT_EQ("line 2: a user folder that is not one folder inside the data folder", climbing.problem());
  skarn::UserDatabase database;
  // CRLF lines are accepted. With next 300 and profile id 12, next stays 300, and that is the id
  // the new user gets.
  EXPECT_TRUE(database.parse("SKARN USERS 1\r\nnext 300\r\nuser 12 \"Profile\" \"P\" \"\"\r\nEND\r\n"));
  ASSERT_NE(database.add("New"), nullptr);
  EXPECT_EQ(database.findByName("New")->id, 300u);
}

TEST(UserStore, ALongListLoadsWithEveryUserAndValue) {
  // Many users, each with a value after its line and names differing only in case from none.
  std::string text = "SKARN USERS 1\n";
  constexpr int kUsers = 20000;
  for (int i = 0; i < kUsers; ++i) {
    const std::string id = std::to_string(256 + i);
    // Each user line is followed by its own value line, so the list has 2 × 20000 lines after the
    // header.
    text += "user " + id + " \"U" + std::to_string(i) + "\" \"F" + std::to_string(i) + "\" \"\"\n";
    text += "value " + id + " \"S\" \"K\" \"" + std::to_string(i) + "\"\n";
  }
  skarn::UserDatabase database;
  ASSERT_TRUE(database.parse(text + "END\n")) << database.problem();
  ASSERT_EQ(size_t(kUsers), database.users().size());
  // The name U19999 is found under u19999 ignoring case, and its value is the index text.
  EXPECT_EQ("19999", database.findByName("u19999")->values.at({"S", "K"}));
  EXPECT_FALSE(database.parse(text + "user 300 \"u7\" \"X\" \"\"\nEND\n"));
  EXPECT_EQ("line " + std::to_string(2 * kUsers + 2) + ": user listed twice", database.problem());
  // An early user's id again, and a value of an early user and of no user, far from their lines.
  EXPECT_FALSE(database.parse(text + "user 257 \"Other\" \"X\" \"\"\nEND\n"));
  EXPECT_EQ("line " + std::to_string(2 * kUsers + 2) + ": user listed twice", database.problem());
  // A value for user 256, 40000 lines after that user, is still attached.
  ASSERT_TRUE(database.parse(text + "value 256 \"S\" \"L\" \"late\"\nEND\n")) << database.problem();
  EXPECT_EQ("late", database.findById(256)->values.at({"S", "L"}));
  EXPECT_FALSE(database.parse(text + "value 255 \"S\" \"L\" \"v\"\nEND\n"));
  EXPECT_EQ("line " + std::to_string(2 * kUsers + 2) + ": value of an unknown user", database.problem());
}

TEST(UserStore, IdsRunOutWithoutWrappingToAProfilesId) {
  skarn::UserDatabase database;
  // 4294967294 is the last id: Last gets it and next becomes kNoIdLeft, so the next add returns
  // nullptr.
  ASSERT_TRUE(database.parse("SKARN USERS 1\nnext 4294967294\nEND\n"));
  ASSERT_NE(database.add("Last"), nullptr);
  EXPECT_EQ(database.findByName("Last")->id, 4294967294u);
  EXPECT_EQ(database.add("One Too Many"), nullptr);
  skarn::UserDatabase reread;
  // The serialized next of 4294967295 parses back, and the reread list still has no id left; a
  // user line with that id is refused.
  EXPECT_TRUE(reread.parse(database.serialize())) << reread.problem();
  EXPECT_EQ(reread.add("One Too Many"), nullptr);
  EXPECT_FALSE(reread.parse("SKARN USERS 1\nuser 4294967295 \"A\" \"A\" \"\"\nEND\n"))
      << "an id past the last one";

  std::filesystem::create_directories(skarn::UserDatabase::defaultPath().parent_path());
  std::ofstream(skarn::UserDatabase::defaultPath(), std::ios::binary) << database.serialize();
  std::string before = fileText();
  // Through the C function, running out of ids reports kUserStoreWriteFailed and leaves the file
  // unchanged.
  EXPECT_EQ(UserStoreAddUser("One Too Many", 0), kUserStoreWriteFailed);
  EXPECT_EQ(fileText(), before);
}

TEST(UserStore, ExportsAreFoundByOrdinal) {
  const std::string path = std::string(SKARN_TEST_BIN_DIR) + "/UserStore.dll";
  HMODULE module = LoadLibrary(path.c_str());
  ASSERT_NE(module, nullptr);
  // Every ordinal and every name in kOrdinals must resolve in the built library.
  for (const auto& entry : skarn::userstore::kOrdinals) {
    EXPECT_NE(GetProcAddress(module, MAKEINTRESOURCE(entry.ordinal)), nullptr) << entry.ordinal;
    EXPECT_NE(GetProcAddress(module, entry.name), nullptr) << entry.name;
  }
  auto add = reinterpret_cast<skarn::userstore::AddUserFn>(GetProcAddress(module, MAKEINTRESOURCE(120)));
  auto find = reinterpret_cast<skarn::userstore::FindUserFn>(GetProcAddress(module, MAKEINTRESOURCE(145)));
  EXPECT_EQ(add("Cleo", 0), 0);
  DWORD id = 0;
  // Cleo is added through ordinal 120 and found as cleo through ordinal 145, ignoring case, with
  // the first id, 256.
  EXPECT_EQ(find("cleo", &id), 0);
  EXPECT_EQ(id, 256u);
  FreeLibrary(module);
}

}  // namespace
