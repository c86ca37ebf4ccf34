// The day pane's splitter bars: the vertical bar left of the date picker and the horizontal bar
// below it size the picker in whole months; the bar is dragged as an inverted band.
#include "agendo/views/CDayPane.h"

#include <algorithm>

#include "agendo/views/CEventEdit.h"
#include "agendo/views/CEventGrid.h"
#include "agendo/views/DayWeekPaneResources.h"

namespace {

// The offset snapped to the nearest multiple of the unit, halves away from zero.
int snapOffset(int offset, int unit) {
  // Rounds to the nearest multiple of unit, with halves going away from zero, e.g. with unit 30 an
  // offset of 14 gives (14+15)/30 = 0, 15 gives 30 and -37 gives -(52/30)*30 = -30; unit must be
  // positive.
  const int steps = (std::abs(offset) + unit / 2) / unit;
  return (offset < 0 ? -steps : steps) * unit;
}

}  // namespace

// The vertical bar's hit zone is the 10-pixel strip ending at the picker's left edge and spanning
// the grid's height; with no picker it is an empty rectangle, so neither hit test in this file can
// match.
CRect CDayPane::VerticalBarZone() const {
  if (!m_pPicker) return CRect();
  const CRect picker = windowRectIn(*m_pPicker);
  const CRect grid = gridRect();
  return CRect(picker.left - 10, grid.top, picker.left, grid.bottom);
}

// The horizontal bar's hit zone runs from the picker's left edge to margin short of its right
// edge, and from margin above the picker's bottom to 15 below it, e.g. bottom 200 and margin 6
// give rows 194 to 215.
CRect CDayPane::HorizontalBarZone() const {
  if (!m_pPicker) return CRect();
  const CRect picker = windowRectIn(*m_pPicker);
  const int margin = pickerMargin();
  return CRect(picker.left, picker.bottom - margin, picker.right - margin, picker.bottom + 15);
}

BOOL CDayPane::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (message == WM_LBUTTONDOWN && wnd) {
    const UINT id = static_cast<UINT>(wnd->GetDlgCtrlID());
    // A click on the grid, the event editor or any scroll bar keeps the in-place edit open; a
    // click anywhere else ends it first.
    const BOOL keeps = id == IDC_PANE_DAY_GRID || id == IDC_PANE_EDIT_EVENT ||
                       dynamic_cast<CEventEdit*>(wnd) != nullptr || hitTest == HTVSCROLL ||
                       hitTest == HTHSCROLL || id == CEventGrid::kScrollBarId;
    if (!keeps) EndEdit();
  }
  // OnSetCursor carries no point, so the cursor position is fetched and mapped to client
  // coordinates to test the two bar zones.
  if (wnd == this && hitTest == HTCLIENT) {
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    // Returning TRUE keeps the default handler from resetting the split cursor just set.
    if (VerticalBarZone().PtInRect(point)) {
      ::SetCursor(m_splitCursors[0]);
      return TRUE;
    }
    if (HorizontalBarZone().PtInRect(point)) {
      ::SetCursor(m_splitCursors[1]);
      return TRUE;
    }
  }
  return CDialog::OnSetCursor(wnd, hitTest, message);
}

// InvertRect undoes itself, so painting the same band twice erases it; this is why every move and
// the end of a drag invert m_barRect once more before forgetting it.
void CDayPane::drawDragBar(const CRect& bar) {
  CClientDC dc(this);
  dc.InvertRect(&bar);
}

void CDayPane::OnLButtonDown(UINT flags, CPoint point) {
  const CRect vertical = VerticalBarZone();
  const CRect horizontal = HorizontalBarZone();
  if (vertical.PtInRect(point)) {
    m_splitKind = kSplitVertical;
    // The vertical band is the zone's right 5 pixels, ending at the picker's left edge.
    m_barRect = CRect(vertical.left + 5, vertical.top, vertical.right, vertical.bottom);
  } else if (horizontal.PtInRect(point)) {
    m_splitKind = kSplitHorizontal;
    const int top = horizontal.top;
    // The horizontal band is the zone's top 5 rows, starting margin above the picker's bottom.
    m_barRect = CRect(horizontal.left, top, horizontal.right, top + 5);
  } else {
    CDialog::OnLButtonDown(flags, point);
    return;
  }
  // Without the clip styles the client DC can paint the band over the child windows;
  // endSplitterDrag puts them back.
  ModifyStyle(WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0);
  // Capture makes the moves and the button-up reach the pane even when the mouse leaves the bar.
  SetCapture();
  m_dragStart = point;
  drawDragBar(m_barRect);
  ::SetCursor(m_splitCursors[m_splitKind == kSplitVertical ? 0 : 1]);
}

