/*
 * Draws a grid of text cells and keeps their selection as a 32-bit mask, bit i for cell i, which
 * is why a picker holds at most kMaxCells cells. The geometry is worked out on each call from the
 * client size, the row count and the column count, so painting and hit-testing always agree.
 * Changes made in code go through setMask and send no message. Mouse and key input goes through
 * userSelect, which sends WM_CELLPICKER_SELECT to the parent only when the mask actually changed.
 * m_focus is the keyboard cursor, drawn only while the control has the focus.
 */
#include "outside/tuvoui/CTuvoUICellPicker.h"

#include <algorithm>

#include "outside/tuvoui/ControlTheme.h"

using skarn::tuvoui::ControlColor;
using skarn::tuvoui::controlColor;

IMPLEMENT_DYNAMIC(CTuvoUICellPicker, CWnd)

BEGIN_MESSAGE_MAP(CTuvoUICellPicker, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_KEYDOWN()
ON_WM_GETDLGCODE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {
// Registers the window class once per process. done becomes true only when registration succeeds,
// so a failed registration is tried again on the next Create.
void registerCellPickerClass() {
  static bool done = false;
  if (done) return;
  WNDCLASS wc{};
  // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at OnLButtonDblClk.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = CTuvoUICellPicker::kClassName;
  done = AfxRegisterClass(&wc) != FALSE;
}
}  // namespace

BOOL CTuvoUICellPicker::Create(LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                               UINT nID) {
  registerCellPickerClass();
  // WS_CHILD is always added, so the picker is created as a child of pParentWnd.
  return CWnd::Create(kClassName, lpszWindowName ? lpszWindowName : "", dwStyle | WS_CHILD, rect, pParentWnd,
                      nID);
}

BOOL CTuvoUICellPicker::SetCells(int nCount, const LPCTSTR* texts, int nRows) {
  // A null texts array is refused only when cells are asked for; a null entry inside it becomes an
  // empty text.
  if (nCount < 0 || nCount > kMaxCells || (nCount > 0 && !texts)) return FALSE;
  m_texts.clear();
  for (int i = 0; i < nCount; ++i) m_texts.emplace_back(texts[i] ? texts[i] : "");
  // The row count is clamped to between 1 and the cell count. For example, 0 rows become 1, and 10
  // rows for 4 cells become 4; with no cells it is 1.
  m_rows = std::clamp(nRows, 1, std::max(1, nCount));
  m_mask = 0;
  m_focus = 0;
  if (m_hWnd) Invalidate();
  return TRUE;
}

BOOL CTuvoUICellPicker::SetCells(int nCount, const CString* texts, int nRows) {
  if (nCount < 0 || nCount > kMaxCells || (nCount > 0 && !texts)) return FALSE;
  std::vector<LPCTSTR> plain;
  // Each CString is passed as an LPCTSTR pointer, and the other overload copies the texts before
  // plain goes away.
  for (int i = 0; i < nCount; ++i) plain.push_back(texts[i]);
  return SetCells(nCount, plain.data(), nRows);
}

int CTuvoUICellPicker::columns() const {
  // Columns are the cells divided by the rows, rounded up. For example, 5 cells in 2 rows give
  // (5+1)/2 = 3 columns.
  return std::max(1, (GetCellCount() + m_rows - 1) / m_rows);
}

CRect CTuvoUICellPicker::GetCellRect(int nCell) const {
  if (nCell < 0 || nCell >= GetCellCount() || !m_hWnd) return CRect();
  CRect client;
  GetClientRect(&client);
  const int cols = columns();
  const int col = nCell % cols, row = nCell / cols;
  // The client area is split by integer division, so the edges add up with no gap. In the 5-cell,
  // 3-column, 2-row case, cell 4 is in column 1 of row 1.
  return CRect(client.Width() * col / cols, client.Height() * row / m_rows, client.Width() * (col + 1) / cols,
               client.Height() * (row + 1) / m_rows);
}

int CTuvoUICellPicker::cellAt(CPoint point) const {
  for (int i = 0; i < GetCellCount(); ++i)
    if (GetCellRect(i).PtInRect(point)) return i;
  return -1;
}

void CTuvoUICellPicker::setMask(DWORD mask, BOOL redraw) {
  // Bits past the cell count are cleared. For example, 5 cells allow 0x1F. The 32-cell case is
  // handled apart because shifting a 32-bit value by 32 is undefined.
  const DWORD all = GetCellCount() >= 32 ? 0xFFFFFFFFu : ((1u << GetCellCount()) - 1);
  m_mask = mask & all;
  if (m_hWnd) {
    Invalidate();
    if (redraw) UpdateWindow();
  }
}

void CTuvoUICellPicker::SetCellsMask(DWORD dwMask) {
  setMask(dwMask, FALSE);
}

void CTuvoUICellPicker::SelectAllCells(BOOL bSelect, BOOL bRedraw) {
  setMask(bSelect ? 0xFFFFFFFFu : 0, bRedraw);
}

BOOL CTuvoUICellPicker::SelectCell(int nCell, BOOL bSelect, BOOL bRedraw) {
  if (nCell < 0 || nCell >= GetCellCount()) return FALSE;
  const DWORD bit = 1u << nCell;
  // With single selection a selected cell replaces the mask; deselecting clears only its own bit
  // in either mode.
  DWORD mask = bSelect ? (m_bMulti ? m_mask | bit : bit) : m_mask & ~bit;
  if (bSelect) m_focus = nCell;
  setMask(mask, bRedraw);
  return TRUE;
}

int CTuvoUICellPicker::GetSelectedCell() const {
  for (int i = 0; i < GetCellCount(); ++i)
    if (m_mask & (1u << i)) return i;
  return -1;
}

void CTuvoUICellPicker::userSelect(int cell) {
  if (cell < 0 || cell >= GetCellCount()) return;
  const DWORD before = m_mask, bit = 1u << cell;
  m_focus = cell;
  // With multi-selection a click toggles the cell; with single selection the cell becomes the only
  // one selected.
  setMask(m_bMulti ? m_mask ^ bit : bit, FALSE);
  if (m_mask != before)
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_CELLPICKER_SELECT, m_mask, GetDlgCtrlID());
}

void CTuvoUICellPicker::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  userSelect(cellAt(point));
}

void CTuvoUICellPicker::OnLButtonDblClk(UINT, CPoint point) {
  int cell = cellAt(point);
  if (cell < 0) return;
  // The second press of a double click selects as a click does (with multi-selection it would
  // turn the cell back: it stays on).
  if (!(m_mask & (1u << cell))) userSelect(cell);
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_CELLPICKER_DBLCLK, static_cast<WPARAM>(cell), GetDlgCtrlID());
}

UINT CTuvoUICellPicker::OnGetDlgCode() {
  // Arrow keys and characters come here instead of moving the focus between dialog controls.
  return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void CTuvoUICellPicker::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const int count = GetCellCount();
  if (count == 0) return;
  int next = m_focus;
  switch (nChar) {
    case VK_LEFT:
      next = m_focus - 1;
      break;
    case VK_RIGHT:
      next = m_focus + 1;
      break;
    case VK_UP:
      // Up and Down move by one row's worth of cells. Left and Right step through the flat index,
      // so they pass from the end of one row to the next.
      next = m_focus - columns();
      break;
    case VK_DOWN:
      next = m_focus + columns();
      break;
    case VK_HOME:
      next = 0;
      break;
    case VK_END:
      next = count - 1;
      break;
    case VK_SPACE:
      userSelect(m_focus);
      return;
    default:
      CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
      return;
  }
  // A move past either end is ignored, so the focus never wraps around.
  if (next < 0 || next >= count) return;
  if (m_bMulti) {
    m_focus = next;
    // With multi-selection only the focus moves, and Space toggles the cell; with single selection
    // the selection follows the focus.
    Invalidate(FALSE);
  } else {
    userSelect(next);
  }
}

void CTuvoUICellPicker::OnSetFocus(CWnd* pOldWnd) {
  CWnd::OnSetFocus(pOldWnd);
  // The focus rectangle depends on whether the control has the focus, so gaining or losing it
  // repaints.
  Invalidate(FALSE);
}

void CTuvoUICellPicker::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  Invalidate(FALSE);
}

BOOL CTuvoUICellPicker::OnEraseBkgnd(CDC*) {
  // The background is not erased because OnPaint fills the whole client area itself.
  return TRUE;
}

void CTuvoUICellPicker::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, controlColor(ControlColor::Face));
  dc.SelectObject(skarn::tuvoui::controlFont());
  dc.SetBkMode(TRANSPARENT);
  const bool focused = ::GetFocus() == m_hWnd;
  for (int i = 0; i < GetCellCount(); ++i) {
    CRect r = GetCellRect(i);
    const bool selected = (m_mask & (1u << i)) != 0;
    if (selected) {
      CRect inner = r;
      inner.DeflateRect(1, 1);
      dc.FillSolidRect(&inner, controlColor(ControlColor::Highlight));
    }
    dc.DrawEdge(&r, selected ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    dc.SetTextColor(controlColor(selected ? ControlColor::HighlightText : ControlColor::WindowText));
    dc.DrawText(m_texts[static_cast<size_t>(i)], &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The dotted focus rectangle is drawn only while this window has the keyboard focus.
    if (focused && i == m_focus) {
      CRect f = r;
      f.DeflateRect(3, 3);
      dc.DrawFocusRect(&f);
    }
  }
}
