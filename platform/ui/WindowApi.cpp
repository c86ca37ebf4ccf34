// Window classes, creation and destruction, the window tree, window data and geometry.
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/base/LastError.h"
#include "platform/ipc/WindowBus.h"
#include "platform/ipc/WindowDirectory.h"
#include "platform/ui/Backend.h"
#include "platform/ui/FrameworkHooks.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/ScrollBars.h"
#include "platform/ui/SessionWindows.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowOps.h"

using namespace skarn;

namespace {

WindowManager& wmgr() {
  // Every function here goes through this one WindowManager, and its mutex guards every Window
  // field.
  return WindowManager::get();
}

Window* findOrFail(WindowManager& wm, HWND hwnd) {
  Window* w = wm.find(hwnd);
  // Sets ERROR_INVALID_WINDOW_HANDLE on a miss, so that callers can simply return their failure
  // value.
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

void unlinkLocked(WindowManager& wm, Window& w) {
  // Only the parent's child list changes; w.parent stays as it is until linkLocked overwrites it.
  if (Window* parent = wm.find(w.parent)) std::erase(parent->children, w.handle);
}

void linkLocked(WindowManager& wm, Window& w, HWND parentHandle, bool atBottom) {
  // The parent field is set even when parentHandle is not in the table, but no child list then
  // receives the window.
  w.parent = parentHandle;
  Window* parent = wm.find(parentHandle);
  if (!parent) return;
  // The child list runs from the topmost window first, so atBottom appends at the bottom of the
  // z-order and otherwise the window goes in front.
  if (atBottom)
    parent->children.push_back(w.handle);
  else
    parent->children.insert(parent->children.begin(), w.handle);
}

ATOM registerClass(const WNDCLASSEX& wc) {
  // The class name and procedure are required, and each extra-byte count must lie between 0 and
  // 40000.
  if (!wc.lpszClassName || !wc.lpfnWndProc || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 ||
      wc.cbClsExtra > 40000 || wc.cbWndExtra > 40000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  // A class name given as an atom is refused, and so is a name this instance has already
  // registered; both cases give ERROR_CLASS_ALREADY_EXISTS.
  if (IS_INTRESOURCE(wc.lpszClassName) || wm.findOwnClass(wc.lpszClassName, wc.hInstance)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto cls = std::make_shared<WindowClass>();
  cls->name = wc.lpszClassName;
  cls->style = wc.style;
  cls->proc = wc.lpfnWndProc;
  cls->windowExtraBytes = wc.cbWndExtra;
  cls->instance = wc.hInstance;
  cls->icon = wc.hIcon;
  cls->smallIcon = wc.hIconSm;
  cls->cursor = wc.hCursor;
  cls->background = wc.hbrBackground;
  // The class extra bytes start zeroed, and their count is later read back from the vector's size.
  cls->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
  // A text menu name is copied into menuNameText; a resource identifier is kept as the raw pointer
  // value in menuName.
  if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) {
    cls->menuNameText = wc.lpszMenuName;
  } else {
    cls->menuName = wc.lpszMenuName;
  }
  return wm.addClass(std::move(cls));
}

void fillClassInfo(const WindowClass& cls, WNDCLASSEX* wc) {
  wc->style = cls.style;
  wc->lpfnWndProc = cls.proc;
  wc->cbClsExtra = static_cast<int>(cls.extra.size());
  wc->cbWndExtra = cls.windowExtraBytes;
  wc->hInstance = cls.instance;
  wc->hIcon = cls.icon;
  wc->hCursor = cls.cursor;
  wc->hbrBackground = cls.background;
  // The text name wins when one is stored, which mirrors the way registerClass split the two
  // forms.
  wc->lpszMenuName = cls.menuNameText.empty() ? cls.menuName : cls.menuNameText.c_str();
  wc->lpszClassName = cls.name.c_str();
  wc->hIconSm = cls.smallIcon;
}

// Destruction, first pass: WM_DESTROY to the window, then to its children (parents first).
void sendDestroy(HWND hwnd) {
  auto& wm = wmgr();
  // WM_DESTROY goes out before the lock is taken, since the procedure may call back in.
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    // If the window is gone after WM_DESTROY, the walk stops and its children get no WM_DESTROY.
    if (!w) return;
    children = w->children;
    // The children are marked destroying before the walk reaches them, so a DestroyWindow called
    // on them from a WM_DESTROY handler returns TRUE without starting a second destruction.
    for (HWND c : children)
      if (Window* cw = wm.find(c)) cw->destroying = true;
  }
  for (HWND c : children) sendDestroy(c);
}

// Destruction, second pass: WM_NCDESTROY to the children, then to the window, which then leaves
// the table together with its timers and queued messages.
void sendNcDestroyAndFree(HWND hwnd) {
  auto& wm = wmgr();
  std::vector<HWND> children;
  {
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    if (!w) return;
    children = w->children;
  }
  // The children are freed first, bottom-up, so each one has left the table before its parent gets
  // WM_NCDESTROY.
  for (HWND c : children) sendNcDestroyAndFree(c);
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  forgetScrollBars(hwnd);
  UiLock lock(wm.mutex());
  Window* w = wm.find(hwnd);
  if (!w) return;
  // Timers, posted messages and input for this window are dropped from its queue, and focus,
  // activation and caret that point at it are cleared there.
  if (auto q = w->queue) {
    std::erase_if(q->timers, [&](const Timer& t) { return t.hwnd == hwnd; });
    std::erase_if(q->posted, [&](const MSG& m) { return m.hwnd == hwnd; });
    std::erase_if(q->input, [&](const InputMessage& m) { return m.msg.hwnd == hwnd; });
    if (q->focus == hwnd) q->focus = nullptr;
    if (q->active == hwnd) q->active = nullptr;
    if (q->caret.hwnd == hwnd) q->caret = MessageQueue::Caret{};
  }
  if (wm.capture == hwnd) wm.capture = nullptr;
  if (wm.foreground == hwnd) wm.foreground = nullptr;
  // Owned windows lose their owner here, and any last-active-popup link to this window is cleared,
  // so no window keeps a dead handle.
  for (HWND other : wm.allWindows()) {
    Window* o = wm.find(other);
    if (o->owner == hwnd) o->owner = nullptr;
    if (o->lastActivePopup == hwnd) o->lastActivePopup = nullptr;
  }
  // The window is unlinked from its parent before it is removed, so the parent's child list never
  // holds the removed handle.
  unlinkLocked(wm, *w);
  wm.remove(hwnd);
}

LONG_PTR readExtra(const std::vector<BYTE>& bytes, int index, size_t size, bool& ok) {
  // The access must lie inside the buffer: with 8 bytes, index 4 and size 4 pass (8 <= 8), while
  // index 6 and size 4 fail (10 > 8), which sets ERROR_INVALID_INDEX and gives 0.
  ok = index >= 0 && static_cast<size_t>(index) + size <= bytes.size();
  if (!ok) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  // A 4-byte read is taken as LONG and sign-extended into LONG_PTR.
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
  // The read doubles as the bounds check and yields the old value; out of range, nothing is
  // written and 0 comes back with the error already set.
  LONG_PTR old = readExtra(bytes, index, size, ok);
  if (!ok) return 0;
  if (size == 4) {
    // A 4-byte write stores only the low 32 bits of value.
    LONG v = static_cast<LONG>(value);
    std::memcpy(bytes.data() + index, &v, 4);
  } else {
    std::memcpy(bytes.data() + index, &value, sizeof value);
  }
  return old;
}

LONG_PTR getWindowData(HWND hwnd, int index, size_t size) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w) return 0;
  // The named indices select fields of the window; any other index is an offset into the window's
  // extra bytes.
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      // GWLP_HWNDPARENT gives the parent of a child window and the owner of any other window.
      return reinterpret_cast<LONG_PTR>(w->isChild() ? w->parent : w->owner);
    case GWLP_ID:
      return w->id;
    case GWL_STYLE:
      // The styles are narrowed to LONG, so a set high bit reads back sign-extended.
      return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA:
      return w->userData;
    default: {
      bool ok;
      return readExtra(w->extra, index, size, ok);
    }
  }
}