void CDayPane::OnMouseMove(UINT flags, CPoint point) {
  if (m_splitKind == kSplitNone) {
    // With no drag under way, the side lists see the move first and the dialog gets it only if
    // they decline it.
    if (!m_sideLists.OnMouseMove(flags, point)) CDialog::OnMouseMove(flags, point);
    return;
  }
  if (::GetCapture() != m_hWnd || !m_pPicker) return;
  const CRect picker = windowRectIn(*m_pPicker);
  const CRect grid = gridRect();
  const int margin = pickerMargin();
  // The zone is rebuilt from the unchanged picker and moved by the whole offset from m_dragStart,
  // so the band lands only on whole-month steps, e.g. dragging 1.6 month widths left gives dx = -2
  // widths.
  CRect bar = m_splitKind == kSplitVertical ? VerticalBarZone() : HorizontalBarZone();
  CRect zone = bar;
  CRect candidate = picker;
  BOOL accept = FALSE;
  if (m_splitKind == kSplitVertical) {
    const int dx = snapOffset(point.x - m_dragStart.x, kPickerMonthWidth);
    bar = CRect(zone.left + 5, zone.top, zone.right, zone.bottom);
    bar.OffsetRect(dx, 0);
    zone.OffsetRect(dx, 0);
    // At dx 0 the band's right edge is the picker's left edge, so the candidate equals the picker;
    // a move is accepted while the picker keeps at least one month and the zone stays 100 pixels
    // right of the grid's left.
    candidate.left = bar.right;
    accept = candidate.Width() >= kPickerMonthWidth && zone.left >= grid.left + 100;
  } else {
    const int dy = snapOffset(point.y - m_dragStart.y, kPickerMonthHeight);
    bar = CRect(zone.left, zone.top, zone.right, zone.top + 5);
    bar.OffsetRect(0, dy);
    zone.OffsetRect(0, dy);
    // At dy 0 this gives back the picker's bottom, because the zone's top was taken as the
    // picker's bottom minus margin.
    candidate.bottom = bar.top + margin;
    const CRect selector = windowRectIn(m_selector);
    const CRect combo = windowRectIn(m_sideLists.m_sideCombo);
    // Moving the band down raises zone.bottom and shrinks this room one for one, so the picker can
    // only grow while kMinListHeight pixels remain for the lists.
    const int listRoom = selector.top - combo.bottom - zone.bottom + grid.bottom - 5;
    accept = candidate.Height() >= kPickerMonthHeight && listRoom >= kMinListHeight;
  }
  // A rejected or unchanged position leaves the old band; otherwise the old band is erased before
  // the new one is drawn.
  if (!accept || bar == m_barRect) return;
  drawDragBar(m_barRect);
  m_barRect = bar;
  drawDragBar(m_barRect);
}

void CDayPane::OnLButtonUp(UINT flags, CPoint point) {
  if (m_splitKind == kSplitNone) {
    if (!m_sideLists.OnLButtonUp(flags, point)) CDialog::OnLButtonUp(flags, point);
    return;
  }
  endSplitterDrag(TRUE);
}

// Losing the mouse mid-drag ends it as a release would, keeping the last accepted position.
void CDayPane::OnCancelMode() {
  if (m_splitKind != kSplitNone) endSplitterDrag(TRUE);
  CDialog::OnCancelMode();
}

BOOL CDayPane::PreTranslateMessage(MSG* pMsg) {
  // Escape during a drag drops it without resizing, and the key is consumed here.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && m_splitKind != kSplitNone &&
      ::GetCapture() == m_hWnd) {
    endSplitterDrag(FALSE);
    return TRUE;
  }
  return CDatePane::PreTranslateMessage(pMsg);
}

void CDayPane::endSplitterDrag(BOOL apply) {
  // The kind is saved and m_splitKind cleared first, so messages from here on take the no-drag
  // paths.
  const int kind = m_splitKind;
  m_splitKind = kSplitNone;
  // This second inversion erases the band.
  drawDragBar(m_barRect);
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  ModifyStyle(0, WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
  if (!apply || !m_pPicker) return;
  CRect client;
  GetClientRect(&client);
  const CRect grid = gridRect();
  CRect picker = windowRectIn(*m_pPicker);
  if (kind == kSplitVertical) {
    // The width reserved on the right is measured from the band's left edge.
    m_rightReserve = client.right - client.left + grid.left - m_barRect.left + 4;
    picker.left = m_barRect.right;
  } else {
    picker.bottom = m_barRect.top + pickerMargin();
  }
  // A band dropped where it started leaves the picker as it is.
  if (picker == windowRectIn(*m_pPicker)) return;
  // Months across are the new width in whole months, at least one, e.g. 2.5 month widths give 2.
  m_wantedMonthsAcross = std::max(1, picker.Width() / kPickerMonthWidth);
  recreateDatePicker(picker, TRUE);
}
