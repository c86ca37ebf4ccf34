// All occurrences of a month and of a year of a 10,000-event Date Book: 70% single events spread
// over the year, 30% repeating events of every kind. Goals (Release): a month within 5 ms, a year
// within 10 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "agendo/data/CDateEvent.h"
#include "agendo/data/OccurrenceExpansion.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/com/AtlCom.h"

// The program's COM module: the Date Book's object model objects in the library count on it.
CComModule _Module;

namespace {

constexpr int kEvents = 10000;
constexpr __int64 kNoEnd = 0x749EAFFF;

// Built once on the first call and kept to the end of the process; the fixed seed makes every run
// build the same book of 10,000 one-hour events, each on a random day of 2026.
CDateTable& Book() {
  static CDateTable* table = [] {
    ::setenv("SKARN_TZ", "America/New_York", 1);
    auto* t = new CDateTable;
    std::mt19937 random(2026);
    const __int64 yearStart = CTimeTz(2026, 1, 1, 0, 0, 0).GetTime();
    for (int i = 0; i < kEvents; ++i) {
      // The day is random() % 365 and the hour 7 + random() % 12, so starts run from 7:00 to
      // 18:00; for example draws of 40 and 3 give 10 February at 10:00.
      const __int64 start = yearStart + __int64(random() % 365) * 86400 + (7 + random() % 12) * 3600;
      // The record is deleted at the end of each pass, once it has been appended and filled.
      auto* record = new CDateRecord(t, 1);
      t->AppendRecord(record, 0, 1, 0x7FFFFFFF);
      record->SetField(eDateStart, start, 0);
      record->SetField(eDateEnd, start + 3600, 0);
      record->SetTimeZone("America/New_York");
      record->SetSummary("Event");
      // Indices whose last digit is 7, 8 or 9 repeat, so 3 of every 10 events (3,000 in all) are
      // series.
      if (i % 10 >= 7) {
        CDateEvent event(start, t, record, FALSE);
        // Every third index gets kNoEnd, the same value as kNoEndDate in AgendoGlobals.h; the
        // others stop 120 days after their start.
        const __int64 until = (i % 3 == 0) ? kNoEnd : start + 120 * 86400;
        switch (i % 5) {
          case 0:
            event.SetRepeatDaily(1 + int(random() % 3), until);
            break;
          case 1:
            // One random bit of the mask plus bit 1, which is always set.
            event.SetRepeatWeekly(BYTE(1u << (random() % 7)) | 2, 1, until);
            break;
          case 2:
            event.SetRepeatMonthlyByDay(int(random() % 5), 1, until);
            break;
          case 3:
            event.SetRepeatMonthlyByDate(1, until);
            break;
          default:
            event.SetRepeatYearlyByDate(1, until);
            break;
        }
        event.m_bBorrowed = TRUE;
      }
      delete record;
    }
    return t;
  }();
  return *table;
}

// Callback for ForEachOccurrence: it ignores the record and times and counts calls in the int that
// context points to.
void count(CDateRecord*, OccurrenceTimes*, void* context) {
  ++*static_cast<int*>(context);
}

// Bounds run from the first second of fromMonth to one second before the first of toMonth, both in
// 2026; Expand(state, 6, 7) covers June.
void Expand(benchmark::State& state, int fromMonth, int toMonth) {
  CDateTable& table = Book();
  const DWORD from = DWORD(CTimeTz(2026, fromMonth, 1, 0, 0, 0).GetTime());
  const DWORD to = DWORD(CTimeTz(2026, toMonth, 1, 0, 0, 0).GetTime() - 1);
  int occurrences = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counter reports the occurrences of one expansion, not a sum over
    // iterations.
    occurrences = 0;
    ForEachOccurrence(&table, from, to, FALSE, count, &occurrences);
  }
  state.counters["occurrences"] = occurrences;
}

void BM_OccurrencesOfAMonth(benchmark::State& state) {
  Expand(state, 6, 7);
}
// Written out rather than through Expand, because Expand builds both bounds in 2026 and the year's
// end bound is 1 January 2027.
void BM_OccurrencesOfAYear(benchmark::State& state) {
  CDateTable& table = Book();
  const DWORD from = DWORD(CTimeTz(2026, 1, 1, 0, 0, 0).GetTime());
  const DWORD to = DWORD(CTimeTz(2027, 1, 1, 0, 0, 0).GetTime() - 1);
  int occurrences = 0;
  for (auto _ : state) {
    occurrences = 0;
    ForEachOccurrence(&table, from, to, FALSE, count, &occurrences);
  }
  state.counters["occurrences"] = occurrences;
}

}  // namespace

BENCHMARK(BM_OccurrencesOfAMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OccurrencesOfAYear)->Unit(benchmark::kMillisecond);
