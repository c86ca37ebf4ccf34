// Cross-process SendMessage round trip over the session bus: a window of a helper process answers
// a numeric message. Goal: median at most 30 microseconds per send.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/base/Base.h"
#include "platform/ipc/LocalWindows.h"
#include "platform/ipc/WindowDirectory.h"

namespace fs = std::filesystem;
using namespace skarn::ipc;

namespace {

// The helper program sits in the build's bin folder, beside this program's folder.
fs::path helperProgram() {
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "IpcPeer";
}

class Peer {
 public:
  Peer() {
    std::string home = (fs::temp_directory_path() / "skarn-bench-XXXXXX").string();
    if (!::mkdtemp(home.data())) throw std::runtime_error("no temporary folder");
    m_home = home;
    ::setenv("SKARN_HOME", home.c_str(), 1);
    fs::path ready = skarn::Roots::runtime() / "ready";
    std::string cmd = "\"";
    cmd.append(helperProgram().string())
        .append("\" window \"")
        .append(ready.string())
        .append("\" BenchClass Bench");
    STARTUPINFO si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcess(nullptr, cmd.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
      throw std::runtime_error("cannot start " + helperProgram().string());
    m_process = pi.hProcess;
    CloseHandle(pi.hThread);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(ready) && std::chrono::steady_clock::now() < deadline) Sleep(5);
    hwnd = WindowDirectory::find("BenchClass", nullptr, nullptr, false);
    if (!hwnd) throw std::runtime_error("the helper's window did not appear");
  }
  ~Peer() {
    TerminateProcess(m_process, 9);
    WaitForSingleObject(m_process, 5000);
    CloseHandle(m_process);
    std::error_code ec;
    fs::remove_all(m_home, ec);
  }
  HWND hwnd = nullptr;

 private:
  HANDLE m_process = nullptr;
  fs::path m_home;
};

void BM_CrossProcessSendMessage(benchmark::State& state) {
  static Peer peer;
  LRESULT result = 0;
  DWORD error = 0;
  for (auto _ : state) {
    if (!LocalWindows::send(peer.hwnd, 0x8001, 40, 2, 0, 5000, &result, &error) || result != 42) {
      state.SkipWithError("send failed");
      break;
    }
  }
}
BENCHMARK(BM_CrossProcessSendMessage)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

namespace {

// The bus alone: a request answered by the peer's receiver thread.
void BM_CrossProcessEcho(benchmark::State& state) {
  HWND hwnd = WindowDirectory::find("BenchClass", nullptr, nullptr, false);
  if (!hwnd) {
    state.SkipWithError("run after the send benchmark");
    return;
  }
  uint32_t slot = WindowDirectory::slotOf(hwnd);
  for (auto _ : state) {
    if (Bus::get().call(slot, Op::Echo, {1, 2, 3}, 5000).status != Status::Ok) {
      state.SkipWithError("echo failed");
      break;
    }
  }
}
BENCHMARK(BM_CrossProcessEcho)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace
