// Switching the Date Book view between its month and year panes and between its day and week
// panes, and turning the month pane's month, with a 10,000-event Date Book (single events spread over 2026, a
// few dozen series). Every step ends with the pane painted. Goal (Release, headless): 16 ms per switch or
// turn.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/module/CDateDoc.h"
#include "agendo/views/CDateView.h"
#include "agendo/views/CMonthPane.h"
#include "agendo/views/DatePaneFactory.h"
#include "agendo/views/GridWindows.h"
#include "bench/support/BenchSupport.h"
#include "platform/com/AtlCom.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/mfc/MFC.h"

// The program's COM module (the Date Book's objects count on it, as on the module's in Agendo.dll).
CComModule _Module;

namespace {

constexpr int kEvents = 10000;
constexpr int kSeries = 40;

void pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

void append(CDateTable* table, __int64 start, __int64 length, const char* text) {
  CDateRecord record(table, 1);
  table->AppendRecord(&record, 0, 1, 0x7FFFFFFF);
  record.SetField(eDateStart, start, 0);
  record.SetField(eDateEnd, start + length, 0);
  record.SetSummary(text);
}

// The document, its view and a window to hold the panes, made once.
struct Book {
  CDateDoc doc;
  CDateView view;
  CWnd host;

  Book() {
    // The book lives until the process ends; its home is removed then.
    static const skarn::bench::TempFolder home("pane-bench");
    ::setenv("SKARN_HOME", home.path().c_str(), 1);
    ::setenv("SKARN_TZ", "America/New_York", 1);
    doc.m_bAutoDelete = FALSE;
    doc.OpenDataFile("C:\\Tuvo\\Bench\\Agendo\\date.dat");
    CDateTable* table = doc.GetDateTable();
    std::mt19937 random(2026);
    const CTimeTz first(2026, 1, 1, 0, 0, 0);
    for (int i = 0; i < kEvents - kSeries; ++i) {
      CTimeTz day = first;
      day.AdjustDays(int(random() % 365));
      append(table, day.GetTime() + (7 + random() % 12) * 3600, 3600, "Event");
    }
    for (int i = 0; i < kSeries; ++i) {
      CTimeTz day = first;
      day.AdjustDays(int(random() % 60));
      append(table, day.GetTime() + (8 + i % 10) * 3600, 1800, "Series");
      auto* record = new CDateRecord(table, 1);  // the event owns it
      CDateIterator it(table);
      it.GetAt(record, table->GetRecordCount() - 1);
      CDateEvent event(record->GetStartTime(), table, record, FALSE);
      if (i % 2)
        event.SetRepeatDaily(1 + i % 3, 0x749EAFFF);
      else
        event.SetRepeatWeekly(BYTE(1 << (i % 7)), 1, 0x749EAFFF);
    }
    doc.AddView(&view);
    view.SetCurrentDate(CTimeTz(2026, 3, 11, 0, 0, 0).GetTime());
    RegisterDateViewClasses();
    RegisterMonthAndYearPanes();
    RegisterDayAndWeekPanes();
    host.CreateEx(0, nullptr, "Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 820, 700), nullptr, 0);
  }

  CDatePane* show(int key) {
    CDatePane* pane = CreateDatePane(key, &host, &view, doc.GetCategoryManager());
    if (!pane) return nullptr;
    pane->SetWindowPos(nullptr, 0, 0, 800, 640, SWP_NOZORDER | SWP_SHOWWINDOW);
    pump();
    pane->UpdateWindow();
    return pane;
  }
};

Book& TheBook() {
  static Book* book = new Book;  // lives to the end of the program
  return *book;
}

// Switches between the panes of keys `first` and `second`, one switch per iteration.
void SwitchPanes(benchmark::State& state, int first, int second) {
  Book& book = TheBook();
  CDatePane* pane = book.show(first);
  int key = first;
  for (auto _ : state) {
    key = key == first ? second : first;
    pane->DestroyWindow();
    pane = book.show(key);
    if (!pane) {
      state.SkipWithError("no pane");
      return;
    }
  }
  pane->DestroyWindow();
  pump();
}

void BM_SwitchMonthAndYear(benchmark::State& state) {
  SwitchPanes(state, kDateViewMonth, kDateViewYear);
}

void BM_SwitchDayAndWeek(benchmark::State& state) {
  SwitchPanes(state, kDateViewDay, kDateViewWeek);
}

void BM_TurnMonth(benchmark::State& state) {
  Book& book = TheBook();
  auto* pane = dynamic_cast<CMonthPane*>(book.show(kDateViewMonth));
  if (!pane) {
    state.SkipWithError("no month pane");
    return;
  }
  int step = 0;
  for (auto _ : state) {
    // Forward through the year and back again, so every month of 2026 is met.
    if ((step++ / 11) % 2 == 0)
      pane->ShowNext();
    else
      pane->ShowPrevious();
    pump();
    pane->UpdateWindow();
  }
  size_t entries = 0;
  for (int i = 0; i < CMonthWnd::kCellCount; ++i)
    entries += pane->GetMonthGrid()->GetCell(i).m_entries.size();
  state.counters["entries"] = double(entries);
  pane->DestroyWindow();
  pump();
}

BENCHMARK(BM_SwitchMonthAndYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchDayAndWeek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnMonth)->Unit(benchmark::kMillisecond);

}  // namespace
