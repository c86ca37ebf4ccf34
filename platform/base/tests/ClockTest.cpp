/*
 * Tests skarn::Clock, the source of wall time and ticks behind _time64, GetTickCount and Sleep. By
 * default it follows the real clock, shifted by SKARN_CLOCK_OFFSET in milliseconds. setVirtual
 * switches to a virtual time that Sleep and advance move at once, tells listeners and records the
 * state in kEnvironmentVariable for child processes. Under the virtual time, repeated tick reads
 * in one thread start moving the clock by 1 ms each, so busy waits end. reload reads the
 * environment again, and TearDown goes back to real time so no test leaves a virtual clock behind.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/WinTime.h"
#include "platform/base/tests/ScopedEnv.h"

using skarn::Clock;

namespace {

class ClockTest : public ::testing::Test {
 protected:
  void TearDown() override { Clock::useRealTime(); }
};

// A wall time in milliseconds, the unit of nowMs and setVirtual.
constexpr int64_t kNoon = 1700049600000;  // 2023-11-15 12:00:00 GMT

}  // namespace

// The real clock moved by SKARN_CLOCK_OFFSET (a run at another time of day), in seconds.
static int64_t OffsetSeconds() {
  // The variable holds milliseconds; integer division gives seconds, and text that is not a number
  // counts as 0.
  const char* offset = std::getenv("SKARN_CLOCK_OFFSET");
  return offset ? std::atoll(offset) / 1000 : 0;
}

TEST_F(ClockTest, RealClockByDefault) {
  EXPECT_FALSE(Clock::isVirtual());
  // _time64 includes the offset, so the bounds taken from time() add it as well.
  __time64_t before = std::time(nullptr) + OffsetSeconds();
  __time64_t ours = _time64(nullptr);
  // time() may read the coarse kernel clock, up to one tick behind the precise one we read.
  EXPECT_LE(before - 1, ours);
  EXPECT_LE(ours, std::time(nullptr) + OffsetSeconds() + 1);
  uint64_t t1 = GetTickCount64();
  Sleep(2);
  // Sleep(2) waits for real, so the tick count moves at least 2 ms.
  EXPECT_GE(GetTickCount64(), t1 + 2);
}

// SKARN_CLOCK_OFFSET moves the real wall clock, not the ticks.
TEST_F(ClockTest, AnOffsetMovesTheRealWallClock) {
  const int64_t before = Clock::nowMs();
  const uint64_t ticks = Clock::tickMs();
  {
    // Sets the offset one day earlier than the current one. Clock reads the variable only on
    // reload, and the ticks stay where they were.
    skarn::testing::ScopedEnv offset("SKARN_CLOCK_OFFSET",
                                     std::to_string(OffsetSeconds() * 1000 - 86400000).c_str());
    Clock::reload();
    EXPECT_FALSE(Clock::isVirtual());
    EXPECT_NEAR(static_cast<double>(Clock::nowMs()), static_cast<double>(before - 86400000), 5000.0);
    EXPECT_NEAR(static_cast<double>(Clock::tickMs()), static_cast<double>(ticks), 5000.0);
  }
  // ScopedEnv has restored the old value, so a second reload brings the normal wall time back.
  Clock::reload();
  EXPECT_NEAR(static_cast<double>(Clock::nowMs()), static_cast<double>(before), 5000.0);
}

TEST_F(ClockTest, VirtualClockDrivesTimeTicksAndSleep) {
  Clock::setVirtual(kNoon);
  EXPECT_TRUE(Clock::isVirtual());
  EXPECT_EQ(Clock::nowMs(), kNoon);
  __time64_t t = 0;
  EXPECT_EQ(_time64(&t), kNoon / 1000);
  EXPECT_EQ(t, kNoon / 1000);
  // Virtual ticks start at kDefaultVirtualTickMs.
  EXPECT_EQ(GetTickCount64(), static_cast<ULONGLONG>(Clock::kDefaultVirtualTickMs));

  // 90 minutes is 5400000 ms, added at once to both the wall time and the ticks.
  Sleep(90 * 60 * 1000);  // an hour and a half, without waiting
  EXPECT_EQ(Clock::nowMs(), kNoon + 5400000);
  EXPECT_EQ(GetTickCount(), Clock::kDefaultVirtualTickMs + 5400000);

  // Setting the clock moves the wall time only; ticks never jump.
  Clock::setVirtual(kNoon - 86400000);
  EXPECT_EQ(Clock::nowSeconds(), (kNoon - 86400000) / 1000);
  EXPECT_EQ(GetTickCount(), Clock::kDefaultVirtualTickMs + 5400000);

  Clock::useRealTime();
  EXPECT_FALSE(Clock::isVirtual());
  // useRealTime also removes the environment variable that children would inherit.
  EXPECT_EQ(std::getenv(Clock::kEnvironmentVariable), nullptr);
}

TEST_F(ClockTest, ListenersHearSetsAndAdvances) {
  std::vector<Clock::Change> heard;
  // addListener returns an id, which is used to remove the listener later.
  int id = Clock::addListener([&](Clock::Change c) { heard.push_back(c); });
  Clock::setVirtual(kNoon);
  Sleep(10);
  Sleep(0);  // no time passes: nothing to tell
  Clock::useRealTime();
  Clock::removeListener(id);
  // The listener is already removed, so this Set is not heard; only three changes are recorded.
  Clock::setVirtual(kNoon);
  EXPECT_EQ(heard, (std::vector{Clock::Change::Set, Clock::Change::Advanced, Clock::Change::Real}));
}

TEST_F(ClockTest, AdvancingTheRealClockIsRefused) {
  // Only the virtual clock can be advanced, and never backwards.
  EXPECT_THROW(Clock::advance(10), std::logic_error);
  Clock::setVirtual(kNoon);
  EXPECT_THROW(Clock::advance(-1), std::invalid_argument);
}

TEST_F(ClockTest, ChildProcessesInheritTheVirtualTime) {
  Clock::setVirtual(kNoon);
  Clock::advance(1500);
  // The value holds the wall time in ms, then the tick count, so both moved by the 1500 ms
  // advance.
  EXPECT_STREQ(std::getenv(Clock::kEnvironmentVariable), "1700049601500,3601500");
  pid_t pid = ::fork();
  ASSERT_NE(pid, -1);
  if (pid == 0) {
    // The child sees the same value through its inherited environment.
    const char* v = std::getenv(Clock::kEnvironmentVariable);
    ::_exit(v && std::string(v) == "1700049601500,3601500" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(ClockTest, ReadsTheEnvironmentItWasStartedWith) {
  struct Case {
    const char* value;
    bool isVirtual;
    int64_t epochMs;
    uint64_t tickMs;
  };
  // The tick count after the comma is optional. A value that is not a number, or a comma with
  // nothing after it, leaves the real clock running.
  for (const Case& c : {Case{"1700049600000", true, kNoon, Clock::kDefaultVirtualTickMs},
                        Case{"1700049600000,42", true, kNoon, 42}, Case{"soon", false, 0, 0},
                        Case{"1700049600000,", false, 0, 0}}) {
    SCOPED_TRACE(c.value);
    skarn::testing::ScopedEnv env(Clock::kEnvironmentVariable, c.value);
    Clock::reload();
    EXPECT_EQ(Clock::isVirtual(), c.isVirtual);
    if (c.isVirtual) {
      EXPECT_EQ(Clock::nowMs(), c.epochMs);
      EXPECT_EQ(Clock::tickMs(), c.tickMs);
    }
  }
  // The last ScopedEnv is gone, so this reload returns to the environment the test started with.
  Clock::reload();
}

// The animated draw of the To Do list waits by polling the tick count until more than 10 ms passed.
TEST_F(ClockTest, ABusyWaitOnTheTickCountEndsUnderTheVirtualClock) {
  Clock::setVirtual(kNoon);
  const DWORD start = GetTickCount();
  // With the start read, kBusyWaitReads reads in a row return the same tick count.
  for (int i = 1; i < Clock::kBusyWaitReads; ++i)
    ASSERT_EQ(GetTickCount(), start) << "a few reads see the ticks stand still (read " << i << ")";
  int reads = 0;
  while (GetTickCount() - start <= 10) ASSERT_LT(++reads, 1000) << "the wait never ended";
  // The check itself is one more polling read, so it sees start + 12.
  EXPECT_EQ(GetTickCount64() - start, 12u) << "each polling read moved the clock by 1 ms";
  EXPECT_EQ(Clock::nowMs(), kNoon + 12) << "the wall clock moved with the ticks";

  // Time passing otherwise (Sleep) ends the busy state: the next reads stand still again.
  Sleep(5);
  const ULONGLONG afterSleep = GetTickCount64();
  EXPECT_EQ(afterSleep, start + 17u);
  EXPECT_EQ(GetTickCount64(), afterSleep);
}

TEST_F(ClockTest, EachThreadCountsItsOwnRepeatedReads) {
  Clock::setVirtual(kNoon);
  const DWORD start = GetTickCount();
  for (int i = 1; i < Clock::kBusyWaitReads; ++i) GetTickCount();
  DWORD other = 0;
  // The repeated reads are counted per thread, so the new thread's first read leaves the time
  // where it was.
  std::thread([&] { other = GetTickCount(); }).join();
  EXPECT_EQ(other, start) << "another thread's first read does not move the clock";
  // This thread has passed kBusyWaitReads reads, so its next read moves the clock 1 ms.
  EXPECT_EQ(GetTickCount(), start + 1) << "this thread's next repeated read does";
}
