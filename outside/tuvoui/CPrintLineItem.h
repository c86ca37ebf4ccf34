// A line of a printed record: a label column and a data column, laid out with the three values of
// GetIndentationInfo (label from a to b, data from c, in device units from the rectangle's left;
// without a label the data starts at a). The data wraps at word boundaries and at its line breaks.
// A line that spills over prints the text lines that fit, answers kPrintDidNotFit and goes on with
// the next text line when it is printed again (IsContinued() meanwhile); any other line prints
// whole or not at all.
#pragma once

#include <vector>

#include "outside/tuvoui/CPrintItem.h"

class CPrintLineItem : public CPrintItem {
 public:
  LONG Print(CDC* pDC, CRect& rect, CRect& remaining, int measureOnly) override;
  // Label column a..b and data column from c; the default: no indent, a one-inch label column and
  // the data 1/16 inch after it. Answers how much a derived line added (0 here).
  virtual int GetIndentationInfo(CDC* pDC, int& a, int& b, int& c);

  void SetLabel(const CString& label) { m_strLabel = label; }
  void SetData(const CString& data) { m_strData = data; }
  const CString& GetLabel() const { return m_strLabel; }
  const CString& GetData() const { return m_strData; }
  // The text lines of the data left to print on a later page.
  BOOL IsContinued() const { return m_nNextLine > 0; }
  // The rectangle of the label column where the line was last printed.
  const CRect& GetLabelRect() const { return m_rcLabel; }
  CFont* GetLabelFont() const { return m_pLabelFont; }

 protected:
  CPrintLineItem(CFont* labelFont, CFont* dataFont, int labelOption, BOOL spillOver);

 private:
  std::vector<CString> WrapData(CDC* pDC, int width) const;
  void DrawLines(CDC* pDC, const std::vector<CString>& lines, size_t first, size_t count, const CRect& rect,
                 int dataLeft, int lineHeight);

  CFont* m_pLabelFont;
  CFont* m_pDataFont;
  int m_nLabelOption;
  BOOL m_bSpillOver;
  CString m_strLabel;
  CString m_strData;
  size_t m_nNextLine = 0;
  CRect m_rcLabel;
};
