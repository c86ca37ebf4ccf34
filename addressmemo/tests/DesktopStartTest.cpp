// The desktop program itself with both modules beside it: its first-use setup registers them, its
// start opens the user's tables from the user's folder, and its close saves them there.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/CMemTable.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/userstore/UserDatabase.h"
#include "testing/AlarmApplication.h"
#include "testing/TestHome.h"
#include "testing/TestOutput.h"

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int exitCode = -1;
  std::string output;
};

ProgramRun RunDeskApp() {
  ProgramRun run;
  const fs::path screenshot = skarn::testing::TestOutputPath("addressmemo", "desktop.png");
  std::string command = "env USER=Ann SKARN_DISPLAY=headless SKARN_DESKAPP_SCREENSHOT='" +
                        screenshot.string() + "' '" + std::string(SKARN_TEST_BIN_DIR) + "/DeskApp' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The desktop starts the alarm application, which keeps running after it: every test ends it.
class DesktopWithModules : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_TRUE(skarn::testing::EndAlarmApplications()); }
};

TEST_F(DesktopWithModules, RegistersBothAndKeepsTheirTablesInTheUsersFolder) {
  const fs::path folder = skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann";
  fs::create_directories(folder);
  {
    CAddrTable table;
    CAddrRecord r(&table);
    r.SetField(eAddrLastName, "Okafor");
    ASSERT_EQ(table.AppendRecord(r, 0, 1), 0);
    ASSERT_EQ(SaveTable(&table, (folder / "address.dat").c_str()), 0);
  }

  ProgramRun run = RunDeskApp();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("registered Address.dll"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("registered Jotter.dll"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;

  // The close saved both tables in the user's folder: the address table with its record, a new
  // memo table beside it.
  CAddrTable addresses;
  ASSERT_EQ(OpenTable(&addresses, (folder / "address.dat").c_str()), 0);
  EXPECT_EQ(addresses.GetRecordCount(), 1);
  CMemTable memos;
  EXPECT_EQ(OpenTable(&memos, (folder / "memo.dat").c_str()), 0);
  EXPECT_FALSE(fs::exists(folder / "Address"));
}

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Spill(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A damaged data file of any module: the desktop starts with the others, names the file, what is
// wrong and how to get the data back, and saves nothing over it (the close saves the rest).
TEST_F(DesktopWithModules, ADamagedDataFileIsNamedKeptAndTheOthersStart) {
  const fs::path folder = skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann";
  ASSERT_EQ(RunDeskApp().exitCode, 0) << "the first start makes Ann and her files";
  struct Case {
    const char* module;
    fs::path file;
    const char* windowsPath;
    const char* other;  // another module's file, saved by the close
  };
  const Case cases[] = {
      {"Date Book", folder / "Agendo" / "date.dat", "C:\\Tuvo\\Ann\\Agendo\\date.dat", "memo.dat"},
      {"To Do", folder / "ToDo" / "todo.dat", "C:\\Tuvo\\Ann\\ToDo\\todo.dat", "address.dat"},
      {"Address", folder / "address.dat", "C:\\Tuvo\\Ann\\address.dat", "memo.dat"},
      {"Memo", folder / "memo.dat", "C:\\Tuvo\\Ann\\memo.dat", "address.dat"},
  };
  const std::string damaged = "not a table \x01\x02\x03";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    Spill(c.file, damaged);
    fs::remove(folder / c.other);
    ProgramRun run = RunDeskApp();
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Invalid configuration"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(std::string("data file could not be read: ") + c.windowsPath +
                              ": it is not a table file."),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("nothing will be saved over it"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("archive files"), std::string::npos) << run.output;
    EXPECT_EQ(Slurp(c.file), damaged) << "the damaged file is kept as it was";
    EXPECT_TRUE(fs::exists(folder / c.other)) << "the other modules ran and saved";
    fs::remove(c.file);
  }

  // With the synchronisation's backup beside it, the message names that copy.
  Spill(folder / "memo.dat", damaged);
  Spill(folder / "memo.bak", "a backup");
  ProgramRun run = RunDeskApp();
  EXPECT_NE(run.output.find("copy the backup C:\\Tuvo\\Ann\\memo.bak"), std::string::npos) << run.output;
  EXPECT_EQ(Slurp(folder / "memo.dat"), damaged);
}

// A damaged user list ends the start, naming the file and the line at fault; it is kept.
TEST_F(DesktopWithModules, ADamagedUserListIsNamedWithItsLine) {
  ASSERT_EQ(RunDeskApp().exitCode, 0);
  const fs::path users = skarn::UserDatabase::defaultPath();
  const std::string damaged = "SKARN USERS 1\nuser 256 \"Ann\" \"Ann\"\nEND\n";
  Spill(users, damaged);
  ProgramRun run = RunDeskApp();
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("The user list could not be read: " + users.string() + ": line 2: "),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("Invalid configuration"), std::string::npos) << run.output;
  EXPECT_EQ(Slurp(users), damaged);
}

}  // namespace
