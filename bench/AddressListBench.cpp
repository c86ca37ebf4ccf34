// The address list view with 10,000 contacts on the headless display: filling it from the table
// and re-sorting it by name and by company. Goal: at most 50 ms for each (Release). The fill also
// runs once in a fresh process ("fresh_process_ms"), the book and the view made beforehand.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "outside/tabula50/Tabula50.h"
#include "platform/mfc/MFC.h"
#include "sharekit/CDetailViewAddrList.h"

namespace fs = std::filesystem;

namespace {

constexpr int kContacts = 10000;

// The process's home, removed when the process ends (the view made once lives until then).
const fs::path& ProcessHome() {
  static const skarn::bench::TempFolder folder{"skarn-bench"};
  return folder.path();
}

struct Session {
  Session() {
    ::setenv("SKARN_HOME", home.c_str(), 1);
    ::setenv("SKARN_DISPLAY", "headless", 1);
  }
  const fs::path& home = ProcessHome();
};

// Ten thousand contacts with names and companies drawn from small lists, as an address book has.
struct Book {
  Book() {
    static const char* lasts[] = {"Adams",  "Baker",  "Chen",   "Diaz",  "Evans",    "Fischer",
                                  "Garcia", "Haddad", "Ito",    "Jones", "Kowalski", "Lopez",
                                  "Müller", "Nguyen", "Okafor", "Patel"};
    static const char* firsts[] = {"Ann",   "Bob",   "Carla", "Dev",  "Eve",
                                   "Farid", "Grace", "Hugo",  "Ines", "Jon"};
    static const char* companies[] = {"", "Acme Ltd",  "Harbour Freight", "Zenith Corp",
                                      "", "Northwind", "Blue Sky"};
    for (int i = 0; i < kContacts; ++i) {
      CAddrRecord r(&table, 1);
      table.AppendRecord(r, static_cast<DWORD>(i + 1), 1, TABULA_NO_PLACEMENT);
      r.SetField(eAddrLastName, lasts[(i * 7) % 16]);
      r.SetField(eAddrFirstName, firsts[(i * 3) % 10]);
      r.SetField(eAddrCompany, companies[(i * 5) % 7]);
      r.SetStatus(0);
    }
  }
  CAddrTable table;
};

struct View {
  View() {
    host.CreateEx(0, nullptr, "Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
    list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 780, 560), &host, 7001);
    list.Initialize(&book.table, nullptr);
    list.ApplyHeaderState("", FALSE);
  }
  void fill() { list.DV_FillFromTable(&book.table, static_cast<DWORD>(-3), FALSE, 1); }
  Session session;
  CWinApp app{"Skarn Desktop"};
  Book book;
  CWnd host;
  CDetailViewAddrList list;
};

View& view() {
  static View* v = [] {
    auto* made = new View;
    made->fill();
    return made;
  }();
  return *v;
}

// The first fill in a fresh process, the book and the empty view made beforehand.
skarn::bench::FreshTimedRun freshFill("fill", [](const std::vector<std::string>& args) {
  View v;
  const double ms = skarn::bench::TimeOnceMs([&] { v.fill(); });
  return v.list.DV_GetItemCount() == std::stoi(args.at(0)) ? ms : -1.0;
});

void BM_FillAddressList(benchmark::State& state) {
  View& v = view();
  const double fresh = skarn::bench::FreshProcessMs("fill", {std::to_string(kContacts)});
  for (auto _ : state) v.fill();
  if (fresh < 0) state.SkipWithError("the fill in a fresh process failed");
  state.counters["fresh_process_ms"] = fresh;
  state.counters["items"] = v.list.DV_GetItemCount();
}
BENCHMARK(BM_FillAddressList)->Unit(benchmark::kMillisecond);

// Re-sorting by one key (1 by name, 0 by company) from the other key's order.
void BM_ResortAddressList(benchmark::State& state) {
  View& v = view();
  int key = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    v.list.DV_SetListBy(key ? 0 : 1);
    v.list.DV_Resort();
    state.ResumeTiming();
    v.list.DV_SetListBy(key);
    v.list.DV_Resort();
  }
}
BENCHMARK(BM_ResortAddressList)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
