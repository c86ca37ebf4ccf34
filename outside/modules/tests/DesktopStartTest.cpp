// The desktop program itself with both modules beside it: its first-use setup registers them, its
// start opens the user's tables from the user's folder, and its close saves them there.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/CMemTable.h"
#include "outside/tabula50/TabulaGlue.h"
#include "testing/TestHome.h"

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int exitCode = -1;
  std::string output;
};

ProgramRun RunDeskApp() {
  ProgramRun run;
  const fs::path screenshot = skarn::testing::TestHome::current()->path() / "desktop.png";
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

TEST(DesktopWithModules, RegistersBothAndKeepsTheirTablesInTheUsersFolder) {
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

}  // namespace
