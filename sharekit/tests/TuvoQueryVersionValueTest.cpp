/*
 * Checks reading strings from the loaded ShareKit module's version resource: known values, a
 * buffer too small for the terminator, a file without a resource, a missing file and an unknown
 * value.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "sharekit/ShareKitModule.h"
#include "sharekit/TuvoQueryVersionValue.h"
#include "testing/TestHome.h"

namespace {

// The path of the module that the library's state records, so the resource read is the one of the
// build under test.
CString shareKitFile() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(skarn::sharekit::library().state().moduleInstance, path, sizeof path);
  return path;
}

}  // namespace

TEST(TuvoQueryVersionValue, ReadsAStringOfTheVersionResource) {
  char out[64] = "unchanged";
  ASSERT_TRUE(TuvoQueryVersionValue(shareKitFile(), "ProductName", out));
  EXPECT_STREQ(out, "Skarn Desktop");
  EXPECT_TRUE(TuvoQueryVersionValue(shareKitFile(), "OriginalFilename", out));
  EXPECT_STREQ(out, "ShareKit.dll");
}

TEST(TuvoQueryVersionValue, NeverCopiesMoreThanTheBuffer) {
  char out[16];
  std::memset(out, 'x', sizeof out);
  // "Skarn Desktop" and its terminator take 14 bytes.
  EXPECT_FALSE(TuvoQueryVersionValue(shareKitFile(), "ProductName", out, 13));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // The first byte still being 'x' shows that the failed call copied nothing there.
  EXPECT_EQ(out[0], 'x');
  EXPECT_TRUE(TuvoQueryVersionValue(shareKitFile(), "ProductName", out, 14));
  EXPECT_STREQ(out, "Skarn Desktop");
  // Fourteen bytes hold the 13 characters and the terminator exactly, so byte 14 must stay
  // untouched.
  EXPECT_EQ(out[14], 'x');
}

TEST(TuvoQueryVersionValue, FailsWithoutAFileResourceOrValue) {
  const auto plain = skarn::testing::TestHome::current()->driveC() / "plain.txt";
  std::filesystem::create_directories(plain.parent_path());
  std::ofstream(plain) << "no version here";
  char out[32] = "unchanged";
  // This names the file made under the test home's drive C.
  EXPECT_FALSE(TuvoQueryVersionValue("C:\\plain.txt", "ProductName", out));
  EXPECT_FALSE(TuvoQueryVersionValue("C:\\missing.dll", "ProductName", out));
  EXPECT_FALSE(TuvoQueryVersionValue(shareKitFile(), "NoSuchValue", out));
  EXPECT_STREQ(out, "unchanged");
}
