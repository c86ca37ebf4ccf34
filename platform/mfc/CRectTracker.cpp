/*
 * Tracks a rectangle m_rect that can be drawn with lines, hatching and resize handles, hit-tested,
 * and dragged by a handle or as a whole. Handle numbers from hitTopLeft through hitMiddle index
 * kEdges, which tells which left/right and top/bottom fields each handle moves. Drawing, hit
 * testing, cursors, AdjustRect and dragging all read that table. m_rect may be inverted, so the
 * geometry works on a normalized copy and NormalizeHit maps a handle to where it appears. Track
 * and TrackRubberBand capture the mouse and run TrackHandle's modal loop, which XOR-draws the
 * outline through DrawTrackerRect and calls AdjustRect and OnChangedRect as the rectangle changes.
 */
#include "platform/mfc/CRectTracker.h"

#include <algorithm>
#include <cstdlib>

#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CWnd.h"
#include "platform/ui/ModalLoop.h"

namespace {

// Which coordinates each handle moves: left/right (x) and top/bottom (y); -1 none.
struct HandleEdges {
  int x;  // 0 left, 1 right
  int y;  // 0 top, 1 bottom
};
// Indexed directly by handle number. A -1 on one axis marks a side handle, which moves only the
// other axis.
constexpr HandleEdges kEdges[] = {
    {0, 0}, {1, 0}, {1, 1}, {0, 1}, {-1, 0}, {1, -1}, {-1, 1}, {0, -1}, {0, 0},
};

// Null for -1, and callers then leave that axis alone.
LONG* xEdge(RECT& r, int which) {
  return which == 0 ? &r.left : which == 1 ? &r.right : nullptr;
}
LONG* yEdge(RECT& r, int which) {
  return which == 0 ? &r.top : which == 1 ? &r.bottom : nullptr;
}

// Each resize handle gets a cursor for its direction; hitMiddle and anything else get the four-way
// move cursor.
LPCTSTR cursorFor(int handle) {
  switch (handle) {
    case CRectTracker::hitTopLeft:
    case CRectTracker::hitBottomRight:
      return IDC_SIZENWSE;
    case CRectTracker::hitTopRight:
    case CRectTracker::hitBottomLeft:
      return IDC_SIZENESW;
    case CRectTracker::hitTop:
    case CRectTracker::hitBottom:
      return IDC_SIZENS;
    case CRectTracker::hitLeft:
    case CRectTracker::hitRight:
      return IDC_SIZEWE;
    default:
      return IDC_SIZEALL;
  }
}

}  // namespace

CRectTracker::CRectTracker() = default;

CRectTracker::CRectTracker(LPCRECT lpSrcRect, UINT nStyle) : m_rect(*lpSrcRect), m_nStyle(nStyle) {}

// Outside handles keep m_nHandleSize. Inside handles shrink to half the shorter side, but never
// below 1: size 8 on a 10x30 rectangle gives min(8, 5) = 5.
int CRectTracker::GetHandleSize(LPCRECT lpRect) const {
  int size = m_nHandleSize;
  if (!(m_nStyle & resizeOutside)) {
    // Inside handles of a small rectangle shrink so that two of them still fit.
    CRect r = lpRect ? CRect(*lpRect) : m_rect;
    r.NormalizeRect();
    int room = std::min(r.Width(), r.Height()) / 2;
    size = std::max(1, std::min(size, room));
  }
  return size;
}

UINT CRectTracker::GetHandleMask() const {
  UINT mask = 0x0F;  // the corners
  int size = m_nHandleSize * 3;
  // Side handles appear only when that length exceeds three handles plus 4. With handle size 5,
  // top and bottom handles need a width over 19.
  if (std::abs(m_rect.Width()) - size > 4) mask |= (1u << hitTop) | (1u << hitBottom);
  if (std::abs(m_rect.Height()) - size > 4) mask |= (1u << hitLeft) | (1u << hitRight);
  return mask;
}

// Handles are GetHandleSize squares on the normalized rectangle. They sit outside the edges with
// resizeOutside, inside them otherwise. hitMiddle returns the whole rectangle.
void CRectTracker::GetHandleRect(int nHandle, CRect* pHandleRect) const {
  CRect r = m_rect;
  r.NormalizeRect();
  if (nHandle == hitMiddle) {
    *pHandleRect = r;
    return;
  }
  int size = GetHandleSize(&r);
  bool outside = (m_nStyle & resizeOutside) != 0;
  auto place = [&](int which, LONG low, LONG high) -> LONG {
    if (which == 0) return outside ? low - size : low;
    if (which == 1) return outside ? high : high - size;
    // Centring example: left 0, right 100, size 6 gives 0 + (100 - 0 - 6) / 2 = 47.
    return low + (high - low - size) / 2;
  };
  // Handles on an edge that does not move sit in the middle of that edge.
  HandleEdges e = kEdges[NormalizeHit(nHandle)];
  LONG x = place(e.x, r.left, r.right);
  LONG y = place(e.y, r.top, r.bottom);
  *pHandleRect = CRect(x, y, x + size, y + size);
}

// The area the tracker covers: the normalized rectangle, grown by the handle size when handles sit
// outside.
void CRectTracker::GetTrueRect(LPRECT lpTrueRect) const {
  CRect r = m_rect;
  r.NormalizeRect();
  if (m_nStyle & resizeOutside) {
    int size = GetHandleSize(&r);
    r.InflateRect(size, size);
  }
  *lpTrueRect = r;
}

// On an inverted axis the handle's edge is flipped, and the handle with the resulting edges is
// returned; with width < 0, hitTopLeft gives hitTopRight. Values outside the handle range pass
// through unchanged.
int CRectTracker::NormalizeHit(int nHandle) const {
  if (nHandle < hitTopLeft || nHandle >= hitMiddle) return nHandle;
  HandleEdges e = kEdges[nHandle];
  if (m_rect.Width() < 0 && e.x >= 0) e.x = 1 - e.x;
  if (m_rect.Height() < 0 && e.y >= 0) e.y = 1 - e.y;
  for (int h = hitTopLeft; h < hitMiddle; ++h)
    if (kEdges[h].x == e.x && kEdges[h].y == e.y) return h;
  return nHandle;
}

// Visible handles are tested first, and only for resizable styles. Otherwise a point inside the
// rectangle, including its right and bottom line, is hitMiddle.
int CRectTracker::HitTestHandles(CPoint point) const {
  UINT mask = GetHandleMask();
  if (m_nStyle & (resizeInside | resizeOutside)) {
    for (int h = hitTopLeft; h < hitMiddle; ++h) {
      if (!(mask & (1u << h))) continue;
      CRect handle;
      GetHandleRect(h, &handle);
      if (handle.PtInRect(point)) return h;
    }
  }
  CRect r = m_rect;
  r.NormalizeRect();
  // The border line counts as the inside.
  r.InflateRect(0, 0, 1, 1);
  return r.PtInRect(point) ? hitMiddle : hitNothing;
}

int CRectTracker::HitTest(CPoint point) const {
  CRect trueRect;
  GetTrueRect(&trueRect);
  trueRect.InflateRect(0, 0, 1, 1);
  // Outside handles lie beyond m_rect, so the point is first checked against the true rectangle.
  if (!trueRect.PtInRect(point)) return hitNothing;
  int hit = HitTestHandles(point);
  return hit == hitNothing ? hitNothing : hit;
}

// The cursor is set only over the client area and over the tracker; FALSE leaves the cursor to the
// caller.
BOOL CRectTracker::SetCursor(CWnd* pWnd, UINT nHitTest) const {
  if (nHitTest != HTCLIENT || !pWnd) return FALSE;
  CPoint point;
  ::GetCursorPos(&point);
  pWnd->ScreenToClient(&point);
  int hit = HitTestHandles(point);
  if (hit < 0) return FALSE;
  ::SetCursor(::LoadCursor(nullptr, cursorFor(NormalizeHit(hit))));
  return TRUE;
}