LONG_PTR setStyle(HWND hwnd, int index, DWORD value) {
  auto& wm = wmgr();
  STYLESTRUCT ss{};
  {
    UiLock lock(wm.mutex());
    Window* w = findOrFail(wm, hwnd);
    if (!w) return 0;
    // Callers pass only GWL_STYLE or GWL_EXSTYLE, so any index other than GWL_STYLE means the
    // extended style.
    ss.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
    ss.styleNew = value;
  }
  // The procedure may edit styleNew during WM_STYLECHANGING; the stored style is whatever value it
  // leaves there.
  SendMessage(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
  {
    UiLock lock(wm.mutex());
    // The lock was released for the message, so the window is looked up again, since it may have
    // been destroyed.
    Window* w = findOrFail(wm, hwnd);
    if (!w) return 0;
    (index == GWL_STYLE ? w->style : w->exStyle) = ss.styleNew;
  }
  SendMessage(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
  SessionWindows::sync(hwnd);
  return static_cast<LONG>(ss.styleOld);
}

LONG_PTR setWindowData(HWND hwnd, int index, LONG_PTR value, size_t size) {
  // The two style indices go through setStyle for its messages; every other field below changes
  // silently.
  if (index == GWL_STYLE || index == GWL_EXSTYLE) return setStyle(hwnd, index, static_cast<DWORD>(value));
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      // A null procedure is refused with ERROR_INVALID_PARAMETER, and the old one stays.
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
      // For a child window, GWLP_HWNDPARENT changes nothing and reports the current parent.
      if (w->isChild()) return reinterpret_cast<LONG_PTR>(w->parent);
      old = reinterpret_cast<LONG_PTR>(w->owner);
      // The new owner is the top-level window containing the given handle, never a child.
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

LONG_PTR getClassData(HWND hwnd, int index, size_t size) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w) return 0;
  // Class data lives in the WindowClass that all windows of the class share through cls.
  const WindowClass& c = *w->cls;
  switch (index) {
    case GCLP_MENUNAME:
      // The menu name is given back in the same form that fillClassInfo uses.
      return reinterpret_cast<LONG_PTR>(c.menuNameText.empty() ? c.menuName : c.menuNameText.c_str());
    case GCLP_HBRBACKGROUND:
      return reinterpret_cast<LONG_PTR>(c.background);
    case GCLP_HCURSOR:
      return reinterpret_cast<LONG_PTR>(c.cursor);
    case GCLP_HICON:
      return reinterpret_cast<LONG_PTR>(c.icon);
    case GCLP_HICONSM:
      return reinterpret_cast<LONG_PTR>(c.smallIcon);
    case GCLP_HMODULE:
      return reinterpret_cast<LONG_PTR>(c.instance);
    case GCL_CBWNDEXTRA:
      return c.windowExtraBytes;
    case GCL_CBCLSEXTRA:
      return static_cast<LONG_PTR>(c.extra.size());
    case GCLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(c.proc);
    case GCL_STYLE:
      return c.style;
    case GCW_ATOM:
      return c.atom;
    default: {
      bool ok;
      return readExtra(c.extra, index, size, ok);
    }
  }
}

template <class T>
LONG_PTR swapField(T& field, LONG_PTR value) {
  // Converts the field to LONG_PTR for the old value and stores value converted to the field's
  // type; it serves the handle and procedure fields.
  LONG_PTR old = reinterpret_cast<LONG_PTR>(field);
  field = reinterpret_cast<T>(value);
  return old;
}

LONG_PTR setClassData(HWND hwnd, int index, LONG_PTR value, size_t size) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w) return 0;
  // A change here reaches every window of the class, since all of them share this WindowClass.
  WindowClass& c = *w->cls;
  switch (index) {
    case GCLP_HBRBACKGROUND:
      return swapField(c.background, value);
    case GCLP_HCURSOR:
      return swapField(c.cursor, value);
    case GCLP_HICON:
      return swapField(c.icon, value);
    case GCLP_HICONSM:
      return swapField(c.smallIcon, value);
    case GCLP_WNDPROC:
      // Windows that already exist keep the procedure they copied at creation; only windows
      // created later pick up the new class procedure.
      return swapField(c.proc, value);
    case GCL_STYLE: {
      LONG_PTR old = c.style;
      c.style = static_cast<UINT>(value);
      return old;
    }
    default:
      // A negative index not handled above is refused with ERROR_INVALID_INDEX; a non-negative
      // index writes class extra bytes.
      if (index < 0) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
      }
      return writeExtra(c.extra, index, size, value);
  }
}

// Window creation: picks the default size and place for CW_USEDEFAULT.
void defaultGeometry(bool child, int& x, int& y, int& cx, int& cy) {
  // The x value alone decides both coordinates: a default top-level window goes to (32, 32), and a
  // default child to (0, 0).
  if (x == CW_USEDEFAULT) {
    x = child ? 0 : 32;
    y = child ? 0 : 32;
  }
  // The cx value alone decides both sizes: a default top-level window is 640 by 480, and a default
  // child is 0 by 0.
  if (cx == CW_USEDEFAULT) {
    cx = child ? 0 : 640;
    cy = child ? 0 : 480;
  }
}

