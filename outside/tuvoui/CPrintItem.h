// The base of the print items the view base's print framework lays out on a page. An item prints
// itself from the top of the rectangle it is given and moves the rectangle's top below what it
// printed; `remaining` receives what is left of the rectangle. Results: kPrintFitted (0) when the
// item fitted (or, measuring, would fit), kPrintDidNotFit (2) when it did not: nothing was printed,
// or, for an item that spills over, the part that fitted was printed and the rest continues on the
// next page.
#pragma once

#include "platform/mfc/MFC.h"

constexpr LONG kPrintFitted = 0;
constexpr LONG kPrintDidNotFit = 2;

class CPrintItem : public CObject {
 public:
  ~CPrintItem() override = default;
  // `measureOnly` non-zero: lays out and moves the rectangle without drawing.
  virtual LONG Print(CDC* pDC, CRect& rect, CRect& remaining, int measureOnly) = 0;
  virtual LONG Measure(CDC* pDC, CRect& rect, CRect& remaining) { return Print(pDC, rect, remaining, 1); }

 protected:
  CPrintItem() = default;
  // The height of a line of `font` on the device.
  static int LineHeight(CDC* pDC, CFont* font);
  // `rect` below its top `height` units, and `remaining` the same.
  static void Advance(CRect& rect, CRect& remaining, int height);
};
