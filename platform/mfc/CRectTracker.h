// A rectangle the user moves and resizes with the mouse: Draw shows it with its border and resize
// handles; Track runs a modal mouse loop (capture) that moves the handle under the point until the
// left button is released (TRUE when the rectangle changed) or Escape / the right button cancels.
//
// Handles are numbered hitTopLeft..hitMiddle; GetHandleMask gives one bit per handle (1 << hit) for
// the handles that exist. A subclass adjusts the loop through the virtual slots: DrawTrackerRect
// (the frame drawn while tracking, XOR by default so drawing twice erases it), AdjustRect (snapping;
// the default keeps the minimum size and, unless inverting is allowed, the orientation),
// OnChangedRect, GetHandleMask and GetHandleSize.
#pragma once
#include "platform/mfc/CDC.h"
#include "platform/mfc/CRect.h"

class CWnd;

class CRectTracker {
 public:
  enum StyleFlags {
    solidLine = 1,
    dottedLine = 2,
    hatchedBorder = 4,
    resizeInside = 8,
    resizeOutside = 16,
    hatchInside = 32,
  };
  enum TrackerHit {
    hitNothing = -1,
    hitTopLeft = 0,
    hitTopRight = 1,
    hitBottomRight = 2,
    hitBottomLeft = 3,
    hitTop = 4,
    hitRight = 5,
    hitBottom = 6,
    hitLeft = 7,
    hitMiddle = 8,
  };

  CRectTracker();
  CRectTracker(LPCRECT lpSrcRect, UINT nStyle);

  CRect m_rect;
  CSize m_sizeMin;
  UINT m_nStyle = 0;
  int m_nHandleSize = 7;

  void Draw(CDC* pDC) const;
  // The rectangle with its outside handles.
  void GetTrueRect(LPRECT lpTrueRect) const;
  // Sets the cursor for the handle under the mouse; FALSE (cursor untouched) off the tracker or
  // when nHitTest is not HTCLIENT.
  BOOL SetCursor(CWnd* pWnd, UINT nHitTest) const;
  BOOL Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert = FALSE, CWnd* pWndClipTo = nullptr);
  BOOL TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert = TRUE);
  int HitTest(CPoint point) const;
  // The handle a hit on an inverted rectangle really is.
  int NormalizeHit(int nHandle) const;

  virtual void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd);
  virtual void AdjustRect(int nHandle, LPRECT lpRect);
  virtual void OnChangedRect(const CRect& rectOld);
  virtual UINT GetHandleMask() const;
  virtual ~CRectTracker() = default;
  virtual int GetHandleSize(LPCRECT lpRect = nullptr) const;

 protected:
  BOOL m_bAllowInvert = FALSE;
  CRect m_rectLast;
  CSize m_sizeLast;
  BOOL m_bErase = FALSE;
  BOOL m_bFinalErase = FALSE;

  int HitTestHandles(CPoint point) const;
  void GetHandleRect(int nHandle, CRect* pHandleRect) const;
  // The coordinates of m_rect the handle moves (null when it moves none in that direction) and
  // their present values.
  void GetModifyPointers(int nHandle, int** ppx, int** ppy, int* px, int* py);
  BOOL TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo);
};
