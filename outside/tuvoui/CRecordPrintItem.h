// The print item of one record. A derived item owns its lines (header line, field lines, a group
// header) and prints them in its own Print after this base's Print, which records the item's
// rectangle. The framework sets the blank-line flag for an item that starts a column, so a group
// does not open with an empty line at the top of a page.
#pragma once

#include "outside/tuvoui/CPrintItem.h"

class CRecordPrintItem : public CPrintItem {
 public:
  CRecordPrintItem(CFont* font, CFont* font2, CFont* groupFont)
      : m_pFont(font), m_pFont2(font2), m_pGroupFont(groupFont) {}
  // Records `rect` as the item's rectangle; kPrintFitted.
  LONG Print(CDC* pDC, CRect& rect, CRect& remaining, int measureOnly) override;
  LONG Measure(CDC* pDC, CRect& rect, CRect& remaining) override;
  // Prints the item's lines into `rect` (a derived item's printing pass); the base has none.
  virtual LONG PrintItem(CDC* pDC, CRect& rect);

  // One empty line of the first font from the top of `rect`: kPrintDidNotFit when it does not fit;
  // nothing (kPrintFitted) while the blank-line flag is set.
  LONG AddBlankLine(CDC* pDC, CRect& rect);

  void SetSuppressBlankLine(BOOL suppress) { m_bSuppressBlankLine = suppress; }
  BOOL IsBlankLineSuppressed() const { return m_bSuppressBlankLine; }
  const CRect& GetItemRect() const { return m_rcItem; }

 protected:
  CFont* m_pFont;
  CFont* m_pFont2;
  CFont* m_pGroupFont;
  CRect m_rcItem;
  BOOL m_bSuppressBlankLine = FALSE;
};
