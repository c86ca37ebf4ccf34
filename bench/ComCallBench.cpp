// Cross-process COM call with two arguments: a local server, started on demand, answers
// Add(a, b) through a proxy. Goals: per-call median ("p50_us") at most 60 microseconds, and at most
// twice the median of a bare bus echo to the same server process measured in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "bench/support/BenchSupport.h"
#include "platform/com/Atl.h"
#include "platform/com/RegistryAccess.h"
#include "platform/com/tests/remote/RemoteObjects.h"
#include "platform/ipc/Bus.h"

namespace fs = std::filesystem;

namespace {

// The server program sits in the build's bin folder, beside this program's folder.
fs::path serverProgram() {
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "ComServerPeer";
}

class Session {
 public:
  Session() {
    ::setenv("SKARN_HOME", m_folder.path().c_str(), 1);
    CoInitialize(nullptr);
    skarn::com::reg::WriteString(HKEY_CLASSES_ROOT,
                                 "CLSID\\" + skarn::com::GuidToString(CLSID_RemoteCalc) + "\\LocalServer32",
                                 "", serverProgram().string());
    if (FAILED(CoCreateInstance(CLSID_RemoteCalc, nullptr, CLSCTX_LOCAL_SERVER, IRemoteCalc::kIID,
                                reinterpret_cast<void**>(&calc))))
      throw std::runtime_error("cannot start " + serverProgram().string());
  }
  ~Session() {
    calc.Release();
    CoUninitialize();
  }

 private:
  skarn::bench::TempFolder m_folder{"skarn-bench"};  // goes last, with the server ended

 public:
  CComPtr<IRemoteCalc> calc;
};

Session& session() {
  static Session s;
  return s;
}

// The server's slot, from the session's class directory ("SKARN-CLASS 1", then slot and process).
uint32_t serverSlot() {
  std::ifstream in(skarn::ipc::Bus::get().folder() / ("class." + skarn::com::GuidToString(CLSID_RemoteCalc)));
  std::string magic;
  uint32_t slot = 0;
  if (!std::getline(in, magic) || !(in >> slot)) return 0;
  return slot;
}

void BM_CrossProcessComCall(benchmark::State& state) {
  Session& session = ::session();
  LONG sum = 0;
  skarn::bench::PerCall timing(state);
  for (auto _ : state) {
    if (!timing.run([&] { return SUCCEEDED(session.calc->Add(40, 2, &sum)); }) || sum != 42) {
      state.SkipWithError("call failed");
      break;
    }
  }
}
BENCHMARK(BM_CrossProcessComCall)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

// The bus alone, to the same server: a request its receiver thread answers at once.
void BM_CrossProcessBusEcho(benchmark::State& state) {
  session();
  uint32_t slot = serverSlot();
  if (!slot) {
    state.SkipWithError("the server is not listed");
    return;
  }
  auto& bus = skarn::ipc::Bus::get();
  skarn::bench::PerCall timing(state);
  for (auto _ : state) {
    if (!timing.run([&] {
          return bus.call(slot, skarn::ipc::Op::Echo, {1, 2, 3}, 5000).status == skarn::ipc::Status::Ok;
        })) {
      state.SkipWithError("echo failed");
      break;
    }
  }
}
BENCHMARK(BM_CrossProcessBusEcho)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace
