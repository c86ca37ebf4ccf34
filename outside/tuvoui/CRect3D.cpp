/*
 * Draws a frame by first filling the inside (kFillFace wins over kFillWindow) and then painting
 * m_nWidth one-pixel rings from the outside in. The top-left sides get the light shade and the
 * bottom-right sides the shadow; kSunken swaps the two.
 */
#include "outside/tuvoui/CRect3D.h"

#include <algorithm>

#include "outside/tuvoui/ControlTheme.h"

using skarn::tuvoui::ControlColor;
using skarn::tuvoui::controlColor;

CRect CRect3D::Inside() const {
  CRect inside = *this;
  // A negative width counts as 0, so the inside is then the whole rectangle.
  const int w = std::max(0, m_nWidth);
  inside.DeflateRect(w, w);
  return inside;
}

void CRect3D::Draw(CDC* pDC) const {
  if (!pDC || IsRectEmpty()) return;
  CRect inside = Inside();
  if (m_nFlags & kFillFace)
    pDC->FillSolidRect(&inside, controlColor(ControlColor::Face));
  else if (m_nFlags & kFillWindow)
    pDC->FillSolidRect(&inside, controlColor(ControlColor::Window));
  // Top-left and bottom-right in the two shades, one pixel ring at a time.
  const bool sunken = (m_nFlags & kSunken) != 0;
  const COLORREF topLeft = controlColor(sunken ? ControlColor::Shadow : ControlColor::Light);
  const COLORREF bottomRight = controlColor(sunken ? ControlColor::Light : ControlColor::Shadow);
  CRect ring = *this;
  // The loop stops early once the ring is empty. A 10x10 rectangle with width 8 gets five rings:
  // 10, 8, 6, 4 and 2 pixels wide.
  for (int i = 0; i < std::max(0, m_nWidth) && !ring.IsRectEmpty(); ++i) {
    pDC->FillSolidRect(ring.left, ring.top, ring.Width(), 1, topLeft);
    pDC->FillSolidRect(ring.left, ring.top, 1, ring.Height(), topLeft);
    // The bottom and right sides are painted last, so the top-right and bottom-left corner pixels
    // take the bottom-right shade.
    pDC->FillSolidRect(ring.left, ring.bottom - 1, ring.Width(), 1, bottomRight);
    pDC->FillSolidRect(ring.right - 1, ring.top, 1, ring.Height(), bottomRight);
    ring.DeflateRect(1, 1);
  }
}
