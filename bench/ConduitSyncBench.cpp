// Conduit synchronisation over the emulated handheld: a fast run of 10,000 address records with
// 1,000 changes on each side (goal: at most 0.5 s) and a slow run of n records (goal: at most
// 1 s for 10,000, growing linearly).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "conduits/common/CAddressSyncRunner.h"
#include "outside/linkapi20/EmulatedHandheld.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/TabulaGlue.h"

namespace fs = std::filesystem;

namespace {

std::string classicAddress(const std::string& last) {
  std::string data(9, '\0');
  data[7] = 1;
  return data + last + '\0';
}

struct World {
  fs::path root, pristine;
  ConduitSessionProperties props;

  explicit World(int n) {
    char pattern[] = "/tmp/skarn-conduit-bench-XXXXXX";
    root = mkdtemp(pattern);
    setenv("SKARN_HOME", root.c_str(), 1);
    fs::create_directories(root / "data" / "drive_c" / "Ann");
    props.syncType = kSyncFast;
    std::strcpy(props.userFolder, "C:\\Ann\\");
    std::strcpy(props.fileName, "address.dat");
    std::strcpy(props.userName, "Ann");
    props.databaseNames[0] = "AddressDB";
    props.creator = MakeCreator('a', 'd', 'd', 'r');
    LinkConnectHandheld((root / "handheld").c_str());
    auto* db = skarn::linkapi::connectedHandheld()->create("AddressDB", props.creator, 0);
    for (int i = 0; i < n; ++i) db->add({0, 0, 0, classicAddress("Name" + std::to_string(i))});
    run(kSyncFast);  // no desktop file: the handheld is copied
    LinkDisconnectHandheld();
    pristine = root / "pristine";
    fs::create_directories(pristine);
    fs::copy(root / "data", pristine / "data", fs::copy_options::recursive);
    fs::copy(root / "handheld", pristine / "handheld", fs::copy_options::recursive);
  }
  ~World() { fs::remove_all(root); }

  void restore() {
    LinkDisconnectHandheld();
    fs::remove_all(root / "data");
    fs::remove_all(root / "handheld");
    fs::copy(pristine / "data", root / "data", fs::copy_options::recursive);
    fs::copy(pristine / "handheld", root / "handheld", fs::copy_options::recursive);
    LinkConnectHandheld((root / "handheld").c_str());
  }
  fs::path table() const { return root / "data" / "drive_c" / "Ann" / "address.dat"; }
  int run(DWORD type) {
    ConduitSessionProperties p = props;
    p.syncType = type;
    CAddressSyncRunner runner(this, p, nullptr);
    return runner.Run();
  }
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
};

void BM_FastSync10000With1000ChangesEachSide(benchmark::State& state) {
  World world(10000);
  for (auto _ : state) {
    state.PauseTiming();
    world.restore();
    world.changeBothSides(1000);
    state.ResumeTiming();
    if (world.run(kSyncFast) != 0) state.SkipWithError("run failed");
  }
}
BENCHMARK(BM_FastSync10000With1000ChangesEachSide)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SlowSync(benchmark::State& state) {
  World world(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    world.restore();
    state.ResumeTiming();
    if (world.run(kSyncSlow) != 0) state.SkipWithError("run failed");
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SlowSync)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity();

}  // namespace
