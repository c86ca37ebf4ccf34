/*
 * Implements a read-only card window that turns the owner's heading, title, category, fields and
 * note into a list of drawn lines and one plain text, and lets the user select and copy that text.
 * The setters only store parts, and FormatCard rebuilds m_lines and m_text from them and resets
 * the selection. Once the window exists, FormatCard also measures each line's top and height with
 * the font it is drawn in. Painting, hit-testing by y and selection all read those measured lines,
 * so if FormatCard ran before the window existed, every line keeps top and height 0 until it runs
 * again. The selection is a pair of character offsets into m_text, and mouse actions always select
 * whole lines.
 */
#include "outside/tuvoui/CTuvoUICard.h"

#include <algorithm>

#include "outside/tuvoui/ControlTheme.h"
#include "platform/ui/TextClipboard.h"

using skarn::tuvoui::ControlColor;
using skarn::tuvoui::controlColor;

IMPLEMENT_DYNAMIC(CTuvoUICard, CWnd)

BEGIN_MESSAGE_MAP(CTuvoUICard, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_KEYDOWN()
ON_WM_GETDLGCODE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {

// Padding in pixels on every side of the text; it is also the top of the first line.
constexpr int kMargin = 8;

// Registers the window class at most once; if registration fails, done stays false and the next
// call tries again. The I-beam cursor marks the text as selectable.
void registerCardClass() {
  static bool done = false;
  if (done) return;
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_IBEAM);
  wc.lpszClassName = CTuvoUICard::kClassName;
  done = AfxRegisterClass(&wc) != FALSE;
}

std::vector<CString> splitLines(const CString& text) {
  std::vector<CString> lines;
  int start = 0;
  // The test uses <= so that an empty text, or one ending in '\n', makes one last empty line,
  // which the loop below removes. Empty lines inside the text are kept. Example: "a\r\nb\r\n"
  // gives "a", "b", "", and then "a", "b". An empty text gives no lines.
  while (start <= text.GetLength()) {
    int end = text.Find('\n', start);
    if (end < 0) end = text.GetLength();
    CString line = text.Mid(start, end - start);
    line.TrimRight("\r");
    lines.push_back(line);
    start = end + 1;
  }
  while (!lines.empty() && lines.back().IsEmpty()) lines.pop_back();  // "a\r\n" is one line
  return lines;
}

}  // namespace

BOOL CTuvoUICard::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID, void* pContext) {
  // Forwards with no extended style.
  return Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext, 0);
}

BOOL CTuvoUICard::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID, void* /*pContext*/, DWORD dwExStyle) {
  registerCardClass();
  // WS_CHILD is always added. A null window name becomes "", and pContext is ignored.
  return CreateEx(dwExStyle, lpszClassName ? lpszClassName : kClassName, lpszWindowName ? lpszWindowName : "",
                  dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CTuvoUICard::PreCreateWindow(CREATESTRUCT& cs) {
  // Covers creation paths that do not go through Create, so the class is registered and used by
  // default there too.
  registerCardClass();
  if (!cs.lpszClass) cs.lpszClass = kClassName;
  return CWnd::PreCreateWindow(cs);
}

// Content

void CTuvoUICard::ClearCardData() {
  // Also clears m_bMasked, so an earlier MaskCard is undone, and the FormatCard call leaves empty
  // text and no selection.
  m_strHeading.Empty();
  m_strTitle.Empty();
  m_strCategory.Empty();
  m_strNote.Empty();
  m_fields.clear();
  m_bMasked = FALSE;
  m_bPrivateMarker = FALSE;
  m_bRecordShown = FALSE;
  FormatCard();
}

void CTuvoUICard::MaskCard() {
  ClearCardData();
  // Set after ClearCardData, which resets it. FormatCard then builds no lines, and OnPaint draws
  // only the bar.
  m_bMasked = TRUE;
  FormatCard();
}

void CTuvoUICard::SetCardLabeledField(LPCTSTR label, LPCTSTR value, int style, COLORREF colour) {
  // Fields are appended and never replaced, and nothing is laid out until the owner calls
  // FormatCard.
  m_fields.push_back({label ? label : "", value ? value : "", style, colour});
}

void CTuvoUICard::addLine(LineKind kind, const CString& label, const CString& value, COLORREF colour) {
  Line line{kind, label, value, colour};
  // "\r\n" goes only between lines, and start is taken after it, so start..start+length covers the
  // line's own text. Example: a heading "H" and then the row ("Name", "Ann") give
  // "H\r\nName\tAnn", where the row has start 3 and length 8.
  if (!m_lines.empty()) m_text += "\r\n";
  line.start = m_text.GetLength();
  m_text += kind == LineKind::Row ? label + "\t" + value : label;
  line.length = m_text.GetLength() - line.start;
  m_lines.push_back(line);
}

void CTuvoUICard::FormatCard() {
  m_lines.clear();
  m_text.Empty();
  if (!m_bMasked) {
    if (!m_strHeading.IsEmpty()) addLine(LineKind::Heading, m_strHeading);
    if (!m_strTitle.IsEmpty()) addLine(LineKind::Title, m_strTitle);
    if (!m_strCategory.IsEmpty()) addLine(LineKind::Category, m_strCategory);
    for (const Field& f : m_fields) {
      // Only kColoured rows keep their colour, and 0 makes OnPaint use the default colours.
      COLORREF colour = f.style == kColoured ? f.colour : 0;
      if (f.label.IsEmpty() && f.value.IsEmpty()) {
        addLine(LineKind::Blank, "");
        continue;
      }
      if (f.style == kLabelOnly) {
        addLine(LineKind::Note, f.label);  // a line of its own, like the note's
        continue;
      }
      // The first value line shares the label's row, and later lines get an empty label, so they
      // read "\tline" in the text. An empty value splits into no lines, so one "" is added to keep
      // the label shown.
      std::vector<CString> values = splitLines(f.value);
      if (values.empty()) values.push_back("");
      addLine(LineKind::Row, f.label, values.front(), colour);
      for (size_t i = 1; i < values.size(); ++i) addLine(LineKind::Row, "", values[i], colour);
    }
    if (!m_strNote.IsEmpty()) {
      // A blank line separates the note from the rows.
      addLine(LineKind::Blank, "");
      for (const CString& line : splitLines(m_strNote)) addLine(LineKind::Note, line);
    }
  }
  // The old offsets pointed into the previous text, so the selection is reset.
  m_selStart = m_selEnd = 0;
  // There is no window to take a DC from, so the lines keep top and height 0.
  if (!m_hWnd) return;
  // Heights and positions, measured with the fonts the lines are drawn in.
  CClientDC dc(this);
  int y = kMargin;
  for (Line& line : m_lines) {
    dc.SelectObject(line.kind == LineKind::Heading || line.kind == LineKind::Title
                        ? skarn::tuvoui::controlBoldFont()
                        : skarn::tuvoui::controlFont());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    line.top = y;
    // A heading gets 6 extra pixels below it, and every other line gets 2.
    line.height = tm.tmHeight + (line.kind == LineKind::Heading ? 6 : 2);
    y += line.height;
  }
  Invalidate();
}

// Selection

void CTuvoUICard::SetSel(int nStart, int nEnd) {
  const int length = m_text.GetLength();
  // Any end outside the text, including -1, becomes the text's length. The start is then clamped
  // into 0..end, so a reversed pair collapses to an empty selection. Example: SetSel(10, 4) on 20
  // characters gives 4..4.
  if (nEnd < 0 || nEnd > length) nEnd = length;
  nStart = std::clamp(nStart, 0, nEnd);
  // An unchanged selection causes no repaint.
  if (nStart == m_selStart && nEnd == m_selEnd) return;
  m_selStart = nStart;
  m_selEnd = nEnd;
  if (m_hWnd) Invalidate(FALSE);
}

BOOL CTuvoUICard::CopySelection() {
  if (m_selEnd <= m_selStart) return FALSE;
  // The copied text keeps the "\r\n" between lines and the tab between label and value.
  skarn::TextClipboard::setText(static_cast<LPCTSTR>(m_text.Mid(m_selStart, m_selEnd - m_selStart)));
  return TRUE;
}

int CTuvoUICard::lineAt(int y) const {
  for (size_t i = 0; i < m_lines.size(); ++i)
    if (y < m_lines[i].top + m_lines[i].height) return static_cast<int>(i);
  return m_lines.empty() ? -1 : static_cast<int>(m_lines.size()) - 1;
}

void CTuvoUICard::selectLines(int anchor, int other) {
  // A negative index means there was no line to hit, so the selection is left alone.
  if (anchor < 0 || other < 0) return;
  const Line& first = m_lines[static_cast<size_t>(std::min(anchor, other))];
  const Line& last = m_lines[static_cast<size_t>(std::max(anchor, other))];
  // The anchor can be either above or below the other line, and the selection runs from the upper
  // line's start to the lower line's end.
  SetSel(first.start, last.start + last.length);
}

void CTuvoUICard::OnLButtonDown(UINT nFlags, CPoint point) {
  SetFocus();
  int line = lineAt(point.y);
  if (line < 0) return;
  // Shift+click keeps the earlier anchor and extends from it. A plain click, or Shift with no
  // anchor yet, anchors at this line.
  if (!(nFlags & MK_SHIFT) || m_anchorLine < 0) m_anchorLine = line;
  selectLines(m_anchorLine, line);
  m_dragging = true;
  // Capturing the mouse keeps drag moves coming while the pointer is outside the window.
  SetCapture();
}

void CTuvoUICard::OnMouseMove(UINT, CPoint point) {
  if (m_dragging) selectLines(m_anchorLine, lineAt(point.y));
}

void CTuvoUICard::OnLButtonUp(UINT, CPoint) {
  if (!m_dragging) return;
  m_dragging = false;
  ::ReleaseCapture();
}

UINT CTuvoUICard::OnGetDlgCode() {
  // Asks the dialog manager to pass the arrow keys on to the card.
  return DLGC_WANTARROWS;
}

void CTuvoUICard::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const bool control = ::GetKeyState(VK_CONTROL) < 0;
  // Ctrl+A selects everything through SetSel's -1, and Ctrl+C or Ctrl+Insert copies.
  if (control && nChar == 'A')
    SetSel(0, -1);
  else if (control && (nChar == 'C' || nChar == VK_INSERT))
    CopySelection();
  else
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CTuvoUICard::OnSetFocus(CWnd* pOldWnd) {
  CWnd::OnSetFocus(pOldWnd);
  // The highlight colour depends on focus, so the card repaints.
  Invalidate(FALSE);
}

void CTuvoUICard::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  Invalidate(FALSE);
}

// Painting

BOOL CTuvoUICard::OnEraseBkgnd(CDC*) {
  // OnPaint fills the whole client area itself, so erasing is skipped.
  return TRUE;
}

void CTuvoUICard::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, controlColor(ControlColor::Window));
  dc.SetBkMode(TRANSPARENT);
  // A masked card shows a single bar one text line high and nothing else.
  if (m_bMasked) {
    dc.SelectObject(skarn::tuvoui::controlFont());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    CRect bar(kMargin, kMargin, client.right - kMargin, kMargin + tm.tmHeight);
    dc.FillSolidRect(&bar, controlColor(ControlColor::Mask));
    return;
  }
  int labelWidth = 0;
  dc.SelectObject(skarn::tuvoui::controlFont());
  for (const Line& line : m_lines)
    if (line.kind == LineKind::Row) labelWidth = std::max<int>(labelWidth, dc.GetTextExtent(line.label).cx);
  // Values start 12 pixels after the widest row label. With no labelled rows, they start at the
  // margin.
  const int valueX = kMargin + labelWidth + (labelWidth ? 12 : 0);
  const bool focused = HasFocus();

  for (const Line& line : m_lines) {
    CRect row(0, line.top, client.right, line.top + line.height);
    // A line is highlighted when it overlaps the selection. The last test keeps an empty line that
    // begins exactly at the selection end from being highlighted.
    const bool selected = m_selEnd > m_selStart && line.start < m_selEnd &&
                          line.start + line.length >= m_selStart &&
                          !(line.length == 0 && line.start == m_selEnd);
    if (selected)
      dc.FillSolidRect(&row,
                       controlColor(focused ? ControlColor::Highlight : ControlColor::InactiveHighlight));
    COLORREF text = selected && focused
                        ? controlColor(ControlColor::HighlightText)
                        : (line.colour ? line.colour : controlColor(ControlColor::WindowText));
    dc.SetTextColor(text);
    switch (line.kind) {
      case LineKind::Heading:
      case LineKind::Title:
        dc.SelectObject(skarn::tuvoui::controlBoldFont());
        dc.TextOut(kMargin, line.top, line.label);
        break;
      case LineKind::Category: {
        dc.SelectObject(skarn::tuvoui::controlFont());
        CRect r(kMargin, line.top, client.right - kMargin, line.top + line.height);
        dc.DrawText(line.label, &r, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
        break;
      }
      case LineKind::Row:
        dc.SelectObject(skarn::tuvoui::controlFont());
        // Row labels are grey unless the row has its own colour or is selected while the card has
        // focus.
        if (!selected || !focused)
          dc.SetTextColor(line.colour ? line.colour : controlColor(ControlColor::GrayText));
        dc.TextOut(kMargin, line.top, line.label);
        dc.SetTextColor(text);
        dc.TextOut(valueX, line.top, line.value);
        break;
      case LineKind::Note:
        dc.SelectObject(skarn::tuvoui::controlFont());
        dc.TextOut(kMargin, line.top, line.label);
        break;
      case LineKind::Blank:
        break;
    }
  }
  // The private marker is drawn only when there are lines to show.
  if (m_bPrivateMarker && !m_lines.empty()) {
    CRect lock(client.right - kMargin - 8, kMargin + 4, client.right - kMargin, kMargin + 10);
    dc.FillSolidRect(&lock, controlColor(ControlColor::Shadow));
  }
}
