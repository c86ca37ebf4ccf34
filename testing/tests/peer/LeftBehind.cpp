// A test program whose tests leave programs running, for the test main's own test
// (testing/tests/LeftProcessesTest.cpp): a child, a program of the test's profile that is not a
// child, a child started before any test, and one test that ends what it starts.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

pid_t StartSleep(const char* seconds) {
  char program[] = "sleep";
  std::string argument = seconds;
  char* argv[] = {program, argument.data(), nullptr};
  pid_t pid = 0;
  return ::posix_spawnp(&pid, "sleep", nullptr, nullptr, argv, environ) == 0 ? pid : 0;
}

TEST(LeftBehind, Child) {
  ASSERT_NE(StartSleep("301"), 0);
}

// A program started by a program that ended: it runs on the test's profile, a child of nobody here.
TEST(LeftBehind, OfProfile) {
  const pid_t first = ::fork();
  if (first == 0) {
    ::setsid();
    ::_exit(StartSleep("302") ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  ASSERT_EQ(status, 0);
}

TEST(LeftBehind, EndsWhatItStarts) {
  const pid_t pid = StartSleep("303");
  ASSERT_NE(pid, 0);
  ::kill(pid, SIGKILL);
  ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
}

class LeftBySuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartSleep("304"); }
};

TEST_F(LeftBySuite, Passes) {}

}  // namespace
