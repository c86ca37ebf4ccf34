#include "platform/ui/HitTest.h"

#include <vector>

#include "platform/ui/WindowManager.h"

namespace skarn {

namespace {

struct Candidate {
  HWND hwnd;
  bool disabled;
  bool pointInClient;
  bool ofThisThread;
};

bool contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.y >= r.top && p.x < r.right && p.y < r.bottom;
}

// The visible children of `parent` whose window rectangle holds the point, top first.
std::vector<Candidate> childrenUnder(HWND parent, POINT screen) {
  auto& wm = WindowManager::get();
  UiLock lock(wm.mutex());
  std::vector<Candidate> found;
  Window* p = wm.find(parent);
  if (!p) return found;
  DWORD thread = currentThreadId();
  for (HWND h : p->children) {
    Window* c = wm.find(h);
    if (!c || !(c->style & WS_VISIBLE) || !contains(windowRectOnScreen(wm, *c), screen)) continue;
    POINT o = clientOriginOnScreen(wm, *c);
    RECT client{o.x, o.y, o.x + c->clientWidth(), o.y + c->clientHeight()};
    found.push_back({h, (c->style & WS_DISABLED) != 0, contains(client, screen), c->threadId == thread});
  }
  return found;
}

LRESULT askHitTest(const Candidate& c, POINT screen) {
  LPARAM where = MAKELPARAM(screen.x, screen.y);
  return c.ofThisThread ? SendMessage(c.hwnd, WM_NCHITTEST, 0, where)
                        : DefWindowProc(c.hwnd, WM_NCHITTEST, 0, where);
}

// The hit among the children of `parent`; none when the point falls through all of them or a
// disabled child lies on top there (the parent itself then takes the point).
MouseHit hitAmongChildren(HWND parent, bool parentIsDesktop, POINT screen) {
  for (const Candidate& c : childrenUnder(parent, screen)) {
    if (c.disabled && !parentIsDesktop) return {};
    if (c.pointInClient && !c.disabled) {
      MouseHit inner = hitAmongChildren(c.hwnd, false, screen);
      if (inner.hwnd) return inner;
    }
    LRESULT code = askHitTest(c, screen);
    if (code != HTTRANSPARENT) return {c.hwnd, code};
  }
  return {};
}

}  // namespace

MouseHit hitTestAt(POINT screen) {
  HWND desktop;
  {
    auto& wm = WindowManager::get();
    UiLock lock(wm.mutex());
    desktop = wm.desktop();
  }
  return hitAmongChildren(desktop, true, screen);
}

}  // namespace skarn
