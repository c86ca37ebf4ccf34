/*
 * Tests CTuvoDesktopOptions, which keeps app-wide preferences in the settings profile and a single
 * password flag in a small per-user file under the data folder. App-wide values go through
 * LoadAppWideOptions and SaveAppWideOptions, and the per-user flag goes through LoadPerUserOptions
 * and SavePerUserOptions. LoadOptions, SaveOptions and the user constructor combine both parts.
 * SetUser must come first for the per-user calls, because the file path is built from the
 * Core/Path setting and the user's folder; with no user, loading clears the flag and saving fails.
 * A damaged per-user file raises a CArchiveException, which the caller must Delete.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "outside/tuvocmn/Settings.h"
#include "outside/tuvoui/CUser.h"
#include "outside/userstore/UserDatabase.h"
#include "platform/base/CMemFile.h"
#include "sharekit/CTuvoDesktopOptions.h"
#include "testing/TestHome.h"
#include "platform/base/FaultInjection.h"

namespace {

using Options = CTuvoDesktopOptions;

// Builds a user whose folder name is joined under the data folder to form the per-user file path;
// the id and name play no part in these tests.
CUser makeUser(const char* folder) {
  skarn::UserRecord record;
  record.id = 300;
  record.name = "Ann";
  record.folder = folder;
  return CUser(record);
}

std::string bytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Fixture that binds one options object to user User1, whose per-user file is the `file` member.
class PerUserFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder);
    // Points the data folder at C:\Data, so the per-user path resolves to
    // C:\Data\User1\xtrauser.dat, which is the file this fixture writes and reads through the test
    // home's drive C.
    WriteSettingString("Core", "Path", "C:\\Data");
    options.SetUser(&user);
  }
  // Replaces the whole per-user file with exactly these bytes, embedded zero bytes included.
  void write(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

  std::filesystem::path folder = skarn::testing::TestHome::current()->driveC() / "Data" / "User1";
  std::filesystem::path file = folder / "xtrauser.dat";
  CUser user = makeUser("User1");
  Options options;
};

}  // namespace

TEST(CTuvoDesktopOptions, AnArchiveRebuildsTheOptionsFromTheirClassRecord) {
  CTuvoDesktopOptions saved;
  saved.SetPasswordRequired(TRUE);
  CMemFile file;
  {
    // The store archive must be closed before the file is rewound, so that its buffered bytes
    // reach the memory file.
    CArchive out(&file, CArchive::store);
    out.WriteObject(&saved);
    out.Close();
  }
  file.SeekToBegin();
  CArchive in(&file, CArchive::load);
  // ReadObject reads the class record written by WriteObject and creates a new object of that
  // class, failing unless it is a CTuvoDesktopOptions; the caller owns the result.
  std::unique_ptr<CObject> loaded(in.ReadObject(RUNTIME_CLASS(CTuvoDesktopOptions)));
  auto* options = dynamic_cast<CTuvoDesktopOptions*>(loaded.get());
  ASSERT_NE(options, nullptr);
  EXPECT_TRUE(options->IsPasswordRequired());
}

TEST(CTuvoDesktopOptions, EmptyProfileLoadsTheProfileDefaults) {
  CTuvoDesktopOptions o;
  // These values differ from the defaults, so the checks below prove that loading an empty profile
  // overwrote them rather than leaving them alone.
  o.SetAutoArchive(FALSE);
  o.SetShowingPrivate(FALSE);
  o.SetStartupApp("x");
  o.LoadAppWideOptions();
  EXPECT_TRUE(o.IsAutoArchive());
  EXPECT_TRUE(o.IsAutoSave());
  EXPECT_EQ(o.GetAutoSaveInterval(), 15);
  EXPECT_TRUE(o.IsConfirmOnDelete());
  EXPECT_TRUE(o.IsShowingPrivate());
  EXPECT_FALSE(o.IsMaskingPrivate());
  EXPECT_FALSE(o.IsAlarmSet());
  EXPECT_EQ(o.GetWorkDayBegins(), 8);
  EXPECT_EQ(o.GetWorkWeekBegins(), 0);
  EXPECT_EQ(o.GetAlarmAdvance(), 5);
  EXPECT_EQ(o.GetAlarmAdvUnit(), 0);
  EXPECT_STREQ(o.GetStartupApp(), "");
  EXPECT_STREQ(o.GetDataDir(), "");
}

TEST(CTuvoDesktopOptions, AutoSaveIntervalIsAtLeastTen) {
  // Pairs of stored and expected interval: anything under 10, including 0 and negatives, loads as
  // 10, and larger values are kept.
  const std::pair<int, int> cases[] = {{0, 10}, {5, 10}, {10, 10}, {11, 11}, {500, 500}, {-3, 10}};
  for (const auto& [stored, loaded] : cases) {
    SCOPED_TRACE(stored);
    WriteSettingInt("Preferences", "AutoSaveInterval", stored);
    CTuvoDesktopOptions o;
    o.LoadAppWideOptions();
    EXPECT_EQ(o.GetAutoSaveInterval(), loaded);
    // Turning auto-save off with the raw stored value still leaves the clamped interval, so a
    // stored 0 stays 10.
    o.SetAutoSave(FALSE, stored);
    EXPECT_FALSE(o.IsAutoSave());
    EXPECT_EQ(o.GetAutoSaveInterval(), loaded);
  }
  CTuvoDesktopOptions o;
  // Turning auto-save on with 3 clamps as well, giving 10.
  o.SetAutoSave(TRUE, 3);
  EXPECT_TRUE(o.IsAutoSave());
  EXPECT_EQ(o.GetAutoSaveInterval(), 10);
}

TEST(CTuvoDesktopOptions, AppWideValuesRoundTripThroughTheProfile) {
  CTuvoDesktopOptions saved;
  saved.LoadAppWideOptions();
  saved.SetAutoArchive(FALSE);
  saved.SetAutoSave(FALSE, 45);
  saved.SetConfirmOnDelete(FALSE);
  saved.SetStartupApp("Agendo");
  saved.SetShowingPrivate(FALSE);
  saved.SetMaskingPrivate(TRUE);
  saved.SetDataDir("C:\\My Data");
  saved.SetAlarmSet(TRUE);
  saved.SetWorkDayBegins(7);
  saved.SetWorkWeekBegins(1);
  saved.SetAlarmAdvance(2);
  saved.SetAlarmAdvUnit(1);
  saved.SaveAppWideOptions();

  int value = 0;
  // The work-week value is saved as an integer under the Agendo section; a 0 return together with
  // value 1 confirms both the key and the value.
  EXPECT_EQ(GetSettingInt("Agendo", "WorkWeekBegins", &value, 0), 0);
  EXPECT_EQ(value, 1);

  CTuvoDesktopOptions loaded;
  loaded.LoadAppWideOptions();
  EXPECT_FALSE(loaded.IsAutoArchive());
  EXPECT_FALSE(loaded.IsAutoSave());
  EXPECT_EQ(loaded.GetAutoSaveInterval(), 45);
  EXPECT_FALSE(loaded.IsConfirmOnDelete());
  EXPECT_STREQ(loaded.GetStartupApp(), "Agendo");
  EXPECT_FALSE(loaded.IsShowingPrivate());
  EXPECT_TRUE(loaded.IsMaskingPrivate());
  EXPECT_STREQ(loaded.GetDataDir(), "C:\\My Data");
  EXPECT_TRUE(loaded.IsAlarmSet());
  EXPECT_EQ(loaded.GetWorkDayBegins(), 7);
  EXPECT_EQ(loaded.GetWorkWeekBegins(), 1);
  EXPECT_EQ(loaded.GetAlarmAdvance(), 2);
  EXPECT_EQ(loaded.GetAlarmAdvUnit(), 1);
}

TEST(CTuvoDesktopOptions, PerUserPathFromTheDataFolder) {
  // A trailing backslash on the data folder is not doubled. With the Core key deleted the folder
  // is empty, so the path starts at the user's folder.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Data", "C:\\Data\\User1\\xtrauser.dat"},
      {"C:\\Data\\", "C:\\Data\\User1\\xtrauser.dat"},
      {nullptr, "\\User1\\xtrauser.dat"},
  };
  for (const auto& [path, file] : cases) {
    SCOPED_TRACE(file);
    if (path)
      WriteSettingString("Core", "Path", path);
    else
      RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Dornwell\\Skarn Desktop\\Core");
    Options o;
    o.SetDataDir("untouched");
    CUser user = makeUser("User1");
    o.SetUser(&user);
    EXPECT_STREQ(o.GetPerUserFilePath(), file);
    // Building the per-user path neither reads nor changes the data-dir option.
    EXPECT_STREQ(o.GetDataDir(), "untouched");
  }
}

TEST_F(PerUserFile, SavesTheExactSixBytesAndLoadsThemBack) {
  options.SetPasswordRequired(TRUE);
  EXPECT_TRUE(options.SavePerUserOptions());
  // The file is six bytes, and only the third one follows the flag: 1 when set, 0 when cleared.
  EXPECT_EQ(bytesOf(file), std::string("\x01\x31\x01\x00\x00\x00", 6));
  options.SetPasswordRequired(FALSE);
  // SaveOptions writes the same per-user file, so this check sees the cleared flag.
  EXPECT_TRUE(options.SaveOptions());
  EXPECT_EQ(bytesOf(file), std::string("\x01\x31\x00\x00\x00\x00", 6));

  write(std::string("\x01\x31\x01\x00\x00\x00", 6));
  options.LoadPerUserOptions();
  EXPECT_TRUE(options.IsPasswordRequired());
}

TEST_F(PerUserFile, TheTagIsReadInAnyFormAndIgnored) {
  // The cases differ only in what comes before the same final four bytes, and every one must load
  // with the flag set.
  const std::string cases[] = {
      std::string("\x01"
                  "7"
                  "\x01\x00\x00\x00",
                  6),
      std::string("\x00\x01\x00\x00\x00", 5),
      std::string("\xFF\xFE\xFF\x01\x37\x00\x01\x00\x00\x00", 10),  // wide form
      std::string("\xFF\xFF\x00", 3) + std::string(255, 'x') + std::string("\x01\x00\x00\x00", 4),
  };
  for (const std::string& bytes : cases) {
    write(bytes);
    // Clearing the flag first makes each load prove that it set the flag itself.
    options.SetPasswordRequired(FALSE);
    options.LoadPerUserOptions();
    EXPECT_TRUE(options.IsPasswordRequired()) << bytes.size();
  }
}

TEST_F(PerUserFile, AMissingFileMeansNoPassword) {
  // A missing file clears a set flag instead of keeping it.
  options.SetPasswordRequired(TRUE);
  options.LoadPerUserOptions();
  EXPECT_FALSE(options.IsPasswordRequired());
  // Without SetUser there is no path, so loading clears the flag and saving reports failure.
  CTuvoDesktopOptions unbound;
  unbound.SetPasswordRequired(TRUE);
  unbound.LoadPerUserOptions();
  EXPECT_FALSE(unbound.IsPasswordRequired());
  EXPECT_FALSE(unbound.SavePerUserOptions());
}

TEST_F(PerUserFile, AnEmptyOrShortFileRaisesAndKeepsTheFlag) {
  // An empty file, one cut after two bytes, and one a byte short of six all end the archive early.
  const std::string cases[] = {"", std::string("\x01\x31", 2), std::string("\x01\x31\x01\x00\x00", 5)};
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    write(bytes);
    options.SetPasswordRequired(TRUE);
    int cause = -1;
    try {
      options.LoadPerUserOptions();
    } catch (CArchiveException* e) {
      cause = e->m_cause;
      e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::endOfFile);
    // The flag keeps its earlier value, so a failed read leaves it unchanged.
    EXPECT_TRUE(options.IsPasswordRequired());
  }
}

TEST_F(PerUserFile, LoadOptionsStillLoadsTheAppWideValuesBeforeRaising) {
  write("");
  WriteSettingInt("Agendo", "WorkDayBegins", 6);
  bool raised = false;
  try {
    options.LoadOptions();
  } catch (CArchiveException* e) {
    raised = true;
    e->Delete();
  }
  EXPECT_TRUE(raised);
  // The app-wide part was loaded before the per-user file raised, so the profile's 6 and the
  // default 15 are both in place.
  EXPECT_EQ(options.GetWorkDayBegins(), 6);
  EXPECT_EQ(options.GetAutoSaveInterval(), 15);
}

TEST_F(PerUserFile, AFailedSaveKeepsTheOldFile) {
  options.SetPasswordRequired(TRUE);
  ASSERT_TRUE(options.SavePerUserOptions());
  options.SetPasswordRequired(FALSE);
  {
    skarn::ScopedFaultReset reset;
    // Fails the first rename, the step that would replace the old file, so SaveOptions reports
    // failure and the earlier six bytes survive.
    skarn::FaultInjection::failNth(skarn::FaultInjection::Op::Rename, 1);
    EXPECT_FALSE(options.SaveOptions());
  }
  EXPECT_EQ(bytesOf(file), std::string("\x01\x31\x01\x00\x00\x00", 6));
  Options elsewhere;
  // This user's folder does not exist under the data folder, so the save cannot create the file.
  CUser stranger = makeUser("No Such User");
  elsewhere.SetUser(&stranger);
  EXPECT_FALSE(elsewhere.SavePerUserOptions());
}

TEST_F(PerUserFile, TheUserConstructorLoadsBothParts) {
  write(std::string("\x01\x31\x01\x00\x00\x00", 6));
  WriteSettingInt("Preferences", "AutoSaveInterval", 30);
  // The constructor binds the user and loads both parts: the flag from the file, 30 from the
  // profile, and the default 8 for the work day.
  CTuvoDesktopOptions loaded(&user);
  EXPECT_TRUE(loaded.IsPasswordRequired());
  EXPECT_EQ(loaded.GetAutoSaveInterval(), 30);
  EXPECT_EQ(loaded.GetWorkDayBegins(), 8);
  EXPECT_STREQ(loaded.GetPerUserFilePath(), "C:\\Data\\User1\\xtrauser.dat");

  write("");
  bool raised = false;
  try {
    // With an empty per-user file, the constructor itself throws the end-of-file exception.
    CTuvoDesktopOptions damaged(&user);
  } catch (CArchiveException* e) {
    raised = e->m_cause == CArchiveException::endOfFile;
    e->Delete();
  }
  EXPECT_TRUE(raised);
}
