/*
 * Exercises the conduit registry against the per-user registry. The first test expects no manager
 * path to be stored beforehand, then checks the size handshake and that installing keeps a stored
 * path; the second registers the desktop conduits and reads one of them back by creator.
 */
#include <gtest/gtest.h>

#include "outside/condreg/CondReg.h"

TEST(CondReg, ManagerPathAnswersTooSmallWithTheSizeNeeded) {
  char buffer[64];
  LONG size = sizeof buffer;
  EXPECT_EQ(kCondRegNotFound, CondGetManagerPath(buffer, &size));
  ASSERT_EQ(0, CondSetManagerPath("Z:\\usr\\lib\\skarn\\SyncMgrd.exe"));
  size = 4;
  EXPECT_EQ(kCondRegBufferTooSmall, CondGetManagerPath(buffer, &size));
  // The stored path has 29 characters, so 30 bytes are needed with the NUL.
  EXPECT_EQ(30, size);
  EXPECT_EQ(0, CondGetManagerPath(buffer, &size));
  EXPECT_STREQ("Z:\\usr\\lib\\skarn\\SyncMgrd.exe", buffer);
  // Installing keeps a stored path.
  EXPECT_EQ(0, CondInstallManager());
  size = sizeof buffer;
  EXPECT_EQ(0, CondGetManagerPath(buffer, &size));
  EXPECT_STREQ("Z:\\usr\\lib\\skarn\\SyncMgrd.exe", buffer);
}

TEST(CondReg, DesktopConduitsAreRegisteredByCreator) {
  ASSERT_EQ(0, CondRegisterDesktopConduits(0));
  char buffer[64];
  LONG size = sizeof buffer;
  ASSERT_EQ(0, CondGetConduitFile("KMem", buffer, &size));
  EXPECT_STREQ("NoteCond.dll", buffer);
  size = sizeof buffer;
  // Rejected before any registry access because the creator contains a backslash.
  EXPECT_EQ(kCondRegNotFound, CondGetConduitFile("..\\x", buffer, &size));
}
