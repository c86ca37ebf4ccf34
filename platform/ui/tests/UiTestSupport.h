// A window class that records the messages it receives, for the window-layer tests.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/ui/UI.h"

namespace skarn::testing {

struct Received {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// Every window of class "Recorder" logs into log(); a test may answer chosen messages itself.
class Recorder {
 public:
  static constexpr const char* kClass = "Recorder";
  using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>;

  // Replaces the registration an earlier test of the same process made (its style or background
  // may differ), so each test gets the class it asks for.
  static void registerClass(UINT style = CS_DBLCLKS, HBRUSH background = nullptr) {
    UnregisterClass(kClass, nullptr);
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = &Recorder::proc;
    wc.cbWndExtra = 16;
    wc.hbrBackground = background;
    wc.lpszClassName = kClass;
    RegisterClass(&wc);
  }
  static std::vector<Received>& log() {
    static std::vector<Received> entries;
    return entries;
  }
  static Handler& handler() {
    static Handler h;
    return h;
  }
  // The messages of the log (only those in `keep`, when given) for one window or all.
  static std::vector<UINT> messages(HWND hwnd = nullptr, std::vector<UINT> keep = {}) {
    std::vector<UINT> out;
    for (const Received& r : log()) {
      if (hwnd && r.hwnd != hwnd) continue;
      if (!keep.empty() && std::find(keep.begin(), keep.end(), r.msg) == keep.end()) continue;
      out.push_back(r.msg);
    }
    return out;
  }
  static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    log().push_back({hwnd, msg, wParam, lParam});
    LRESULT result = 0;
    if (handler() && handler()(hwnd, msg, wParam, lParam, result)) return result;
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
};

inline HWND makeTopLevel(const char* title = "Top", DWORD style = WS_OVERLAPPEDWINDOW,
                         RECT r = {100, 100, 500, 400}) {
  return CreateWindowEx(0, Recorder::kClass, title, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                        nullptr, nullptr, nullptr, nullptr);
}

inline HWND makeChild(HWND parent, int id, RECT r, DWORD style = WS_CHILD | WS_VISIBLE) {
  return CreateWindowEx(0, Recorder::kClass, "", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                        parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

// Retrieves and dispatches every message now waiting (nothing that would need a wait).
inline std::vector<MSG> pump() {
  std::vector<MSG> seen;
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    seen.push_back(m);
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return seen;
}

}  // namespace skarn::testing
