// The footer of a printed page, at the bottom of the rectangle it is given: a rule, then the time
// printing began on the left, the document's text in the middle and "Page n" on the right, in the
// footer font. Its height is one line and the rule.
#pragma once

#include "outside/tuvoui/CPrintItem.h"
#include "outside/tuvoutility/CIntlTime.h"

class CPageFooter : public CPrintItem {
 public:
  CPageFooter(CFont* font, const CIntlTime& printTime, int page, const CString& text)
      : m_pFont(font), m_printTime(printTime), m_nPage(page), m_strText(text) {}
  // Prints at the bottom of `rect` and moves the rectangle's bottom above the footer.
  LONG Print(CDC* pDC, CRect& rect, CRect& remaining, int measureOnly) override;
  int Height(CDC* pDC) const;

  CFont* GetFont() const { return m_pFont; }
  int GetPage() const { return m_nPage; }

 protected:
  CFont* m_pFont;
  CIntlTime m_printTime;
  int m_nPage;
  CString m_strText;
};
