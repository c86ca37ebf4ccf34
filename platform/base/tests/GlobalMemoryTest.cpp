/*
 * Checks the Win32-style global memory calls. A fixed block's handle is its own address. A
 * moveable block's handle differs from the pointer GlobalLock returns, and its lock count governs
 * GlobalUnlock and GlobalReAlloc. Handles that were freed or never allocated are refused.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/GlobalMemory.h"
#include "platform/base/LastError.h"

TEST(GlobalMemory, FixedBlocksAreTheirOwnAddress) {
  HGLOBAL block = GlobalAlloc(GPTR, 34);
  ASSERT_NE(block, nullptr);
  // GPTR asks for a fixed, zeroed block, so locking gives back the handle itself and every one of
  // the 34 bytes reads 0.
  EXPECT_EQ(GlobalLock(block), block);
  EXPECT_EQ(GlobalSize(block), 34u);
  const auto* bytes = static_cast<const unsigned char*>(block);
  for (int i = 0; i < 34; ++i) ASSERT_EQ(bytes[i], 0);
  EXPECT_EQ(GlobalHandle(block), block);
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, MoveableBlocksCountTheirLocks) {
  HGLOBAL block = GlobalAlloc(GHND, 16);
  ASSERT_NE(block, nullptr);
  auto* p = static_cast<char*>(GlobalLock(block));
  ASSERT_NE(p, nullptr);
  EXPECT_NE(static_cast<void*>(p), block);
  EXPECT_EQ(GlobalHandle(p), block);
  std::strcpy(p, "clipboard");
  EXPECT_EQ(GlobalLock(block), p);
  // Two locks were taken, so this unlock leaves a count of one and returns TRUE. The next returns
  // FALSE and clears the last error to NO_ERROR. A third finds nothing locked.
  EXPECT_TRUE(GlobalUnlock(block));  // still locked once
  SetLastError(12345);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), NO_ERROR);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);

  HGLOBAL grown = GlobalReAlloc(block, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT);
  EXPECT_EQ(grown, block);  // a moveable block keeps its handle
  EXPECT_EQ(GlobalSize(block), 4096u);
  auto* q = static_cast<char*>(GlobalLock(block));
  EXPECT_STREQ(q, "clipboard");
  EXPECT_EQ(q[4095], 0);
  EXPECT_EQ(GlobalReAlloc(block, 8192, 0), nullptr);  // locked: it cannot move
  GlobalUnlock(block);
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, UnknownHandlesAreRefused) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
  ASSERT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(GlobalLock(block), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GlobalSize(block), 0u);
  // Once freed, the handle is refused: GlobalFree returns it instead of nullptr, just as it does
  // for a stack address it never gave out.
  EXPECT_EQ(GlobalFree(block), block);
  int local = 0;
  EXPECT_EQ(GlobalFree(&local), static_cast<HGLOBAL>(&local));
}
