// Window classes: registering them and reading and changing their data.
#include <algorithm>
#include <cstring>

#include "platform/base/LastError.h"
#include "platform/ui/WindowOps.h"

using namespace skarn;

namespace {

// Shared by RegisterClass and RegisterClassEx: validates the description, then copies it into a
// new WindowClass that the window manager stores and numbers. Returns the atom from addClass, or 0
// with the last error set.
ATOM registerClass(const WNDCLASSEX& wc) {
  // A missing name or procedure, or either extra-byte count below 0 or above 40000, fails before
  // the lock is taken.
  if (!wc.lpszClassName || !wc.lpfnWndProc || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 ||
      wc.cbClsExtra > 40000 || wc.cbWndExtra > 40000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  // A class name given as an integer resource is refused with the same error as a duplicate, where
  // a duplicate is a class findOwnClass already finds for this name and instance.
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
  // Class extra bytes start zeroed, and their count is kept only as the vector's size, which
  // fillClassInfo and GCL_CBCLSEXTRA read back.
  cls->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
  // A text name is copied, so the caller's string need not outlive the call; an integer-resource
  // name or null keeps its pointer value in menuName and leaves menuNameText empty.
  if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) {
    cls->menuNameText = wc.lpszMenuName;
  } else {
    cls->menuName = wc.lpszMenuName;
  }
  return wm.addClass(std::move(cls));
}

// The name pointers written here point into cls, so they stay valid only while the class lives;
// cbSize is left as the caller set it.
void fillClassInfo(const WindowClass& cls, WNDCLASSEX* wc) {
  wc->style = cls.style;
  wc->lpfnWndProc = cls.proc;
  wc->cbClsExtra = static_cast<int>(cls.extra.size());
  wc->cbWndExtra = cls.windowExtraBytes;
  wc->hInstance = cls.instance;
  wc->hIcon = cls.icon;
  wc->hCursor = cls.cursor;
  wc->hbrBackground = cls.background;
  // An empty menuNameText means the menu was null or given by number, so the raw menuName value is
  // returned.
  wc->lpszMenuName = cls.menuNameText.empty() ? cls.menuName : cls.menuNameText.c_str();
  wc->lpszClassName = cls.name.c_str();
  wc->hIconSm = cls.smallIcon;
}

// size is 4 or sizeof(LONG_PTR), chosen by the caller. The named indexes ignore it and return the
// whole field; every other index is passed with size to readExtra, which works on the class extra
// bytes.
LONG_PTR getClassData(HWND hwnd, int index, size_t size) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w) return 0;
  const WindowClass& c = *w->cls;
  switch (index) {
    case GCLP_MENUNAME:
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
    // Any index not named above, negative or not, is treated as an offset into the class extra
    // bytes.
    default: {
      bool ok;
      return readExtra(c.extra, index, size, ok);
    }
  }
}

// Stores value converted to T and returns the previous field as a LONG_PTR, which gives the Set
// functions their old-value result; T must be a type both reinterpret_casts accept.
template <class T>
LONG_PTR swapField(T& field, LONG_PTR value) {
  LONG_PTR old = reinterpret_cast<LONG_PTR>(field);
  field = reinterpret_cast<T>(value);
  return old;
}

// The procedure changed here is the class's, so windows that already exist keep the proc they
// copied from the class when they were created.
LONG_PTR setClassData(HWND hwnd, int index, LONG_PTR value, size_t size) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w) return 0;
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
      return swapField(c.proc, value);
    case GCL_STYLE: {
      LONG_PTR old = c.style;
      c.style = static_cast<UINT>(value);
      return old;
    }
    default:
      // Negative indexes not handled above are refused; non-negative ones go to writeExtra with
      // size bytes of value.
      if (index < 0) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
      }
      return writeExtra(c.extra, index, size, value);
  }
}

}  // namespace

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Fields are copied in WNDCLASSEX order with hIconSm left null, and cbSize is filled so the
  // struct matches what RegisterClassEx checks.
  WNDCLASSEX ex{sizeof(WNDCLASSEX), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                wc->cbWndExtra,     wc->hInstance,    wc->hIcon,         wc->hCursor,
                wc->hbrBackground,  wc->lpszMenuName, wc->lpszClassName, nullptr};
  return registerClass(ex);
}

ATOM RegisterClassEx(const WNDCLASSEX* wc) {
  // cbSize must equal the Ex structure's size exactly; any other value, zero included, fails.
  if (!wc || wc->cbSize != sizeof(WNDCLASSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return registerClass(*wc);
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  auto cls = wm.findOwnClass(className, instance);
  if (!cls) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // A class that still backs any window, of any thread, cannot be removed; windows are matched by
  // their shared class pointer.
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
  // A null name and a null output pointer both report the class as missing.
  auto cls = className ? wm.findClass(className, instance) : nullptr;
  if (!cls || !wc) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  fillClassInfo(*cls, wc);
  // The class atom is the success value, so a true result carries the atom.
  return cls->atom;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, LPWNDCLASS wc) {
  // Reads through GetClassInfoEx and drops cbSize and hIconSm when copying into the shorter
  // WNDCLASS; with a null wc the call still returns the lookup's result without copying.
  WNDCLASSEX ex{};
  ex.cbSize = sizeof ex;
  BOOL ok = GetClassInfoEx(instance, className, &ex);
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
  // Copies at most size-1 characters and then terminates; e.g. class "Button" with size 4 gives
  // "But" and returns 3.
  int n = std::min<int>(static_cast<int>(w->cls->name.size()), size - 1);
  std::memcpy(buffer, w->cls->name.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

// The 32-bit variants pass 4 as the extra-data size and truncate the result to a DWORD.
DWORD GetClassLong(HWND hwnd, int index) {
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
