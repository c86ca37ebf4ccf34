/*
 * Layout steps for a sheet's control column: placing and showing controls that may be absent,
 * shrinking the tab strip, and measuring and ordering controls in the OK button's font, which is
 * simply left out when there is no OK button.
 */
#include "sharekit/SheetColumn.h"

#include <algorithm>

void PlaceIfThere(CWnd& parent, int id, int x, int y, int cx, int cy) {
  if (CWnd* control = parent.GetDlgItem(id)) control->SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER);
}

void ShowIfThere(CWnd& parent, int id, bool show) {
  if (CWnd* control = parent.GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

int NarrowTabStrip(CPropertySheet& sheet, int most) {
  int narrower = most;
  CWnd* tabs = sheet.GetTabControl();
  CPropertyPage* page = sheet.GetActivePage();
  if (tabs && page && page->m_hWnd) {
    CRect tabRect, pageRect;
    tabs->GetWindowRect(&tabRect);
    page->GetWindowRect(&pageRect);
    // The room is the gap between the tab strip's and the page's right edges, less 4, kept within
    // 0..most: edges at 500 and 480 give 16. Without an active, created page the full `most` is
    // used.
    narrower = std::clamp(int(tabRect.right - pageRect.right) - 4, 0, most);
  }
  if (tabs) {
    CRect rect;
    tabs->GetWindowRect(&rect);
    tabs->SetWindowPos(nullptr, 0, 0, rect.Width() - narrower, rect.Height(), SWP_NOMOVE | SWP_NOZORDER);
  }
  return narrower;
}

namespace {
CFont* okButtonFont(CWnd& parent) {
  CWnd* ok = parent.GetDlgItem(IDOK);
  return ok ? ok->GetFont() : nullptr;
}
}  // namespace

int WidestCaption(CWnd& parent, std::initializer_list<int> ids) {
  int widest = 0;
  CClientDC dc(&parent);
  CFont* font = okButtonFont(parent);
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  for (int id : ids) {
    CWnd* control = parent.GetDlgItem(id);
    if (!control) continue;
    CString text;
    control->GetWindowText(text);
    widest = std::max(widest, int(dc.GetTextExtent(text).cx));
  }
  if (old) dc.SelectObject(old);
  return widest;
}

void ChainControls(CWnd& parent, std::initializer_list<int> ids) {
  CFont* font = okButtonFont(parent);
  HWND after = nullptr;
  for (int id : ids) {
    CWnd* control = parent.GetDlgItem(id);
    if (!control) continue;
    if (font) control->SetFont(font);
    // Each control is placed after the previous one in the z-order, which is the order the Tab key
    // follows; the first control found keeps its place.
    if (after) ::SetWindowPos(control->m_hWnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = control->m_hWnd;
  }
}
