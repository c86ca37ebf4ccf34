// Cross-process COM call with two arguments: a local server, started on demand, answers
// Add(a, b) through a proxy. Goal: per-call median ("p50_us") at most 60 microseconds.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/support/BenchSupport.h"
#include "platform/com/Atl.h"
#include "platform/com/RegistryAccess.h"
#include "platform/com/tests/remote/RemoteObjects.h"

namespace fs = std::filesystem;

namespace {

// The server program sits in the build's bin folder, beside this program's folder.
fs::path serverProgram() {
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "ComServerPeer";
}

class Session {
 public:
  Session() {
    std::string home = (fs::temp_directory_path() / "skarn-bench-XXXXXX").string();
    if (!::mkdtemp(home.data())) throw std::runtime_error("no temporary folder");
    m_home = home;
    ::setenv("SKARN_HOME", home.c_str(), 1);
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
    std::error_code ec;
    fs::remove_all(m_home, ec);
  }
  CComPtr<IRemoteCalc> calc;

 private:
  fs::path m_home;
};

void BM_CrossProcessComCall(benchmark::State& state) {
  static Session session;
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

}  // namespace
