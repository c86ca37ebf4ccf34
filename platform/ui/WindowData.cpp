// Window state and data: IsWindow and its kin, GetWindowLong and SetWindowLong, the owning thread.

#include <cstring>
#include <optional>
#include <vector>

#include "platform/base/Process.h"
#include "platform/base/LastError.h"
#include "platform/ipc/WindowDirectory.h"
#include "platform/ui/SessionWindows.h"
#include "platform/ui/WindowOps.h"

using namespace skarn;

namespace {

// Backs GetWindowLong and GetWindowLongPtr. It holds the window manager's lock while fixed indexes
// are mapped to fields of the window, and any other index is read from the window's extra bytes as
// `size` bytes (4 or pointer width). An unknown handle returns 0, with the error left by
// findOrFail.
LONG_PTR getWindowData(HWND hwnd, int index, size_t size) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      // A child reports its parent and any other window reports its owner, so an unowned top-level
      // window gives null.
      return reinterpret_cast<LONG_PTR>(w->isChild() ? w->parent : w->owner);
    case GWLP_ID:
      return w->id;
    case GWL_STYLE:
      // Going through LONG sign-extends the 32-bit style into LONG_PTR, so a style with its top
      // bit set (WS_POPUP) reads back negative from GetWindowLongPtr.
      return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA:
      return w->userData;
    default: {
      bool ok;
      // An index outside the extra bytes returns 0 with ERROR_INVALID_INDEX set by readExtra, so
      // only the last error tells it apart from a stored 0.
      return readExtra(w->extra, index, size, ok);
    }
  }
}

