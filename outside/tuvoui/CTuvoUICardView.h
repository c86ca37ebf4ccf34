// A view of records as cards: cards of one size laid out in rows, left to right, that scroll
// vertically. Each card carries the owner's data; the derived class describes a card when it is
// drawn (GetCardDescription) and hears about clicks, selection and the Return key.
//
// Keyboard: arrows move the focus (and the selection with it; with Ctrl only the focus), Home
// and End go to the first and last card, Page Up and Down by a screenful, Space turns the focused
// card's selection, Return calls OnCardReturnKey. Mouse: a click selects a card (Ctrl adds or
// removes it, Shift selects the range from the focused card), a double click and a right click
// reach the virtuals. Arguments named bRedraw repaint what changed when TRUE.
#pragma once

#include <vector>

#include "outside/tuvoui/CCardDesc.h"
#include "platform/mfc/MFC.h"

class CTuvoUICardView : public CWnd {
  DECLARE_DYNAMIC(CTuvoUICardView)

 public:
  static constexpr const char* kClassName = "TuvoUICardView";

  CTuvoUICardView() = default;
  ~CTuvoUICardView() override = default;

  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // The view's virtuals, in their order.
  virtual void GetCardDescription(int nCard, CCardDesc& desc);
  virtual void OnCardLButtonDblClk(int nCard, CPoint point);
  // nCard is -1 when the click is not on a card.
  virtual void OnCardOnRButtonDown(int nCard, CPoint point);
  virtual void OnCardSelected(int nCard, int bSelected);
  // Space turned the focused card's selection.
  virtual void OnCardChecked(int nCard, BOOL bSelected);
  virtual void OnCardReturnKey();
  // Draws the card's body lines in rcBody (the part below the title band, above the categories).
  virtual void DrawCardBody(CDC* pDC, int nCard, CCardDesc& desc, CRect& rcBody);

  // Size and layout.
  void SetCardSize(int nWidth, int nHeight, BOOL bRedraw);
  CSize GetCardSize() const { return m_cardSize; }
  void GetCardSize(int& nWidth, int& nHeight) const {
    nWidth = m_cardSize.cx;
    nHeight = m_cardSize.cy;
  }
  // Where values start in "label\tvalue" lines, in average character widths from the card's left
  // text margin; 0 puts the value one blank after its label.
  void SetTabPosition(int nChars);
  int GetTabPosition() const { return m_nTabPosition; }

  // Cards.
  int InsertCard(int nIndex, DWORD_PTR dwData, BOOL bRedraw);  // the new index, -1 on failure
  BOOL DeleteCard(int nIndex, BOOL bRedraw);
  void DeleteAllCards(BOOL bRedraw);
  int GetCardCount() const { return static_cast<int>(m_cards.size()); }
  DWORD_PTR GetCardData(int nIndex) const;
  BOOL SetCardData(int nIndex, DWORD_PTR dwData);
  int FindCardIndexByData(DWORD_PTR dwData) const;
  // Orders the cards by the compare function (the list view's form: data, data, argument).
  BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);

  // Selection and focus.
  BOOL SelectCard(int nIndex, BOOL bSelect, BOOL bRedraw);
  void SelectAllCards(BOOL bSelect, BOOL bRedraw);
  // Makes the card the only selected one, gives it the focus and scrolls it into view.
  BOOL SelectAndScrollCard(int nIndex, BOOL bRedraw);
  BOOL IsCardSelected(int nIndex) const;
  int GetSelectedCount() const;
  int GetFirstSelectedCardIndex() const;
  // Walk of the selected cards: a position, then GetNextSelectedCardIndex until it is null.
  POSITION GetFirstSelectedCardPosition() const;
  int GetNextSelectedCardIndex(POSITION& pos) const;
  int GetFocusedCard() const { return m_nFocused; }
  void SetFocusedCard(int nIndex);

  void Update(int nIndex);  // repaints one card
  void EnsureVisible(int nIndex);
  // The card's rectangle in client coordinates (scrolled), empty for a bad index.
  CRect GetCardRect(int nIndex) const;
  int CardFromPoint(CPoint client) const;  // -1 when not on a card

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  DECLARE_MESSAGE_MAP()

 private:
  struct Card {
    DWORD_PTR data = 0;
    bool selected = false;
  };
  static constexpr int kGap = 8;

  int columns() const;
  int rowHeight() const { return m_cardSize.cy + kGap; }
  int rowsPerPage() const;
  void drawCard(CDC& dc, int index);
  void setSelected(int index, bool selected, bool notify);
  void moveFocusTo(int index, UINT flags);
  void updateScrollBar();
  void scrollTo(int y);

  std::vector<Card> m_cards;
  CSize m_cardSize{220, 140};
  int m_nTabPosition = 0;
  int m_nFocused = -1;
  int m_nScroll = 0;  // pixels scrolled down
};
