// Cross-process SendMessage round trip over the session bus: a window of a helper process answers
// a numeric message. Goal: median at most 30 microseconds per send, both for the bus's own windows
// (LocalWindows, as helper programs use them) and through the window layer (SendMessage between
// two programs with message loops), against two bare Unix-socket round trips measured in the same
// run: one whose ends sleep in `read`, one whose ends poll as the bus's threads do. The sends
// report their median over each ("x_sleeping_socket", "x_polling_socket"; goal <= 1.2x). The
// window layer's send meets 1.2x of the polling socket in some runs at low load only.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Base.h"
#include "platform/ipc/LocalWindows.h"
#include "platform/ipc/WindowDirectory.h"
#include "platform/ui/UI.h"
#include "platform/base/Roots.h"
#include "bench/support/BenchSupport.h"

namespace fs = std::filesystem;
using namespace skarn::ipc;
using skarn::bench::PerCall;

namespace {

// The helper programs sit in the build's bin folder, beside this program's folder.
fs::path binFolder() {
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin";
}

// One session for both helpers, removed at exit (after the helpers, which are made later).
struct Session {
  Session() { ::setenv("SKARN_HOME", folder.path().c_str(), 1); }
  skarn::bench::TempFolder folder{"skarn-bench"};
  const fs::path& home = folder.path();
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

// The baselines: a message of a window message's frame size (header and payload) echoed by a child
// process over a Unix stream socket. Sleeping: blocking reads and writes on both ends, each end
// sleeps in `read` until the other's bytes come. Polling: both ends look for the next bytes as
// the bus's threads do, without sleeping (a read that does not wait, yielding between looks) for
// 50 us after sending (the sender) and for 200 us after answering (the echoing end), and only
// then sleep in `read`.
class EchoChild {
 public:
  static constexpr size_t kBytes = 24 + 40;
  static constexpr auto kSenderLooks = std::chrono::microseconds(50);
  static constexpr auto kEchoLooks = std::chrono::microseconds(200);
  explicit EchoChild(bool polling) : polling(polling) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
      throw std::runtime_error("no socket pair");
    m_pid = ::fork();
    if (m_pid < 0) throw std::runtime_error("cannot fork");
    if (m_pid == 0) {
      ::close(fds[0]);
      char buf[kBytes];
      while (read(fds[1], buf, polling ? kEchoLooks : std::chrono::microseconds(0)) &&
             writeAll(fds[1], buf)) {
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
  bool roundTrip(char* buf) const {
    return writeAll(fd, buf) && read(fd, buf, polling ? kSenderLooks : std::chrono::microseconds(0));
  }
  int fd = -1;
  const bool polling;

 private:
  // Reads a whole message, looking without sleeping for `looks` first.
  static bool read(int fd, char* buf, std::chrono::microseconds looks) {
    size_t got = 0;
    const auto lookUntil = std::chrono::steady_clock::now() + looks;
    while (got < kBytes && looks.count() > 0 && std::chrono::steady_clock::now() < lookUntil) {
      ssize_t n = ::recv(fd, buf + got, kBytes - got, MSG_DONTWAIT);
      if (n > 0)
        got += static_cast<size_t>(n);
      else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
        return false;
      else
        std::this_thread::yield();
    }
    while (got < kBytes) {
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
  pid_t m_pid = -1;
};

// Each baseline's per-call medians, one a repetition, for the ratio counters of the sends.
std::vector<double> g_sleepingBaseline, g_pollingBaseline;

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// "x_sleeping_socket" and "x_polling_socket": the send's per-call median over each baseline's
// (the median of its repetitions in this run).
void reportRatios(benchmark::State& state, double p50) {
  if (!g_sleepingBaseline.empty()) state.counters["x_sleeping_socket"] = p50 / median(g_sleepingBaseline);
  if (!g_pollingBaseline.empty()) state.counters["x_polling_socket"] = p50 / median(g_pollingBaseline);
}

void socketRoundTrip(benchmark::State& state, const EchoChild& child, std::vector<double>& medians) {
  char buf[EchoChild::kBytes] = {1, 2, 3};
  PerCall timing(state);
  for (auto _ : state) {
    if (!timing.run([&] { return child.roundTrip(buf); })) {
      state.SkipWithError("echo failed");
      break;
    }
  }
  medians.push_back(timing.median());
}

// Registered first, so the children are forked before any thread of the bus exists.
void BM_UnixSocketRoundTrip(benchmark::State& state) {
  static EchoChild child(false);
  socketRoundTrip(state, child, g_sleepingBaseline);
}
BENCHMARK(BM_UnixSocketRoundTrip)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

void BM_UnixSocketPollingRoundTrip(benchmark::State& state) {
  static EchoChild child(true);
  socketRoundTrip(state, child, g_pollingBaseline);
}
BENCHMARK(BM_UnixSocketPollingRoundTrip)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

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
  reportRatios(state, timing.median());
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
  reportRatios(state, timing.median());
}
BENCHMARK(BM_WindowLayerSendMessage)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace
