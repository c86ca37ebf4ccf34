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

// Takes the first of the four colours GetUiColor gives for an element; lineOf takes the second.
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

// Makes and frees a brush on each call, so callers keep no GDI object.
void fill(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// The old pen is selected back before the new one is deleted, because GDI must not delete a pen
// that is still selected.
void line(HDC dc, COLORREF colour, POINT from, POINT to) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, from.x, from.y, nullptr);
  LineTo(dc, to.x, to.y);
  SelectObject(dc, old);
  DeleteObject(pen);
}

BOOL isWeekend(const CTimeTz& day) {
  return day.tm_wday == 0 || day.tm_wday == 6;
}

}  // namespace

// Erasing is skipped because OnPaint copies a fully drawn bitmap over the whole client area; an
// erase first would only flicker.
BOOL CEventGrid::OnEraseBkgnd(CDC*) {
  return TRUE;
}

void CEventGrid::paintBackground(HDC dc) {
  CRect client;
  GetClientRect(&client);
  // The pane colour shows only where no day column lies: the header band, the ruler and the
  // margin on the right (the columns' bodies get their own fill).
  RECT daysLeft = client, days = client;
  // With no columns, days stays the client rectangle: the left band runs from client.left to
  // client.left and the right band from client.right to client.right, both empty, so only the
  // header band gets the pane colour.
  if (!m_columns.empty()) {
    m_columns.front()->GetRect(&daysLeft);
    m_columns.back()->GetRect(&days);
    // Widened one pixel on each side, so the pane colour stops where the columns' own fills
    // (widened the same way below) begin.
    days.left = daysLeft.left - 1;
    days.right += 1;
  }
  fill(dc, RECT{client.left, client.top, client.right, m_headerHeight}, fillOf(21));
  // The max and min keep the side bands inside the client when a column's rectangle reaches past
  // its edge.
  fill(dc, RECT{client.left, m_headerHeight, std::max(int(client.left), int(days.left)), client.bottom},
       fillOf(21));
  fill(dc, RECT{std::min(int(client.right), int(days.right)), m_headerHeight, client.right, client.bottom},
       fillOf(21));
  for (const auto& column : m_columns) {
    RECT r;
    column->GetRect(&r);
    // Each body is filled from the header down and one pixel wider on each side, to match the gap
    // left at the bands above.
    r.left -= 1, r.right += 1, r.top = m_headerHeight;
    if (isWeekend(column->GetDate())) {
      HBRUSH pattern = CreatePatternBrush(Ordinal120());
      const COLORREF back = SetBkColor(dc, fillOf(53));
      // The hatch: the day background's line colour over its fill.
      const COLORREF text = SetTextColor(dc, lineOf(53));
      FillRect(dc, &r, pattern);
      // The DC's colours are restored, so later drawing is not done in the hatch colours.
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
  // The ruler's lines stop at the left edge of the scroll bar.
  const int gridRight = int(client.right) - kScrollWidth;
  // SaveDC and RestoreDC bracket the clip set next, so the columns and the first ruler cell, drawn
  // later, are not clipped by it.
  const int saved = SaveDC(dc->GetSafeHdc());
  // Clipped to below the header and the untimed band, so scrolled ruler cells cannot draw over
  // them.
  IntersectClipRect(dc->GetSafeHdc(), 0, m_headerHeight + m_untimedHeight, client.right, client.bottom);
  const int topLimit = m_headerHeight + m_untimedHeight;
  // Starts at 1: cell 0 is drawn by OnPaint after the columns, unclipped and with a top limit of
  // 0.
  for (size_t i = 1; i < m_ruler.size(); ++i) {
    CRulerItem* cell = m_ruler[i].get();
    // The top cell in view is judged relative to the visible hours.
    cell->ApplyOffset(m_yOrigin);
    // Cells wholly above or below the visible hours are not drawn.
    const RECT& cellRect = cell->GetRect();
    // One pixel of slack on each side: with a topLimit of 60, a cell ending at 58 is skipped and
    // one ending at 59 is drawn.
    if (cellRect.bottom < topLimit - 1 || cellRect.top - 1 > client.bottom) continue;
    cell->Draw(dc, gridRight, m_yOrigin, topLimit);
  }
  RestoreDC(dc->GetSafeHdc(), saved);
}

// Double-buffered painting: every layer is drawn into a memory bitmap in this order (background,
// ruler, columns, ruler cell 0, frame, corner), so each layer covers the ones before it, and one
// BitBlt puts the result on screen.
void CEventGrid::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  HDC screen = paint.GetSafeHdc();
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = memory ? CreateCompatibleBitmap(screen, client.Width(), client.Height()) : nullptr;
  // If either the memory DC or its bitmap cannot be made, whatever was made is freed and a message
  // is shown instead of painting.
  if (!memory || !bitmap) {
    if (memory) DeleteDC(memory);
    MessageBox(LoadViewString(6557), nullptr, MB_ICONEXCLAMATION);
    return;
  }
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  CDC dc;
  // The CDC wrapper lends the memory DC to the methods that take a CDC*; it is detached before
  // DeleteDC, so the wrapper's destructor does not delete the DC a second time.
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
  // A one-pixel black frame is drawn around the whole client area, over everything painted before
  // it.
  FrameRect(memory, &client, black);
  DeleteObject(black);
  paintCorner(memory);
  BitBlt(screen, 0, 0, client.Width(), client.Height(), memory, 0, 0, SRCCOPY);
  dc.Detach();
  // The old bitmap goes back into the DC first, because a bitmap still selected into a DC cannot
  // be deleted.
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

// The box above the scroll bar, beside the header and the untimed band.
void CEventGrid::paintCorner(HDC dc) {
  CRect client;
  GetClientRect(&client);
  RECT box{client.right - kScrollWidth - 1, client.top, client.right,
           client.top + m_headerHeight + m_untimedHeight - 1};
  // When the header and untimed heights add up to 1 or less, the box has no height and nothing is
  // drawn.
  if (box.bottom <= box.top) return;
  if (m_kind == kWeekGrid) {
    // Top and right edges in the header's line colour, the left edge in the border colour.
    RECT inside{box.left + 1, box.top + 1, box.right - 1, box.bottom};
    Ordinal107(dc, &inside, 60, 0);
    line(dc, lineOf(60), {box.left, box.top}, {box.right, box.top});
    line(dc, lineOf(60), {box.right - 1, box.top}, {box.right - 1, box.bottom});
    line(dc, lineOf(56), {box.left, box.top}, {box.left, box.bottom});
    return;
  }
  RECT inside{box.left + 1, box.top + 2, box.right - 1, box.bottom};
  TuvoFillDescriptor descriptor{};
  // Only a fill of kind 78 with style 6 or 2 is drawn flat: style 6 uses colour2 and style 2 uses
  // colour1. Any other fill, or a failed lookup, goes through Ordinal107 for element 55.
  if (GetThemeElementFill(55, &descriptor) && descriptor.kind == 78 &&
      (descriptor.style == 6 || descriptor.style == 2))
    fill(dc, inside, descriptor.style == 6 ? descriptor.colour2 : descriptor.colour1);
  else
    Ordinal107(dc, &inside, 55, 0);
  // Black top and right edges, a line in element 55's line colour just under the top, and a left
  // edge in element 56's line colour.
  line(dc, RGB(0, 0, 0), {box.left, box.top}, {box.right, box.top});
  line(dc, RGB(0, 0, 0), {box.right - 1, box.top}, {box.right - 1, box.bottom});
  line(dc, lineOf(55), {box.left + 1, box.top + 1}, {box.right - 1, box.top + 1});
  line(dc, lineOf(56), {box.left, box.top + 1}, {box.left, box.bottom});
}

void CEventGrid::redrawEvent(CDateEvent* event) {
  if (!m_hWnd || !event) return;
  CRect r = event->m_rect;
  // The area is grown 4 pixels above and below, so drawing just outside the event's box is
  // repainted too.
  r.InflateRect(0, 4);
  // No erase is asked for, and UpdateWindow paints at once instead of waiting for the next
  // WM_PAINT.
  InvalidateRect(&r, FALSE);
  UpdateWindow();
}
