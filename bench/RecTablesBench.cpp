// Record table speed. Goals: the address table of 100,000 contacts loads in at most 100 ms and
// saves in at most 150 ms besides the flush to disk; loading and saving grow linearly with the
// number of contacts, also in a fresh process. Sizes run at 0.1x, 1x and 10x ("ns_per_contact" and
// "fresh_ns_per_contact" stay flat when linear); each load and save also reports its first run in a
// fresh process ("fresh_process_ms").
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/support/BenchSupport.h"
#include "platform/base/PathMap.h"

#ifdef SKARN_RECTABLES_CLASSIC
#include "platform/base/COleDateTime.h"
#include "rectables/CQvAddressTable.h"

namespace fs = std::filesystem;
using skarn::bench::FreshProcessMs;
using skarn::bench::FreshRun;
using skarn::bench::FreshTimedRun;
using skarn::bench::TempFolder;

namespace {

bool fill(CQvAddressTable& table, int contacts) {
  for (int i = 0; i < contacts; ++i) {
    CQvAddressRecord record(table);
    if (table.AppendBlankRecord(record) != 0) return false;
    const std::string n = std::to_string(i);
    record.SetName(("Name" + n).c_str());
    record.SetFirst(("First" + n).c_str());
    record.SetCompany("Company, Inc.");
    record.SetPhone(1, ("555-" + n).c_str());
    record.SetPhone(5, ("me" + n + "@example.com").c_str());
    record.SetAddress(1, ("Street " + n).c_str());
    record.SetCity(1, "City");
    record.SetZipCode(1, "12345");
    record.SetNote("A short note");
    if (i % 10 == 0)
      record.SetBirthday(static_cast<DATE>(COleDateTime(1970 + i % 40, 1 + i % 12, 1 + i % 28, 0, 0, 0)));
  }
  return true;
}

// One address file per size, written once into the program's own temporary folder.
const std::string& addressFile(int contacts) {
  static TempFolder folder("skarn-rectables-bench");
  static std::map<int, std::string> files;
  std::string& path = files[contacts];
  if (path.empty()) {
    path = skarn::PathMap::toWindows(folder.path() / ("Address" + std::to_string(contacts) + ".dat"));
    CQvAddressTable table;
    if (!fill(table, contacts) || table.SaveTable(path.c_str(), kDatQv, 0, 1) != 0) path.clear();
  }
  return path;
}

void reportPerContact(benchmark::State& state, int contacts) {
  state.counters["ns_per_contact"] =
      benchmark::Counter(double(contacts) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The first run in a fresh process, in milliseconds and per contact.
void reportFresh(benchmark::State& state, int contacts, double ms) {
  state.counters["fresh_process_ms"] = ms;
  state.counters["fresh_ns_per_contact"] =
      benchmark::Counter(ms > 0 ? contacts / (ms * 1e-3) : 0.0, benchmark::Counter::kInvert);
}

// The load alone, as the repeated loads are timed: the table's release afterwards is not part of it.
FreshTimedRun freshLoad("load-address-table", [](const std::vector<std::string>& args) {
  CQvAddressTable table;
  bool loaded = false;
  const double ms = skarn::bench::TimeOnceMs([&] {
    loaded = table.LoadTable(args.at(0).c_str()) == 0 && table.GetRecordCount() == std::stoi(args.at(1));
  });
  return loaded ? ms : -1.0;
});

void BM_LoadAddressTable(benchmark::State& state) {
  const int contacts = int(state.range(0));
  const std::string& path = addressFile(contacts);
  if (path.empty()) {
    state.SkipWithError("the address file could not be written");
    return;
  }
  const double fresh = FreshProcessMs("load-address-table", {path, std::to_string(contacts)});
  // One load before the timing, at every size: a large table is timed only once or twice, so
  // without it the largest size alone would be timed with the first touch of its memory (the
  // first, cold load is "fresh_process_ms").
  CQvAddressTable().LoadTable(path.c_str());
  for (auto _ : state) {
    auto table = std::make_unique<CQvAddressTable>();
    if (table->LoadTable(path.c_str()) != 0 || table->GetRecordCount() != contacts) {
      state.SkipWithError("load failed");
      break;
    }
    state.PauseTiming();  // the table's release is not part of loading it
    table.reset();
    state.ResumeTiming();
  }
  if (fresh < 0) state.SkipWithError("load in a fresh process failed");
  reportFresh(state, contacts, fresh);
  reportPerContact(state, contacts);
}
BENCHMARK(BM_LoadAddressTable)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Writes an address file for profiling by hand: --fresh-run write-address-table <path> <contacts>.
FreshRun freshWrite("write-address-table", [](const std::vector<std::string>& args) {
  CQvAddressTable table;
  return fill(table, std::stoi(args.at(1))) && table.SaveTable(args.at(0).c_str(), kDatQv, 0, 1) == 0;
});

// The first save of a table in a fresh process, over a file it replaces (the table loaded first).
skarn::bench::FreshTimedRun freshSave("save-address-table", [](const std::vector<std::string>& args) {
  CQvAddressTable table;
  if (table.LoadTable(args.at(0).c_str()) != 0 || table.GetRecordCount() != std::stoi(args.at(1)))
    return -1.0;
  const std::string& out = args.at(2);
  int rc = -1;
  const double ms = skarn::bench::TimeOnceMs([&] { rc = table.SaveTable(out.c_str(), kDatQv, 0, 1); });
  return rc == 0 ? ms : -1.0;
});

// Wall time includes the flush to disk; "CPU" is the save without waiting for the disk.
void BM_SaveAddressTable(benchmark::State& state) {
  const int contacts = int(state.range(0));
  CQvAddressTable table;
  if (addressFile(contacts).empty() || table.LoadTable(addressFile(contacts).c_str()) != 0) {
    state.SkipWithError("load failed");
    return;
  }
  TempFolder folder("skarn-rectables-save");
  const std::string out = skarn::PathMap::toWindows(folder.path() / "Saved.dat");
  // The first save, into a new file, is reported on its own ("first_save_ms", wall time): a large
  // table is timed only once or twice, so without it the largest size alone would be timed with
  // its first save; the timed saves replace the file, as a user's saves do.
  bool saved = false;
  state.counters["first_save_ms"] =
      skarn::bench::TimeOnceMs([&] { saved = table.SaveTable(out.c_str(), kDatQv, 0, 1) == 0; });
  if (!saved) {
    state.SkipWithError("save failed");
    return;
  }
  for (auto _ : state) {
    if (table.SaveTable(out.c_str(), kDatQv, 0, 1) != 0) {
      state.SkipWithError("save failed");
      break;
    }
  }
  const double fresh =
      FreshProcessMs("save-address-table", {addressFile(contacts), std::to_string(contacts), out});
  if (fresh < 0) state.SkipWithError("save in a fresh process failed");
  reportFresh(state, contacts, fresh);
  reportPerContact(state, contacts);
}
// A 1M save runs about half a second: three of them, so that one disturbance of the machine does not
// make the figure.
BENCHMARK(BM_SaveAddressTable)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAddressTable)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
#endif
