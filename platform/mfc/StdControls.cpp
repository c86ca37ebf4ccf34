/*
 * Registers the standard control wrappers for runtime class information and lets owner-drawn
 * buttons, list boxes and combo boxes handle the WM_DRAWITEM and WM_MEASUREITEM messages reflected
 * to them, passing every other message to CWnd. The remaining methods wrap edit, list and combo
 * messages that need a buffer or a prepared argument.
 */
#include "platform/mfc/StdControls.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {
bool ownerDraw(UINT message) {
  return message == WM_DRAWITEM || message == WM_MEASUREITEM;
}
}  // namespace

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Only drawing is handled for buttons; setting *pResult to TRUE reports the item as drawn.
  if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  if (pResult) *pResult = TRUE;
  return TRUE;
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (!ownerDraw(message)) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  if (message == WM_DRAWITEM)
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  else
    MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
  if (pResult) *pResult = TRUE;
  return TRUE;
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (!ownerDraw(message)) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  if (message == WM_DRAWITEM)
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  else
    MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
  if (pResult) *pResult = TRUE;
  return TRUE;
}

void CEdit::GetSel(int& start, int& end) const {
  DWORD a = 0, b = 0;
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  start = static_cast<int>(a);
  end = static_cast<int>(b);
}

void CEdit::SetSel(int start, int end, BOOL noScroll) {
  SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
  if (!noScroll) SendMessage(EM_SCROLLCARET);
}

int CEdit::GetLine(int line, LPTSTR buffer, int maxLength) const {
  // EM_GETLINE reads the buffer's size from its first WORD, so a buffer shorter than a WORD gets
  // nothing. The copied line carries no terminating NUL.
  if (maxLength < static_cast<int>(sizeof(WORD))) return 0;
  *reinterpret_cast<WORD*>(buffer) = static_cast<WORD>(maxLength);
  return static_cast<int>(
      SendMessage(EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer)));
}

void CListBox::GetText(int index, CString& text) const {
  int n = GetTextLen(index);
  // A negative length is the list's error for a bad index, and the text is then emptied.
  if (n < 0) {
    text.Empty();
    return;
  }
  std::string buffer(static_cast<size_t>(n) + 1, '\0');
  GetText(index, buffer.data());
  text = buffer.c_str();
}

void CComboBox::GetLBText(int index, CString& text) const {
  int n = GetLBTextLen(index);
  if (n < 0) {
    text.Empty();
    return;
  }
  std::string buffer(static_cast<size_t>(n) + 1, '\0');
  GetLBText(index, buffer.data());
  text = buffer.c_str();
}

int CScrollBar::GetScrollLimit() {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  GetScrollInfo(&info, SIF_RANGE | SIF_PAGE);
  int page = static_cast<int>(info.nPage);
  // This is the highest position the thumb can reach: range 0 to 99 with a page of 10 gives 90,
  // and without a page it is nMax.
  return info.nMax - (page > 0 ? page - 1 : 0);
}