void CRectTracker::Draw(CDC* pDC) const {
  CRect r = m_rect;
  r.NormalizeRect();
  // Each part selects its own pen or brush and the DC is restored after it, so the next part
  // starts from the saved state. RestoreDC(saved) at the end returns the DC as it came.
  int saved = pDC->SaveDC();
  pDC->SetBkMode(TRANSPARENT);
  if (m_nStyle & (solidLine | dottedLine)) {
    CPen pen(m_nStyle & dottedLine ? PS_DOT : PS_SOLID, 1, RGB(0, 0, 0));
    pDC->SelectObject(&pen);
    pDC->SelectStockObject(NULL_BRUSH);
    // +1 on right and bottom so the outline covers the last column and row, matching the hit
    // test's inflated border.
    pDC->Rectangle(r.left, r.top, r.right + 1, r.bottom + 1);
    pDC->RestoreDC(-1);
    pDC->SaveDC();
  }
  if (m_nStyle & (hatchInside | hatchedBorder)) {
    CBrush hatch(HS_BDIAGONAL, RGB(0, 0, 0));
    if (m_nStyle & hatchInside) {
      pDC->SelectStockObject(NULL_PEN);
      pDC->SelectObject(&hatch);
      pDC->Rectangle(r.left + 1, r.top + 1, r.right + 1, r.bottom + 1);
      pDC->RestoreDC(-1);
      pDC->SaveDC();
    }
    if (m_nStyle & hatchedBorder) {
      // A frame one handle size wide, filled as four strips: top and bottom at full width, left
      // and right between them.
      int size = GetHandleSize(&r);
      CRect outer = r;
      outer.InflateRect(size, size);
      pDC->FillRect(CRect(outer.left, outer.top, outer.right, r.top), &hatch);
      pDC->FillRect(CRect(outer.left, r.bottom, outer.right, outer.bottom), &hatch);
      pDC->FillRect(CRect(outer.left, r.top, r.left, r.bottom), &hatch);
      pDC->FillRect(CRect(r.right, r.top, outer.right, r.bottom), &hatch);
    }
  }
  if (m_nStyle & (resizeInside | resizeOutside)) {
    UINT mask = GetHandleMask();
    for (int h = hitTopLeft; h < hitMiddle; ++h) {
      if (!(mask & (1u << h))) continue;
      CRect handle;
      GetHandleRect(h, &handle);
      pDC->FillSolidRect(handle, RGB(0, 0, 0));
    }
  }
  pDC->RestoreDC(saved);
}

void CRectTracker::DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) {
  CRect r = *lpRect;
  r.NormalizeRect();
  // Coordinates are pWnd's; the DC may belong to the clip window.
  if (pWndClipTo && pWnd && pWndClipTo != pWnd) {
    pWnd->ClientToScreen(&r);
    pWndClipTo->ScreenToClient(&r);
  }
  // Matches the outline's inclusive right and bottom.
  r.InflateRect(0, 0, 1, 1);
  // XOR: the same call again erases it.
  pDC->DrawFocusRect(&r);
  m_rectLast = *lpRect;
  m_sizeLast = CSize(1, 1);
}

// Enforces m_sizeMin on the edges nHandle moves, measured from the opposite edge. hitMiddle and
// out-of-range handles change nothing.
void CRectTracker::AdjustRect(int nHandle, LPRECT lpRect) {
  if (nHandle == hitMiddle || nHandle < hitTopLeft || nHandle > hitMiddle) return;
  HandleEdges e = kEdges[nHandle];
  auto keep = [this](LONG* moving, LONG fixed, int sign, int minimum) {
    // sign: +1 when the moving edge is the right/bottom one.
    int extent = (*moving - fixed) * sign;
    // With left fixed at 10 and minimum 5: without inversion, a right edge at 12 or at 3 goes to
    // 15. With inversion, only extents under 5 either way are pushed out, so 12 gives 15 and 8
    // (extent -2) gives 10 - 5 = 5.
    if (!m_bAllowInvert && extent < minimum) {
      *moving = fixed + sign * minimum;
    } else if (m_bAllowInvert && std::abs(extent) < minimum) {
      int direction = extent < 0 ? -1 : 1;
      *moving = fixed + sign * direction * minimum;
    }
  };
  if (LONG* x = xEdge(*lpRect, e.x))
    keep(x, e.x == 0 ? lpRect->right : lpRect->left, e.x == 0 ? -1 : 1, m_sizeMin.cx);
  if (LONG* y = yEdge(*lpRect, e.y))
    keep(y, e.y == 0 ? lpRect->bottom : lpRect->top, e.y == 0 ? -1 : 1, m_sizeMin.cy);
}

// Called by TrackHandle with the previous rectangle each time the dragged rectangle changes; it
// does nothing here.
void CRectTracker::OnChangedRect(const CRect&) {}

// Returns pointers to the m_rect fields nHandle moves (null for an axis it leaves alone) and their
// current values. TrackHandle writes the mouse position through them.
void CRectTracker::GetModifyPointers(int nHandle, int** ppx, int** ppy, int* px, int* py) {
  if (nHandle == hitMiddle) nHandle = hitTopLeft;  // moving: the top-left corner leads
  HandleEdges e = kEdges[nHandle];
  LONG* x = xEdge(m_rect, e.x);
  LONG* y = yEdge(m_rect, e.y);
  *ppx = x;
  *ppy = y;
  if (px) *px = x ? *x : 0;
  if (py) *py = y ? *y : 0;
}

