/*
 * Hands the keys that work a combo box's list from its edit field to the combo box.
 * passListKeysToCombo subclasses the field with editProc and keeps the field's own procedure in
 * g_edits. editProc forwards list keys and Alt+arrows with SendMessage, passes everything else to
 * the saved procedure, and drops the entry at WM_NCDESTROY.
 */
#include "platform/ui/ComboBoxEdit.h"

#include "platform/ui/Controls.h"
#include "platform/ui/WindowSubclasses.h"

namespace skarn::controls {

namespace {

struct NoData {};
WindowSubclasses<NoData> g_edits;  // edit field -> its own window procedure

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
  // Bit 29 of the key flags is set while Alt is held.
  return (key == VK_UP || key == VK_DOWN) && (flags & (1 << 29));
}

LRESULT CALLBACK editProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto sub = g_edits.find(edit);
  if (!sub) return DefWindowProc(edit, msg, wParam, lParam);
  const WNDPROC own = sub->own;
  HWND combo = GetParent(edit);
  switch (msg) {
    case WM_KEYDOWN:
      if (isListKey(combo, wParam)) return SendMessage(combo, WM_KEYDOWN, wParam, lParam);
      break;
    case WM_SYSKEYDOWN:
      if (isAltArrow(wParam, lParam)) return SendMessage(combo, WM_SYSKEYDOWN, wParam, lParam);
      break;
    case WM_GETDLGCODE:
      // Arrows are always claimed from the dialog; all keys only when the combo box claims them.
      return CallWindowProc(own, edit, msg, wParam, lParam) | DLGC_WANTARROWS |
             (SendMessage(combo, WM_GETDLGCODE, wParam, lParam) & DLGC_WANTALLKEYS);
    case WM_NCDESTROY:
      // `own` was copied above, so the final call still reaches it after release.
      g_edits.release(edit);
      break;
    default:
      break;
  }
  return CallWindowProc(own, edit, msg, wParam, lParam);
}

}  // namespace

void passListKeysToCombo(HWND edit) {
  g_edits.install(edit, &editProc, {});
}

}  // namespace skarn::controls
