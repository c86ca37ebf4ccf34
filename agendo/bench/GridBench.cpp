// Loading and painting a week grid and a day grid for a week that holds 200 of a 10,000-event
// Date Book's events (single events spread over 50 weeks), and the loads alone. Goal (Release,
// headless): 8 ms each. Then a day grid showing one day of 1,000 to 100,000 overlapping events: its
// layout grows as n log n (the time per event stays nearly flat across the range); and one day of
// 1,000 and 10,000 untimed events, in rows under the header, which grows as the load does. The loads
// alone also run once in a fresh process ("fresh_process_ms").
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/views/CEventGrid.h"
#include "bench/support/BenchSupport.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/com/AtlCom.h"
#include "platform/mfc/MFC.h"

// The program's COM module (the Date Book's objects count on it, as on the module's in Agendo.dll).
CComModule _Module;

namespace {

constexpr int kEvents = 10000;
constexpr int kWeeks = 50;

struct BookPane : IDatePane {
  CDateTable* table = nullptr;
  BOOL GetCurrentCategory(int* id) const override {
    *id = -3;
    return TRUE;
  }
  BOOL IsMaskPrivate() const override { return FALSE; }
  CDateTable* GetDateTable() const override { return table; }
  void RefreshCategories(int) override {}
};

BookPane& Pane() {
  static BookPane* pane = [] {
    ::setenv("SKARN_TZ", "America/New_York", 1);
    auto* t = new CDateTable;
    std::mt19937 random(2026);
    const CTimeTz first(2026, 1, 4, 0, 0, 0);  // a Sunday
    for (int i = 0; i < kEvents; ++i) {
      CTimeTz day = first;
      day.AdjustDays(int(random() % (kWeeks * 7)));
      const __int64 start = day.GetTime() + (7 + random() % 12) * 3600;
      CDateRecord record(t, 1);
      t->AppendRecord(&record, 0, 1, 0x7FFFFFFF);
      record.SetField(eDateStart, start, 0);
      record.SetField(eDateEnd, start + 3600, 0);
      record.SetSummary("Event");
    }
    auto* p = new BookPane;
    p->table = t;
    return p;
  }();
  return *pane;
}

// A book of `count` one-hour events on 11 March 2026, starting at random minutes from 7:00 to 19:00;
// or of `count` untimed events of that day.
BookPane& CrowdedDay(int count, bool untimed = false) {
  static std::map<std::pair<int, bool>, std::unique_ptr<BookPane>> panes;
  auto& pane = panes[{count, untimed}];
  if (pane) return *pane;
  ::setenv("SKARN_TZ", "America/New_York", 1);
  auto* table = new CDateTable;
  std::mt19937 random(45);
  const __int64 day = CTimeTz(2026, 3, 11, 7, 0, 0).GetTime();
  const __int64 date = CTimeTz(2026, 3, 11, 0, 0, 0, "GMT").GetTime();
  for (int i = 0; i < count; ++i) {
    const __int64 start = untimed ? date : day + __int64(random() % (12 * 60)) * 60;
    CDateRecord record(table, 1);
    table->AppendRecord(&record, 0, 1, 0x7FFFFFFF);
    record.SetField(eDateStart, start, 0);
    record.SetField(eDateEnd, untimed ? start : start + 3600, 0);
    if (untimed) {
      record.SetBool(eDateUntimed, TRUE, 0);
      record.SetTimeZone("GMT");
    }
    record.SetSummary("Event");
  }
  pane = std::make_unique<BookPane>();
  pane->table = table;
  return *pane;
}

void LoadAndPaint(benchmark::State& state, int kind, int width, bool paint = true) {
  CWnd host;
  host.CreateEx(0, nullptr, "Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, width + 20, 760), nullptr,
                0);
  CEventGrid grid(kind, &Pane());
  grid.Create(&host, CRect(0, 0, width, 700), 6015);
  for (auto _ : state) {
    grid.SetDate(2026, 3, 11);
    if (!paint) {
      grid.ValidateRect(nullptr);
      continue;
    }
    grid.Invalidate(FALSE);
    grid.UpdateWindow();
  }
  state.counters["events"] = double(grid.GetEventCount());
  grid.DestroyWindow();
  host.DestroyWindow();
}

void BM_WeekGrid(benchmark::State& state) {
  LoadAndPaint(state, CEventGrid::kWeekGrid, 860);
}
void BM_DayGrid(benchmark::State& state) {
  LoadAndPaint(state, CEventGrid::kDayGrid, 500);
}

// The first load in a fresh process: the book and the grid are made first, then the load timed.
skarn::bench::FreshTimedRun freshLoad("load-grid", [](const std::vector<std::string>& args) {
  const int kind = std::stoi(args.at(0)), width = std::stoi(args.at(1));
  BookPane& pane = Pane();
  CWnd host;
  host.CreateEx(0, nullptr, "Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, width + 20, 760), nullptr,
                0);
  CEventGrid grid(kind, &pane);
  grid.Create(&host, CRect(0, 0, width, 700), 6015);
  const double ms = skarn::bench::TimeOnceMs([&] { grid.SetDate(2026, 3, 11); });
  const bool loaded = grid.GetEventCount() > 0;
  grid.DestroyWindow();
  host.DestroyWindow();
  return loaded ? ms : -1.0;
});

// The load alone, without painting; "fresh_process_ms" is the first load in a fresh process.
void LoadOnly(benchmark::State& state, int kind, int width) {
  const double fresh =
      skarn::bench::FreshProcessMs("load-grid", {std::to_string(kind), std::to_string(width)});
  LoadAndPaint(state, kind, width, false);
  if (fresh < 0) state.SkipWithError("the load in a fresh process failed");
  state.counters["fresh_process_ms"] = fresh;
}
void BM_WeekGridLoad(benchmark::State& state) {
  LoadOnly(state, CEventGrid::kWeekGrid, 860);
}
void BM_DayGridLoad(benchmark::State& state) {
  LoadOnly(state, CEventGrid::kDayGrid, 500);
}

// The day pane's grid opening on a day of state.range(0) events: loading, laying out, painting.
// The grid opens once before the timing: the first load of a size touches fresh memory (at 100,000
// events a run takes a single iteration, which page faults would make three to four times longer);
// the growth of the load and layout is what is timed here.
void CrowdedDayOpens(benchmark::State& state, bool untimed) {
  const int count = int(state.range(0));
  BookPane& pane = CrowdedDay(count, untimed);
  CWnd host;
  host.CreateEx(0, nullptr, "Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 520, 760), nullptr, 0);
  const auto open = [&] {
    CEventGrid grid(CEventGrid::kDayGrid, &pane);
    grid.Create(&host, CRect(0, 0, 500, 700), 6015);
    grid.SetDate(2026, 3, 11);
    grid.UpdateWindow();
    const size_t events = grid.GetEventCount();
    grid.DestroyWindow();
    return events;
  };
  open();
  for (auto _ : state)
    if (open() != size_t(count)) state.SkipWithError("events missing");
  state.SetComplexityN(count);
  state.counters["events_per_s"] =
      benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
  host.DestroyWindow();
}
void BM_CrowdedDay(benchmark::State& state) {
  CrowdedDayOpens(state, false);
}
void BM_CrowdedUntimedDay(benchmark::State& state) {
  CrowdedDayOpens(state, true);
}

BENCHMARK(BM_CrowdedDay)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_CrowdedUntimedDay)
    ->RangeMultiplier(10)
    ->Range(1000, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_WeekGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeekGridLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayGridLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayGrid)->Unit(benchmark::kMillisecond);

}  // namespace
