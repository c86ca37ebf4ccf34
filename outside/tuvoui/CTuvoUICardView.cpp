/*
 * A vertically scrolling grid of same-size cards, each holding only a DWORD_PTR and a selected
 * flag. The content is asked for at paint time through the virtual GetCardDescription, and user
 * actions go out through the OnCard... virtuals, which do nothing here. Layout is computed rather
 * than stored: the column count comes from the client width, a card's rect comes from its index,
 * the columns and m_nScroll, and CardFromPoint inverts that mapping. m_nFocused is an index that
 * is shifted on inserts and deletes and follows its card through sorts. Every selection change
 * goes through setSelected, which repaints the card and notifies only for user actions.
 */
#include "outside/tuvoui/CTuvoUICardView.h"

#include <algorithm>

#include "outside/tuvoui/ControlTheme.h"

using skarn::tuvoui::ControlColor;
using skarn::tuvoui::controlColor;

IMPLEMENT_DYNAMIC(CTuvoUICardView, CWnd)

BEGIN_MESSAGE_MAP(CTuvoUICardView, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_KEYDOWN()
ON_WM_GETDLGCODE()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {

// Registers the class at most once, and a failed registration is tried again on the next call.
void registerCardViewClass() {
  static bool done = false;
  if (done) return;
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = CTuvoUICardView::kClassName;
  done = AfxRegisterClass(&wc) != FALSE;
}

int textHeight(CDC& dc) {
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  return tm.tmHeight;
}

// The lines of a body, without their line feeds.
std::vector<CString> bodyLines(const CString& body) {
  std::vector<CString> lines;
  int start = 0;
  // Unlike the card's own splitter, the test here is <, so a trailing line feed adds no empty line
  // and an empty body gives none. Empty lines inside the body are kept.
  while (start < body.GetLength()) {
    int end = body.Find('\n', start);
    if (end < 0) end = body.GetLength();
    CString line = body.Mid(start, end - start);
    line.TrimRight("\r");
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

BOOL CTuvoUICardView::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  registerCardViewClass();
  // The view always has the vertical scroll bar that updateScrollBar drives.
  return CWnd::Create(kClassName, "", dwStyle | WS_CHILD | WS_VSCROLL, rect, pParentWnd, nID);
}

BOOL CTuvoUICardView::PreCreateWindow(CREATESTRUCT& cs) {
  registerCardViewClass();
  if (!cs.lpszClass) cs.lpszClass = kClassName;
  return CWnd::PreCreateWindow(cs);
}

// Virtuals: the view does nothing by itself.

void CTuvoUICardView::GetCardDescription(int, CCardDesc&) {}
// Each of these is called by the view at the event its name gives, and does nothing unless a
// derived class overrides it.
void CTuvoUICardView::OnCardLButtonDblClk(int, CPoint) {}
void CTuvoUICardView::OnCardOnRButtonDown(int, CPoint) {}
void CTuvoUICardView::OnCardSelected(int, int) {}
void CTuvoUICardView::OnCardChecked(int, BOOL) {}
void CTuvoUICardView::OnCardReturnKey() {}

void CTuvoUICardView::DrawCardBody(CDC* pDC, int, CCardDesc& desc, CRect& rcBody) {
  CDC& dc = *pDC;
  const int line = textHeight(dc);
  // The tab column sits m_nTabPosition widths of "x" in from the left. Example: with position 12
  // and "x" 7 pixels wide, it is 84 pixels in.
  const int tabX = rcBody.left + m_nTabPosition * std::max(1, dc.GetTextExtent("x", 1).cx);
  int y = rcBody.top;
  bool separatorPending = false;
  bool drewText = false;
  for (const CString& text : bodyLines(desc.m_strBody)) {
    // Lines are drawn top down, and drawing stops at the first line that would not fit wholly
    // inside the body.
    if (y + line > rcBody.bottom) break;
    if (text == CCardDesc::kSeparator) {
      separatorPending = drewText;  // marks at the top, or one after another, draw one line
      continue;
    }
    // A pending rule is drawn only before the next text line, so separators at the end of the body
    // draw nothing. Each rule takes half a line of height.
    if (separatorPending) {
      CRect rule(rcBody.left, y + line / 4, rcBody.right, y + line / 4 + 1);
      dc.FillSolidRect(&rule, controlColor(ControlColor::Shadow));
      y += line / 2;
      separatorPending = false;
    }
    int tab = text.Find('\t');
    if (tab < 0) {
      dc.TextOut(rcBody.left, y, text);
    } else {
      CString label = text.Left(tab), value = text.Mid(tab + 1);
      COLORREF previous = dc.SetTextColor(controlColor(ControlColor::GrayText));
      dc.TextOut(rcBody.left, y, label);
      dc.SetTextColor(previous);
      // With no tab position set, the value follows its label after one space.
      int x = m_nTabPosition > 0 ? tabX : rcBody.left + dc.GetTextExtent(label + " ").cx;
      dc.TextOut(x, y, value);
    }
    drewText = true;
    y += line;
  }
}

// Size and layout

void CTuvoUICardView::SetCardSize(int nWidth, int nHeight, BOOL bRedraw) {
  // Non-positive sizes are ignored, so the size used in layout divisions is always positive.
  if (nWidth <= 0 || nHeight <= 0) return;
  m_cardSize = CSize(nWidth, nHeight);
  if (m_hWnd) {
    updateScrollBar();
    if (bRedraw) Invalidate();
  }
}

void CTuvoUICardView::SetTabPosition(int nChars) {
  // A negative count becomes 0, which makes each value follow its label.
  m_nTabPosition = std::max(0, nChars);
  if (m_hWnd) Invalidate();
}

int CTuvoUICardView::columns() const {
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  // The count is how many card widths, each with a gap, fit after the left gap, and never less
  // than 1. Example: cards 150 wide with gap g fit 3 columns when the width is at least
  // 3*(150+g)+g.
  return std::max(1, static_cast<int>((client.Width() - kGap) / (m_cardSize.cx + kGap)));
}

int CTuvoUICardView::rowsPerPage() const {
  CRect client;
  GetClientRect(&client);
  // Never less than 1, so a page key always moves at least one row.
  return std::max(1, static_cast<int>(client.Height() / rowHeight()));
}

CRect CTuvoUICardView::GetCardRect(int nIndex) const {
  // An invalid index gives an empty rect.
  if (nIndex < 0 || nIndex >= GetCardCount()) return CRect();
  int cols = columns();
  int x = kGap + (nIndex % cols) * (m_cardSize.cx + kGap);
  // The rect is in client coordinates, since the scroll offset is subtracted, so cards above the
  // view have negative tops.
  int y = kGap + (nIndex / cols) * rowHeight() - m_nScroll;
  return CRect(x, y, x + m_cardSize.cx, y + m_cardSize.cy);
}

int CTuvoUICardView::CardFromPoint(CPoint client) const {
  int cols = columns();
  int col = (client.x - kGap) / (m_cardSize.cx + kGap);
  int row = (client.y + m_nScroll - kGap) / rowHeight();
  // Points in the left or top gap, and columns past the last, are rejected before the index is
  // formed.
  if (client.x < kGap || client.y + m_nScroll < kGap || col >= cols) return -1;
  int index = row * cols + col;
  // The rect test rejects the gaps between cards, and an index past the last card gives an empty
  // rect that contains no point.
  return GetCardRect(index).PtInRect(client) ? index : -1;
}

// Cards

int CTuvoUICardView::InsertCard(int nIndex, DWORD_PTR dwData, BOOL bRedraw) {
  // An out-of-range index appends or prepends, and the index actually used is returned.
  nIndex = std::clamp(nIndex, 0, GetCardCount());
  m_cards.insert(m_cards.begin() + nIndex, Card{dwData, false});
  // The focused card keeps its focus by moving along with its index.
  if (m_nFocused >= nIndex) ++m_nFocused;
  if (m_hWnd) {
    updateScrollBar();
    if (bRedraw) Invalidate();
  }
  return nIndex;
}

BOOL CTuvoUICardView::DeleteCard(int nIndex, BOOL bRedraw) {
  if (nIndex < 0 || nIndex >= GetCardCount()) return FALSE;
  m_cards.erase(m_cards.begin() + nIndex);
  // Focus after the deleted card shifts down one. If the focused card was the last and is deleted,
  // focus moves to the new last card, or to -1 when none are left. A deleted focused card
  // elsewhere passes focus to the card that takes its place.
  if (m_nFocused > nIndex || m_nFocused >= GetCardCount()) --m_nFocused;
  if (m_hWnd) {
    updateScrollBar();
    if (bRedraw) Invalidate();
  }
  return TRUE;
}

void CTuvoUICardView::DeleteAllCards(BOOL bRedraw) {
  m_cards.clear();
  m_nFocused = -1;
  if (m_hWnd) {
    updateScrollBar();
    if (bRedraw) Invalidate();
  }
}

DWORD_PTR CTuvoUICardView::GetCardData(int nIndex) const {
  // Out-of-range indexes give 0, the same as a card whose data is 0.
  return nIndex >= 0 && nIndex < GetCardCount() ? m_cards[static_cast<size_t>(nIndex)].data : 0;
}

BOOL CTuvoUICardView::SetCardData(int nIndex, DWORD_PTR dwData) {
  if (nIndex < 0 || nIndex >= GetCardCount()) return FALSE;
  m_cards[static_cast<size_t>(nIndex)].data = dwData;
  return TRUE;
}

int CTuvoUICardView::FindCardIndexByData(DWORD_PTR dwData) const {
  for (int i = 0; i < GetCardCount(); ++i)
    if (m_cards[static_cast<size_t>(i)].data == dwData) return i;
  return -1;
}

BOOL CTuvoUICardView::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
  if (!pfnCompare) return FALSE;
  // The focused card is found again by its data after the sort, or by the first card with equal
  // data.
  DWORD_PTR focusedData = GetCardData(m_nFocused);
  // Uses the list-view compare callback's contract, where a negative result orders a first. The
  // stable sort keeps equal cards in their order, and selection flags travel with their cards.
  std::stable_sort(m_cards.begin(), m_cards.end(), [&](const Card& a, const Card& b) {
    return pfnCompare(static_cast<LPARAM>(a.data), static_cast<LPARAM>(b.data), static_cast<LPARAM>(dwData)) <
           0;
  });
  if (m_nFocused >= 0) m_nFocused = FindCardIndexByData(focusedData);
  if (m_hWnd) Invalidate();
  return TRUE;
}

// Selection and focus

void CTuvoUICardView::setSelected(int index, bool selected, bool notify) {
  // There is no bounds check here, so callers pass a valid index. An unchanged state returns early
  // with no repaint and no notification.
  Card& card = m_cards[static_cast<size_t>(index)];
  if (card.selected == selected) return;
  card.selected = selected;
  if (m_hWnd) InvalidateRect(GetCardRect(index), FALSE);
  if (notify) OnCardSelected(index, selected);
}

BOOL CTuvoUICardView::SelectCard(int nIndex, BOOL bSelect, BOOL bRedraw) {
  if (nIndex < 0 || nIndex >= GetCardCount()) return FALSE;
  // Programmatic selection never calls OnCardSelected. bRedraw paints the invalidated card at
  // once.
  setSelected(nIndex, bSelect != FALSE, false);
  if (bRedraw && m_hWnd) UpdateWindow();
  return TRUE;
}

void CTuvoUICardView::SelectAllCards(BOOL bSelect, BOOL bRedraw) {
  for (int i = 0; i < GetCardCount(); ++i) setSelected(i, bSelect != FALSE, false);
  if (bRedraw && m_hWnd) UpdateWindow();
}

BOOL CTuvoUICardView::SelectAndScrollCard(int nIndex, BOOL bRedraw) {
  if (nIndex < 0 || nIndex >= GetCardCount()) return FALSE;
  // Leaves only nIndex selected, without notifications, then focuses it and scrolls it into view.
  for (int i = 0; i < GetCardCount(); ++i) setSelected(i, i == nIndex, false);
  SetFocusedCard(nIndex);
  EnsureVisible(nIndex);
  if (bRedraw && m_hWnd) UpdateWindow();
  return TRUE;
}

BOOL CTuvoUICardView::IsCardSelected(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCardCount() && m_cards[static_cast<size_t>(nIndex)].selected;
}

int CTuvoUICardView::GetSelectedCount() const {
  return static_cast<int>(
      std::count_if(m_cards.begin(), m_cards.end(), [](const Card& c) { return c.selected; }));
}

int CTuvoUICardView::GetFirstSelectedCardIndex() const {
  for (int i = 0; i < GetCardCount(); ++i)
    if (m_cards[static_cast<size_t>(i)].selected) return i;
  return -1;
}

// A position is the selected card's index plus one, so that null ends the walk.
POSITION CTuvoUICardView::GetFirstSelectedCardPosition() const {
  int first = GetFirstSelectedCardIndex();
  return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(first + 1));
}

int CTuvoUICardView::GetNextSelectedCardIndex(POSITION& pos) const {
  // A position encodes an index plus one. Example: with cards 1 and 4 selected, the first position
  // is 2, one call returns 1 with position 5, and the next returns 4 with a null position. Each
  // call rescans the flags, so changes made between calls are seen.
  int index = static_cast<int>(reinterpret_cast<intptr_t>(pos)) - 1;
  pos = nullptr;
  for (int i = index + 1; i < GetCardCount(); ++i)
    if (m_cards[static_cast<size_t>(i)].selected) {
      pos = reinterpret_cast<POSITION>(static_cast<intptr_t>(i + 1));
      break;
    }
  return index;
}

void CTuvoUICardView::SetFocusedCard(int nIndex) {
  // -1 clears the focus. Both the old and the new focused card are repainted to move the focus
  // rectangle.
  if (nIndex < -1 || nIndex >= GetCardCount() || nIndex == m_nFocused) return;
  if (m_hWnd && m_nFocused >= 0) InvalidateRect(GetCardRect(m_nFocused), FALSE);
  m_nFocused = nIndex;
  if (m_hWnd && m_nFocused >= 0) InvalidateRect(GetCardRect(m_nFocused), FALSE);
}

void CTuvoUICardView::Update(int nIndex) {
  if (m_hWnd && nIndex >= 0 && nIndex < GetCardCount()) {
    // Erases and paints the card at once, so its new description shows immediately.
    InvalidateRect(GetCardRect(nIndex), TRUE);
    UpdateWindow();
  }
}

void CTuvoUICardView::EnsureVisible(int nIndex) {
  if (!m_hWnd || nIndex < 0 || nIndex >= GetCardCount()) return;
  CRect client, card = GetCardRect(nIndex);
  GetClientRect(&client);
  // Scrolls the least needed: a card above the view ends up one gap below the top, and one below
  // the view ends up one gap above the bottom. The top test comes first, so a card taller than the
  // view shows its top.
  if (card.top < 0)
    scrollTo(m_nScroll + card.top - kGap);
  else if (card.bottom > client.bottom)
    scrollTo(m_nScroll + card.bottom - client.bottom + kGap);
}

// Scrolling

void CTuvoUICardView::updateScrollBar() {
  CRect client;
  GetClientRect(&client);
  // Rows are rounded up, so a partial last row still counts.
  int rows = (GetCardCount() + columns() - 1) / columns();
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // The range covers every row plus the top gap, and the page is the client height. m_nScroll is
  // held between 0 and the range minus the page. Example: with 700 pixels of content and a
  // 400-pixel client area, it stays within 0..300.
  si.nMax = std::max(0, rows * rowHeight() + kGap - 1);
  si.nPage = static_cast<UINT>(std::max(0, static_cast<int>(client.Height())));
  m_nScroll = std::clamp(m_nScroll, 0, std::max(0, si.nMax + 1 - static_cast<int>(si.nPage)));
  si.nPos = m_nScroll;
  SetScrollInfo(SB_VERT, &si, TRUE);
}

void CTuvoUICardView::scrollTo(int y) {
  int old = m_nScroll;
  // Only the lower bound is applied here; updateScrollBar applies the upper one. The whole view
  // repaints only when the offset actually changed.
  m_nScroll = std::max(0, y);
  updateScrollBar();
  if (m_nScroll != old) Invalidate();
}

void CTuvoUICardView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  CRect client;
  GetClientRect(&client);
  switch (nSBCode) {
    case SB_LINEUP:
      // A line step is a quarter of a row, and a page step is the client height.
      scrollTo(m_nScroll - rowHeight() / 4);
      break;
    case SB_LINEDOWN:
      scrollTo(m_nScroll + rowHeight() / 4);
      break;
    case SB_PAGEUP:
      scrollTo(m_nScroll - client.Height());
      break;
    case SB_PAGEDOWN:
      scrollTo(m_nScroll + client.Height());
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      scrollTo(static_cast<int>(nPos));
      break;
    case SB_TOP:
      scrollTo(0);
      break;
    case SB_BOTTOM:
      // Any large value works, since updateScrollBar clamps it to the last position.
      scrollTo(1 << 30);
      break;
    default:
      break;
  }
}

BOOL CTuvoUICardView::OnMouseWheel(UINT, short zDelta, CPoint) {
  // Each WHEEL_DELTA notch scrolls half a row, and a positive delta scrolls toward the top.
  scrollTo(m_nScroll - zDelta * rowHeight() / (2 * WHEEL_DELTA));
  return TRUE;
}

void CTuvoUICardView::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // A new width can change the column count and a new height changes the page, so the range is
  // recomputed.
  updateScrollBar();
  Invalidate();
}

// Painting

BOOL CTuvoUICardView::OnEraseBkgnd(CDC*) {
  // OnPaint fills the whole client area itself.
  return TRUE;
}

void CTuvoUICardView::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, controlColor(ControlColor::Face));
  for (int i = 0; i < GetCardCount(); ++i) {
    CRect card = GetCardRect(i);
    // Card tops grow with the index, so painting stops at the first card below the view.
    if (card.bottom < 0) continue;
    if (card.top > client.bottom) break;
    drawCard(dc, i);
  }
}

void CTuvoUICardView::drawCard(CDC& dc, int index) {
  const CRect card = GetCardRect(index);
  const bool selected = m_cards[static_cast<size_t>(index)].selected;
  const bool focused = ::GetFocus() == m_hWnd;
  CCardDesc desc;
  // The description is asked for anew on every paint, so it reflects the owner's current data.
  GetCardDescription(index, desc);

  int saved = dc.SaveDC();
  // Clipping to the card keeps long text inside it. RestoreDC below undoes the clip, font, colours
  // and mode.
  dc.IntersectClipRect(&card);
  dc.FillSolidRect(&card, controlColor(ControlColor::Window));
  dc.SelectObject(skarn::tuvoui::controlBoldFont());
  dc.SetBkMode(TRANSPARENT);
  const int line = textHeight(dc);
  CRect band(card.left, card.top, card.right, card.top + line + 6);
  // Selected cards get a highlight band with focus and a shadow band without it. Unselected cards
  // get the face colour.
  COLORREF bandColour = controlColor(selected ? (focused ? ControlColor::Highlight : ControlColor::Shadow)
                                              : ControlColor::Face);
  dc.FillSolidRect(&band, bandColour);
  dc.SetTextColor(controlColor(selected ? ControlColor::HighlightText : ControlColor::WindowText));
  CRect title = band;
  title.DeflateRect(4, 3);
  // Reserves room at the right of the band for the markers.
  if (desc.m_bPrivate || desc.m_bHasNote) title.right -= 20;
  if (!desc.m_bMasked)
    dc.DrawText(desc.m_strTitle, &title, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  // Markers at the right of the band: a folded corner for a note, a small lock for a private card.
  if (desc.m_bHasNote) {
    CPoint corner[] = {{band.right - 10, band.top}, {band.right, band.top}, {band.right, band.top + 10}};
    CBrush fold(controlColor(ControlColor::Light));
    CBrush* old = dc.SelectObject(&fold);
    dc.Polygon(corner, 3);
    dc.SelectObject(old);
  }
  if (desc.m_bPrivate) {
    CRect lock(band.right - 22, band.top + band.Height() / 2 - 2, band.right - 14,
               band.top + band.Height() / 2 + 4);
    dc.FillSolidRect(&lock, controlColor(ControlColor::Shadow));
    CRect shackle(lock.left + 2, lock.top - 3, lock.right - 2, lock.top);
    CBrush shadow(controlColor(ControlColor::Shadow));
    dc.FrameRect(&shackle, &shadow);
  }

  dc.SelectObject(skarn::tuvoui::controlFont());
  dc.SetTextColor(controlColor(ControlColor::WindowText));
  const int plainLine = textHeight(dc);
  CRect body(card.left + 6, band.bottom + 4, card.right - 6, card.bottom - 4);
  // A masked card shows a bar instead of its title and body.
  if (desc.m_bMasked) {
    CRect bar(body.left, body.top + 4, body.right, body.top + 4 + plainLine / 2);
    dc.FillSolidRect(&bar, controlColor(ControlColor::Mask));
  } else {
    if (!desc.m_strCategories.IsEmpty()) {
      CRect foot(body.left, body.bottom - plainLine, body.right, body.bottom);
      dc.SetTextColor(controlColor(ControlColor::GrayText));
      dc.DrawText(desc.m_strCategories, &foot, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
      dc.SetTextColor(controlColor(ControlColor::WindowText));
      // The categories take the foot of the body, and the body text ends 2 pixels above them.
      body.bottom = foot.top - 2;
    }
    DrawCardBody(&dc, index, desc, body);
  }
  dc.RestoreDC(saved);
  CBrush edge(controlColor(ControlColor::Shadow));
  dc.FrameRect(&card, &edge);
  // The focus rectangle marks the focused card only while the view has focus.
  if (index == m_nFocused && focused) {
    CRect f = card;
    f.DeflateRect(2, 2);
    dc.DrawFocusRect(&f);
  }
}

// Mouse and keys

void CTuvoUICardView::moveFocusTo(int index, UINT flags) {
  // The index is clamped, so moves past either end stop at the first or last card.
  if (GetCardCount() == 0) return;
  index = std::clamp(index, 0, GetCardCount() - 1);
  const bool control = (flags & MK_CONTROL) != 0, shift = (flags & MK_SHIFT) != 0;
  // Shift selects exactly the range between the old focus and the new card, deselecting the rest.
  // Control moves only the focus, and a plain move selects the new card alone. All of these
  // notify.
  if (shift && m_nFocused >= 0) {
    int lo = std::min(index, m_nFocused), hi = std::max(index, m_nFocused);
    for (int i = 0; i < GetCardCount(); ++i) setSelected(i, i >= lo && i <= hi, true);
  } else if (!control) {
    for (int i = 0; i < GetCardCount(); ++i)
      if (i != index) setSelected(i, false, true);
    setSelected(index, true, true);
  }
  SetFocusedCard(index);
  EnsureVisible(index);
}

void CTuvoUICardView::OnLButtonDown(UINT nFlags, CPoint point) {
  SetFocus();
  int card = CardFromPoint(point);
  if (card < 0) return;
  // Ctrl+click toggles one card and focuses it without scrolling. A click outside any card only
  // takes the focus.
  if (nFlags & MK_CONTROL) {
    setSelected(card, !IsCardSelected(card), true);
    SetFocusedCard(card);
    return;
  }
  moveFocusTo(card, nFlags);
}

void CTuvoUICardView::OnLButtonDblClk(UINT, CPoint point) {
  int card = CardFromPoint(point);
  if (card >= 0) OnCardLButtonDblClk(card, point);
}

void CTuvoUICardView::OnRButtonDown(UINT, CPoint point) {
  SetFocus();
  int card = CardFromPoint(point);
  // Right-clicking an unselected card selects it alone, while a selected card keeps the current
  // selection. The handler also runs, with -1, for clicks outside any card.
  if (card >= 0 && !IsCardSelected(card)) moveFocusTo(card, 0);
  OnCardOnRButtonDown(card, point);
}

UINT CTuvoUICardView::OnGetDlgCode() {
  // Asks the dialog manager to pass arrow and character keys to the view.
  return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void CTuvoUICardView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  UINT flags =
      (::GetKeyState(VK_CONTROL) < 0 ? MK_CONTROL : 0) | (::GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0);
  // Up and down move by one row's worth of columns, and a page key moves by the visible rows times
  // the columns. Example: with 4 columns and card 5 focused, Down goes to 9, or to 6 when there
  // are only 7 cards. With no focus, the arrow keys start at card 0.
  const int from = std::max(0, m_nFocused);
  const int page = rowsPerPage() * columns();
  switch (nChar) {
    case VK_LEFT:
      moveFocusTo(m_nFocused < 0 ? 0 : from - 1, flags);
      break;
    case VK_RIGHT:
      moveFocusTo(m_nFocused < 0 ? 0 : from + 1, flags);
      break;
    case VK_UP:
      moveFocusTo(m_nFocused < 0 ? 0 : from - columns(), flags);
      break;
    case VK_DOWN:
      moveFocusTo(m_nFocused < 0 ? 0 : from + columns(), flags);
      break;
    case VK_PRIOR:
      moveFocusTo(from - page, flags);
      break;
    case VK_NEXT:
      moveFocusTo(from + page, flags);
      break;
    case VK_HOME:
      moveFocusTo(0, flags);
      break;
    case VK_END:
      moveFocusTo(GetCardCount() - 1, flags);
      break;
    case VK_SPACE:
      if (m_nFocused >= 0) {
        // Space toggles the focused card, notifies, and then reports the new state through
        // OnCardChecked.
        setSelected(m_nFocused, !IsCardSelected(m_nFocused), true);
        OnCardChecked(m_nFocused, IsCardSelected(m_nFocused));
      }
      break;
    case VK_RETURN:
      OnCardReturnKey();
      break;
    default:
      CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
      break;
  }
}

void CTuvoUICardView::OnSetFocus(CWnd* pOldWnd) {
  CWnd::OnSetFocus(pOldWnd);
  // The band colour and the focus rectangle depend on focus, so the view repaints.
  Invalidate(FALSE);
}

void CTuvoUICardView::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  Invalidate(FALSE);
}
