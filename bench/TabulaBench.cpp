// Date Book and To Do table speed. Goals: open and save linear in the table's size from 10,000 to
// 1,000,000 records, warm and in a fresh process (100,000 records: each at most 100 ms; open's
// peak heap at most three times the file); all occurrences over one year of 10,000 repeating
// events of every rule kind at most 10 ms. Sizes run at 0.1x, 1x and 10x so that growth shows in
// one run ("ns_per_record" and "fresh_ns_per_record" stay flat when it is linear).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <type_traits>

#include "bench/support/BenchSupport.h"
#include "outside/tabula/RepeatRule.h"
#include "outside/tabula50/CTodoTable.h"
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
// The no-throw forms too (std::stable_sort's buffer comes from one): a replaced delete must only
// ever see blocks of the replaced new.
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  try {
    return operator new(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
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

// A To Do table of tasks in three categories, a fifth without a due date, every seventh done.
void fill(CTodoTable& t, int tasks) {
  t.GetCategoryManager()->Add("Business", 1);
  t.GetCategoryManager()->Add("Personal", 2);
  t.GetCategoryManager()->Add("Errands", 3);
  CTodoRecord r(&t, 1);
  for (int i = 0; i < tasks; ++i) {
    t.AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT);
    r.SetDescription(("Call the supplier about order #" + std::to_string(i)).c_str());
    if (i % 10 == 0) r.SetNote("Ask for the delivery date and the invoice number.");
    r.SetPriority(1 + i % 5);
    r.SetDueDate(i % 5 == 0 ? TABULA_NO_DATE : kJan2026 + __int64(i % 400) * kDay);
    r.SetCompleted(i % 7 == 0);
    if (i % 4 != 0) r.ReplaceCatID(0, BYTE(1 + i % 3), 1);
  }
}
void fill(CDateTable& t, int events) {
  fill(t, events, 10, 700);
}

// One table per kind and size, filled once for the open and the save benchmarks.
template <class Table>
Table& tableOf(int records) {
  static std::map<int, std::unique_ptr<Table>> tables;
  auto& table = tables[records];
  if (!table) {
    table = std::make_unique<Table>();
    fill(*table, records);
  }
  return *table;
}

void reportPerRecord(benchmark::State& state, int records) {
  state.counters["ns_per_record"] =
      benchmark::Counter(double(records) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The first save of a table in a fresh process, over the file it was opened from.
template <class Table>
double saveOnceMs(const std::string& path, int records) {
  Table t;
  if (OpenTable(&t, path.c_str(), TRUE) != 0 || t.GetRecordCount() != records) return -1;
  int rc = -1;
  const double ms = skarn::bench::TimeOnceMs([&] { rc = SaveTable(&t, path.c_str(), TRUE, FALSE); });
  return rc == 0 ? ms : -1;
}
skarn::bench::FreshTimedRun freshSave("save-table", [](const std::vector<std::string>& args) {
  const int records = std::stoi(args.at(2));
  return args.at(0) == "todo" ? saveOnceMs<CTodoTable>(args.at(1), records)
                              : saveOnceMs<CDateTable>(args.at(1), records);
});

// "fresh_process_ms": the first save in a fresh process (the table opened from its file first).
template <class Table>
void saveTable(benchmark::State& state, const char* kind) {
  const int records = int(state.range(0));
  Table& t = tableOf<Table>(records);
  TempFolder folder("skarn-tabula-save");
  const std::string path = (folder.path() / "table.dat").string();
  for (auto _ : state) {
    if (SaveTable(&t, path.c_str(), TRUE, FALSE) != 0) {
      state.SkipWithError("save failed");
      break;
    }
  }
  const double fresh = FreshProcessMs("save-table", {kind, path, std::to_string(records)});
  if (fresh < 0) state.SkipWithError("save in a fresh process failed");
  state.counters["fresh_process_ms"] = fresh;
  state.counters["fresh_ns_per_record"] =
      benchmark::Counter(fresh > 0 ? records / (fresh * 1e-3) : 0.0, benchmark::Counter::kInvert);
  state.counters["file_MB"] = double(fs::file_size(path)) / 1e6;
  reportPerRecord(state, records);
}
void BM_SaveDateTable(benchmark::State& state) {
  saveTable<CDateTable>(state, "date");
}
void BM_SaveTodoTable(benchmark::State& state) {
  saveTable<CTodoTable>(state, "todo");
}
BENCHMARK(BM_SaveDateTable)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTodoTable)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

template <class Table>
bool openOnce(const std::string& path, int records) {
  Table t;
  return OpenTable(&t, path.c_str(), TRUE) == 0 && t.GetRecordCount() == records;
}
FreshRun freshOpen("open-table", [](const std::vector<std::string>& args) {
  const int records = std::stoi(args.at(2));
  return args.at(0) == "todo" ? openOnce<CTodoTable>(args.at(1), records)
                              : openOnce<CDateTable>(args.at(1), records);
});

// Writes a table for profiling an open by hand: --fresh-run write-table date|todo <path> <records>.
FreshRun freshWrite("write-table", [](const std::vector<std::string>& args) {
  const int records = std::stoi(args.at(2));
  const char* path = args.at(1).c_str();
  return args.at(0) == "todo" ? SaveTable(&tableOf<CTodoTable>(records), path, TRUE, FALSE) == 0
                              : SaveTable(&tableOf<CDateTable>(records), path, TRUE, FALSE) == 0;
});

long minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Timed after one untimed open, so that every size is timed with the memory of a table it held
// before; the first, cold open is the fresh process's ("fresh_process_ms", "fresh_ns_per_record").
template <class Table>
void openTable(benchmark::State& state, const char* kind) {
  const int records = int(state.range(0));
  TempFolder folder("skarn-tabula-open");
  const std::string path = (folder.path() / "table.dat").string();
  if (SaveTable(&tableOf<Table>(records), path.c_str(), TRUE, FALSE) != 0) {
    state.SkipWithError("save failed");
    return;
  }
  const double fresh = FreshProcessMs("open-table", {kind, path, std::to_string(records)});
  if (!openOnce<Table>(path, records)) state.SkipWithError("open failed");
  size_t peakOverBase = 0;
  long faults = 0;
  for (auto _ : state) {
    size_t base = g_inUse;
    g_peak = base;
    const long faultsBefore = minorFaults();
    auto t = std::make_unique<Table>();
    if (OpenTable(t.get(), path.c_str(), TRUE) != 0 || t->GetRecordCount() != records) {
      state.SkipWithError("open failed");
      break;
    }
    faults += minorFaults() - faultsBefore;
    // A large table's row array and texts are mapped apart from the heap (HugePages): they count too.
    const auto& rows = t->store().rows();
    const bool mapped = std::decay_t<decltype(rows)>::allocator_type::mapped(rows.capacity());
    peakOverBase = std::max(peakOverBase, g_peak - base + (mapped ? rows.capacity() * sizeof(rows[0]) : 0) +
                                              t->store().texts().mappedBytes());
    state.PauseTiming();  // the table's release is not part of opening it
    t.reset();
    state.ResumeTiming();
  }
  if (fresh < 0) state.SkipWithError("open in a fresh process failed");
  const double fileSize = double(fs::file_size(path));
  state.counters["file_MB"] = fileSize / 1e6;
  state.counters["peak_heap_per_file_size"] = double(peakOverBase) / fileSize;
  state.counters["fresh_process_ms"] = fresh;
  // Seconds per record, as the other "ns_per_" counters (shown in ns).
  state.counters["fresh_ns_per_record"] =
      benchmark::Counter(fresh > 0 ? records / (fresh * 1e-3) : 0.0, benchmark::Counter::kInvert);
  state.counters["page_faults_per_1k"] =
      state.iterations() ? double(faults) * 1000.0 / double(records) / double(state.iterations()) : 0.0;
  reportPerRecord(state, records);
}
void BM_OpenDateTable(benchmark::State& state) {
  openTable<CDateTable>(state, "date");
}
void BM_OpenTodoTable(benchmark::State& state) {
  openTable<CTodoTable>(state, "todo");
}
BENCHMARK(BM_OpenDateTable)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTodoTable)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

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
  reportPerRecord(state, events);
}
BENCHMARK(BM_OccurrencesOverAYear)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
