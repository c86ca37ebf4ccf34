// The event grid's painting: the pane colour around the day columns, the hatched weekend days,
// the ruler, the columns and the events.
#include "agendo/views/CEventGrid.h"

#include <algorithm>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateClipData.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/data/CalendarFunctions.h"
#include "agendo/data/EventSheetScope.h"
#include "agendo/views/CDatePane.h"
#include "agendo/views/CDateView.h"
#include "agendo/views/CEventEdit.h"
#include "agendo/views/EventLoad.h"
#include "agendo/views/GridMenus.h"
#include "agendo/views/CMonthWnd.h"
#include "agendo/views/ViewStrings.h"
#include "outside/tuvocmn/LanguageLibrary.h"
#include "outside/tuvoui/CPurgeDlg.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoutility/Untimed.h"
#include "platform/ui/PointerMessages.h"
#include "sharekit/CTuvoDesktopOptions.h"

namespace {

COLORREF fillOf(int element) {
  COLORREF c[4]{};
  GetUiColor(element, &c[0], &c[1], &c[2], &c[3]);
  return c[0];
}

COLORREF lineOf(int element) {
  COLORREF c[4]{};
  GetUiColor(element, &c[0], &c[1], &c[2], &c[3]);
  return c[1];
}

void fill(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

BOOL isWeekend(const CTimeTz& day) {
  return day.tm_wday == 0 || day.tm_wday == 6;
}

}  // namespace

BOOL CEventGrid::OnEraseBkgnd(CDC*) {
  return TRUE;
}

void CEventGrid::paintBackground(HDC dc) {
  CRect client;
  GetClientRect(&client);
  // The pane colour shows only where no day column lies: the header band, the ruler and the
  // margin on the right (the columns' bodies get their own fill).
  RECT daysLeft = client, days = client;
  if (!m_columns.empty()) {
    m_columns.front()->GetRect(&daysLeft);
    m_columns.back()->GetRect(&days);
    days.left = daysLeft.left - 1;
    days.right += 1;
  }
  fill(dc, RECT{client.left, client.top, client.right, m_headerHeight}, fillOf(21));
  fill(dc, RECT{client.left, m_headerHeight, std::max(int(client.left), int(days.left)), client.bottom},
       fillOf(21));
  fill(dc, RECT{std::min(int(client.right), int(days.right)), m_headerHeight, client.right, client.bottom},
       fillOf(21));
  for (const auto& column : m_columns) {
    RECT r;
    column->GetRect(&r);
    r.left -= 1, r.right += 1, r.top = m_headerHeight;
    if (isWeekend(column->GetDate())) {
      HBRUSH pattern = CreatePatternBrush(Ordinal120());
      const COLORREF back = SetBkColor(dc, fillOf(53));
      // The hatch: the day background's line colour over its fill.
      const COLORREF text = SetTextColor(dc, lineOf(53));
      FillRect(dc, &r, pattern);
      SetBkColor(dc, back);
      SetTextColor(dc, text);
      DeleteObject(pattern);
    } else {
      fill(dc, r, fillOf(53));
    }
  }
}

void CEventGrid::paintRuler(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  const int gridRight = int(client.right) - kScrollWidth;
  const int saved = SaveDC(dc->GetSafeHdc());
  IntersectClipRect(dc->GetSafeHdc(), 0, m_headerHeight + m_untimedHeight, client.right, client.bottom);
  const int topLimit = m_headerHeight + m_untimedHeight;
  for (size_t i = 1; i < m_ruler.size(); ++i) {
    CRulerItem* cell = m_ruler[i].get();
    // The top cell in view is judged relative to the visible hours.
    cell->ApplyOffset(m_yOrigin);
    // Cells wholly above or below the visible hours are not drawn.
    const RECT& cellRect = cell->GetRect();
    if (cellRect.bottom < topLimit - 1 || cellRect.top - 1 > client.bottom) continue;
    cell->Draw(dc, gridRight, m_yOrigin, topLimit);
  }
  RestoreDC(dc->GetSafeHdc(), saved);
}

void CEventGrid::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  HDC screen = paint.GetSafeHdc();
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = memory ? CreateCompatibleBitmap(screen, client.Width(), client.Height()) : nullptr;
  if (!memory || !bitmap) {
    if (memory) DeleteDC(memory);
    MessageBox(LoadViewString(6557), nullptr, MB_ICONEXCLAMATION);
    return;
  }
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  CDC dc;
  dc.Attach(memory);
  paintBackground(memory);
  paintRuler(&dc);
  for (const auto& column : m_columns) column->Paint(&dc, m_yOrigin, TRUE, 0);
  {
    const int saved = SaveDC(memory);
    m_ruler[0]->Draw(&dc, int(client.right) - kScrollWidth, m_yOrigin, 0);
    RestoreDC(memory, saved);
  }
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  FrameRect(memory, &client, black);
  DeleteObject(black);
  BitBlt(screen, 0, 0, client.Width(), client.Height(), memory, 0, 0, SRCCOPY);
  dc.Detach();
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

void CEventGrid::redrawEvent(CDateEvent* event) {
  if (!m_hWnd || !event) return;
  CRect r = event->m_rect;
  r.InflateRect(0, 4);
  InvalidateRect(&r, FALSE);
  UpdateWindow();
}
