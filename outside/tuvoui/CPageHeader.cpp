/*
 * Prints the page header: a title line, a subtitle line and a rule below them. The title and the
 * subtitle each fall back to the brief form when the full one is too wide. Print calls the virtual
 * text getters, so derived headers can change the text without changing the layout.
 */
#include "outside/tuvoui/CPageHeader.h"

#include <algorithm>

namespace {
// The desktop's "current user" request: wParam 0 copies the name into the CString at lParam.
constexpr UINT kDesktopGetCurrentUser = 0x9400;

// Draws one line, cut with an ellipsis, in the given font, and restores the DC's font and
// background mode afterwards.
void drawLine(CDC* pDC, CFont* font, const CString& text, CRect band) {
  CFont* old = font ? pDC->SelectObject(font) : nullptr;
  int oldMode = pDC->SetBkMode(TRANSPARENT);
  pDC->DrawText(text, &band, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  pDC->SetBkMode(oldMode);
  if (old) pDC->SelectObject(old);
}

// Measures the text in the font it will be drawn in, so the width check matches what is printed.
int widthIn(CDC* pDC, CFont* font, const CString& text) {
  CFont* old = font ? pDC->SelectObject(font) : nullptr;
  int width = pDC->GetTextExtent(text).cx;
  if (old) pDC->SelectObject(old);
  return width;
}
}  // namespace

CString CPageHeader::GetUserNameString() {
  CString name;
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->GetSafeHwnd()) return name;
  // Any non-zero reply counts as failure, and the name is cleared.
  if (main->SendMessage(kDesktopGetCurrentUser, 0, reinterpret_cast<LPARAM>(&name)) != 0) name.Empty();
  return name;
}

// The brief flag is ignored: the user's name has only one form.
CString CPageHeader::GetTitleText(int) {
  return GetUserNameString();
}

CString CPageHeader::GetSubtitleText(int brief) {
  const CString& first = brief == 1 ? m_strFirstLabelBrief : m_strFirstLabel;
  const CString& last = brief == 1 ? m_strLastLabelBrief : m_strLastLabel;
  CString text = first;
  // Equal labels print once; for example, first "Mon" and last "Mon" give just "Mon".
  if (!m_strLastLabel.IsEmpty() && last != text) text += " - " + last;
  return text;
}

LONG CPageHeader::Print(CDC* pDC, CRect& rect, CRect& remaining, int measureOnly) {
  int rule = std::max(1, pDC->GetDeviceCaps(LOGPIXELSY) / 100);
  int titleHeight = LineHeight(pDC, m_pFont1);
  int subtitleHeight = LineHeight(pDC, m_pFont2);
  // For example, a title of 20, a subtitle of 16 and a rule of 1 give 20 + 16 + 2 + 8 = 46.
  int height = titleHeight + subtitleHeight + 2 * rule + subtitleHeight / 2;
  if (height > rect.Height()) return kPrintDidNotFit;
  if (!measureOnly) {
    CString title = GetTitleText(0);
    if (widthIn(pDC, m_pFont1, title) > rect.Width()) title = GetTitleText(1);
    CString subtitle = GetSubtitleText(0);
    if (widthIn(pDC, m_pFont2, subtitle) > rect.Width()) subtitle = GetSubtitleText(1);
    drawLine(pDC, m_pFont1, title, CRect(rect.left, rect.top, rect.right, rect.top + titleHeight));
    int top = rect.top + titleHeight;
    drawLine(pDC, m_pFont2, subtitle, CRect(rect.left, top, rect.right, top + subtitleHeight));
    // The rule is drawn one rule width below the subtitle.
    pDC->FillSolidRect(rect.left, top + subtitleHeight + rule, rect.Width(), rule, RGB(0, 0, 0));
  }
  Advance(rect, remaining, height);
  return kPrintFitted;
}
