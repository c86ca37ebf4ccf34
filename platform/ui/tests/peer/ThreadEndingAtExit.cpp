// A thread that still holds a window queue when the process begins to exit, and ends only after the
// exit's clean-up ran (an exit handler registered before the first window call runs after the
// window layer's own). Run under memcheck: nothing the thread's end touches has been freed.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/ui/UI.h"

namespace {

std::atomic<bool> g_ready{false};
std::atomic<bool> g_end{false};
std::thread g_worker;

LRESULT CALLBACK workerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProc(hwnd, message, wParam, lParam);
}

void holdAWindowUntilTheEnd() {
  WNDCLASS cls{};
  cls.lpfnWndProc = workerProc;
  cls.lpszClassName = "SkarnExitWorker";
  ::RegisterClass(&cls);
  HWND window =
      ::CreateWindow("SkarnExitWorker", "worker", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  g_ready = window != nullptr;
  while (!g_end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void endTheWorker() {
  g_end = true;
  if (g_worker.joinable()) g_worker.join();
}

}  // namespace

int main() {
  std::atexit(endTheWorker);
  g_worker = std::thread(holdAWindowUntilTheEnd);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!g_ready && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return g_ready ? 0 : 1;
}
