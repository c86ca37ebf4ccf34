// Table speed goals: open and save a Date Book table of 100,000 events (each at most 100 ms, peak
// memory at most three times the file size), and all occurrences of 10,000 repeating events over
// one year (at most 50 ms).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "outside/tabula50/Tabula50.h"
#include "outside/tabula50/TabulaGlue.h"

namespace fs = std::filesystem;

namespace {
std::atomic<size_t> g_inUse{0}, g_peak{0};
void noteAlloc(size_t n) {
  size_t now = g_inUse += n;
  size_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}
}  // namespace

void* operator new(size_t n) {
  auto* p = static_cast<size_t*>(std::malloc(n + 16));
  if (!p) throw std::bad_alloc();
  *p = n;
  noteAlloc(n);
  return reinterpret_cast<char*>(p) + 16;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  auto* base = reinterpret_cast<size_t*>(static_cast<char*>(p) - 16);
  g_inUse -= *base;
  std::free(base);
}
void operator delete(void* p, size_t) noexcept {
  operator delete(p);
}

namespace {

const __int64 kJan2026 = 1767225600;  // 2026-01-01 00:00 GMT

void setRule(CDateRecord& r, int i) {
  switch (i % 5) {
    case 0:
      r.SetRepInfo(CRepDaily(1 + i % 3));
      break;
    case 1:
      r.SetRepInfo(CRepWeekly(BYTE(0x2A | (i & 0x41)), 1));
      break;
    case 2:
      r.SetRepInfo(CRepMonthlyByDay(eWeekIndex(i % 5), 1));
      break;
    case 3:
      r.SetRepInfo(CRepMonthlyByDate(1));
      break;
    default:
      r.SetRepInfo(CRepYearlyByDate(1));
      break;
  }
}

// A Date Book table of events spread over two years; one in every `repeatEvery` repeats.
void fill(CDateTable& t, int events, int repeatEvery, int daysSpread) {
  t.GetCategoryManager()->Add("Business");
  t.GetCategoryManager()->Add("Personal");
  CDateRecord r(&t, 1);
  for (int i = 0; i < events; ++i) {
    t.AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT);
    __int64 start = kJan2026 - __int64(i % daysSpread) * 86400 + (13 + i % 10) * 3600;
    r.SetBool(eDatePrivate, i % 7 == 0, 0);
    r.ReplaceCatID(0, 1 + i % 2, 1);
    if (i % 10 == 0) r.SetNote("Bring the quarterly figures and the room key.");
    r.SetField(eDateStart, start, 0);
    r.SetField(eDateEnd, start + 3600, 0);
    if (i % repeatEvery == 0) setRule(r, i / repeatEvery);
    r.SetSummary(("Meeting with the team #" + std::to_string(i)).c_str());
    r.SetBool(eDateAlarm, i % 3 == 0, 0);
    r.SetField(eDateAlarmAdvance, 15, 0);
    r.SetField(eDateAlarmUnit, 0, 0);
    r.SetTimeZone("America/New_York");
  }
}

std::string benchFile() {
  return (fs::temp_directory_path() / "skarn-tabula-bench.dat").string();
}

void BM_SaveDateTable100k(benchmark::State& state) {
  CDateTable t;
  fill(t, 100000, 10, 700);
  for (auto _ : state)
    if (SaveTable(&t, benchFile().c_str(), TRUE, FALSE) != 0) state.SkipWithError("save failed");
  state.counters["file_MB"] = double(fs::file_size(benchFile())) / 1e6;
}
BENCHMARK(BM_SaveDateTable100k)->Unit(benchmark::kMillisecond);

void BM_OpenDateTable100k(benchmark::State& state) {
  {
    CDateTable t;
    fill(t, 100000, 10, 700);
    SaveTable(&t, benchFile().c_str(), TRUE, FALSE);
  }
  size_t peakOverBase = 0;
  for (auto _ : state) {
    size_t base = g_inUse;
    g_peak = base;
    CDateTable t;
    if (OpenTable(&t, benchFile().c_str(), TRUE) != 0) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(t.GetRecordCount());
    peakOverBase = std::max(peakOverBase, g_peak - base);
  }
  double fileSize = double(fs::file_size(benchFile()));
  state.counters["file_MB"] = fileSize / 1e6;
  state.counters["peak_heap_per_file_size"] = double(peakOverBase) / fileSize;
  fs::remove(benchFile());
}
BENCHMARK(BM_OpenDateTable100k)->Unit(benchmark::kMillisecond);

// Every occurrence in 2026 of 10,000 repeating events (the five kinds in turn, about 900,000
// occurrences), found the way the Date Book walks a table: the repeating-event iterator for each
// record's first occurrence in the window, then the next occurrence day from the following day
// until the window ends.
void BM_OccurrencesOf10kRepeatingEventsOverAYear(benchmark::State& state) {
  CDateTable t;
  fill(t, 10000, 1, 400);
  const __int64 from = kJan2026 + 5 * 3600, to = from + 365 * 86400 - 1;
  size_t total = 0;
  for (auto _ : state) {
    total = 0;
    CRepEvtIterator it(&t);
    it.SortByField(eDateStart, FALSE);
    CDateRecord r(&t, 1);
    __int64 day = 0;
    for (int rc = it.FindFirstRepEvent(&r, from, to, day, 1); rc == 0 || rc == TABULA_EXCEPTION_DATE;
         rc = it.FindNextRepEvent(&r, from, to, day, 1)) {
      do {
        if (day > to) break;
        benchmark::DoNotOptimize(day);
        ++total;
      } while (r.CalcNextOccurrance(day + 25 * 3600, day) == 0);
    }
  }
  state.counters["occurrences"] = double(total);
}
BENCHMARK(BM_OccurrencesOf10kRepeatingEventsOverAYear)->Unit(benchmark::kMillisecond);

}  // namespace
