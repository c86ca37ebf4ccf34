#include "platform/ui/ComboBoxEdit.h"

#include <map>
#include <mutex>

#include "platform/ui/Controls.h"

namespace skarn::controls {

namespace {

std::mutex g_mutex;
std::map<HWND, WNDPROC> g_editProcs;  // edit field -> its own window procedure

WNDPROC ownProcOf(HWND edit) {
  std::lock_guard lock(g_mutex);
  auto it = g_editProcs.find(edit);
  return it == g_editProcs.end() ? nullptr : it->second;
}

void forget(HWND edit) {
  std::lock_guard lock(g_mutex);
  g_editProcs.erase(edit);
}

bool listOpen(HWND combo) {
  return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

// Home and End stay with the field's caret; the keys below belong to the list.
bool isListKey(HWND combo, WPARAM key) {
  switch (key) {
    case VK_F4:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
      return true;
    case VK_RETURN:
    case VK_ESCAPE:
      return listOpen(combo);
    default:
      return false;
  }
}

bool isAltArrow(WPARAM key, LPARAM flags) {
  return (key == VK_UP || key == VK_DOWN) && (flags & (1 << 29));
}

LRESULT CALLBACK editProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC own = ownProcOf(edit);
  if (!own) return DefWindowProc(edit, msg, wParam, lParam);
  HWND combo = GetParent(edit);
  switch (msg) {
    case WM_KEYDOWN:
      if (isListKey(combo, wParam)) return SendMessage(combo, WM_KEYDOWN, wParam, lParam);
      break;
    case WM_SYSKEYDOWN:
      if (isAltArrow(wParam, lParam)) return SendMessage(combo, WM_SYSKEYDOWN, wParam, lParam);
      break;
    case WM_GETDLGCODE:
      return CallWindowProc(own, edit, msg, wParam, lParam) | DLGC_WANTARROWS |
             (SendMessage(combo, WM_GETDLGCODE, wParam, lParam) & DLGC_WANTALLKEYS);
    case WM_NCDESTROY: {
      LRESULT result = CallWindowProc(own, edit, msg, wParam, lParam);
      forget(edit);
      return result;
    }
    default:
      break;
  }
  return CallWindowProc(own, edit, msg, wParam, lParam);
}

}  // namespace

void passListKeysToCombo(HWND edit) {
  if (!edit || ownProcOf(edit)) return;
  auto own = reinterpret_cast<WNDPROC>(GetWindowLongPtr(edit, GWLP_WNDPROC));
  {
    std::lock_guard lock(g_mutex);
    g_editProcs[edit] = own;
  }
  SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&editProc));
}

}  // namespace skarn::controls
