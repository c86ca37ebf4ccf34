/*
 * Hooks the edit part of a combo box by replacing its window procedure with comboEditProc. The
 * previous procedure is kept in a map keyed by the edit's handle. comboEditProc offers key-down
 * and key-up messages to the parent combo first; every other message, and any key the combo
 * declines, goes on to the saved procedure.
 */
#include "outside/tuvoui/CTuvoComboBox.h"

#include <map>

IMPLEMENT_DYNAMIC(CTuvoComboBox, CComboBox)

namespace {

// The child id that GetEditWindow looks up under the combo; a combo without such a child gets no
// hook.
constexpr int kComboEditId = 1001;

// The procedures the hooked edit parts had; UI thread only.
std::map<HWND, WNDPROC>& hookedEdits() {
  static std::map<HWND, WNDPROC> edits;
  return edits;
}

LRESULT CALLBACK comboEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto it = hookedEdits().find(hwnd);
  // A window that is not in the map goes to DefWindowProc.
  if (it == hookedEdits().end()) return ::DefWindowProc(hwnd, message, wParam, lParam);
  WNDPROC previous = it->second;
  if (message == WM_KEYDOWN || message == WM_KEYUP) {
    UINT offer = message == WM_KEYDOWN ? WM_COMBOEDIT_KEYDOWN : WM_COMBOEDIT_KEYUP;
    // A non-zero answer from the combo swallows the key, and the edit never sees it.
    if (::SendMessage(::GetParent(hwnd), offer, wParam, lParam) != 0) return 0;
  }
  // The entry is erased at the edit's last message, so a later window reusing the handle is not
  // mistaken for it. The call below still works because previous was copied out first.
  if (message == WM_NCDESTROY) hookedEdits().erase(it);
  return ::CallWindowProc(previous, hwnd, message, wParam, lParam);
}

}  // namespace

BOOL CTuvoComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!CComboBox::Create(dwStyle, rect, pParentWnd, nID)) return FALSE;
  hookEdit();
  return TRUE;
}

// Create covers combos this class creates, and this override covers combos attached by
// subclassing; hookEdit skips an edit that is already in the map, so a second call changes
// nothing.
void CTuvoComboBox::PreSubclassWindow() {
  CComboBox::PreSubclassWindow();
  hookEdit();
}

HWND CTuvoComboBox::GetEditWindow() const {
  return m_hWnd ? ::GetDlgItem(m_hWnd, kComboEditId) : nullptr;
}

void CTuvoComboBox::hookEdit() {
  HWND edit = GetEditWindow();
  if (!edit || hookedEdits().count(edit)) return;
  auto previous = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(edit, GWLP_WNDPROC));
  hookedEdits()[edit] = previous;
  ::SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&comboEditProc));
}
