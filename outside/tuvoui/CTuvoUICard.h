// A card that shows one record in detail: a heading, a title line, the category, labelled rows
// and a note. The owner clears it, sets the parts and calls FormatCard, which lays them out.
//
// The card's text can be selected and copied. Its text is the lines shown, joined by "\r\n": the
// heading, the title, the category, one line per row ("label\tvalue"; a value of several lines
// continues as "\tline"), and the note's lines after a blank line. The mouse selects whole lines
// (press on one, drag or Shift+click to another); Ctrl+A selects everything and Ctrl+C copies.
#pragma once

#include <vector>

#include "platform/mfc/MFC.h"

class CTuvoUICard : public CWnd {
  DECLARE_DYNAMIC(CTuvoUICard)

 public:
  static constexpr const char* kClassName = "TuvoUICard";
  enum FieldStyle { kNormal = 0, kColoured = 1, kLabelOnly = 2 };

  CTuvoUICard() = default;
  ~CTuvoUICard() override = default;

  // A null class name uses the card's own class.
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
              CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
              CWnd* pParentWnd, UINT nID, void* pContext, DWORD dwExStyle);

  // Content.
  void ClearCardData();
  // Shows the card as masked: nothing of the record, a grey bar where its text would be.
  void MaskCard();
  void SetCardHeading(LPCTSTR text) { m_strHeading = text ? text : ""; }
  void SetCardTitle(LPCTSTR text) { m_strTitle = text ? text : ""; }
  void SetCardCategory(LPCTSTR text) { m_strCategory = text ? text : ""; }
  void SetCardNote(LPCTSTR text) { m_strNote = text ? text : ""; }
  // Appends a row. Style kColoured draws it in colour (0: the normal colour); kLabelOnly shows the
  // label alone. Empty label and value make a blank row.
  void SetCardLabeledField(LPCTSTR label, LPCTSTR value, int style, COLORREF colour);
  // Lays the parts out, builds the card's text and repaints.
  void FormatCard();
  // Set by the owner: show the private marker; a record is shown.
  BOOL m_bPrivateMarker = FALSE;
  BOOL m_bRecordShown = FALSE;

  // The card's text as FormatCard built it.
  const CString& GetCardText() const { return m_text; }

  // Selection (character offsets into the card's text).
  BOOL HasFocus() const { return m_hWnd && ::GetFocus() == m_hWnd; }
  void GetSel(int& nStart, int& nEnd) const {
    nStart = m_selStart;
    nEnd = m_selEnd;
  }
  // nEnd -1 means the end of the text; offsets are brought into the text.
  void SetSel(int nStart, int nEnd);
  void ClearSelection() { SetSel(0, 0); }
  // Puts the selected text on the clipboard; FALSE when nothing is selected.
  BOOL CopySelection();
  void OnUpdateCopy(CCmdUI* pCmdUI) { pCmdUI->Enable(m_selEnd > m_selStart); }

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  DECLARE_MESSAGE_MAP()

 private:
  struct Field {
    CString label, value;
    int style = kNormal;
    COLORREF colour = 0;
  };
  enum class LineKind { Heading, Title, Category, Row, Blank, Note };
  struct Line {
    LineKind kind;
    CString label, value;  // value only for rows; label holds the text of other lines
    COLORREF colour = 0;   // 0: normal
    int start = 0;         // offset of the line in the card's text
    int length = 0;
    int top = 0, height = 0;
  };

  void addLine(LineKind kind, const CString& label, const CString& value = "", COLORREF colour = 0);
  int lineAt(int y) const;
  void selectLines(int anchor, int other);

  CString m_strHeading, m_strTitle, m_strCategory, m_strNote;
  std::vector<Field> m_fields;
  BOOL m_bMasked = FALSE;
  std::vector<Line> m_lines;
  CString m_text;
  int m_selStart = 0, m_selEnd = 0;
  int m_anchorLine = -1;
  bool m_dragging = false;
};
