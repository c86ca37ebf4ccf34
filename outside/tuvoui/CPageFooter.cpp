/*
 * Prints a footer band at the bottom of the rectangle. It draws a rule, then the print time, the
 * text and the page number, each aligned within the same band. Height supplies the size, which the
 * print framework can use in advance.
 */
#include "outside/tuvoui/CPageFooter.h"

#include <algorithm>

int CPageFooter::Height(CDC* pDC) const {
  // The rule width is dpi/100, at least 1, the same as the headers use.
  int rule = std::max(1, pDC->GetDeviceCaps(LOGPIXELSY) / 100);
  return LineHeight(pDC, m_pFont) + 3 * rule;
}

LONG CPageFooter::Print(CDC* pDC, CRect& rect, CRect& remaining, int measureOnly) {
  int height = Height(pDC);
  if (height > rect.Height()) return kPrintDidNotFit;
  if (!measureOnly) {
    int rule = std::max(1, pDC->GetDeviceCaps(LOGPIXELSY) / 100);
    pDC->FillSolidRect(rect.left, rect.bottom - height, rect.Width(), rule, RGB(0, 0, 0));
    // The text band starts three rules below the rule's top edge, and the text sits on the band's
    // bottom.
    CRect band(rect.left, rect.bottom - height + 3 * rule, rect.right, rect.bottom);
    CFont* old = m_pFont ? pDC->SelectObject(m_pFont) : nullptr;
    int oldMode = pDC->SetBkMode(TRANSPARENT);
    const UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_BOTTOM;
    CString when = m_printTime.FormatDate(CIntlTime::kShortDate) + " " + m_printTime.FormatTime();
    CString page;
    page.Format("Page %d", m_nPage);
    // All three strings are drawn into the same band with different alignments, so they can
    // overlap when they are long.
    pDC->DrawText(when, &band, format | DT_LEFT);
    pDC->DrawText(m_strText, &band, format | DT_CENTER);
    pDC->DrawText(page, &band, format | DT_RIGHT);
    pDC->SetBkMode(oldMode);
    if (old) pDC->SelectObject(old);
  }
  // The space is taken from the bottom, not the top, so the rectangle's top stays where it was.
  rect.bottom -= height;
  remaining = rect;
  return kPrintFitted;
}
