/*
 * Attach takes over the cycle button and records its full width. ShowDate and showText put the
 * date on it. Fit lays out Go to, Today and the cycle button after the category combo. Fit and
 * showText share m_bCompact: once the full-width row would overflow, the cycle button shows the
 * short date and cycleWidth shrinks it to that text, and buttons are then dropped from the right.
 * Attach must run before Fit, since every placement reads positions through m_pane.
 */
#include "agendo/views/CDayPaneTopRow.h"

#include <algorithm>
#include <vector>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/views/CDatePane.h"
#include "agendo/views/DayWeekPaneResources.h"
#include "agendo/views/PaneChildWindows.h"
#include "outside/tuvocmn/LanguageLibrary.h"
#include "outside/tuvoutility/CIntlTime.h"

void CDayPaneTopRow::Attach(CWnd* pane) {
  m_pane = pane;
  m_cycle.SubclassDlgItem(IDC_PANE_DAY_CYCLE, pane);
  m_fullWidth = PaneChildRect(pane, IDC_PANE_DAY_CYCLE).Width();
  // The menu of the days of the week starts on Monday when g_nWeekStart is 1, otherwise on Sunday.
  m_cycle.SetMenu(IDM_PANE_CYCLE, g_nWeekStart == 1 ? kCyclePopupDowMonday : kCyclePopupDowSunday);
}

void CDayPaneTopRow::ShowDate(const CTimeTz& date) {
  m_date = date;
  showText();
}

void CDayPaneTopRow::showText() {
  const CIntlTime day(m_date);
  const CString text = IsLanguageJapanese() ? day.FormatDate("%A") : day.FormatDate(CIntlTime::kDayPaneDate);
  // Without a window the date is only stored; Fit calls showText again when the compact state
  // changes.
  if (!m_cycle.m_hWnd) return;
  // The menu is always checked with the full text, even when the button face shows the short date.
  m_cycle.SetWindowText(m_bCompact && !IsLanguageJapanese() ? day.FormatDate(CIntlTime::kShortDate) : text);
  m_cycle.SetCheckMenu(text);
  m_cycle.Invalidate(FALSE);
}

int CDayPaneTopRow::cycleWidth() {
  if (!m_bCompact) return m_fullWidth;
  CString text;
  m_cycle.GetWindowText(text);
  CClientDC dc(&m_cycle);
  CFont* oldFont = dc.SelectObject(m_cycle.GetFont());
  const int height = PaneChildRect(m_pane, IDC_PANE_DAY_CYCLE).Height();
  // Short text plus room for two button heights and a 12-pixel margin, never more than the full
  // width: a 60-pixel text on a 20-high button gives 60 + 40 + 12 = 112, kept if the full width is
  // 150.
  const int width = std::min(m_fullWidth, dc.GetTextExtent(text).cx + 2 * height + 12);
  dc.SelectObject(oldFont);
  return width;
}

void CDayPaneTopRow::Fit(const CRect& client, int top) {
  // The rightmost x any button may reach, 5 pixels inside the client's right edge.
  const int last = int(client.right) - 5;
  const CRect cycle = PaneChildRect(m_pane, IDC_PANE_DAY_CYCLE);
  MovePaneChild(m_pane, IDC_PANE_GO_TO, PaneChildRect(m_pane, IDC_PANE_CATEGORY).right + 4, top);
  MovePaneChild(m_pane, IDC_PANE_TODAY, PaneChildRect(m_pane, IDC_PANE_GO_TO).right + 4, top);
  const int fullRight = PaneChildRect(m_pane, IDC_PANE_TODAY).right + 15 + m_fullWidth;
  // Compact means the full-width cycle button, 15 pixels after Today, would pass `last`. Japanese
  // text never goes compact.
  const BOOL compact = fullRight > last && !IsLanguageJapanese();
  if (compact != m_bCompact) {
    m_bCompact = compact;
    showText();
  }
  const int width = cycleWidth();
  // The buttons kept: as many as leave room for the cycle button; none leaving room, the cycle
  // button goes and as many as fit stay.
  const std::vector<CWnd*> buttons{m_pane->GetDlgItem(IDC_PANE_GO_TO), m_pane->GetDlgItem(IDC_PANE_TODAY)};
  auto rightOf = [&](size_t kept) {
    return kept == 0 ? PaneChildRect(m_pane, IDC_PANE_CATEGORY).right
                     : PaneChildRect(m_pane, buttons[kept - 1]->GetDlgCtrlID()).right;
  };
  size_t kept = buttons.size();
  while (kept > 0 && rightOf(kept) + 15 + width > last) --kept;
  // With Today ending at 300, Go to at 220, width 112 and last 400: 300 + 127 > 400 drops Today,
  // 220 + 127 <= 400 keeps Go to and the cycle button is shown.
  const BOOL cycleShown = rightOf(kept) + 15 + width <= last;
  if (!cycleShown)
    for (kept = buttons.size(); kept > 0 && rightOf(kept) > last;) --kept;
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i]) buttons[i]->ShowWindow(i < kept ? SW_SHOWNA : SW_HIDE);
  // The cycle button goes after the last kept control even when it is about to be hidden, without
  // repainting.
  m_cycle.MoveWindow(rightOf(kept) + 15, top, width, cycle.Height(), FALSE);
  m_cycle.ShowWindow(cycleShown ? SW_SHOWNA : SW_HIDE);
}
