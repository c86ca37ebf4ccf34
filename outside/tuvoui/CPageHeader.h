// The header of a printed page: the title in the first header font, the subtitle in the second and
// a rule under them. The framework fills the four range labels of the page before it prints the
// header: the first and last record's labels, long and brief. The title and subtitle fall back to
// their brief forms (flag 1) when the full text is wider than the page.
#pragma once

#include "outside/tuvoui/CPrintItem.h"

class CPageHeader : public CPrintItem {
 public:
  CPageHeader(CFont* font1, CFont* font2) : m_pFont1(font1), m_pFont2(font2) {}
  LONG Print(CDC* pDC, CRect& rect, CRect& remaining, int measureOnly) override;
  // The title: the user's name. Flag 1 asks for a brief form.
  virtual CString GetTitleText(int flag);
  // The subtitle: the first label, then " - " and the last one when they differ.
  virtual CString GetSubtitleText(int brief);

  // The current user's name as the desktop reports it; "" without a user or a desktop window.
  static CString GetUserNameString();

  CString m_strFirstLabel;
  CString m_strLastLabel;
  CString m_strFirstLabelBrief;
  CString m_strLastLabelBrief;

 protected:
  CFont* m_pFont1;
  CFont* m_pFont2;
};