void applyClientRect(HWND hwnd) {
  auto& wm = wmgr();
  RECT rc;
  {
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    if (!w) return;
    rc = w->window;
  }
  // The procedure turns the window rectangle into the client rectangle; the message goes out
  // without the lock.
  SendMessage(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rc));
  UiLock lock(wm.mutex());
  if (Window* w = wm.find(hwnd)) {
    // An inverted result is clamped to an empty rectangle: a returned left of 10 with right 4
    // becomes right 10, width 0.
    rc.right = std::max(rc.right, rc.left);
    rc.bottom = std::max(rc.bottom, rc.top);
    w->client = rc;
  }
}

bool isTopLevelLocked(WindowManager& wm, const Window& w) {
  // Top-level means the parent is the desktop, so owned popups count as top-level windows.
  return w.parent == wm.desktop();
}

}  // namespace

// ---- classes ----

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The WNDCLASS fields carry over unchanged, and the small icon is left null.
  WNDCLASSEX ex{sizeof(WNDCLASSEX), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                wc->cbWndExtra,     wc->hInstance,    wc->hIcon,         wc->hCursor,
                wc->hbrBackground,  wc->lpszMenuName, wc->lpszClassName, nullptr};
  return registerClass(ex);
}

ATOM RegisterClassEx(const WNDCLASSEX* wc) {
  // cbSize must equal sizeof(WNDCLASSEX); any other value is refused.
  if (!wc || wc->cbSize != sizeof(WNDCLASSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return registerClass(*wc);
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  // Only a class registered by this instance can be removed, and only while no window uses it.
  auto cls = wm.findOwnClass(className, instance);
  if (!cls) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  for (HWND h : wm.allWindows())
    if (wm.find(h)->cls == cls) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
  return wm.removeClass(className, instance);
}

BOOL GetClassInfoEx(HINSTANCE instance, LPCSTR className, LPWNDCLASSEX wc) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  // A null name or a null output structure both fail with ERROR_CLASS_DOES_NOT_EXIST.
  auto cls = className ? wm.findClass(className, instance) : nullptr;
  if (!cls || !wc) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  fillClassInfo(*cls, wc);
  // The class atom is returned as the BOOL, so a found class gives that atom.
  return cls->atom;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, LPWNDCLASS wc) {
  WNDCLASSEX ex{};
  ex.cbSize = sizeof ex;
  BOOL ok = GetClassInfoEx(instance, className, &ex);
  // The Ex data is copied without the small icon, which WNDCLASS cannot hold.
  if (ok && wc)
    *wc = {ex.style, ex.lpfnWndProc, ex.cbClsExtra,    ex.cbWndExtra,   ex.hInstance,
           ex.hIcon, ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return ok;
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w || !buffer || size <= 0) return 0;
  // At most size - 1 characters are copied, and the buffer is always terminated: a class named
  // Edit with size 3 gives Ed and returns 2.
  int n = std::min<int>(static_cast<int>(w->cls->name.size()), size - 1);
  std::memcpy(buffer, w->cls->name.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

DWORD GetClassLong(HWND hwnd, int index) {
  // The Long variants read and write 4 bytes; the Ptr variants use the full pointer width.
  return static_cast<DWORD>(getClassData(hwnd, index, 4));
}
ULONG_PTR GetClassLongPtr(HWND hwnd, int index) {
  return static_cast<ULONG_PTR>(getClassData(hwnd, index, sizeof(LONG_PTR)));
}
DWORD SetClassLong(HWND hwnd, int index, LONG value) {
  return static_cast<DWORD>(setClassData(hwnd, index, value, 4));
}
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
  return static_cast<ULONG_PTR>(setClassData(hwnd, index, value, sizeof(LONG_PTR)));
}

// ---- creation and destruction ----

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx,
                    int cy, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  auto& wm = wmgr();
  bool child = (style & WS_CHILD) != 0;
  HWND handle;
  {
    // The window record is built under the lock; the hook and every creation message after that
    // run without it.
    UiLock lock(wm.mutex());
    auto cls = className ? wm.findClass(className, instance) : nullptr;
    if (!cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    // A non-child window's parent argument becomes its owner, resolved to that window's top-level
    // window; HWND_MESSAGE makes an ownerless top-level window.
    HWND parentHandle = wm.desktop();
    HWND owner = nullptr;
    if (child) {
      if (!parent || !wm.find(parent)) {
        // WS_CHILD without any parent gives ERROR_TLW_WITH_WSCHILD; a parent handle missing from
        // the table gives ERROR_INVALID_WINDOW_HANDLE.
        SetLastError(parent ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TLW_WITH_WSCHILD);
        return nullptr;
      }
      parentHandle = parent;
    } else if (parent && parent != HWND_MESSAGE) {
      if (!wm.find(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
      owner = topLevelOf(wm, parent);
    }
    defaultGeometry(child, x, y, cx, cy);
    auto w = std::make_unique<Window>();
    w->cls = cls;
    // The window belongs to the calling thread's queue, which its focus, activation and timers
    // then use.
    w->queue = wm.currentQueue();
    w->threadId = currentThreadId();
    w->proc = cls->proc;
    // WS_VISIBLE is withheld until ShowWindow runs at the end, so the show messages go out;
    // top-level windows get WS_CLIPSIBLINGS, and non-popup top-level windows get WS_CAPTION.
    w->style = (style & ~WS_VISIBLE) | (child ? 0 : WS_CLIPSIBLINGS);
    if (!child && (style & WS_POPUP) == 0) w->style |= WS_CAPTION;
    w->exStyle = exStyle;
    w->instance = instance;
    // Only a child takes the menu argument as its control ID.
    w->id = child ? reinterpret_cast<LONG_PTR>(menu) : 0;
    w->owner = owner;
    // All three rectangles start equal, and a negative size counts as 0: with cx -5, right equals
    // x.
    w->window = w->client = w->normal = {x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
    w->extra.assign(static_cast<size_t>(cls->windowExtraBytes), 0);
    Window& added = wm.add(std::move(w));
    // A child joins at the bottom of its siblings' z-order, and a top-level window at the top.
    linkLocked(wm, added, parentHandle, child);
    handle = added.handle;
  }
  // The creation hook sees the handle before the window gets any message.
  callWindowCreationHook(handle);

  // CREATESTRUCT holds the style exactly as the caller passed it, WS_VISIBLE included.
  CREATESTRUCT cs{param,      instance,  menu,   parent, cy, cx, y, x, static_cast<LONG>(style),
                  windowName, className, exStyle};
  if (!child) {
    // The proposed limits are a maximum size equal to the screen, a minimum tracking size from
    // system metrics, and a maximum tracking size 8 pixels larger than the screen each way.
    MINMAXINFO mmi{{0, 0},
                   {skarn::kScreenWidth, skarn::kScreenHeight},
                   {0, 0},
                   {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)},
                   {skarn::kScreenWidth + 8, skarn::kScreenHeight + 8}};
    SendMessage(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  }
  // If WM_NCCREATE returns 0, creation fails, and the window gets WM_NCDESTROY and is freed
  // without ever seeing WM_DESTROY.
  if (!SendMessage(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    sendNcDestroyAndFree(handle);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  applyClientRect(handle);
  // If WM_CREATE returns -1, the window is torn down with a full DestroyWindow, so it gets both
  // WM_DESTROY and WM_NCDESTROY.
  if (SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(handle);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The procedure may have destroyed the window while handling WM_CREATE.
  if (!IsWindow(handle)) return nullptr;
  RECT rc;
  GetClientRect(handle, &rc);
  SendMessage(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
  {
    UiLock lock(wm.mutex());
    Window* w = wm.find(handle);
    if (!w) return nullptr;
    // The client rectangle is read again after WM_SIZE, whose handler may have moved the window,
    // so WM_MOVE carries its client origin in parent coordinates.
    rc = w->client;
  }
  SendMessage(handle, WM_MOVE, 0, MAKELPARAM(rc.left, rc.top));
  // The parent is told unless WS_EX_NOPARENTNOTIFY is set: the low word is WM_CREATE, and the high
  // word is the control ID.
  if (child && !(exStyle & WS_EX_NOPARENTNOTIFY))
    SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, reinterpret_cast<LONG_PTR>(menu)),
                reinterpret_cast<LPARAM>(handle));
  // A child is shown with SW_SHOWNA so it takes no activation; a top-level window shown with
  // SW_SHOW is activated.
  if (style & WS_VISIBLE) ShowWindow(handle, child ? SW_SHOWNA : SW_SHOW);
  SessionWindows::sync(handle);
  return IsWindow(handle) ? handle : nullptr;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

BOOL DestroyWindow(HWND hwnd) {
  auto& wm = wmgr();
  std::vector<HWND> owned;
  HWND parent = nullptr, owner = nullptr;
  bool child = false, wasActive = false;
  {
    UiLock lock(wm.mutex());
    Window* w = findOrFail(wm, hwnd);
    // The desktop window cannot be destroyed, and only the thread that created a window may
    // destroy it.
    if (!w || hwnd == wm.desktop()) return FALSE;
    if (w->threadId != currentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // The destroying flag makes a repeated or nested call on the same window return TRUE without
    // running the destruction a second time.
    if (w->destroying) return TRUE;
    w->destroying = true;
    // Owned windows are collected under the lock and destroyed after it is released, each through
    // its own DestroyWindow call.
    for (HWND h : wm.allWindows())
      if (wm.find(h)->owner == hwnd) owned.push_back(h);
    child = w->isChild();
    parent = w->parent;
    owner = w->owner;
    wasActive = w->queue && w->queue->active == hwnd;
    if (child && !(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
      lock.unlock();
      SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, w->id), reinterpret_cast<LPARAM>(hwnd));
    }
  }
  for (HWND o : owned) DestroyWindow(o);
  {
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    if (!w) return TRUE;
    // A visible window is hidden first, and the area it covered in its parent's client area is
    // invalidated; a top-level window invalidates nothing here.
    if (w->style & WS_VISIBLE) {
      w->style &= ~WS_VISIBLE;
      if (Window* p = wm.find(w->parent); p && p->handle != wm.desktop())
        invalidateLocked(wm, *p, Region(w->window), true, true);
    }
    auto q = w->queue;
    // A focus or capture inside the window is cleared directly, without WM_KILLFOCUS or
    // WM_CAPTURECHANGED.
    if (q && q->focus && isDescendantLocked(wm, hwnd, q->focus)) q->focus = nullptr;
    if (wm.capture && isDescendantLocked(wm, hwnd, wm.capture)) wm.capture = nullptr;
  }
  // An active window hands the activation to its owner when that owner still exists and is
  // visible; otherwise no window is left active.
  if (wasActive) {
    if (owner && IsWindow(owner) && IsWindowVisible(owner))
      SetActiveWindow(owner);
    else
      SetActiveWindow(nullptr);
  }
  // WM_DESTROY goes parents first, then WM_NCDESTROY goes children first, and the record is freed
  // in the second pass.
  sendDestroy(hwnd);
  sendNcDestroyAndFree(hwnd);
  SessionWindows::forget(hwnd);
  // Only top-level windows are reported to the backend.
  if (Backend* backend = Backend::active(); backend && !child) backend->topLevelDestroyed(hwnd);
  return TRUE;
}

namespace {

// The directory's entry for a window of another process.
std::optional<ipc::WindowInfo> foreignWindow(HWND hwnd) {
  // Local handles never reach the directory.
  return SessionWindows::isForeign(hwnd) ? ipc::WindowDirectory::lookup(hwnd) : std::nullopt;
}

}  // namespace

BOOL IsWindow(HWND hwnd) {
  auto& wm = wmgr();
  {
    UiLock lock(wm.mutex());
    // The local table is checked first, and only a handle missing from it is looked up among other
    // processes.
    if (wm.find(hwnd)) return TRUE;
  }
  return foreignWindow(hwnd).has_value();
}

BOOL IsChild(HWND parent, HWND hwnd) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = wm.find(hwnd);
  // The walk follows parents only while each window has WS_CHILD, so an owned popup is never a
  // child: for a button in a panel in top-level window T, IsChild(T, button) is TRUE, while
  // IsChild(T, T) is FALSE.
  while (w && w->isChild()) {
    if (w->parent == parent) return TRUE;
    w = wm.find(w->parent);
  }
  return FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  if (auto info = foreignWindow(hwnd)) return info->visible;
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = wm.find(hwnd);
  // A local window counts as visible only when isVisibleChain accepts the whole chain above it.
  return w && isVisibleChain(wm, *w);
}

BOOL IsWindowEnabled(HWND hwnd) {
  if (auto info = foreignWindow(hwnd)) return info->enabled;
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = wm.find(hwnd);
  // Only the window's own WS_DISABLED flag counts here; disabled ancestors are not checked.
  return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hwnd) {
  if (auto info = foreignWindow(hwnd)) return info->iconic;
  // An unknown handle reads as style 0 and so gives FALSE.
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
  // Every local window reports the calling process's ID.
  if (processId) *processId = static_cast<DWORD>(getpid());
  return w->threadId;
}

// ---- the tree ----

HWND GetDesktopWindow() {
  return wmgr().desktop();
}

HWND GetParent(HWND hwnd) {
  if (SessionWindows::isForeign(hwnd)) {
    auto info = ipc::WindowDirectory::lookup(hwnd);
    if (!info) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return info && info->popup ? info->owner : nullptr;
  }
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w) return nullptr;
  // A child gives its parent, a popup gives its owner, and any other top-level window gives
  // nullptr; foreign windows follow the same popup rule.
  if (w->isChild()) return w->parent;
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND SetParent(HWND hwnd, HWND newParent) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w) return nullptr;
  // A null new parent means the desktop; a window cannot become its own child or the child of one
  // of its descendants.
  if (!newParent) newParent = wm.desktop();
  if (!wm.find(newParent) || newParent == hwnd || isDescendantLocked(wm, hwnd, newParent)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HWND old = w->parent;
  // The area the window covered in its old parent is invalidated, unless that parent is the
  // desktop.
  if (Window* op = wm.find(old); op && (w->style & WS_VISIBLE) && op->handle != wm.desktop()) {
    RECT r = w->window;
    invalidateLocked(wm, *op, Region(r), true, true);
  }
  unlinkLocked(wm, *w);
  // The window joins the top of its new parent's z-order and keeps its style and its rectangle
  // values, which are now read in the new parent's client coordinates.
  linkLocked(wm, *w, newParent, false);
  invalidateAllLocked(wm, *w);
  lock.unlock();
  SessionWindows::sync(hwnd);
  // When the old parent was the desktop, the call returns nullptr.
  return old == wm.desktop() ? nullptr : old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w || hwnd == wm.desktop()) return nullptr;
  switch (flags) {
    case GA_PARENT:
      // GA_PARENT gives the raw parent, which is the desktop for a top-level window; GA_ROOTOWNER
      // follows owners upward from the top-level window.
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
  // GW_CHILD gives the first, and therefore topmost, child.
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (relation == GW_OWNER) return w->owner;
  if (relation == GW_ENABLEDPOPUP) {
    // The popup is the first visible, enabled top-level window owned by hwnd, in z-order.
    for (HWND h : wm.find(wm.desktop())->children) {
      Window* o = wm.find(h);
      if (o->owner == hwnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) return h;
    }
    return nullptr;
  }
  Window* parent = wm.find(w->parent);
  // The sibling relations use the parent's child list, and a window without a parent gives
  // nullptr.
  if (!parent) return nullptr;
  const auto& sib = parent->children;
  auto it = std::find(sib.begin(), sib.end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST:
      return sib.front();
    case GW_HWNDLAST:
      return sib.back();
    case GW_HWNDNEXT:
      // GW_HWNDNEXT gives the sibling just below in z-order, and GW_HWNDPREV the one just above;
      // at either end the result is nullptr.
      return (it == sib.end() || it + 1 == sib.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return (it == sib.begin() || it == sib.end()) ? nullptr : *(it - 1);
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  // A null handle means the desktop, so the result is the topmost top-level window.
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
  // The last active popup is kept on the root owner by SetActiveWindow; the window itself is
  // returned when that popup is gone, hidden or disabled.
  Window* popup = wm.find(w->lastActivePopup);
  if (popup && (popup->style & WS_VISIBLE) && !(popup->style & WS_DISABLED)) return popup->handle;
  return hwnd;
}

namespace {
void collectDescendants(WindowManager& wm, HWND hwnd, std::vector<HWND>& out) {
  Window* w = wm.find(hwnd);
  if (!w) return;
  for (HWND c : w->children) {
    // Each child comes before its own subtree, and siblings come topmost first.
    out.push_back(c);
    collectDescendants(wm, c, out);
  }
}

BOOL enumerate(const std::vector<HWND>& list, WNDENUMPROC proc, LPARAM lParam) {
  for (HWND h : list) {
    // Windows destroyed by an earlier callback are skipped; a callback returning FALSE stops the
    // walk and gives FALSE.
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
    // The list is taken under the lock and the callbacks run without it, so they may call any of
    // these functions; a null parent enumerates every window below the desktop.
    collectDescendants(wm, parent ? parent : wm.desktop(), list);
  }
  return enumerate(list, proc, lParam);
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  auto& wm = wmgr();
  std::vector<HWND> list;
  {
    UiLock lock(wm.mutex());
    // Only local top-level windows are listed; windows of other processes are not included.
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
  // Windows of other processes publish only class names, so a class given as an atom can never
  // match one of them.
  if (className && IS_INTRESOURCE(className)) return nullptr;
  return ipc::WindowDirectory::find(className, windowName, childAfter, false);
}

HWND findLocalWindow(WindowManager& wm, HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
  Window* p = wm.find(parent ? parent : wm.desktop());
  if (!p) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // The search starts after childAfter; if childAfter is not one of the children, nothing matches.
  bool started = childAfter == nullptr;
  for (HWND h : p->children) {
    if (!started) {
      started = h == childAfter;
      continue;
    }
    Window* w = wm.find(h);
    if (className) {
      // An atom compares against the class atom; a name compares case-insensitively, and the title
      // does the same below.
      bool match = IS_INTRESOURCE(className)
                       ? w->cls->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(className))
                       : strcasecmp(w->cls->name.c_str(), className) == 0;
      if (!match) continue;
    }
    if (windowName && strcasecmp(w->text.c_str(), windowName) != 0) continue;
    return h;
  }
  return nullptr;
}

}  // namespace

HWND FindWindowEx(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  bool desktop = !parent || parent == wm.desktop();
  // On the desktop, a foreign childAfter continues the search among foreign windows; otherwise
  // local windows are searched first and foreign ones from their start.
  if (desktop && SessionWindows::isForeign(childAfter)) {
    lock.unlock();
    return findForeign(childAfter, className, windowName);
  }
  HWND found = findLocalWindow(wm, parent, childAfter, className, windowName);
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
  for (HWND h : d->children)
    if (static_cast<int>(wm.find(h)->id) == id) return h;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  // A top-level window has no control ID and gives 0.
  return (w && w->isChild()) ? static_cast<int>(w->id) : 0;
}

int SetDlgCtrlID(HWND hwnd, int id) {
  // The previous ID is returned.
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
    // A missing item still leaves a terminated, empty buffer.
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowText(item, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // A signed value is reinterpreted as int, so 4294967295 becomes -1.
  std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemText(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  char buf[64];
  // At most 63 characters are read; spaces and tabs may surround the digits.
  if (!GetDlgItemText(dialog, id, buf, sizeof buf)) return 0;
  const char* p = buf;
  while (*p == ' ' || *p == '\t') ++p;
  char* end;
  errno = 0;
  long long v = isSigned ? std::strtoll(p, &end, 10) : static_cast<long long>(std::strtoull(p, &end, 10));
  while (*end == ' ' || *end == '\t') ++end;
  // A value fails when there are no digits, when other text follows, on overflow, on a minus sign
  // in unsigned mode, or when it is out of range: unsigned 4294967296 gives 0 with translated
  // FALSE, while signed -5 gives (UINT)-5.
  if (end == p || *end || errno || (!isSigned && *p == '-') ||
      (isSigned ? (v < INT32_MIN || v > INT32_MAX) : (v < 0 || v > static_cast<long long>(UINT32_MAX))))
    return 0;
  if (translated) *translated = TRUE;
  return static_cast<UINT>(v);
}

// ---- text ----

namespace {

// Copies as much of `text` as fits with its terminating zero, never cutting a UTF-8 sequence.
size_t copyTitle(const std::string& text, char* buffer, size_t size) {
  // Callers pass a size of at least 1, so size - 1 cannot wrap.
  size_t n = std::min(text.size(), size - 1);
  // When the text is cut, n steps back over continuation bytes (10xxxxxx): a followed by é (0xC3
  // 0xA9) with size 3 gives n = 2, which lands on 0xA9 and falls back to 1, so only a is copied.
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return n;
}

}  // namespace

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The text goes through WM_SETTEXT, so the procedure stores it; a null text is sent as an empty
  // string.
  return static_cast<BOOL>(SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // The buffer is emptied first, so every failure below leaves it terminated.
  buffer[0] = 0;
  if (SessionWindows::isForeign(hwnd)) {
    // The title as the owner published it: no message crosses.
    auto info = ipc::WindowDirectory::lookup(hwnd);
    if (!info) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    return static_cast<int>(copyTitle(info->title, buffer, static_cast<size_t>(size)));
  }
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(
      SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
  if (SessionWindows::isForeign(hwnd)) {
    auto info = ipc::WindowDirectory::lookup(hwnd);
    if (!info) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    // The length of a foreign title is counted in bytes.
    return info ? static_cast<int>(info->title.size()) : 0;
  }
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// ---- geometry ----

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  auto& wm = wmgr();
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  {
    // Flags may drop here, and they may be added again after WM_WINDOWPOSCHANGED.
    UiLock lock(wm.mutex());
    Window* w = findOrFail(wm, hwnd);
    if (!w || hwnd == wm.desktop()) return FALSE;
    // With SWP_NOMOVE or SWP_NOSIZE, the current values are filled in, so WM_WINDOWPOSCHANGING
    // sees the real position and size.
    if (flags & SWP_NOMOVE) {
      wp.x = w->window.left;
      wp.y = w->window.top;
    }
    if (flags & SWP_NOSIZE) {
      wp.cx = w->window.right - w->window.left;
      wp.cy = w->window.bottom - w->window.top;
    }
    // A show or hide request that would change nothing is dropped, so it neither invalidates nor
    // syncs.
    if ((flags & SWP_SHOWWINDOW) && (w->style & WS_VISIBLE)) wp.flags &= ~SWP_SHOWWINDOW;
    if ((flags & SWP_HIDEWINDOW) && !(w->style & WS_VISIBLE)) wp.flags &= ~SWP_HIDEWINDOW;
  }
  if (!(flags & SWP_NOSENDCHANGING))
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  bool sized = false, moved = false;
  {
    UiLock lock(wm.mutex());
    Window* w = findOrFail(wm, hwnd);
    if (!w) return FALSE;
    RECT old = w->window;
    // A negative size counts as 0.
    RECT now{wp.x, wp.y, wp.x + std::max(wp.cx, 0), wp.y + std::max(wp.cy, 0)};
    moved = now.left != old.left || now.top != old.top;
    sized =
        (now.right - now.left) != (old.right - old.left) || (now.bottom - now.top) != (old.bottom - old.top);
    bool visible = (w->style & WS_VISIBLE) != 0;
    bool redraw = !(wp.flags & SWP_NOREDRAW);
    Window* parent = wm.find(w->parent);
    // The old area in the parent is invalidated only for a visible, redrawn window that moved,
    // resized or is being hidden, and never for a top-level window.
    if (visible && redraw && parent && (moved || sized || (wp.flags & SWP_HIDEWINDOW)) &&
        parent->handle != wm.desktop()) {
      RECT inParentClient = old;
      invalidateLocked(wm, *parent, Region(inParentClient), true, true);
    }
    // The client rectangle moves by the same offset: moving from (10, 10) to (30, 15) gives dx 20
    // and dy 5, so a client left of 14 becomes 34; any size change is handled by applyClientRect.
    int dx = now.left - old.left, dy = now.top - old.top;
    w->window = now;
    w->client.left += dx;
    w->client.right += dx;
    w->client.top += dy;
    w->client.bottom += dy;
    // The normal rectangle follows only a window that is neither minimised nor maximised, which is
    // why ShowWindow sets those flags before moving.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normal = now;
    if (!(wp.flags & SWP_NOZORDER) && parent) {
      auto& sib = parent->children;
      std::erase(sib, hwnd);
      HWND after = wp.hwndInsertAfter;
      // HWND_TOP, HWND_TOPMOST and HWND_NOTOPMOST all put the window first, since no separate
      // topmost band is kept.
      if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST)
        sib.insert(sib.begin(), hwnd);
      else if (after == HWND_BOTTOM)
        sib.push_back(hwnd);
      else {
        auto it = std::find(sib.begin(), sib.end(), after);
        // An insert-after window that is not a sibling puts the window at the top.
        sib.insert(it == sib.end() ? sib.begin() : it + 1, hwnd);
      }
    }
    if (wp.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (wp.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  }
  // The client rectangle is recomputed only on a size or frame change, after the lock is released,
  // since it sends WM_NCCALCSIZE.
  if (sized || (wp.flags & SWP_FRAMECHANGED)) applyClientRect(hwnd);
  {
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    if (!w) return FALSE;
    bool changed = moved || sized || (wp.flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED));
    if (!(wp.flags & SWP_NOREDRAW) && changed) invalidateAllLocked(wm, *w);
  }
  // The flags in WM_WINDOWPOSCHANGED report what really changed, whatever the caller asked.
  if (!moved) wp.flags |= SWP_NOMOVE;
  if (!sized) wp.flags |= SWP_NOSIZE;
  SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  // The backend hears of every call on a top-level window, even one that changed nothing.
  if (Backend* backend = Backend::active(); backend && GetAncestor(hwnd, GA_PARENT) == GetDesktopWindow())
    backend->topLevelChanged(hwnd);
  if (wp.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) SessionWindows::sync(hwnd);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // A repaint value of FALSE becomes SWP_NOREDRAW; the z-order and activation stay as they are.
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
  // The window moves to the top of its siblings, and its position and size stay.
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w || !rect) return FALSE;
  *rect = windowRectOnScreen(wm, *w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w || !rect) return FALSE;
  *rect = {0, 0, w->clientWidth(), w->clientHeight()};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w || !point) return FALSE;
  POINT o = clientOriginOnScreen(wm, *w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w || !point) return FALSE;
  POINT o = clientOriginOnScreen(wm, *w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

// A null or desktop handle stands for screen coordinates.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  POINT a{0, 0}, b{0, 0};
  if (from && from != wm.desktop()) {
    Window* w = findOrFail(wm, from);
    if (!w) return 0;
    a = clientOriginOnScreen(wm, *w);
  }
  if (to && to != wm.desktop()) {
    Window* w = findOrFail(wm, to);
    if (!w) return 0;
    b = clientOriginOnScreen(wm, *w);
  }
  // The offset runs from the source to the target client origin: origins (100, 50) and (20, 10)
  // give dx 80 and dy 40, which are added to each point.
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The last error is cleared, so a return of 0 for a zero offset can be told apart from a
  // failure.
  SetLastError(0);
  // The return packs dx into the low word and dy into the high word.
  return MAKELONG(dx, dy);
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  // An overlapped style gets WS_CAPTION, as CreateWindowEx gives it, so the frame matches a
  // created window.
  if (!(style & WS_CHILD) && !(style & WS_POPUP)) style |= WS_CAPTION;
  RECT in = frameInsets(style, exStyle);
  rect->left -= in.left;
  // A menu adds SM_CYMENU above the frame inset.
  rect->top -= in.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(rect, style, menu, 0);
}

HWND WindowFromPoint(POINT point) {
  return hitTestAt(point).hwnd;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* p = findOrFail(wm, parent);
  if (!p) return nullptr;
  // The point is in the parent's client coordinates; a point outside that area gives nullptr.
  if (point.x < 0 || point.y < 0 || point.x >= p->clientWidth() || point.y >= p->clientHeight())
    return nullptr;
  // The topmost child whose rectangle holds the point wins, whether it is hidden or disabled; with
  // no hit, the parent itself is returned.
  for (HWND h : p->children) {
    Window* c = wm.find(h);
    RECT r = c->window;
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return h;
  }
  return parent;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w || !placement) return FALSE;
  placement->flags = 0;
  // The show state comes from the style; minimised and maximised positions are not kept, so both
  // read (-1, -1).
  placement->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                       : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                  : SW_SHOWNORMAL;
  placement->ptMinPosition = {-1, -1};
  placement->ptMaxPosition = {-1, -1};
  placement->rcNormalPosition = w->normal;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  if (!placement) return FALSE;
  const RECT& r = placement->rcNormalPosition;
  // The window is first shown normally for SW_RESTORE, and otherwise hidden; then it is moved to
  // the given rectangle, and finally the requested show command is applied.
  ShowWindow(hwnd, SW_RESTORE == static_cast<int>(placement->showCmd) ? SW_SHOWNORMAL : SW_HIDE);
  if (!SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                    SWP_NOZORDER | SWP_NOACTIVATE))
    return FALSE;
  ShowWindow(hwnd, static_cast<int>(placement->showCmd));
  return TRUE;
}

// ---- visibility, enabling, focus, activation, capture ----

namespace {

// ShowWindow or SetForegroundWindow on a window of another process, done by its owner.
BOOL callForeign(HWND hwnd, ipc::IncomingMessage::Kind kind, int argument) {
  auto call = ipc::WindowBus::startCall(hwnd, kind, argument);
  if (!waitForRemote(call, ipc::WindowBus::kHungMs)) return FALSE;
  if (call->status() != ipc::Status::Ok) {
    SetLastError(ipc::WindowBus::errorOf(*call));
    return FALSE;
  }
  // Any nonzero remote result maps to TRUE; a failed wait or a bad status gives FALSE.
  return ipc::WindowBus::resultOf(*call) != 0;
}

// Declared ahead so ShowWindow can call it before its definition.
BOOL showLocalWindow(HWND hwnd, int command);

}  // namespace

BOOL ShowWindow(HWND hwnd, int command) {
  if (SessionWindows::isForeign(hwnd))
    return callForeign(hwnd, ipc::IncomingMessage::Kind::ShowWindow, command);
  // A local window is changed here, and SessionWindows::sync then publishes the new state.
  BOOL wasVisible = showLocalWindow(hwnd, command);
  SessionWindows::sync(hwnd);
  return wasVisible;
}

namespace {

BOOL showLocalWindow(HWND hwnd, int command) {
  auto& wm = wmgr();
  bool wasVisible, topLevel;
  DWORD style;
  RECT normal;
  {
    // The state is copied under the lock; the messages below run without it, because procedures
    // may call back in.
    UiLock lock(wm.mutex());
    Window* w = findOrFail(wm, hwnd);
    if (!w) return FALSE;
    wasVisible = (w->style & WS_VISIBLE) != 0;
    topLevel = isTopLevelLocked(wm, *w);
    style = w->style;
    normal = w->normal;
  }
  const UINT keep = SWP_NOZORDER | SWP_NOACTIVATE;
  switch (command) {
    case SW_HIDE: {
      // Hiding a window that is already hidden sends nothing and returns FALSE.
      if (!wasVisible) return FALSE;
      SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, keep | SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW);
      HWND owner = nullptr;
      bool wasActive = false;
      {
        UiLock lock(wm.mutex());
        Window* w = wm.find(hwnd);
        // A window destroyed by the hide messages counts as hidden and gives TRUE.
        if (!w) return TRUE;
        owner = w->owner;
        wasActive = w->queue && w->queue->active == hwnd;
        // A child that holds or contains the focus hands it to its parent; a top-level window
        // loses it through the activation change below.
        if (w->queue && w->queue->focus && isDescendantLocked(wm, hwnd, w->queue->focus) && !topLevel) {
          lock.unlock();
          SetFocus(GetParent(hwnd));
        }
      }
      // An active window being hidden passes the activation to its owner if that owner is visible,
      // and otherwise to no window.
      if (wasActive) SetActiveWindow(owner && IsWindowVisible(owner) ? owner : nullptr);
      return TRUE;
    }
    case SW_MAXIMIZE: {
      if (!(style & WS_MAXIMIZE)) {
        {
          UiLock lock(wm.mutex());
          Window* w = wm.find(hwnd);
          // WS_MAXIMIZE is set before the move so that SetWindowPos keeps normal as the rectangle
          // to restore.
          w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
        }
        // A top-level window fills the whole screen; a child fills its parent's client area.
        RECT area{0, 0, kScreenWidth, kScreenHeight};
        if (!topLevel) GetClientRect(GetAncestor(hwnd, GA_PARENT), &area);
        if (!wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        SetWindowPos(hwnd, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     keep | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
      } else if (!wasVisible) {
        SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, keep | SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
      }
      if (topLevel) SetActiveWindow(hwnd);
      return wasVisible;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
      if (!(style & WS_MINIMIZE)) {
        {
          UiLock lock(wm.mutex());
          Window* w = wm.find(hwnd);
          // WS_MINIMIZE is set first, so that parking the window at (-32000, -32000) with a size
          // of 160 by 28 leaves normal untouched.
          w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
        }
        if (!wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        SetWindowPos(hwnd, nullptr, -32000, -32000, 160, 28, keep | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
      }
      // Only SW_MINIMIZE deactivates the window; the other minimising commands leave the
      // activation as it is.
      if (topLevel && command == SW_MINIMIZE) {
        HWND active = GetActiveWindow();
        if (active == hwnd) SetActiveWindow(nullptr);
      }
      return wasVisible;
    }
    default: {
      // A window is restored only when it is minimised or maximised and the command restores;
      // SW_SHOW on a maximised window keeps it maximised.
      bool restore = (style & (WS_MINIMIZE | WS_MAXIMIZE)) &&
                     (command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWDEFAULT);
      if (!wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
      if (restore) {
        {
          UiLock lock(wm.mutex());
          Window* w = wm.find(hwnd);
          // The flags are cleared before the move, so the restored rectangle becomes the new
          // normal.
          w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        }
        SetWindowPos(hwnd, nullptr, normal.left, normal.top, normal.right - normal.left,
                     normal.bottom - normal.top, keep | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
      } else if (!wasVisible) {
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, keep | SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
      }
      // SW_SHOWNA and SW_SHOWNOACTIVATE show a window without activating it.
      bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
      if (topLevel && activate) SetActiveWindow(hwnd);
      return wasVisible;
    }
  }
}

}  // namespace

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  if (SessionWindows::isForeign(hwnd))
    return callForeign(hwnd, ipc::IncomingMessage::Kind::EnableWindow, enable ? TRUE : FALSE);
  auto& wm = wmgr();
  bool wasDisabled;
  {
    UiLock lock(wm.mutex());
    Window* w = findOrFail(wm, hwnd);
    if (!w) return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    // An unchanged state returns at once without WM_ENABLE.
    if (wasDisabled == !enable) return wasDisabled;
    if (enable)
      w->style &= ~WS_DISABLED;
    else
      w->style |= WS_DISABLED;
  }
  if (!enable) {
    HWND focus = GetFocus();
    // Disabling moves the focus off the window and everything inside it, then releases a capture
    // it holds.
    if (focus == hwnd || IsChild(hwnd, focus)) SetFocus(nullptr);
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  SessionWindows::sync(hwnd);
  return wasDisabled;
}

HWND GetFocus() {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  // Each thread reads its own queue's focus.
  return wm.currentQueue()->focus;
}

HWND GetActiveWindow() {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  // Each thread reads its own queue's active window.
  return wm.currentQueue()->active;
}

HWND GetForegroundWindow() {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  // The foreground window is shared by every queue.
  return wm.foreground;
}

HWND SetActiveWindow(HWND hwnd) {
  auto& wm = wmgr();
  HWND old;
  bool oldMin = false, newMin = false;
  HWND oldFocus = nullptr;
  {
    UiLock lock(wm.mutex());
    auto q = wm.currentQueue();
    if (hwnd) {
      Window* w = findOrFail(wm, hwnd);
      if (!w) return nullptr;
      // The handle is resolved to its top-level window, and windows of other threads are refused
      // with nullptr.
      hwnd = topLevelOf(wm, hwnd);
      w = wm.find(hwnd);
      if (w->threadId != currentThreadId()) return nullptr;
      newMin = (w->style & WS_MINIMIZE) != 0;
    }
    old = q->active;
    // Activating the window that is already active sends nothing.
    if (old == hwnd) return old;
    q->active = hwnd;
    if (hwnd) {
      wm.foreground = hwnd;
      HWND root = hwnd;
      while (Window* o = wm.find(wm.find(root)->owner)) root = o->handle;
      if (Window* r = wm.find(root)) r->lastActivePopup = hwnd;
    } else if (wm.foreground == old) {
      wm.foreground = nullptr;
    }
    if (Window* o = wm.find(old)) {
      oldMin = (o->style & WS_MINIMIZE) != 0;
      // A focus inside the old window is taken under the same lock, so WM_KILLFOCUS reaches that
      // control before the old window hears it is deactivated.
      if (q->focus && isDescendantLocked(wm, old, q->focus)) {
        oldFocus = q->focus;
        q->focus = nullptr;
      }
    } else {
      // A previously active window that no longer exists gets no deactivation messages.
      old = nullptr;
    }
  }
  if (oldFocus) SendMessage(oldFocus, WM_KILLFOCUS, 0, 0);
  if (old) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, oldMin), reinterpret_cast<LPARAM>(hwnd));
  }
  if (hwnd) {
    SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, newMin), reinterpret_cast<LPARAM>(old));
  }
  return old;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (SessionWindows::isForeign(hwnd)) return callForeign(hwnd, ipc::IncomingMessage::Kind::SetForeground, 0);
  if (!IsWindow(hwnd)) return FALSE;
  SetActiveWindow(hwnd);
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  // The foreground is set even when SetActiveWindow refused the window because it belongs to
  // another thread.
  wm.foreground = topLevelOf(wm, hwnd);
  return TRUE;
}

HWND SetFocus(HWND hwnd) {
  auto& wm = wmgr();
  HWND top = nullptr;
  {
    UiLock lock(wm.mutex());
    if (hwnd) {
      Window* w = findOrFail(wm, hwnd);
      // Only a window of the calling thread can take the focus.
      if (!w || w->threadId != currentThreadId()) return nullptr;
      top = topLevelOf(wm, hwnd);
      if (wm.currentQueue()->active == top) top = nullptr;
    }
  }
  // A top-level window that is not yet active is activated first, outside the lock.
  if (top) SetActiveWindow(top);
  HWND old;
  {
    UiLock lock(wm.mutex());
    auto q = wm.currentQueue();
    old = q->focus;
    if (old == hwnd) return old;
    // The target may have been destroyed during activation; the call then gives nullptr.
    if (hwnd && !wm.find(hwnd)) return nullptr;
    q->focus = hwnd;
  }
  if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // WM_SETFOCUS is sent only if no WM_KILLFOCUS handler has moved the focus elsewhere.
  if (hwnd && GetFocus() == hwnd) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  // The previous focus is returned only while that window still exists.
  return IsWindow(old) ? old : nullptr;
}

HWND GetCapture() {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = wm.find(wm.capture);
  // Only the thread that owns the capturing window sees the capture.
  return (w && w->threadId == currentThreadId()) ? wm.capture : nullptr;
}

HWND SetCapture(HWND hwnd) {
  auto& wm = wmgr();
  HWND old;
  {
    UiLock lock(wm.mutex());
    if (!findOrFail(wm, hwnd)) return nullptr;
    old = wm.capture;
    wm.capture = hwnd;
  }
  // The old holder learns the new one through lParam; capturing again with the same window sends
  // nothing.
  if (old && old != hwnd) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  auto& wm = wmgr();
  HWND old;
  {
    UiLock lock(wm.mutex());
    old = wm.capture;
    wm.capture = nullptr;
  }
  // The former holder gets WM_CAPTURECHANGED with lParam 0, and the call always returns TRUE.
  if (old) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}
