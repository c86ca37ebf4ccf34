// Cross-process SendMessage round trip over the session bus: a window of a helper process answers
// a numeric message. Goal: median at most 30 microseconds per send, both for the bus's own windows
// (LocalWindows, as helper programs use them) and through the window layer (SendMessage between
// two programs with message loops), against a bare Unix-socket round trip measured in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/Base.h"
#include "platform/ipc/LocalWindows.h"
#include "platform/ipc/WindowDirectory.h"
#include "platform/ui/UI.h"
#include "platform/base/Roots.h"

namespace fs = std::filesystem;
using namespace skarn::ipc;

namespace {

// The helper programs sit in the build's bin folder, beside this program's folder.
fs::path binFolder() {
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin";
}

// One session for both helpers, removed at exit (after the helpers, which are made later).
struct Session {
  Session() {
    std::string h = (fs::temp_directory_path() / "skarn-bench-XXXXXX").string();
    if (!::mkdtemp(h.data())) throw std::runtime_error("no temporary folder");
    ::setenv("SKARN_HOME", h.c_str(), 1);
    home = h;
  }
  ~Session() {
    std::error_code ec;
    fs::remove_all(home, ec);
  }
  fs::path home;
};

void startSession() {
  static Session session;
}

// Starts a helper program ("IpcPeer window <ready> BenchClass Bench" or "UiPeer <ready>") and
// finds its window by class.
class Peer {
 public:
  Peer(const std::string& program, const char* windowClass) {
    startSession();
    fs::path ready = skarn::Roots::runtime() / ("ready." + program);
    fs::path path = binFolder() / program;
    std::string cmd = "\"" + path.string() + "\" ";
    if (program == "IpcPeer") cmd += "window ";
    cmd += "\"" + ready.string() + "\"";
    if (program == "IpcPeer") cmd += " BenchClass Bench";
    STARTUPINFO si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcess(nullptr, cmd.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
      throw std::runtime_error("cannot start " + path.string());
    m_process = pi.hProcess;
    CloseHandle(pi.hThread);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(ready) && std::chrono::steady_clock::now() < deadline) Sleep(5);
    hwnd = WindowDirectory::find(windowClass, nullptr, nullptr, false);
    if (!hwnd) throw std::runtime_error("the helper's window did not appear");
  }
  ~Peer() {
    TerminateProcess(m_process, 9);
    WaitForSingleObject(m_process, 5000);
    CloseHandle(m_process);
  }
  HWND hwnd = nullptr;

 private:
  HANDLE m_process = nullptr;
};

// Times each round trip as well: the mean of a repetition counts every time the thread was
// preempted on a busy machine, the per-call median ("p50_us", the goal) and "p90_us" do not.
class PerCall {
 public:
  explicit PerCall(benchmark::State& state) : m_state(state) { m_samples.reserve(1 << 20); }
  ~PerCall() {
    if (m_samples.empty()) return;
    std::sort(m_samples.begin(), m_samples.end());
    m_state.counters["p50_us"] = m_samples[m_samples.size() / 2];
    m_state.counters["p90_us"] = m_samples[m_samples.size() * 9 / 10];
  }
  template <typename F>
  bool run(F f) {
    auto start = std::chrono::steady_clock::now();
    bool ok = f();
    m_samples.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    return ok;
  }

 private:
  benchmark::State& m_state;
  std::vector<double> m_samples;
};

// The baseline: a message of a window message's frame size (header and payload) echoed by a child
// process over a Unix stream socket, with blocking reads and writes on both ends.
class EchoChild {
 public:
  static constexpr size_t kBytes = 24 + 40;
  EchoChild() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
      throw std::runtime_error("no socket pair");
    m_pid = ::fork();
    if (m_pid < 0) throw std::runtime_error("cannot fork");
    if (m_pid == 0) {
      ::close(fds[0]);
      char buf[kBytes];
      while (readAll(fds[1], buf) && writeAll(fds[1], buf)) {
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    fd = fds[0];
  }
  ~EchoChild() {
    ::close(fd);
    ::waitpid(m_pid, nullptr, 0);
  }
  static bool readAll(int fd, char* buf) {
    for (size_t got = 0; got < kBytes;) {
      ssize_t n = ::read(fd, buf + got, kBytes - got);
      if (n <= 0) return false;
      got += static_cast<size_t>(n);
    }
    return true;
  }
  static bool writeAll(int fd, const char* buf) {
    for (size_t put = 0; put < kBytes;) {
      ssize_t n = ::write(fd, buf + put, kBytes - put);
      if (n <= 0) return false;
      put += static_cast<size_t>(n);
    }
    return true;
  }
  int fd = -1;

 private:
  pid_t m_pid = -1;
};

// Registered first, so the child is forked before any thread of the bus exists.
void BM_UnixSocketRoundTrip(benchmark::State& state) {
  static EchoChild child;
  char buf[EchoChild::kBytes] = {1, 2, 3};
  PerCall timing(state);
  for (auto _ : state) {
    if (!timing.run(
            [&] { return EchoChild::writeAll(child.fd, buf) && EchoChild::readAll(child.fd, buf); })) {
      state.SkipWithError("echo failed");
      break;
    }
  }
}
BENCHMARK(BM_UnixSocketRoundTrip)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

void BM_CrossProcessSendMessage(benchmark::State& state) {
  static Peer peer("IpcPeer", "BenchClass");
  LRESULT result = 0;
  DWORD error = 0;
  PerCall timing(state);
  for (auto _ : state) {
    if (!timing.run([&] { return LocalWindows::send(peer.hwnd, 0x8001, 40, 2, 0, 5000, &result, &error); }) ||
        result != 42) {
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
  PerCall timing(state);
  for (auto _ : state) {
    if (!timing.run([&] { return Bus::get().call(slot, Op::Echo, {1, 2, 3}, 5000).status == Status::Ok; })) {
      state.SkipWithError("echo failed");
      break;
    }
  }
}
BENCHMARK(BM_CrossProcessEcho)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

namespace {

// Through the window layer on both sides: SendMessage here, the helper's message loop there.
void BM_WindowLayerSendMessage(benchmark::State& state) {
  static Peer peer("UiPeer", "SkarnUiPeer");
  PerCall timing(state);
  for (auto _ : state) {
    if (!timing.run([&] { return SendMessage(peer.hwnd, 0x8001, 40, 2) == 42; })) {
      state.SkipWithError("send failed");
      break;
    }
  }
}
BENCHMARK(BM_WindowLayerSendMessage)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace
