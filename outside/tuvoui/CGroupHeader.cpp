/*
 * Prints a group heading as one text line in the group font, with a thin black rule below it. The
 * item takes a line height plus three rule widths from the top of the rectangle.
 */
#include "outside/tuvoui/CGroupHeader.h"

#include <algorithm>

LONG CGroupHeader::Print(CDC* pDC, CRect& rect, CRect& remaining, int measureOnly) {
  // With no text at all, the heading takes no space and still counts as fitted.
  if (m_strText.IsEmpty() && m_strBrief.IsEmpty()) {
    remaining = rect;
    return kPrintFitted;
  }
  // One rule is a hundredth of an inch, at least one device unit; 600 dpi gives 6.
  int rule = std::max(1, pDC->GetDeviceCaps(LOGPIXELSY) / 100);
  int height = LineHeight(pDC, m_pFont) + 3 * rule;
  if (height > rect.Height()) return kPrintDidNotFit;
  if (!measureOnly) {
    CFont* old = m_pFont ? pDC->SelectObject(m_pFont) : nullptr;
    CString text = m_strText;
    // The brief text is used when there is no full text, or when the full text is wider than the
    // rectangle.
    if (text.IsEmpty() || (!m_strBrief.IsEmpty() && pDC->GetTextExtent(text).cx > rect.Width()))
      text = m_strBrief;
    int oldMode = pDC->SetBkMode(TRANSPARENT);
    CRect line(rect.left, rect.top, rect.right, rect.top + height - 3 * rule);
    pDC->DrawText(text, &line, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    pDC->SetBkMode(oldMode);
    // The rule sits one rule width below the text line, which leaves one rule width of space under
    // it.
    pDC->FillSolidRect(rect.left, line.bottom + rule, rect.Width(), rule, RGB(0, 0, 0));
    if (old) pDC->SelectObject(old);
  }
  Advance(rect, remaining, height);
  return kPrintFitted;
}
