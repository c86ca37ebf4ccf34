/*
 * Print and Measure only record the rectangle and hand back all of it as remaining. AddBlankLine
 * moves rect.top down by one line of m_pFont.
 */
#include "outside/tuvoui/CRecordPrintItem.h"

LONG CRecordPrintItem::Print(CDC*, CRect& rect, CRect& remaining, int) {
  m_rcItem = rect;
  remaining = rect;
  return kPrintFitted;
}

LONG CRecordPrintItem::Measure(CDC* pDC, CRect& rect, CRect& remaining) {
  return CRecordPrintItem::Print(pDC, rect, remaining, 1);
}

LONG CRecordPrintItem::PrintItem(CDC*, CRect&) {
  return kPrintFitted;
}

LONG CRecordPrintItem::AddBlankLine(CDC* pDC, CRect& rect) {
  if (m_bSuppressBlankLine) return kPrintFitted;
  int height = LineHeight(pDC, m_pFont);
  // Leaves rect unchanged when the line does not fit.
  if (height > rect.Height()) return kPrintDidNotFit;
  rect.top += height;
  return kPrintFitted;
}
