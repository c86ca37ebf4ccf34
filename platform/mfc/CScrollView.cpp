/*
 * Scrolls a view whose content is larger than its window, keeping every size in device pixels.
 * SetScrollSizes converts the logical total, page and line sizes once into device units, and all
 * later work uses those pixels. UpdateBars decides which bars show and sets their ranges. Scroll
 * messages and the wheel become a pixel delta in OnScroll and OnScrollBy, and
 * scrollToDevicePosition clamps the target, moves the bars and scrolls the window. The bar
 * positions are the only record of the scroll offset, and OnPrepareDC turns that offset into the
 * viewport origin.
 */
#include "platform/mfc/CScrollView.h"

#include <algorithm>

#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/StdControls.h"

IMPLEMENT_DYNAMIC(CScrollView, CView)

const SIZE CScrollView::sizeDefault = {0, 0};

BEGIN_MESSAGE_MAP(CScrollView, CView)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

namespace {
// Logical to device units of a mapping mode (MM_TEXT is one to one).
CSize toDevice(HWND hwnd, int mapMode, SIZE size) {
  if (mapMode == MM_TEXT) return CSize(size);
  HDC dc = ::GetDC(hwnd);
  ::SetMapMode(dc, mapMode);
  // Maps the two corners on a screen DC and takes the absolute differences, so modes whose y axis
  // points up still give positive sizes.
  POINT p[2] = {{0, 0}, {size.cx, size.cy}};
  ::LPtoDP(dc, p, 2);
  ::ReleaseDC(hwnd, dc);
  return CSize(std::abs(p[1].x - p[0].x), std::abs(p[1].y - p[0].y));
}
}  // namespace

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
  m_nMapMode = nMapMode;
  m_totalLog = sizeTotal;
  // Stored in device pixels because the bars, the clamping and ScrollWindow all work in pixels;
  // m_totalLog keeps the caller's logical size for GetTotalSize.
  m_totalDev = toDevice(m_hWnd, nMapMode, sizeTotal);
  m_pageDev = toDevice(m_hWnd, nMapMode, sizePage);
  m_lineDev = toDevice(m_hWnd, nMapMode, sizeLine);
  // Example: a total of 1000 pixels gives a page of 100 and a line of 10; a total under 10 leaves
  // the page at 0, and the line is then held at 1.
  if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
  if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
  if (m_lineDev.cx == 0) m_lineDev.cx = std::max<LONG>(1, m_pageDev.cx / 10);
  if (m_lineDev.cy == 0) m_lineDev.cy = std::max<LONG>(1, m_pageDev.cy / 10);
  // Before the window exists the sizes are only stored; the first WM_SIZE runs UpdateBars through
  // OnSize.
  if (m_hWnd) {
    UpdateBars();
    Invalidate(TRUE);
  }
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const {
  nMapMode = m_nMapMode;
  sizeTotal = m_totalDev;
  sizePage = m_pageDev;
  sizeLine = m_lineDev;
}

