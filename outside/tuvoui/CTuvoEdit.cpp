#include "outside/tuvoui/CTuvoEdit.h"

#include "platform/ui/TextClipboard.h"

IMPLEMENT_DYNAMIC(CTuvoEdit, CEdit)

BEGIN_MESSAGE_MAP(CTuvoEdit, CEdit)
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_SETFOCUS()
ON_MESSAGE(WM_PASTE, OnPasteMessage)
END_MESSAGE_MAP()

BOOL CTuvoEdit::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == ID_TUVOEDIT_DELETE && lParam == 0) {
    deleteForward();
    return TRUE;
  }
  return CEdit::OnCommand(wParam, lParam);
}

void CTuvoEdit::deleteForward() {
  int start = 0, end = 0;
  GetSel(start, end);
  if (start == end) {
    // The character after the caret, whole: the caret moves over it and back is not needed, the
    // edit's own Delete key does exactly this.
    SendMessage(WM_KEYDOWN, VK_DELETE, 0x01530001);
    return;
  }
  ReplaceSel("", TRUE);
}

void CTuvoEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == 0x01) return;  // Ctrl+A: selected by the key-down handler
  CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CTuvoEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == 'A' && ::GetKeyState(VK_CONTROL) < 0 && ::GetKeyState(VK_MENU) >= 0) {
    SetSel(0, -1);
    return;
  }
  CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CTuvoEdit::OnSetFocus(CWnd* pOldWnd) {
  CEdit::OnSetFocus(pOldWnd);
}

LRESULT CTuvoEdit::OnPasteMessage(WPARAM, LPARAM) {
  if (!(GetStyle() & ES_READONLY)) Paste();
  return 0;
}

int CTuvoEdit::roomLeft() const {
  int start = 0, end = 0;
  GetSel(start, end);
  int length = GetWindowTextLength();
  long long room = static_cast<long long>(GetLimitText()) - (length - (end - start));
  return room < 0 ? 0 : static_cast<int>(std::min<long long>(room, 0x7FFFFFFF));
}

BOOL CTuvoEdit::InsertText(LPCTSTR text) {
  CString insert = text ? text : "";
  if (!(GetStyle() & ES_MULTILINE)) {
    int br = insert.FindOneOf("\r\n");
    if (br >= 0) insert = insert.Left(br);
  }
  if (insert.IsEmpty()) return FALSE;
  if (roomLeft() == 0) {
    ::MessageBeep(MB_OK);
    return FALSE;
  }
  ReplaceSel(insert, TRUE);  // the edit keeps to its limit without splitting a character
  return TRUE;
}

void CTuvoEdit::Paste() {
  InsertText(skarn::TextClipboard::text().c_str());
}
