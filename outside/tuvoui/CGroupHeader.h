// The heading of a group of printed records (a date, a priority, a category): its text in the group
// font over a thin rule; the brief text stands in when the full one is wider than the column. An
// empty text prints nothing.
#pragma once

#include "outside/tuvoui/CPrintItem.h"

class CGroupHeader : public CPrintItem {
 public:
  explicit CGroupHeader(CFont* groupFont) : m_pFont(groupFont) {}
  LONG Print(CDC* pDC, CRect& rect, CRect& remaining, int measureOnly) override;

  void SetHeaderText(const CString& text) { m_strText = text; }
  void SetHeaderTextBrief(const CString& text) { m_strBrief = text; }
  const CString& GetHeaderText() const { return m_strText; }
  const CString& GetHeaderTextBrief() const { return m_strBrief; }

 private:
  CFont* m_pFont;
  CString m_strText;
  CString m_strBrief;
};
