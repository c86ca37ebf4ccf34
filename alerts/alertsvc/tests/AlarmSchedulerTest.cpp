/*
 * Tests CAlarmScheduler against a virtual clock: each fixture test sets the clock to kStart,
 * starts the scheduler on a RecordingTarget, adds tasks, moves the clock and checks which
 * identifiers were posted and in what order. Posts come from the scheduler's own threads, so
 * checks wait on the target's condition variable instead of reading at once. PostMarker serves as
 * a barrier when a test must show that something did not fire. TearDown stops the scheduler before
 * the clock returns to real time, and the two lifetime tests outside the fixture repeat that setup
 * by hand.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "alerts/alertsvc/CAlarmScheduler.h"
#include "platform/base/Clock.h"

namespace {

using namespace std::chrono_literals;

// Records the identifiers posted to it, in order, from whichever thread posts.
class RecordingTarget : public skarn::AlarmTarget {
 public:
  // Runs on the scheduler's thread, or on the caller's when AddTask itself posts a task already
  // past due, so the vector is guarded by the mutex.
  void Post(UINT message, WPARAM wParam, LPARAM lParam) override {
    std::lock_guard lock(m_mutex);
    EXPECT_EQ(message, WM_ALARM_TASK_DUE);
    EXPECT_EQ(lParam, 0);
    // wParam carries the task identifier; cutting it to its low 32 bits and reading them as a LONG
    // gives back the identifier that was scheduled.
    m_posted.push_back(static_cast<LONG>(static_cast<DWORD>(wParam)));
    m_changed.notify_all();
  }
  // What has been posted once at least `count` posts arrived (or after a bounded wait).
  std::vector<LONG> WaitFor(size_t count) {
    std::unique_lock lock(m_mutex);
    // The predicate covers posts that arrived before the wait began and spurious wakeups; after 10
    // seconds the wait gives up and returns what is there, so a missing post shows as a mismatched
    // vector instead of a hang.
    m_changed.wait_for(lock, 10s, [&] { return m_posted.size() >= count; });
    return m_posted;
  }
  std::vector<LONG> Posted() {
    std::lock_guard lock(m_mutex);
    return m_posted;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<LONG> m_posted;
};

// Whole seconds; SetUp multiplies by 1000 because the clock counts milliseconds.
constexpr uint64_t kStart = 1700000000;  // seconds since 1970
// No test task uses this identifier, so its post is recognisable in any sequence.
constexpr LONG kMarker = 999;

class AlarmSchedulerTest : public ::testing::Test {
 protected:
  // Virtual time stands still until a test advances it, so due times written relative to kStart
  // are exact.
  void SetUp() override { skarn::Clock::setVirtual(static_cast<int64_t>(kStart) * 1000); }
  void TearDown() override {
    m_scheduler.Stop();
    skarn::Clock::useRealTime();
  }
  static uint64_t Now() { return static_cast<uint64_t>(skarn::Clock::nowSeconds()); }
  static void AdvanceSeconds(int64_t seconds) { skarn::Clock::advance(seconds * 1000); }
  // A task due now goes through the kernel and the controller like any other, so once it has been
  // posted every task that fell due before it has been posted too.
  std::vector<LONG> PostMarker(size_t expectedBefore) {
    m_scheduler.AddTask(CAlarmTask(kMarker, Now()));
    // The + 1 counts the marker itself; if an extra task fired, the returned vector is longer and
    // the comparison fails.
    return m_target.WaitFor(expectedBefore + 1);
  }

  RecordingTarget m_target;
  CAlarmScheduler m_scheduler;
};

// Task 1 goes in first but is due last; 2 and 3 share kStart + 2. After 2 seconds only they are
// due, in order added, and 3 more seconds reach task 1 at kStart + 5.
TEST_F(AlarmSchedulerTest, EqualDueTimesFallDueInTheOrderTheyWereAdded) {
  ASSERT_TRUE(m_scheduler.Start(&m_target));
  m_scheduler.AddTask(CAlarmTask(1, kStart + 5));
  m_scheduler.AddTask(CAlarmTask(2, kStart + 2));
  m_scheduler.AddTask(CAlarmTask(3, kStart + 2));
  AdvanceSeconds(2);
  EXPECT_EQ(m_target.WaitFor(2), (std::vector<LONG>{2, 3}));
  AdvanceSeconds(3);
  EXPECT_EQ(m_target.WaitFor(3), (std::vector<LONG>{2, 3, 1}));
  EXPECT_EQ(m_scheduler.GetTaskCount(), 0u);
}

TEST_F(AlarmSchedulerTest, PastDueTaskIsPostedAtOnceAndNotStored) {
  ASSERT_TRUE(m_scheduler.Start(&m_target));
  m_scheduler.AddTask(CAlarmTask(7, kStart + 60));
  // kStart - 1 is already behind the clock, so Posted() is read without waiting.
  m_scheduler.AddTask(CAlarmTask(5, kStart - 1));
  EXPECT_EQ(m_target.Posted(), (std::vector<LONG>{5})) << "posted by AddTask itself";
  EXPECT_EQ(m_scheduler.GetTaskCount(), 1u);
  // Due exactly now: stored, and fired at once by the kernel.
  m_scheduler.AddTask(CAlarmTask(6, kStart));
  EXPECT_EQ(m_target.WaitFor(2), (std::vector<LONG>{5, 6}));
  // Only task 7 remains: task 6 left the table once it fired.
  EXPECT_EQ(m_scheduler.GetTaskCount(), 1u);
}

// Removal matches on m_dwSet, m_idTask and m_dueTime together; a mismatch in any one leaves the
// task stored.
TEST_F(AlarmSchedulerTest, RemovalNeedsAllThreeFields) {
  ASSERT_TRUE(m_scheduler.Start(&m_target));
  m_scheduler.AddTask(CAlarmTask(1, kStart + 10));
  CAlarmTask unset(1, kStart + 10);
  unset.m_dwSet = 0;
  EXPECT_FALSE(m_scheduler.RemoveTask(CAlarmTask(1, kStart + 11))) << "another due time";
  EXPECT_FALSE(m_scheduler.RemoveTask(CAlarmTask(2, kStart + 10))) << "another id";
  EXPECT_FALSE(m_scheduler.RemoveTask(unset)) << "not a set task";
  EXPECT_EQ(m_scheduler.GetTaskCount(), 1u);
  EXPECT_TRUE(m_scheduler.RemoveTask(CAlarmTask(1, kStart + 10)));
  EXPECT_FALSE(m_scheduler.RemoveTask(CAlarmTask(1, kStart + 10))) << "already gone";
  EXPECT_EQ(m_scheduler.GetTaskCount(), 0u);
}

TEST_F(AlarmSchedulerTest, RemovingTheEarliestReArmsOrDisarmsTheKernel) {
  ASSERT_TRUE(m_scheduler.Start(&m_target));
  m_scheduler.AddTask(CAlarmTask(1, kStart + 2));
  m_scheduler.AddTask(CAlarmTask(2, kStart + 4));
  ASSERT_TRUE(m_scheduler.RemoveTask(CAlarmTask(1, kStart + 2)));
  AdvanceSeconds(4);
  EXPECT_EQ(m_target.WaitFor(1), (std::vector<LONG>{2})) << "armed with the next task";
  m_scheduler.AddTask(CAlarmTask(3, Now() + 2));
  // Virtual time moves only through AdvanceSeconds, so Now() + 2 here names the same task that was
  // just added.
  ASSERT_TRUE(m_scheduler.RemoveTask(CAlarmTask(3, Now() + 2)));
  AdvanceSeconds(5);
  EXPECT_EQ(PostMarker(1), (std::vector<LONG>{2, kMarker})) << "the removed task never fires";
}

// Task 2 is added after task 1 yet due earlier; it fires at kStart + 3 and task 1 at kStart + 10,
// leaving only task 3.
TEST_F(AlarmSchedulerTest, AnEarlierTaskTakesOverTheKernel) {
  ASSERT_TRUE(m_scheduler.Start(&m_target));
  m_scheduler.AddTask(CAlarmTask(1, kStart + 10));
  m_scheduler.AddTask(CAlarmTask(2, kStart + 3));
  m_scheduler.AddTask(CAlarmTask(3, kStart + 20));
  AdvanceSeconds(3);
  EXPECT_EQ(m_target.WaitFor(1), (std::vector<LONG>{2}));
  AdvanceSeconds(7);
  EXPECT_EQ(m_target.WaitFor(2), (std::vector<LONG>{2, 1}));
  EXPECT_EQ(m_scheduler.GetTaskCount(), 1u);
}

TEST_F(AlarmSchedulerTest, ClockSetForwardPostsEachPassedTaskOnceInDueOrder) {
  ASSERT_TRUE(m_scheduler.Start(&m_target));
  m_scheduler.AddTask(CAlarmTask(3, kStart + 30));
  m_scheduler.AddTask(CAlarmTask(1, kStart + 10));
  m_scheduler.AddTask(CAlarmTask(4, kStart + 100));
  m_scheduler.AddTask(CAlarmTask(2, kStart + 20));
  skarn::Clock::setVirtual(static_cast<int64_t>(kStart + 50) * 1000);  // ticks stay: a time change
  // Tasks 1, 2 and 3 (due at +10, +20, +30) lie behind the new time of kStart + 50; task 4 at +100
  // does not.
  m_scheduler.HandleTimeChange();
  EXPECT_EQ(m_target.WaitFor(3), (std::vector<LONG>{1, 2, 3}));
  // The marker arriving right after 1, 2, 3 shows none of them was posted a second time.
  EXPECT_EQ(PostMarker(3), (std::vector<LONG>{1, 2, 3, kMarker}));
  EXPECT_EQ(m_scheduler.GetTaskCount(), 1u) << "the task still ahead stays";
}

TEST_F(AlarmSchedulerTest, TaskSixtyDaysAheadIsNotPostedEarly) {
  constexpr int64_t kDay = 86400;
  ASSERT_TRUE(m_scheduler.Start(&m_target));
  m_scheduler.AddTask(CAlarmTask(60, kStart + 60 * kDay));
  AdvanceSeconds(50 * kDay);  // past the longest single wait
  AdvanceSeconds(9 * kDay);
  EXPECT_EQ(PostMarker(0), (std::vector<LONG>{kMarker}));
  AdvanceSeconds(kDay);
  EXPECT_EQ(m_target.WaitFor(2), (std::vector<LONG>{kMarker, 60}));
}

TEST_F(AlarmSchedulerTest, DueTimesBeyond2106KeepTheirOrder) {
  ASSERT_TRUE(m_scheduler.Start(&m_target));
  constexpr uint64_t k2107 = 4354819200;  // 2108-01-01, past 32 bits
  // Cut to 32 bits, 4354819200 would become 59851904, far before kStart, so it would fire at once
  // ahead of task 2.
  m_scheduler.AddTask(CAlarmTask(1, k2107));
  m_scheduler.AddTask(CAlarmTask(2, kStart + 1));
  AdvanceSeconds(1);
  EXPECT_EQ(PostMarker(1), (std::vector<LONG>{2, kMarker})) << "the far task does not wrap into the past";
  EXPECT_EQ(m_scheduler.GetTaskCount(), 1u);
}

TEST_F(AlarmSchedulerTest, TasksAddedBeforeStartFallDueOnceStarted) {
  // Stop without a running scheduler returns false.
  EXPECT_FALSE(m_scheduler.Stop()) << "Stop without Start";
  m_scheduler.AddTask(CAlarmTask(2, kStart + 5));
  m_scheduler.AddTask(CAlarmTask(1, kStart - 5));
  EXPECT_EQ(m_scheduler.GetTaskCount(), 2u) << "kept while not running";
  // Start posts task 1, which was past due while stored; task 2 is still five seconds ahead.
  ASSERT_TRUE(m_scheduler.Start(&m_target));
  EXPECT_EQ(m_target.WaitFor(1), (std::vector<LONG>{1}));
  EXPECT_TRUE(m_scheduler.Stop());
  EXPECT_FALSE(m_scheduler.Stop());
  AdvanceSeconds(10);
  EXPECT_EQ(m_scheduler.GetTaskCount(), 1u) << "Stop keeps the table";
  // Task 2 fell due while stopped; starting again posts it.
  ASSERT_TRUE(m_scheduler.Start(&m_target));
  EXPECT_EQ(m_target.WaitFor(2), (std::vector<LONG>{1, 2}));
}

// The scheduler is destroyed while running with a task one second ahead; the target outlives it
// and nothing is posted after five more seconds.
TEST(AlarmSchedulerLifetime, DestroyingARunningSchedulerStopsItsThreads) {
  skarn::Clock::setVirtual(static_cast<int64_t>(kStart) * 1000);
  RecordingTarget target;
  {
    CAlarmScheduler scheduler;
    ASSERT_TRUE(scheduler.Start(&target));
    scheduler.AddTask(CAlarmTask(1, kStart + 1));
  }
  skarn::Clock::advance(5000);
  EXPECT_TRUE(target.Posted().empty());
  skarn::Clock::useRealTime();
}

// Each scheduler posts only to its own target: after a stops, b's task still fires and a's task
// never reaches first.
TEST(AlarmSchedulerLifetime, TwoSchedulersDoNotShareTheirEvents) {
  skarn::Clock::setVirtual(static_cast<int64_t>(kStart) * 1000);
  RecordingTarget first, second;
  CAlarmScheduler a, b;
  ASSERT_TRUE(a.Start(&first));
  ASSERT_TRUE(b.Start(&second));
  a.AddTask(CAlarmTask(1, kStart + 2));
  b.AddTask(CAlarmTask(2, kStart + 2));
  EXPECT_TRUE(a.Stop());
  skarn::Clock::advance(2000);
  EXPECT_EQ(second.WaitFor(1), (std::vector<LONG>{2})) << "stopping one leaves the other running";
  EXPECT_TRUE(b.Stop());
  EXPECT_TRUE(first.Posted().empty());
  skarn::Clock::useRealTime();
}

}  // namespace
