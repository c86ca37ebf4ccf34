/*
 * Shared helpers for the print items: line height in a font, and moving a rectangle's top down.
 */
#include "outside/tuvoui/CPrintItem.h"

#include <algorithm>

int CPrintItem::LineHeight(CDC* pDC, CFont* font) {
  CFont* old = font ? pDC->SelectObject(font) : nullptr;
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  if (old) pDC->SelectObject(old);
  // External leading is included, so lines printed one after another keep the font's spacing.
  return tm.tmHeight + tm.tmExternalLeading;
}

void CPrintItem::Advance(CRect& rect, CRect& remaining, int height) {
  // The clamp stops the top from passing the bottom, so the rectangle never turns inside out.
  rect.top = std::min(rect.bottom, rect.top + height);
  remaining = rect;
}
