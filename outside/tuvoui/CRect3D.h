// A 3D frame around a rectangle: CRect3D(rect, width, flags).Draw(dc).
// Flags: kRaised 0x01 or kSunken 0x02 (the edge's look); kFillWindow 0x10 fills the inside with
// the window colour, kFillFace 0x100 with the button face (the inside is left alone otherwise).
#pragma once

#include "platform/mfc/MFC.h"

class CRect3D : public CRect {
 public:
  enum : UINT { kRaised = 0x01, kSunken = 0x02, kFillWindow = 0x10, kFillFace = 0x100 };

  CRect3D(const RECT& rect, int nWidth, UINT nFlags) : CRect(rect), m_nWidth(nWidth), m_nFlags(nFlags) {}

  void Draw(CDC* pDC) const;
  // The rectangle inside the frame.
  CRect Inside() const;

 private:
  int m_nWidth;
  UINT m_nFlags;
};
