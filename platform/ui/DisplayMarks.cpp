/*
 * Keeps one process-wide MarkState, seeded from SKARN_UI_MARKS when it is first used, and writes
 * each mark either to the test sink or to stderr with a steady_clock timestamp. first-frame comes
 * from shown on a real display or from looked on the headless one, and an atomic exchange lets it
 * be emitted at most once. idle needs first-frame already marked and must come from the thread
 * that marked it. watchForTest resets all of this state.
 */
#include "platform/ui/DisplayMarks.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/ui/Backend.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowManager.h"

namespace skarn {
namespace {

constexpr const char* kVariable = "SKARN_UI_MARKS";

struct MarkState {
  MarkState() {
    if (const char* cls = std::getenv(kVariable)) windowClass = cls;
  }
  std::string windowClass;
  std::function<void(const char*)> sink;  // null: stderr
  std::atomic<bool> firstFrame{false};
  std::atomic<bool> idle{false};
  std::atomic<DWORD> thread{0};  // the watched window's thread, once its first frame was marked
};

MarkState& state() {
  static MarkState marks;
  return marks;
}

void emit(const char* mark) {
  MarkState& s = state();
  if (s.sink) {
    s.sink(mark);
    return;
  }
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
  std::fprintf(stderr, "skarn-ui-mark %s %lld\n", mark, static_cast<long long>(ns));
  std::fflush(stderr);
}

bool waitsForPaint(WindowManager& wm, const Window& w) {
  if (!(w.style & WS_VISIBLE)) return false;
  // A visible window counts as unpainted when it or any descendant has an update region or a dirty
  // frame. Hidden windows return false, so a hidden subtree never holds the mark back.
  if (!w.update.empty() || w.frameDirty) return true;
  for (HWND h : w.children)
    if (const Window* c = wm.find(h); c && waitsForPaint(wm, *c)) return true;
  return false;
}

void markFirstFrame(DWORD thread) {
  MarkState& s = state();
  s.thread = thread;
  if (!s.firstFrame.exchange(true)) emit("first-frame");
}

}  // namespace

bool DisplayMarks::on() {
  return !state().windowClass.empty();
}

bool DisplayMarks::watches(const Window& top) {
  return on() && !top.isChild() && top.cls && top.cls->name == state().windowClass;
}

bool DisplayMarks::paintedWhole(WindowManager& wm, const Window& top) {
  return (top.style & WS_VISIBLE) && top.surface && !waitsForPaint(wm, top);
}

void DisplayMarks::shown(DWORD thread, bool whole) {
  // Once first-frame has been emitted, every later copy is a frame mark. Before that, a copy that
  // was not painted whole emits nothing.
  if (state().firstFrame)
    emit("frame");
  else if (whole)
    markFirstFrame(thread);
}

void DisplayMarks::looked(WindowManager& wm, DWORD thread) {
  // Headless only. With a backend active, the first frame comes from shown instead, and once it is
  // marked this scan stops running.
  if (!on() || Backend::active() || state().firstFrame) return;
  const Window* desktop = wm.find(wm.desktop());
  if (!desktop) return;
  for (HWND h : desktop->children)
    if (const Window* w = wm.find(h); w && w->threadId == thread && watches(*w) && paintedWhole(wm, *w)) {
      markFirstFrame(thread);
      return;
    }
}

void DisplayMarks::foundNothing(DWORD thread, bool allMessages) {
  MarkState& s = state();
  if (!on() || !allMessages || !s.firstFrame || s.idle || s.thread != thread) return;
  // The earlier checks also make later calls cheap. The exchange ensures that at most one idle
  // line is ever written.
  if (!s.idle.exchange(true)) emit("idle");
}

void DisplayMarks::watchForTest(const std::string& windowClass, std::function<void(const char*)> sink) {
  MarkState& s = state();
  s.windowClass = windowClass;
  s.sink = std::move(sink);
  s.firstFrame = false;
  s.idle = false;
  s.thread = 0;
}

}  // namespace skarn
