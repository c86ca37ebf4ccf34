// Date Book table speed. Goals: open and save linear in the table's size from 10,000 to 1,000,000
// events (100,000 events: each at most 100 ms; open's peak heap at most three times the file);
// all occurrences over one year of 10,000 repeating events of every rule kind at most 50 ms.
// Sizes run at 0.1x, 1x and 10x so that growth shows in one run ("ns_per_event" stays flat when
// it is linear); the 1x open also reports its first run in a fresh process ("fresh_process_ms").
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>

#include "bench/support/BenchSupport.h"
#include "outside/tabula/RepeatRule.h"
#include "outside/tabula50/Tabula50.h"
#include "outside/tabula50/TabulaGlue.h"

namespace fs = std::filesystem;
using skarn::bench::FreshProcessMs;
using skarn::bench::FreshRun;
using skarn::bench::TempFolder;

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
constexpr __int64 kDay = 86400;
const char* const kZones[] = {"America/New_York", "Europe/Berlin"};

// Every rule kind with its variants: intervals, every week index including the last, both week
// starts, rules that end within the year and before it, yearly by date and by weekday.
void setRule(CDateRecord& r, int i, __int64 start) {
  const __int64 endInYear = kJan2026 + __int64(30 + i % 300) * kDay;
  const __int64 endedBefore = kJan2026 - __int64(1 + i % 400) * kDay;
  switch (i % 9) {
    case 0:
      r.SetRepInfo(CRepDaily(1 + i % 3));
      break;
    case 1:
      r.SetRepInfo(CRepWeekly(BYTE(0x2A | (i & 0x41)), 1 + i % 2, TABULA_NO_DATE, i % 3 ? eSunday : eMonday));
      break;
    case 2:
      r.SetRepInfo(CRepMonthlyByDay(eWeekIndex(i % 5), 1 + i % 2));
      break;
    case 3:
      r.SetRepInfo(CRepMonthlyByDate(1 + i % 3));
      break;
    case 4:
      r.SetRepInfo(CRepYearlyByDate(1));
      break;
    case 5:
      r.SetRepInfo(CRepDaily(1 + i % 2, endInYear));
      break;
    case 6:
      r.SetRepInfo(CRepWeekly(BYTE(0x01 << (i % 7)), 1, start < endedBefore ? endedBefore : endInYear));
      break;
    case 7:
      r.SetRepInfo(CRepMonthlyByDay(eLastWeek, 1, endInYear));
      break;
    default:  // yearly on the start's weekday of a week of its month, the last week included
      r.SetRepInfo(CRepInfo(skarn::tabula::RepeatRule::make(skarn::tabula::RepeatKind::YearlyByDay, 1 + i % 2,
                                                            TABULA_NO_DATE, 0, uint8_t(i % 5))));
      break;
  }
  // Every fourth repeating event has two days left out within the year.
  if (i % 4 == 0) {
    r.AddException(kJan2026 + __int64(14 + i % 60) * kDay);
    r.AddException(kJan2026 + __int64(120 + i % 90) * kDay);
  }
}

// A Date Book table of events in two zones, starting up to `daysSpread` days back; one in every
// `repeatEvery` repeats.
void fill(CDateTable& t, int events, int repeatEvery, int daysSpread) {
  t.GetCategoryManager()->Add("Business");
  t.GetCategoryManager()->Add("Personal");
  CDateRecord r(&t, 1);
  for (int i = 0; i < events; ++i) {
    t.AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT);
    const __int64 start = kJan2026 - __int64(i % daysSpread) * kDay + (13 + i % 10) * 3600;
    r.SetBool(eDatePrivate, i % 7 == 0, 0);
    r.ReplaceCatID(0, 1 + i % 2, 1);
    if (i % 10 == 0) r.SetNote("Bring the quarterly figures and the room key.");
    r.SetField(eDateStart, start, 0);
    r.SetField(eDateEnd, start + 3600, 0);
    r.SetTimeZone(kZones[i % 2]);
    if (i % repeatEvery == 0) setRule(r, i / repeatEvery, start);
    r.SetSummary(("Meeting with the team #" + std::to_string(i)).c_str());
    r.SetBool(eDateAlarm, i % 3 == 0, 0);
    r.SetField(eDateAlarmAdvance, 15, 0);
    r.SetField(eDateAlarmUnit, 0, 0);
  }
}

