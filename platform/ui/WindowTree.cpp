// The window tree: parents, owners, siblings, enumeration, finding windows, dialog items.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/WinText.h"
#include "platform/base/LastError.h"
#include "platform/ipc/WindowDirectory.h"
#include "platform/ui/SessionWindows.h"
#include "platform/ui/WindowOps.h"

using namespace skarn;

namespace {}  // namespace

namespace skarn {

// Sets ERROR_INVALID_WINDOW_HANDLE on a miss, so callers only have to return their failure value.
Window* findOrFail(WindowManager& wm, HWND hwnd) {
  Window* w = wm.find(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

void unlinkLocked(WindowManager& wm, Window& w) {
  if (Window* parent = wm.find(w.parent)) std::erase(parent->children, w.handle);
}

// w.parent is set even when the handle is unknown; only a known parent's child list gains the
// window. atBottom appends it, otherwise it goes to the front, which GW_CHILD and GW_HWNDFIRST
// return.
void linkLocked(WindowManager& wm, Window& w, HWND parentHandle, bool atBottom) {
  w.parent = parentHandle;
  Window* parent = wm.find(parentHandle);
  if (!parent) return;
  if (atBottom)
    parent->children.push_back(w.handle);
  else
    parent->children.insert(parent->children.begin(), w.handle);
}

bool isTopLevelLocked(WindowManager& wm, const Window& w) {
  return w.parent == wm.desktop();
}

}  // namespace skarn

HWND GetDesktopWindow() {
  return wmgr().desktop();
}

HWND GetParent(HWND hwnd) {
  if (SessionWindows::isForeign(hwnd)) {
    auto info = ipc::WindowDirectory::lookup(hwnd);
    if (!info) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    // A foreign window's parent is reported only when it is published as a popup, and then it is
    // its owner; otherwise the result is nullptr.
    return info && info->popup ? info->owner : nullptr;
  }
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w) return nullptr;
  // A child reports its parent, a popup its owner, and any other top-level window nullptr.
  if (w->isChild()) return w->parent;
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND SetParent(HWND hwnd, HWND newParent) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w) return nullptr;
  // A null newParent means the desktop, which makes the window top-level.
  if (!newParent) newParent = wm.desktop();
  // Refuses an unknown parent, the window itself, and any case isDescendantLocked reports for the
  // pair, and leaves the tree unchanged.
  if (!wm.find(newParent) || newParent == hwnd || isDescendantLocked(wm, hwnd, newParent)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HWND old = w->parent;
  // A visible window leaves a hole in its old parent, so that area of the old parent is
  // invalidated before the move. The desktop is skipped.
  if (Window* op = wm.find(old); op && (w->style & WS_VISIBLE) && op->handle != wm.desktop()) {
    RECT r = w->window;
    invalidateLocked(wm, *op, Region(r), true, true);
  }
  // The window must be unlinked before it is linked, because unlinkLocked finds the old parent
  // through w.parent, which linkLocked overwrites.
  unlinkLocked(wm, *w);
  linkLocked(wm, *w, newParent, false);
  invalidateAllLocked(wm, *w);
  // SessionWindows::sync runs with the window manager's lock released.
  lock.unlock();
  SessionWindows::sync(hwnd);
  // A desktop parent is reported as nullptr, as GetParent does for top-level windows.
  return old == wm.desktop() ? nullptr : old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  // The desktop has no ancestor, so every flag gives nullptr for it.
  if (!w || hwnd == wm.desktop()) return nullptr;
  switch (flags) {
    case GA_PARENT:
      return w->parent;
    case GA_ROOT:
      return topLevelOf(wm, hwnd);
    case GA_ROOTOWNER: {
      Window* top = wm.find(topLevelOf(wm, hwnd));
      while (top && top->owner) top = wm.find(top->owner);
      return top ? top->handle : nullptr;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

HWND GetWindow(HWND hwnd, UINT relation) {
  if (SessionWindows::isForeign(hwnd)) {
    // Only the owner of another process's window is known here (its children are not published).
    auto info = ipc::WindowDirectory::lookup(hwnd);
    if (!info) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return info && relation == GW_OWNER ? info->owner : nullptr;
  }
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w) return nullptr;
  // GW_CHILD is the front of the child list, the place where linkLocked puts new children when
  // atBottom is false.
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (relation == GW_OWNER) return w->owner;
  if (relation == GW_ENABLEDPOPUP) {
    // Searches the top-level windows in list order and returns the first one owned by hwnd that is
    // visible and enabled.
    for (HWND h : wm.find(wm.desktop())->children) {
      Window* o = wm.find(h);
      if (o->owner == hwnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) return h;
    }
    return nullptr;
  }
  // Sibling relations need the parent's list. A window whose parent is unknown, such as the
  // desktop, has no siblings.
  Window* parent = wm.find(w->parent);
  if (!parent) return nullptr;
  const auto& sib = parent->children;
  auto it = std::find(sib.begin(), sib.end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST:
      return sib.front();
    case GW_HWNDLAST:
      return sib.back();
    case GW_HWNDNEXT:
      // it is end() when hwnd is missing from its parent's list; the last window has no next one.
      return (it == sib.end() || it + 1 == sib.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return (it == sib.begin() || it == sib.end()) ? nullptr : *(it - 1);
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  // A null window means the desktop, so the result is the first top-level window.
  return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD);
}
HWND GetNextWindow(HWND hwnd, UINT relation) {
  return GetWindow(hwnd, relation);
}

HWND GetLastActivePopup(HWND hwnd) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w) return nullptr;
  Window* popup = wm.find(w->lastActivePopup);
  // The remembered popup counts only while it exists, is visible and is enabled; otherwise the
  // window answers for itself.
  if (popup && (popup->style & WS_VISIBLE) && !(popup->style & WS_DISABLED)) return popup->handle;
  return hwnd;
}

namespace {
// Collects depth first: each child is followed by all of its descendants before its next sibling.
void collectDescendants(WindowManager& wm, HWND hwnd, std::vector<HWND>& out) {
  Window* w = wm.find(hwnd);
  if (!w) return;
  for (HWND c : w->children) {
    out.push_back(c);
    collectDescendants(wm, c, out);
  }
}

// The list is a copy taken under the lock, and the callbacks run without the lock, so they may
// destroy windows. The IsWindow check skips those. FALSE means proc stopped the walk.
BOOL enumerate(const std::vector<HWND>& list, WNDENUMPROC proc, LPARAM lParam) {
  for (HWND h : list) {
    if (!IsWindow(h)) continue;
    if (!proc(h, lParam)) return FALSE;
  }
  return TRUE;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  auto& wm = wmgr();
  std::vector<HWND> list;
  {
    UiLock lock(wm.mutex());
    // A null parent collects every descendant of the desktop, not only the top-level windows.
    collectDescendants(wm, parent ? parent : wm.desktop(), list);
  }
  return enumerate(list, proc, lParam);
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  auto& wm = wmgr();
  std::vector<HWND> list;
  {
    UiLock lock(wm.mutex());
    // Only the desktop's direct children are listed, that is the top-level windows the window
    // manager holds.
    list = wm.find(wm.desktop())->children;
  }
  return enumerate(list, proc, lParam);
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  auto& wm = wmgr();
  std::vector<HWND> list;
  {
    UiLock lock(wm.mutex());
    for (HWND h : wm.find(wm.desktop())->children)
      if (wm.find(h)->threadId == threadId) list.push_back(h);
  }
  return enumerate(list, proc, lParam);
}

namespace {

// FindWindowEx among the top-level windows of other processes (class names, not atoms).
HWND findForeign(HWND childAfter, LPCSTR className, LPCSTR windowName) {
  if (className && IS_INTRESOURCE(className)) return nullptr;
  return ipc::WindowDirectory::find(className, windowName, childAfter, false);
}

HWND findLocalWindow(WindowManager& wm, HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
  Window* p = wm.find(parent ? parent : wm.desktop());
  if (!p) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // The search starts after childAfter. When childAfter is not a child of p, started never becomes
  // true and nothing is found.
  bool started = childAfter == nullptr;
  for (HWND h : p->children) {
    if (!started) {
      started = h == childAfter;
      continue;
    }
    Window* w = wm.find(h);
    if (className) {
      // An atom is compared with the class atom; a name is compared without regard to case.
      bool match = IS_INTRESOURCE(className)
                       ? w->cls->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(className))
                       : _stricmp(w->cls->name.c_str(), className) == 0;
      if (!match) continue;
    }
    // A null windowName matches any title. Otherwise the title must match without regard to case.
    if (windowName && _stricmp(w->text.c_str(), windowName) != 0) continue;
    return h;
  }
  return nullptr;
}

}  // namespace

HWND FindWindowEx(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  bool desktop = !parent || parent == wm.desktop();
  // When childAfter is foreign, the search goes on among foreign windows only. The second argument
  // tells isForeign whether the window manager knows childAfter.
  if (desktop && SessionWindows::isForeign(childAfter, wm.find(childAfter) != nullptr)) {
    lock.unlock();
    return findForeign(childAfter, className, windowName);
  }
  HWND found = findLocalWindow(wm, parent, childAfter, className, windowName);
  // A local match wins. A search under a real parent never goes past this process. A desktop
  // search with no local match looks at foreign windows from their start.
  if (found || !desktop) return found;
  lock.unlock();
  return findForeign(nullptr, className, windowName);
}

HWND FindWindow(LPCSTR className, LPCSTR windowName) {
  return FindWindowEx(nullptr, nullptr, className, windowName);
}

HWND GetDlgItem(HWND dialog, int id) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* d = findOrFail(wm, dialog);
  if (!d) return nullptr;
  // Only direct children are searched, and the first one with the id is returned.
  for (HWND h : d->children)
    if (static_cast<int>(wm.find(h)->id) == id) return h;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  // Only child windows have a control id; a top-level window gives 0.
  return (w && w->isChild()) ? static_cast<int>(w->id) : 0;
}

int SetDlgCtrlID(HWND hwnd, int id) {
  // The result is the previous id, as SetWindowLongPtr returns it.
  return static_cast<int>(SetWindowLongPtr(hwnd, GWLP_ID, id));
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessage(item, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    // The buffer is still emptied when the item is missing, so callers never read stale text.
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowText(item, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // With isSigned, the bits are read as an int, so 0xFFFFFFFF is written as "-1".
  std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemText(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  char buf[64];
  // A missing item or an empty field returns 0 with *translated left FALSE.
  if (!GetDlgItemText(dialog, id, buf, sizeof buf)) return 0;
  const char* p = buf;
  while (*p == ' ' || *p == '\t') ++p;
  char* end;
  errno = 0;
  long long v = isSigned ? std::strtoll(p, &end, 10) : static_cast<long long>(std::strtoull(p, &end, 10));
  while (*end == ' ' || *end == '\t') ++end;
  // Rejected input: no digits, anything after the number, a range error from strtoll/strtoull, a
  // minus sign when unsigned (strtoull would wrap "-5"), and any value outside 32 bits. Example: "
  // 42 " gives 42, while "4294967296" unsigned is above UINT32_MAX and gives 0.
  if (end == p || *end || errno || (!isSigned && *p == '-') ||
      (isSigned ? (v < INT32_MIN || v > INT32_MAX) : (v < 0 || v > static_cast<long long>(UINT32_MAX))))
    return 0;
  if (translated) *translated = TRUE;
  // A negative signed value comes back in two's complement, so -1 gives 0xFFFFFFFF.
  return static_cast<UINT>(v);
}