CPoint CScrollView::GetDeviceScrollPosition() const {
  return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

CPoint CScrollView::GetScrollPosition() const {
  CPoint device = GetDeviceScrollPosition();
  // Map mode 0 means SetScrollSizes has not run; the position is then returned unconverted, as for
  // MM_TEXT.
  if (m_nMapMode == MM_TEXT || m_nMapMode == 0) return device;
  // A fresh DC has its origins at zero, so DPtoLP applies only the mode's scale and sign.
  HDC dc = ::GetDC(m_hWnd);
  ::SetMapMode(dc, m_nMapMode);
  ::DPtoLP(dc, &device, 1);
  ::ReleaseDC(m_hWnd, dc);
  return device;
}

void CScrollView::ScrollToPosition(POINT pt) {
  if (m_nMapMode != MM_TEXT && m_nMapMode != 0) {
    HDC dc = ::GetDC(m_hWnd);
    ::SetMapMode(dc, m_nMapMode);
    ::LPtoDP(dc, &pt, 1);
    ::ReleaseDC(m_hWnd, dc);
  }
  scrollToDevicePosition(pt);
}

void CScrollView::scrollToDevicePosition(POINT pt) {
  CRect client;
  GetClientRect(&client);
  // The largest offset keeps the last client width inside the total: a total of 1000 with a client
  // of 300 allows 0 to 700, and a client wider than the total allows only 0.
  int xLimit = std::max(0, m_totalDev.cx - client.Width());
  int yLimit = std::max(0, m_totalDev.cy - client.Height());
  int x = std::clamp<int>(pt.x, 0, xLimit), y = std::clamp<int>(pt.y, 0, yLimit);
  int xOld = GetScrollPos(SB_HORZ), yOld = GetScrollPos(SB_VERT);
  SetScrollPos(SB_HORZ, x);
  SetScrollPos(SB_VERT, y);
  // Scrolls by old minus new, so moving from 100 to 250 shifts the contents by -150 and only the
  // exposed strip needs repainting.
  ScrollWindow(xOld - x, yOld - y);
}

void CScrollView::UpdateBars() {
  // m_insideUpdate stops re-entry: showing or hiding a bar resizes the client area, which sends
  // WM_SIZE and comes back here through OnSize.
  if (m_insideUpdate || !m_hWnd || m_nMapMode == 0) return;
  m_insideUpdate = true;
  // The client area without bars decides which bars are needed; a needed bar takes room from the
  // other direction.
  CRect client;
  GetClientRect(&client);
  bool hadH = (GetStyle() & WS_HSCROLL) != 0, hadV = (GetStyle() & WS_VSCROLL) != 0;
  // Adds back the room of any bar now shown, to get the client size without bars.
  int width = client.Width() + (hadV ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
  int height = client.Height() + (hadH ? ::GetSystemMetrics(SM_CYHSCROLL) : 0);
  bool needH = m_totalDev.cx > width, needV = m_totalDev.cy > height;
  // A second check: the bar needed in one direction shrinks the other, which can make that bar
  // needed too.
  if (needH && !needV) needV = m_totalDev.cy > height - ::GetSystemMetrics(SM_CYHSCROLL);
  if (needV && !needH) needH = m_totalDev.cx > width - ::GetSystemMetrics(SM_CXVSCROLL);
  if (needV) width -= ::GetSystemMetrics(SM_CXVSCROLL);
  if (needH) height -= ::GetSystemMetrics(SM_CYHSCROLL);

  CPoint pos = GetDeviceScrollPosition();
  auto set = [this](int bar, bool need, int total, int page, int pos) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // nMax is total - 1 and nPage is the visible size, so the thumb covers the visible share; a
    // hidden bar gets range 0 and position 0.
    info.nMax = need ? total - 1 : 0;
    info.nPage = need ? static_cast<UINT>(page) : 0;
    // Clamps to total - page so a window that grew keeps no empty space past the end; the clamped
    // value is returned to compare with the old one.
    info.nPos = need ? std::clamp(pos, 0, std::max(0, total - page)) : 0;
    ::SetScrollInfo(m_hWnd, bar, &info, TRUE);
    ::ShowScrollBar(m_hWnd, bar, need);
    return info.nPos;
  };
  int x = set(SB_HORZ, needH, m_totalDev.cx, width, pos.x);
  int y = set(SB_VERT, needV, m_totalDev.cy, height, pos.y);
  // When clamping moved a position, the contents are scrolled to match, keeping the shown pixels
  // in step with the origin OnPrepareDC will set.
  if (x != pos.x || y != pos.y) ScrollWindow(pos.x - x, pos.y - y);
  m_insideUpdate = false;
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  if (m_nMapMode != 0) {
    pDC->SetMapMode(m_nMapMode);
    // The printer shows the document from its top-left; the screen from the scroll position.
    if (!pDC->IsPrinting()) {
      CPoint origin = GetDeviceScrollPosition();
      // Negative, so document point (0,0) lands at minus the scroll offset and OnDraw can paint in
      // document coordinates.
      pDC->SetViewportOrg(-origin.x, -origin.y);
    }
  }
  CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::ResizeParentToFit(BOOL bShrinkOnly) {
  CFrameWnd* frame = GetParentFrame();
  if (!frame || m_nMapMode == 0) return;
  CRect client;
  GetClientRect(&client);
  // Example: a total of 800 with a client of 600 gives dx 200; with bShrinkOnly this is cut to 0,
  // so only a frame that is too large changes.
  int dx = m_totalDev.cx - client.Width(), dy = m_totalDev.cy - client.Height();
  if (bShrinkOnly) {
    dx = std::min(dx, 0);
    dy = std::min(dy, 0);
  }
  CRect frameRect;
  frame->GetWindowRect(&frameRect);
  frame->SetWindowPos(nullptr, 0, 0, frameRect.Width() + dx, frameRect.Height() + dy,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  UpdateBars();
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (pScrollBar && pScrollBar->m_hWnd) return;  // a scroll-bar control of the view's own
  // The low byte carries the horizontal code and the high byte 0xFF, which OnScroll's switch
  // treats as no movement for the vertical bar.
  OnScroll(MAKEWORD(nSBCode, 0xFF), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (pScrollBar && pScrollBar->m_hWnd) return;
  OnScroll(MAKEWORD(0xFF, nSBCode), nPos);
}

BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint) {
  if (!(GetStyle() & WS_VSCROLL)) return FALSE;
  // Integer steps: one WHEEL_DELTA notch toward the user (negative zDelta) gives 3 lines down, and
  // a delta smaller than one notch gives 0.
  int lines = -zDelta / WHEEL_DELTA * 3;
  return OnScrollBy(CSize(0, lines * m_lineDev.cy));
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  auto step = [&](BYTE code, int bar, int page, int line) -> int {
    int pos = GetScrollPos(bar);
    int min = 0, max = 0;
    GetScrollRange(bar, &min, &max);
    switch (code) {
      case SB_TOP:
        return -pos;
      case SB_BOTTOM:
        // Moves to the range's maximum; scrollToDevicePosition then clamps that to the last full
        // client area.
        return max - pos;
      case SB_LINEUP:
        return -line;
      case SB_LINEDOWN:
        return line;
      case SB_PAGEUP:
        return -page;
      case SB_PAGEDOWN:
        return page;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION:
        // The thumb codes give an absolute position, which is turned into a delta from the current
        // one.
        return static_cast<int>(nPos) - pos;
      default:
        return 0;
    }
  };
  CSize by(step(LOBYTE(nScrollCode), SB_HORZ, m_pageDev.cx, m_lineDev.cx),
           step(HIBYTE(nScrollCode), SB_VERT, m_pageDev.cy, m_lineDev.cy));
  return OnScrollBy(by, bDoScroll);
}

BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  // A direction without a shown bar never scrolls.
  if (!(GetStyle() & WS_HSCROLL)) sizeScroll.cx = 0;
  if (!(GetStyle() & WS_VSCROLL)) sizeScroll.cy = 0;
  CPoint now = GetDeviceScrollPosition();
  CPoint target(now.x + sizeScroll.cx, now.y + sizeScroll.cy);
  // With bDoScroll FALSE, only reports whether a movement was asked for, without checking the
  // limits.
  if (!bDoScroll) return sizeScroll.cx != 0 || sizeScroll.cy != 0;
  scrollToDevicePosition(target);
  CPoint after = GetDeviceScrollPosition();
  // Paints the exposed strip at once; the return value says whether the position really moved,
  // which is FALSE at either end.
  if (after != now) UpdateWindow();
  return after != now;
}
