// A test program whose tests leave process-wide state changed, for the test main's own test
// (testing/tests/LeftProcessesTest.cpp): an environment variable, the zone library's system zone,
// the working folder; one sets the zone under another name for the zone it had; the last looks at
// what it starts with.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "outside/tuvoutility/ZoneTime.h"

namespace {

TEST(LeftChanged, Environment) {
  ::setenv("SKARN_LEFT_CHANGED", "1", 1);
}

TEST(LeftChanged, Zone) {
  tzuSetSystemTimezone("Europe/London");
}

TEST(LeftChanged, ZoneUnderAnotherName) {
  tzuSetSystemTimezone(std::getenv("SKARN_TZ"));
}

TEST(LeftChanged, WorkingFolder) {
  std::filesystem::current_path(std::filesystem::temp_directory_path());
}

TEST(LeftChanged, StartsAsTheProgramStarted) {
  EXPECT_EQ(std::getenv("SKARN_LEFT_CHANGED"), nullptr);
  EXPECT_STREQ(tzuGetSystemTimezone(), "");
  EXPECT_NE(std::filesystem::current_path(), std::filesystem::temp_directory_path());
}

}  // namespace
