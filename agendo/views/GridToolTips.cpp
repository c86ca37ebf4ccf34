// The event grid's tool tip: the tip of the event under the mouse, over the part of its box that
// its description covers (the whole box for a low one).
#include <algorithm>

#include "agendo/data/CDateEvent.h"
#include "agendo/data/DayEventLists.h"
#include "agendo/views/CEventGrid.h"

namespace {
constexpr int kTipWidth = 200;
constexpr int kWideTipWidth = 320;  // for a note longer than kLongNote characters
constexpr int kLongNote = 512;
// An event this high or lower uses its whole box as the tip area.
constexpr int kLowEventHeight = 15;
}  // namespace

void CEventGrid::createToolTip() {
  // One tool covers the whole window with callback text; the text is set for each event through
  // UpdateTipText.
  if (!m_toolTip.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) return;
  m_toolTip.AddTool(this, LPSTR_TEXTCALLBACK);
  RECT margins{2, 2, 2, 2};
  m_toolTip.SetMargin(&margins);
  m_toolTip.SetMaxTipWidth(kTipWidth);
}

void CEventGrid::closeToolTip() {
  m_tipEvent = nullptr;
  if (m_toolTip.m_hWnd) m_toolTip.Activate(FALSE);
}

CRect CEventGrid::tipArea(CDateEvent* event) {
  RECT box{};
  event->GetRect(&box);
  // A low event's whole box counts as the tip area.
  if (box.bottom - box.top <= kLowEventHeight) return box;
  RECT text{};
  event->CalcTextRect(&box, &text, FALSE);
  CClientDC dc(this);
  // The event font is selected so that the measured lines match the drawn ones; the old font is
  // put back afterwards.
  HGDIOBJ old = SelectObject(dc.GetSafeHdc(), GetEventFont());
  CString description = event->GetDescription();
  RECT covered = text;
  DrawText(dc.GetSafeHdc(), description.GetBuffer(), -1, &covered,
           DT_CALCRECT | DT_WORDBREAK | DT_END_ELLIPSIS);
  description.ReleaseBuffer();
  SelectObject(dc.GetSafeHdc(), old);
  // The measured rectangle is cut to the text rectangle, so a short description only covers its
  // own lines.
  covered.right = std::min(covered.right, text.right);
  covered.bottom = std::min(covered.bottom, text.bottom);
  return covered;
}

void CEventGrid::updateToolTip(UINT message, WPARAM wParam, POINT point) {
  if (!m_toolTip.m_hWnd) return;
  CDateEvent* event = eventAt(point, nullptr);
  if (!event || !tipArea(event).PtInRect(point)) {
    closeToolTip();
    return;
  }
  // Moving within the same event changes nothing, so the tip is not restarted on every mouse move.
  if (event == m_tipEvent) return;
  // The tip is switched off before it is aimed at the new event.
  m_toolTip.Activate(FALSE);
  m_tipEvent = event;
  relayToolTip(event, message, wParam, point);
}

void CEventGrid::relayToolTip(CDateEvent* event, UINT message, WPARAM wParam, POINT point) {
  CDateRecord* record = event->GetRecord();
  if (!record) return;  // a new event has nothing to tell yet
  const CString text = GetEventTipText(record, m_maskPrivate);
  if (text.IsEmpty()) {
    m_toolTip.Activate(FALSE);
    return;
  }
  // A note longer than 512 characters gets the wider tip.
  m_toolTip.SetMaxTipWidth(event->GetNote().GetLength() > kLongNote ? kWideTipWidth : kTipWidth);
  m_toolTip.Activate(TRUE);
  m_toolTip.UpdateTipText(text, this);
  // The pointer position is rebuilt into a message, in client coordinates, for the tip to track.
  MSG msg{m_hWnd, message, wParam, MAKELPARAM(point.x, point.y), 0, point};
  m_toolTip.RelayEvent(&msg);
}

void CEventGrid::OnRButtonDown(UINT flags, CPoint point) {
  // A right press closes any tip before the context menu can open.
  closeToolTip();
  m_pressed = TRUE;
  SetFocus();
  CWnd::OnRButtonDown(flags, point);
}
