// Conduit synchronisation over the emulated handheld, at 1,000, 10,000 and 65,535 address records
// (the most one handheld database holds; "ns_per_record" stays flat when the work grows linearly): a fast run
// with a tenth of the records changed on each side (goal: at most 0.5 s for 10,000) and a slow run (goal: at
// most 1 s for 10,000). "fresh_process_ms" is the same sync run once in a new process: a user's first sync.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/support/BenchSupport.h"
#include "conduits/common/CAddressSyncRunner.h"
#include "outside/linkapi20/EmulatedHandheld.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/TabulaGlue.h"

namespace fs = std::filesystem;
using skarn::bench::FreshProcessMs;
using skarn::bench::FreshRun;
using skarn::bench::TempFolder;

namespace {

constexpr int kMostRecords = int(skarn::linkapi::EmulatedHandheld::kMaxRecords);

std::string classicAddress(const std::string& last) {
  std::string data(9, '\0');
  data[7] = 1;
  return data + last + '\0';
}

ConduitSessionProperties sessionProperties(DWORD type) {
  ConduitSessionProperties props;
  props.syncType = type;
  std::strcpy(props.userFolder, "C:\\Ann\\");
  std::strcpy(props.fileName, "address.dat");
  std::strcpy(props.userName, "Ann");
  props.databaseNames[0] = "AddressDB";
  props.creator = MakeCreator('a', 'd', 'd', 'r');
  return props;
}

// Runs one sync against the connected handheld; 0 when it succeeded.
int runSync(ConduitCallback owner, DWORD type) {
  CAddressSyncRunner runner(owner, sessionProperties(type), nullptr);
  return runner.Run();
}

// A handheld of n records and the desktop's copy of them, kept pristine beside the working copies
// so that every run starts from the same state.
struct World {
  TempFolder folder{"skarn-conduit-bench"};
  fs::path root = folder.path(), pristine = root / "pristine";

  explicit World(int n) {
    setenv("SKARN_HOME", root.c_str(), 1);
    fs::create_directories(root / "data" / "drive_c" / "Ann");
    LinkConnectHandheld((root / "handheld").c_str());
    auto* db =
        skarn::linkapi::connectedHandheld()->create("AddressDB", sessionProperties(kSyncFast).creator, 0);
    for (int i = 0; i < n; ++i) db->add({0, 0, 0, classicAddress("Name" + std::to_string(i))});
    runSync(this, kSyncFast);  // no desktop file: the handheld is copied
    LinkDisconnectHandheld();
    fs::create_directories(pristine);
    fs::copy(root / "data", pristine / "data", fs::copy_options::recursive);
    fs::copy(root / "handheld", pristine / "handheld", fs::copy_options::recursive);
  }

  // Back to the pristine state, with the handheld disconnected.
  void reset() {
    LinkDisconnectHandheld();
    fs::remove_all(root / "data");
    fs::remove_all(root / "handheld");
    fs::copy(pristine / "data", root / "data", fs::copy_options::recursive);
    fs::copy(pristine / "handheld", root / "handheld", fs::copy_options::recursive);
  }
  void connect() { LinkConnectHandheld((root / "handheld").c_str()); }
  fs::path table() const { return root / "data" / "drive_c" / "Ann" / "address.dat"; }

  // Changes every other of the first 2*changes records on the handheld, the odd ones on the desktop.
  void changeBothSides(int changes) {
    auto* db = skarn::linkapi::connectedHandheld()->database("AddressDB");
    for (int i = 0; i < changes; ++i) {
      auto& r = db->records[size_t(i * 2)];
      r.data = classicAddress("Hand" + std::to_string(i));
      r.attributes = 0x40;
    }
    CAddrTable t;
    OpenTable(&t, table().c_str());
    CAddrRecord r(&t);
    CDbIterator it(&t);
    int i = 0, changed = 0;
    for (int rc = it.FindFirst(r); rc == 0 && changed < changes; rc = it.FindNext(r), ++i)
      if (i % 2 == 1) {
        r.SetField(eAddrLastName, ("Desk" + std::to_string(i)).c_str());
        ++changed;
      }
    SaveTable(&t, table().c_str());
  }

  // The same sync once in a fresh process of this program, from the pristine state.
  double freshSync(DWORD type, int changes) {
    reset();
    if (changes) {
      connect();
      changeBothSides(changes);
      LinkDisconnectHandheld();
    }
    return FreshProcessMs("sync", {root.string(), std::to_string(type)});
  }
};

// In the fresh process: SKARN_HOME is inherited; the handheld sits in args[0]/handheld.
FreshRun freshSync("sync", [](const std::vector<std::string>& args) {
  LinkConnectHandheld((fs::path(args.at(0)) / "handheld").c_str());
  int owner = 0;
  const bool ok = runSync(&owner, DWORD(std::stoul(args.at(1)))) == 0;
  LinkDisconnectHandheld();
  return ok;
});

// Times syncs of `type` over `records` records, each from the pristine state with `changes`
// records changed on each side; reports the first one in a fresh process too.
void timeSyncs(benchmark::State& state, DWORD type, int records, int changes) {
  World world(records);
  const double fresh = world.freshSync(type, changes);
  for (auto _ : state) {
    state.PauseTiming();
    world.reset();
    world.connect();
    if (changes) world.changeBothSides(changes);
    state.ResumeTiming();
    if (runSync(&world, type) != 0) {
      state.SkipWithError("run failed");
      break;
    }
  }
  if (fresh < 0) state.SkipWithError("sync in a fresh process failed");
  state.counters["fresh_process_ms"] = fresh;
  state.counters["ns_per_record"] =
      benchmark::Counter(double(records) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FastSyncTenthChangedEachSide(benchmark::State& state) {
  timeSyncs(state, kSyncFast, int(state.range(0)), int(state.range(0)) / 10);
}
BENCHMARK(BM_FastSyncTenthChangedEachSide)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(kMostRecords)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_SlowSync(benchmark::State& state) {
  timeSyncs(state, kSyncSlow, int(state.range(0)), 0);
}
BENCHMARK(BM_SlowSync)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(kMostRecords)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
