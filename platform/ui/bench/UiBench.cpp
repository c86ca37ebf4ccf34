// Speed of the window layer: in-process SendMessage, and a full repaint of an 800 x 600 window
// holding 500 text cells on the headless display.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/ui/UI.h"

namespace {

// The program's own session (a temporary SKARN_HOME, its runtime folder inside) on the headless
// display, removed at exit.
struct Session {
  // The object is at namespace scope, so the environment is set before main runs any benchmark.
  // mkdtemp replaces the XXXXXX in place; if it fails, home stays empty.
  Session() {
    std::string folder = (std::filesystem::temp_directory_path() / "skarn-ui-bench-XXXXXX").string();
    if (::mkdtemp(folder.data())) home = folder;
    ::setenv("SKARN_HOME", home.c_str(), 1);
    ::setenv("SKARN_DISPLAY", "headless", 1);
  }
  ~Session() {
    std::error_code ec;
    // An empty home means no folder was made, so nothing is removed.
    if (!home.empty()) std::filesystem::remove_all(home, ec);
  }
  std::filesystem::path home;
} session;

LRESULT CALLBACK countingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Returning wParam + 1 makes each call depend on the one before: after the loop, v equals the
  // iteration count, and DoNotOptimize keeps it from being optimized away.
  if (msg == WM_USER) return static_cast<LRESULT>(wParam) + 1;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK cellsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_PAINT) return DefWindowProc(hwnd, msg, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  char text[32];
  for (int i = 0; i < 500; ++i) {
    // There are 20 cells of 40 x 24 to a row. 500 cells make 25 rows, 800 x 600 pixels, exactly
    // the window's size.
    RECT cell{(i % 20) * 40, (i / 20) * 24, (i % 20) * 40 + 40, (i / 20) * 24 + 24};
    // The labels run "0:00" to "23:00", so each is at most 5 characters.
    int n = std::snprintf(text, sizeof text, "%d:00", i % 24);
    DrawText(dc, text, n, &cell, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
  return 0;
}

HWND window(const char* cls, WNDPROC proc, int w, int h) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = cls;
  // COLOR_WINDOW + 1 is the usual way to pass a system colour as a class brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
  RegisterClass(&wc);
  HWND hwnd = CreateWindow(cls, "", WS_POPUP, 0, 0, w, h, nullptr, nullptr, nullptr, nullptr);
  // UpdateWindow paints once here, so the first timed iteration is not also the first paint.
  ShowWindow(hwnd, SW_SHOWNA);
  UpdateWindow(hwnd);
  return hwnd;
}

void SendMessageInProcess(benchmark::State& state) {
  HWND hwnd = window("CountingBench", countingProc, 10, 10);
  WPARAM v = 0;
  for (auto _ : state) v = static_cast<WPARAM>(SendMessage(hwnd, WM_USER, v, 0));
  benchmark::DoNotOptimize(v);
  state.SetItemsProcessed(state.iterations());
  DestroyWindow(hwnd);
}
BENCHMARK(SendMessageInProcess);

void RepaintOf500TextCells(benchmark::State& state) {
  HWND hwnd = window("CellsBench", cellsProc, 800, 600);
  for (auto _ : state) {
    // The whole client area is invalidated with erasing, and UpdateWindow paints it at once, so
    // each iteration times one full erase and repaint.
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
  }
  DestroyWindow(hwnd);
}
BENCHMARK(RepaintOf500TextCells)->Unit(benchmark::kMillisecond);

}  // namespace
