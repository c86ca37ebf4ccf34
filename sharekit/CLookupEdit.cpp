/*
 * A type-ahead field that keeps an attached view's selection on the record matching its text.
 * OnChar, OnPasteMessage and Delete let the edit change its text first and then run a lookup on
 * the new text. lookUp compares that text with the text before the change. A match selects and
 * scrolls to the record, and emptied text goes to the first row. Unmatched text that only extends
 * the old text is undone; any other unmatched text empties the field. Page and arrow keys go
 * straight to the view window. With no view set, the field edits but selects nothing.
 */
#include "sharekit/CLookupEdit.h"

BEGIN_MESSAGE_MAP(CLookupEdit, CTuvoEdit)
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_MESSAGE(WM_PASTE, OnPasteMessage)
END_MESSAGE_MAP()

namespace {
// The WM_CHAR code that Ctrl+V produces.
constexpr UINT kCtrlV = 0x16;
}  // namespace

void CLookupEdit::SelectAndScroll(int index) {
  if (!m_pView) return;
  // Clearing the selection first leaves exactly one item selected.
  m_pView->DV_SelectAllItems(FALSE);
  m_pView->DV_SelectItem(index, TRUE);
  m_pView->DV_EnsureVisible(index, FALSE);
}

void CLookupEdit::Clear() {
  // The range 0 to -1 selects the whole text, so WM_CLEAR removes all of it through the edit
  // control itself.
  SendMessage(EM_SETSEL, 0, -1);
  SendMessage(EM_SCROLLCARET);
  SendMessage(WM_CLEAR);
}

void CLookupEdit::lookUpOrClear() {
  CString text;
  GetWindowText(text);
  int found = m_pView ? m_pView->DV_Lookup(text) : -1;
  if (found >= 0) {
    SelectAndScroll(found);
    return;
  }
  Clear();
  SelectAndScroll(0);
  ::MessageBeep(0xFFFFFFFF);
}

BOOL CLookupEdit::Delete() {
  CString text;
  GetWindowText(text);
  int start = 0, end = 0;
  GetSel(start, end);
  // A caret at the end with no selection has nothing to its right to delete. For example, text
  // "abc" with selection (3,3) returns FALSE and sends nothing.
  if (start == end && end == text.GetLength()) return FALSE;
  SendMessage(WM_COMMAND, ID_TUVOEDIT_DELETE);
  lookUpOrClear();
  return TRUE;
}

void CLookupEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CString before;
  GetWindowText(before);
  // The default handler runs first, so GetWindowText in lookUp sees the text with the character
  // applied.
  DefWindowProc(WM_CHAR, nChar, MAKELPARAM(nRepCnt, nFlags));
  if (nChar != kCtrlV) lookUp(before);  // a paste looks its text up itself
}

// Pasted text is looked up as typed text is: a name is found, text that matches nothing does not stay.
LRESULT CLookupEdit::OnPasteMessage(WPARAM wParam, LPARAM lParam) {
  CString before;
  GetWindowText(before);
  CTuvoEdit::OnPasteMessage(wParam, lParam);
  lookUp(before);
  return 0;
}

void CLookupEdit::lookUp(const CString& before) {
  CString after;
  GetWindowText(after);
  if (!m_pView) return;
  if (after.IsEmpty()) {
    // Text deleted down to nothing goes back to the first row. A field that was already empty
    // leaves the view alone.
    if (!before.IsEmpty()) SelectAndScroll(0);
    return;
  }
  int found = m_pView->DV_Lookup(after);
  if (found >= 0) {
    SelectAndScroll(found);
    return;
  }
  // This branch keeps only changes that extend the old text. For example, "Sm" to "Smx" with no
  // match goes back to "Sm", while "Sm" to "Sx" fails this test and empties the field.
  if (after.Left(before.GetLength()) == before) {
    // Text added at the end that matches nothing: refused, the view keeps its selection.
    SetWindowText(before);
    SetSel(before.GetLength(), before.GetLength());
    SendMessage(EM_SCROLLCARET);
    ::MessageBeep(0xFFFFFFFF);
    return;
  }
  Clear();
  SelectAndScroll(0);
  ::MessageBeep(0xFFFFFFFF);
}

void CLookupEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // These keys move the view's selection, not the caret, so they never reach the edit's own
  // handler.
  if (m_pView && (nChar == VK_PRIOR || nChar == VK_NEXT || nChar == VK_UP || nChar == VK_DOWN)) {
    ::SendMessage(m_pView->DV_GetHwnd(), WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
    return;
  }
  CTuvoEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}