// One table per size, filled once for the open and the save benchmarks.
CDateTable& tableOf(int events) {
  static std::map<int, std::unique_ptr<CDateTable>> tables;
  auto& table = tables[events];
  if (!table) {
    table = std::make_unique<CDateTable>();
    fill(*table, events, 10, 700);
  }
  return *table;
}

void reportPerEvent(benchmark::State& state, int events) {
  state.counters["ns_per_event"] = benchmark::Counter(
      double(events) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SaveDateTable(benchmark::State& state) {
  const int events = int(state.range(0));
  CDateTable& t = tableOf(events);
  TempFolder folder("skarn-tabula-save");
  const std::string path = (folder.path() / "datebook.dat").string();
  for (auto _ : state) {
    if (SaveTable(&t, path.c_str(), TRUE, FALSE) != 0) {
      state.SkipWithError("save failed");
      break;
    }
  }
  state.counters["file_MB"] = double(fs::file_size(path)) / 1e6;
  reportPerEvent(state, events);
}
BENCHMARK(BM_SaveDateTable)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

bool openOnce(const std::string& path, int events) {
  CDateTable t;
  return OpenTable(&t, path.c_str(), TRUE) == 0 && t.GetRecordCount() == events;
}
FreshRun freshOpen("open-date-table", [](const std::vector<std::string>& args) {
  return openOnce(args.at(0), std::stoi(args.at(1)));
});

void BM_OpenDateTable(benchmark::State& state) {
  const int events = int(state.range(0));
  TempFolder folder("skarn-tabula-open");
  const std::string path = (folder.path() / "datebook.dat").string();
  if (SaveTable(&tableOf(events), path.c_str(), TRUE, FALSE) != 0) {
    state.SkipWithError("save failed");
    return;
  }
  const double fresh = FreshProcessMs("open-date-table", {path, std::to_string(events)});
  size_t peakOverBase = 0;
  for (auto _ : state) {
    size_t base = g_inUse;
    g_peak = base;
    auto t = std::make_unique<CDateTable>();
    if (OpenTable(t.get(), path.c_str(), TRUE) != 0 || t->GetRecordCount() != events) {
      state.SkipWithError("open failed");
      break;
    }
    peakOverBase = std::max(peakOverBase, g_peak - base);
    state.PauseTiming();  // the table's release is not part of opening it
    t.reset();
    state.ResumeTiming();
  }
  if (fresh < 0) state.SkipWithError("open in a fresh process failed");
  const double fileSize = double(fs::file_size(path));
  state.counters["file_MB"] = fileSize / 1e6;
  state.counters["peak_heap_per_file_size"] = double(peakOverBase) / fileSize;
  state.counters["fresh_process_ms"] = fresh;
  reportPerEvent(state, events);
}
BENCHMARK(BM_OpenDateTable)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Every occurrence in 2026 of the repeating events (all kinds and variants, see setRule), found
// the way the Date Book walks a table: the repeating-event iterator for each record's first
// occurrence in the window, then the next occurrence day from the following day until the
// window ends.
void BM_OccurrencesOverAYear(benchmark::State& state) {
  const int events = int(state.range(0));
  CDateTable t;
  fill(t, events, 1, 365 * 8);
  const __int64 from = kJan2026 + 5 * 3600, to = from + 365 * kDay - 1;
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
  reportPerEvent(state, events);
}
BENCHMARK(BM_OccurrencesOverAYear)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
