// Shared by the benchmark programs: a temporary folder of their own, per-call latency
// percentiles, and runs of one operation in a fresh process (what a user meets first).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace skarn::bench {

// True in the run of `make test` that only checks every benchmark still runs
// (SKARN_BENCH_SMOKE set by bench/smoke-benchmarks): waits and minimum times are cut to the least.
bool SmokeRun();

// A fresh folder under the system's temporary folder, removed with everything in it; programs
// still running with it as their SKARN_HOME are ended first.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// Times every call (or every batch of `perBatch` calls, for calls too short to time one by one)
// and reports the per-call median ("p50_us") and 90th percentile ("p90_us"): the mean of a
// repetition also counts every time a busy machine preempted the thread.
class PerCall {
 public:
  explicit PerCall(benchmark::State& state, int perBatch = 1);
  ~PerCall();
  template <typename F>
  bool run(F f) {
    const auto start = std::chrono::steady_clock::now();
    bool ok = true;
    for (int i = 0; i < m_perBatch; ++i) ok = f() && ok;
    m_samples.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
        m_perBatch);
    return ok;
  }
  // The per-call median of the calls timed so far (0 before the first).
  double median();

 private:
  benchmark::State& m_state;
  int m_perBatch;
  std::vector<double> m_samples;
};

// An operation that can be run once in a fresh process of the benchmark program itself: it gets
// its arguments and answers false when it failed. Register it at namespace scope.
using FreshOperation = std::function<bool(const std::vector<std::string>& args)>;
struct FreshRun {
  FreshRun(const std::string& name, FreshOperation operation);
};
// The same for an operation that needs preparing first (a window, a table built in memory): it
// times only its own part and answers that in milliseconds, negative when it failed.
using FreshTimedOperation = std::function<double(const std::vector<std::string>& args)>;
struct FreshTimedRun {
  FreshTimedRun(const std::string& name, FreshTimedOperation operation);
};

// Starts this program anew to run the named operation once and answers how long the operation
// took there, in milliseconds (its first, cold run); negative when it failed.
double FreshProcessMs(const std::string& name, const std::vector<std::string>& args);

// The median of repeated measurements with the smallest and largest beside it.
struct Spread {
  double median = 0, min = 0, max = 0;
  static Spread of(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return {n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2, values.front(), values.back()};
  }
  // As the counters `name`_ms, `name`_min_ms and `name`_max_ms.
  void report(benchmark::State& state, const std::string& name) const {
    state.counters[name + "_ms"] = median;
    state.counters[name + "_min_ms"] = min;
    state.counters[name + "_max_ms"] = max;
  }
};

// Milliseconds one call of f takes.
template <typename F>
double TimeOnceMs(F f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace skarn::bench
