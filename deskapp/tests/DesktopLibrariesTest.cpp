// The outside libraries reached by name: an installed one is called, a missing one answers absent.
#include <gtest/gtest.h>

#include "deskapp/DesktopLibraries.h"
#include "outside/condreg/CondReg.h"

namespace {

TEST(DesktopLibraries, InstalledLibrariesAreCalledAndMissingOnesAnswerAbsent) {
  // CONDREG.DLL is built beside the program: the manager path gets recorded.
  EXPECT_TRUE(DesktopLibraries::InstallSyncManager());
  char path[260] = {};
  LONG size = sizeof path;
  EXPECT_EQ(CondGetManagerPath(path, &size), 0);
  EXPECT_TRUE(DesktopLibraries::RegisterDesktopConduits());
  // Idle, no import or export is running.
  EXPECT_FALSE(DesktopLibraries::IsDataTransferRunning());
  // Libraries this build does not have.
  EXPECT_EQ(DesktopLibraries::FindExport("NoSuchLibrary.dll", "Anything"), nullptr);
  EXPECT_EQ(DesktopLibraries::FindExport("CONDREG.DLL", "NoSuchExport"), nullptr);
}

}  // namespace
