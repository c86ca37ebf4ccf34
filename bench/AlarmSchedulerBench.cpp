// Scheduling and removing 100,000 alarms in a running scheduler (goal: at most 200 ms in all).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "alerts/alertsvc/CAlarmScheduler.h"
#include "platform/base/Clock.h"

namespace {

class NullTarget : public skarn::AlarmTarget {
 public:
  void Post(UINT, WPARAM, LPARAM) override {}
};

std::vector<CAlarmTask> MakeTasks(size_t count) {
  std::mt19937 random(7);
  const auto base = static_cast<uint64_t>(skarn::Clock::nowSeconds()) + 86400;
  std::vector<CAlarmTask> tasks;
  tasks.reserve(count);
  // Many tasks share a due time, as the alarms of one calendar do.
  for (size_t i = 0; i < count; ++i) tasks.emplace_back(static_cast<LONG>(i), base + random() % (count / 4));
  return tasks;
}

void BM_ScheduleAndRemove100k(benchmark::State& state) {
  const size_t count = 100000;
  std::vector<CAlarmTask> tasks = MakeTasks(count);
  std::vector<CAlarmTask> removal = tasks;
  std::shuffle(removal.begin(), removal.end(), std::mt19937(11));
  NullTarget target;
  CAlarmScheduler scheduler;
  scheduler.Start(&target);
  for (auto _ : state) {
    for (const CAlarmTask& t : tasks) scheduler.AddTask(t);
    for (const CAlarmTask& t : removal) benchmark::DoNotOptimize(scheduler.RemoveTask(t));
  }
  scheduler.Stop();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}
BENCHMARK(BM_ScheduleAndRemove100k)->Unit(benchmark::kMillisecond);

}  // namespace