// Changes GWL_STYLE or GWL_EXSTYLE in two messages. The old and new values are copied under the
// lock, then WM_STYLECHANGING is sent without it so the window procedure may rewrite styleNew. The
// possibly rewritten value is stored, WM_STYLECHANGED follows, and the old value is returned.
LONG_PTR setStyle(HWND hwnd, int index, DWORD value) {
  auto& wm = wmgr();
  STYLESTRUCT ss{};
  {
    UiLock lock(wm.mutex());
    Window* w = findOrFail(wm, hwnd);
    if (!w) return 0;
    ss.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
    ss.styleNew = value;
  }
  // The lock is released first because the window manager's rule forbids calling window procedures
  // with it held.
  SendMessage(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
  {
    UiLock lock(wm.mutex());
    // The window is looked up again because it may have been destroyed while the message was
    // handled; in that case nothing is stored and 0 is returned.
    Window* w = findOrFail(wm, hwnd);
    if (!w) return 0;
    (index == GWL_STYLE ? w->style : w->exStyle) = ss.styleNew;
  }
  SendMessage(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
  SessionWindows::sync(hwnd);
  return static_cast<LONG>(ss.styleOld);
}

LONG_PTR setWindowData(HWND hwnd, int index, LONG_PTR value, size_t size) {
  // Styles are routed away before the lock is taken, since setStyle sends messages.
  if (index == GWL_STYLE || index == GWL_EXSTYLE) return setStyle(hwnd, index, static_cast<DWORD>(value));
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      // A null window procedure is refused: proc stays as it was, and 0 is returned with
      // ERROR_INVALID_PARAMETER.
      if (!value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT:
      // A child's parent is never changed here; the call only returns the current parent.
      if (w->isChild()) return reinterpret_cast<LONG_PTR>(w->parent);
      old = reinterpret_cast<LONG_PTR>(w->owner);
      // The owner becomes the top-level window that contains the given handle; a null or unknown
      // handle leaves the window unowned.
      w->owner = topLevelOf(wm, reinterpret_cast<HWND>(value));
      return old;
    case GWLP_ID:
      old = w->id;
      w->id = value;
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    default:
      return writeExtra(w->extra, index, size, value);
  }
}

}  // namespace

namespace skarn {

LONG_PTR readExtra(const std::vector<BYTE>& bytes, int index, size_t size, bool& ok) {
  // Negative indexes fail. With 24 extra bytes, index 20 with size 4 passes (24 <= 24), but index
  // 20 with size 8 fails.
  ok = index >= 0 && static_cast<size_t>(index) + size <= bytes.size();
  if (!ok) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  // memcpy reads at any byte offset without alignment concerns; a 4-byte value comes back
  // sign-extended through LONG.
  if (size == 4) {
    LONG v;
    std::memcpy(&v, bytes.data() + index, 4);
    return v;
  }
  LONG_PTR v;
  std::memcpy(&v, bytes.data() + index, sizeof v);
  return v;
}

LONG_PTR writeExtra(std::vector<BYTE>& bytes, int index, size_t size, LONG_PTR value) {
  bool ok;
  // Reading first both checks the range and fetches the old value to return, so a failed check
  // writes nothing.
  LONG_PTR old = readExtra(bytes, index, size, ok);
  if (!ok) return 0;
  if (size == 4) {
    LONG v = static_cast<LONG>(value);
    std::memcpy(bytes.data() + index, &v, 4);
  } else {
    std::memcpy(bytes.data() + index, &value, sizeof value);
  }
  return old;
}

}  // namespace skarn

namespace {

// The directory's entry for a window of another process.
std::optional<ipc::WindowInfo> foreignWindow(HWND hwnd) {
  return SessionWindows::isForeign(hwnd) ? ipc::WindowDirectory::lookup(hwnd) : std::nullopt;
}

}  // namespace

// The local table is checked first; only a handle unknown here is looked up among other processes'
// windows.
BOOL IsWindow(HWND hwnd) {
  auto& wm = wmgr();
  {
    UiLock lock(wm.mutex());
    if (wm.find(hwnd)) return TRUE;
  }
  return foreignWindow(hwnd).has_value();
}

BOOL IsChild(HWND parent, HWND hwnd) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = wm.find(hwnd);
  // The walk climbs parent links only while the window is a child, so owners never count and a
  // top-level window is never anyone's child.
  while (w && w->isChild()) {
    if (w->parent == parent) return TRUE;
    w = wm.find(w->parent);
  }
  return FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  // Windows of other processes answer from their directory entry; a local window is visible only
  // when every ancestor below the desktop is visible too.
  if (auto info = foreignWindow(hwnd)) return info->visible;
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = wm.find(hwnd);
  return w && isVisibleChain(wm, *w);
}

BOOL IsWindowEnabled(HWND hwnd) {
  if (auto info = foreignWindow(hwnd)) return info->enabled;
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = wm.find(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hwnd) {
  if (auto info = foreignWindow(hwnd)) return info->iconic;
  // GetWindowLong takes the lock itself, so none is held here.
  return (GetWindowLong(hwnd, GWL_STYLE) & static_cast<LONG>(WS_MINIMIZE)) != 0;
}
BOOL IsZoomed(HWND hwnd) {
  if (auto info = foreignWindow(hwnd)) return info->zoomed;
  return (GetWindowLong(hwnd, GWL_STYLE) & static_cast<LONG>(WS_MAXIMIZE)) != 0;
}

LONG GetWindowLong(HWND hwnd, int index) {
  return static_cast<LONG>(getWindowData(hwnd, index, 4));
}
LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  return static_cast<LONG>(setWindowData(hwnd, index, value, 4));
}
LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  return getWindowData(hwnd, index, sizeof(LONG_PTR));
}
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  return setWindowData(hwnd, index, value, sizeof(LONG_PTR));
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  if (SessionWindows::isForeign(hwnd)) {
    auto info = ipc::WindowDirectory::lookup(hwnd);
    if (!info) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (processId) *processId = info->process;
    return info->thread;
  }
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w) return 0;
  // Every local window belongs to this process; the thread returned is the one recorded on the
  // window.
  if (processId) *processId = GetCurrentProcessId();
  return w->threadId;
}
