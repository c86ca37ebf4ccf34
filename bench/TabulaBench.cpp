// Table speed goals: open and save a Date Book table of 100,000 events (each at most 100 ms, peak
// memory at most three times the file size), and all occurrences of 10,000 repeating events over
// one year (at most 50 ms).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "outside/tabula/Recurrence.h"
#include "outside/tabula/Result.h"
#include "outside/tabula/TableFile.h"

using namespace skarn::tabula;
namespace fs = std::filesystem;

// Heap accounting for the memory goal: every allocation of the program passes here.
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

Schema dateSchema() {
  return Schema::build(kindWord("date"), 20,
                       {{3, 3, FieldType::Boolean},
                        {4, 4, FieldType::Categories},
                        {5, 5, FieldType::String},
                        {6, 7, FieldType::Time},
                        {8, 8, FieldType::Boolean},
                        {9, 9, FieldType::Repeat},
                        {11, 11, FieldType::String},
                        {12, 12, FieldType::Boolean},
                        {13, 14, FieldType::Integer},
                        {15, 16, FieldType::String}});
}

const int64_t kJan2026 = 1767225600;  // 2026-01-01 00:00 GMT

RepeatRule ruleFor(int i) {
  switch (i % 5) {
    case 0:
      return RepeatRule::make(RepeatKind::Daily, 1 + i % 3);
    case 1:
      return RepeatRule::make(RepeatKind::Weekly, 1, kNoDate, uint8_t(0x2A | (i & 0x41)));
    case 2:
      return RepeatRule::make(RepeatKind::MonthlyByDay, 1, kNoDate, 0, uint8_t(i % 5));
    case 3:
      return RepeatRule::make(RepeatKind::MonthlyByDate, 1);
    default:
      return RepeatRule::make(RepeatKind::YearlyByDate, 1);
  }
}

RecordStore makeTable(int events) {
  RecordStore t(dateSchema());
  t.categories().add("Business");
  t.categories().add("Personal");
  const Schema& s = t.schema();
  for (int i = 0; i < events; ++i) {
    Row r;
    int64_t start = kJan2026 + int64_t(i % 700) * 86400 + (8 + i % 10) * 3600;
    RowCodec::setNumber(s, r, 3, i % 7 == 0);
    RowCodec::setCategories(s, r, 4, {uint8_t(1 + i % 2)});
    if (i % 10 == 0) RowCodec::setBytes(s, r, 5, "Bring the quarterly figures and the room key.");
    RowCodec::setNumber(s, r, 6, start);
    RowCodec::setNumber(s, r, 7, start + 3600);
    if (i % 10 == 1) RowCodec::setRepeat(s, r, 9, ruleFor(i));
    RowCodec::setBytes(s, r, 11, "Meeting with the team #" + std::to_string(i));
    RowCodec::setNumber(s, r, 12, i % 3 == 0);
    RowCodec::setNumber(s, r, 13, 15);
    RowCodec::setNumber(s, r, 14, 0);
    RowCodec::setBytes(s, r, 16, "America/New_York");
    t.append(std::move(r));
  }
  return t;
}

fs::path benchFile() {
  return fs::temp_directory_path() / "skarn-tabula-bench.tbl";
}

void BM_SaveDateTable100k(benchmark::State& state) {
  RecordStore t = makeTable(100000);
  for (auto _ : state)
    if (TableFile::write(benchFile(), t) != kOk) state.SkipWithError("save failed");
  state.counters["file_MB"] = double(fs::file_size(benchFile())) / 1e6;
}
BENCHMARK(BM_SaveDateTable100k)->Unit(benchmark::kMillisecond);

void BM_OpenDateTable100k(benchmark::State& state) {
  {
    RecordStore t = makeTable(100000);
    TableFile::write(benchFile(), t);
  }
  size_t peakOverBase = 0;
  for (auto _ : state) {
    size_t base = g_inUse;
    g_peak = base;
    RecordStore t(dateSchema());
    if (TableFile::read(benchFile(), t) != kOk) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(t.size());
    peakOverBase = std::max(peakOverBase, g_peak - base);
  }
  double fileSize = double(fs::file_size(benchFile()));
  state.counters["file_MB"] = fileSize / 1e6;
  state.counters["peak_heap_per_file_size"] = double(peakOverBase) / fileSize;
  fs::remove(benchFile());
}
BENCHMARK(BM_OpenDateTable100k)->Unit(benchmark::kMillisecond);

void BM_OccurrencesOf10kRepeatingEventsOverAYear(benchmark::State& state) {
  auto zone = Zone::named("America/New_York");
  std::vector<Recurrence> series;
  for (int i = 0; i < 10000; ++i) {
    int64_t start = kJan2026 - int64_t(i % 400) * 86400 + (8 + i % 10) * 3600;
    series.emplace_back(ruleFor(i), start, start + 3600, zone);
  }
  const int from = zone->dayOf(kJan2026), to = from + 364;
  size_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (const Recurrence& r : series)
      for (auto d = r.nextDay(from); d && *d <= to; d = r.nextDay(*d + 1)) {
        benchmark::DoNotOptimize(r.startOn(*d));
        ++total;
      }
  }
  state.counters["occurrences"] = double(total);
}
BENCHMARK(BM_OccurrencesOf10kRepeatingEventsOverAYear)->Unit(benchmark::kMillisecond);

}  // namespace
