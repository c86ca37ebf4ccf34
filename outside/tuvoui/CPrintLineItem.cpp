/*
 * Prints one labelled, word-wrapped field of a record. Print gets the column positions from
 * GetIndentationInfo, wraps the data with WrapData and draws the rows that fit with DrawLines.
 * m_nNextLine keeps the first row not yet printed, so a spilling line goes on from that row on the
 * next page. The label is printed only with the first row.
 */
#include "outside/tuvoui/CPrintLineItem.h"

#include <algorithm>

CPrintLineItem::CPrintLineItem(CFont* labelFont, CFont* dataFont, int labelOption, BOOL spillOver)
    : m_pLabelFont(labelFont), m_pDataFont(dataFont), m_nLabelOption(labelOption), m_bSpillOver(spillOver) {}

int CPrintLineItem::GetIndentationInfo(CDC* pDC, int& a, int& b, int& c) {
  int dpi = pDC->GetDeviceCaps(LOGPIXELSX);
  a = 0;
  b = dpi;
  // At 96 dpi this gives a label column from 0 to 96 and data starting at 102.
  c = dpi * 17 / 16;
  return 0;
}

std::vector<CString> CPrintLineItem::WrapData(CDC* pDC, int width) const {
  std::vector<CString> lines;
  CString text = m_strData;
  text.Remove('\r');
  CFont* old = m_pDataFont ? pDC->SelectObject(m_pDataFont) : nullptr;
  int start = 0;
  // The loop ends one character past the last line break, so empty data, or data ending in a line
  // break, adds one empty row.
  while (start <= text.GetLength()) {
    int end = text.Find('\n', start);
    if (end < 0) end = text.GetLength();
    CString paragraph = text.Mid(start, end - start);
    CString line;
    int pos = 0;
    while (pos < paragraph.GetLength()) {
      int space = paragraph.Find(' ', pos);
      int wordEnd = space < 0 ? paragraph.GetLength() : space;
      CString word = paragraph.Mid(pos, wordEnd - pos);
      CString candidate = line.IsEmpty() ? word : line + " " + word;
      // The first word of a row is always kept, so a word wider than the column stays on its own
      // row and is not broken.
      if (!line.IsEmpty() && pDC->GetTextExtent(candidate).cx > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      pos = wordEnd + 1;
    }
    lines.push_back(line);
    start = end + 1;
  }
  if (old) pDC->SelectObject(old);
  return lines;
}

void CPrintLineItem::DrawLines(CDC* pDC, const std::vector<CString>& lines, size_t first, size_t count,
                               const CRect& rect, int dataLeft, int lineHeight) {
  CFont* old = m_pDataFont ? pDC->SelectObject(m_pDataFont) : nullptr;
  int oldMode = pDC->SetBkMode(TRANSPARENT);
  for (size_t i = 0; i < count; ++i) {
    CRect line(dataLeft, rect.top + static_cast<int>(i) * lineHeight, rect.right,
               rect.top + static_cast<int>(i + 1) * lineHeight);
    pDC->DrawText(lines[first + i], &line, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
  }
  pDC->SetBkMode(oldMode);
  if (old) pDC->SelectObject(old);
}

LONG CPrintLineItem::Print(CDC* pDC, CRect& rect, CRect& remaining, int measureOnly) {
  int a = 0, b = 0, c = 0;
  GetIndentationInfo(pDC, a, b, c);
  bool hasLabel = m_nLabelOption != 0;
  // Without a label the data starts at a and uses the label column's width too.
  int dataLeft = rect.left + (hasLabel ? c : a);
  int lineHeight = std::max(1, LineHeight(pDC, m_pDataFont));
  std::vector<CString> lines = WrapData(pDC, std::max(1, static_cast<int>(rect.right - dataLeft)));
  // The clamp guards against a stored row number past the end when the data has shrunk since the
  // last call.
  size_t first = std::min(m_nNextLine, lines.size());
  size_t left = lines.size() - first;
  // Continuation pages have no label, so only the remaining rows count toward the height.
  int labelHeight = hasLabel && first == 0 ? LineHeight(pDC, m_pLabelFont) : 0;
  int height = std::max(labelHeight, static_cast<int>(left) * lineHeight);
  m_rcLabel.SetRect(rect.left + a, rect.top, rect.left + b, rect.top + std::max(labelHeight, lineHeight));

  // For example, a height of 100 with rows of 20 fits 5 rows.
  size_t fitting = static_cast<size_t>(std::max(0, rect.Height() / lineHeight));
  bool fitsWhole = height <= rect.Height();
  // Returns before anything is drawn when the line does not fit and cannot spill: no spilling
  // allowed, not even one row fits, or the label alone is too tall.
  if (!fitsWhole && (!m_bSpillOver || fitting == 0 || (first == 0 && labelHeight > rect.Height())))
    return kPrintDidNotFit;
  if (measureOnly) {
    // Measuring never changes m_nNextLine. A spilling line reports fitted and uses up the whole
    // rectangle.
    Advance(rect, remaining, fitsWhole ? height : rect.Height());
    return kPrintFitted;
  }
  size_t count = fitsWhole ? left : fitting;
  if (hasLabel && first == 0) {
    CFont* old = m_pLabelFont ? pDC->SelectObject(m_pLabelFont) : nullptr;
    int oldMode = pDC->SetBkMode(TRANSPARENT);
    CRect label = m_rcLabel;
    pDC->DrawText(m_strLabel, &label, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    pDC->SetBkMode(oldMode);
    if (old) pDC->SelectObject(old);
  }
  DrawLines(pDC, lines, first, count, rect, dataLeft, lineHeight);
  if (fitsWhole) {
    // Reset so that printing the item again starts from its first row.
    m_nNextLine = 0;
    Advance(rect, remaining, height);
    return kPrintFitted;
  }
  // For example, 7 rows with 5 fitting stores 5, and the next page prints rows 5 and 6.
  m_nNextLine = first + count;
  Advance(rect, remaining, static_cast<int>(count) * lineHeight);
  return kPrintDidNotFit;
}