// Starts only when the point hits the tracker. The result says whether the rectangle changed.
BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert, CWnd* pWndClipTo) {
  int hit = HitTest(point);
  if (hit < 0) return FALSE;
  m_bAllowInvert = bAllowInvert;
  return TrackHandle(hit, pWnd, point, pWndClipTo);
}

BOOL CRectTracker::TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert) {
  m_bAllowInvert = bAllowInvert;
  // A zero-sized rectangle at the point, grown from its bottom-right corner, with no clip window.
  m_rect.SetRect(point.x, point.y, point.x, point.y);
  return TrackHandle(hitBottomRight, pWnd, point, nullptr);
}

BOOL CRectTracker::TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo) {
  // Refuses while any window holds the capture.
  if (!pWnd || ::GetCapture()) return FALSE;
  CRect rectSave = m_rect;
  int *px = nullptr, *py = nullptr;
  int xStart = 0, yStart = 0;
  GetModifyPointers(nHandle, &px, &py, &xStart, &yStart);
  // The grab offset keeps the edge at its distance from the cursor: grabbing 3 pixels right of the
  // left edge keeps the edge 3 pixels left of the mouse.
  int xDiff = point.x - xStart, yDiff = point.y - yStart;
  // Kept so that a middle drag moves left/top and rebuilds right/bottom from them, keeping the
  // size.
  int width = m_rect.Width(), height = m_rect.Height();

  pWnd->SetCapture();
  // Paints pending updates before XOR drawing starts.
  pWnd->UpdateWindow();
  CWnd* drawWnd = pWndClipTo ? pWndClipTo : pWnd;
  CDC* dc = drawWnd->GetDC();
  m_rectLast = m_rect;
  m_bErase = m_bFinalErase = FALSE;
  BOOL moved = FALSE, cancelled = FALSE;

  skarn::ModalLoop loop("rect tracker", pWnd->m_hWnd);
  for (;;) {
    MSG msg{};
    // An ended loop or a lost capture counts as a cancel.
    if (!loop.next(msg)) {
      cancelled = TRUE;
      break;
    }
    if (::GetCapture() != pWnd->m_hWnd) {
      cancelled = TRUE;
      break;
    }
    if (msg.message == WM_LBUTTONUP || msg.message == WM_MOUSEMOVE) {
      CRect rectOld = m_rect;
      // lParam holds signed 16-bit client coordinates, so positions left of or above the window
      // are negative.
      if (px) *px = static_cast<short>(LOWORD(msg.lParam)) - xDiff;
      if (py) *py = static_cast<short>(HIWORD(msg.lParam)) - yDiff;
      if (nHandle == hitMiddle) {
        m_rect.right = m_rect.left + width;
        m_rect.bottom = m_rect.top + height;
      }
      AdjustRect(nHandle, &m_rect);
      m_bFinalErase = msg.message == WM_LBUTTONUP;
      bool changed = !rectOld.EqualRect(&m_rect);
      if (changed || m_bFinalErase) {
        // The outline is XOR, so drawing the previous one again erases it. On button-up it is
        // erased and no new one is drawn.
        if (moved) {
          m_bErase = TRUE;
          DrawTrackerRect(&rectOld, pWndClipTo, dc, pWnd);
        }
        if (changed) OnChangedRect(rectOld);
        if (!m_bFinalErase && changed) moved = TRUE;
      }
      if (m_bFinalErase) break;
      if (changed) {
        m_bErase = FALSE;
        DrawTrackerRect(&m_rect, pWndClipTo, dc, pWnd);
      }
      continue;
    }
    // Escape or a right click erases the outline and cancels; the saved rectangle is restored
    // below.
    if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN) {
      if (moved) {
        m_bErase = m_bFinalErase = TRUE;
        DrawTrackerRect(&m_rect, pWndClipTo, dc, pWnd);
      }
      cancelled = TRUE;
      break;
    }
    // Keyboard messages are swallowed during the drag; everything else, such as paint, is
    // dispatched.
    if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_CHAR) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
  drawWnd->ReleaseDC(dc);
  ::ReleaseCapture();
  if (cancelled) m_rect = rectSave;
  // TRUE only when the drag ended with the button released and the rectangle differs from where it
  // started.
  return !cancelled && !rectSave.EqualRect(&m_rect);
}
