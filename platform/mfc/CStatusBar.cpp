/*
 * Drives a common-control status bar from a list of panes that the class keeps. SetIndicators
 * builds the panes from command ids, loading each id's string and measuring its width. updateParts
 * turns the pane widths into the control's part edges, and showPane sends one pane's text and
 * border type. The setters change the stored pane and then resend only what the change affects,
 * and OnSize redoes the edges. During idle updates CStatusCmdUI maps a handler's Enable, SetCheck
 * and SetText onto the pane style and text.
 */
#include "platform/mfc/CStatusBar.h"

#include <algorithm>

#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/ResourceChain.h"

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {

// Padding added on each side of a fixed pane's measured text.
constexpr int kPaneMargin = 6;

// The state of one status pane while update handlers run.
class CStatusCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn) override {
    // Marks that the handler set the enabled state.
    m_bEnableChanged = TRUE;
    UINT style = bar().GetPaneStyle(static_cast<int>(m_nIndex));
    // Disabling only adds SBPS_DISABLED; showPane then sends empty text while the stored text
    // stays.
    bar().SetPaneStyle(static_cast<int>(m_nIndex), bOn ? style & ~SBPS_DISABLED : style | SBPS_DISABLED);
  }
  void SetCheck(int nCheck) override {
    UINT style = bar().GetPaneStyle(static_cast<int>(m_nIndex));
    // A checked pane is drawn popped out.
    bar().SetPaneStyle(static_cast<int>(m_nIndex), nCheck ? style | SBPS_POPOUT : style & ~SBPS_POPOUT);
  }
  void SetRadio(BOOL bOn) override { SetCheck(bOn); }
  void SetText(LPCTSTR lpszText) override { bar().SetPaneText(static_cast<int>(m_nIndex), lpszText); }

 private:
  // m_pOther is set to the bar by OnUpdateCmdUI before any update runs.
  CStatusBar& bar() { return *static_cast<CStatusBar*>(m_pOther); }
};

int textWidth(HWND hwnd, const CString& text) {
  HDC dc = ::GetDC(hwnd);
  auto font = reinterpret_cast<HFONT>(::SendMessage(hwnd, WM_GETFONT, 0, 0));
  // Measures in the window's font, or in DEFAULT_GUI_FONT when it has none, which is the font
  // CreateEx gives the control.
  HGDIOBJ old = ::SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  ::GetTextExtentPoint32(dc, text, text.GetLength(), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(hwnd, dc);
  return size.cx;
}

}  // namespace

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
ON_WM_SIZE()
ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  return CreateEx(pParentWnd, 0, dwStyle, nID);
}

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID) {
  DWORD style = windowStyle(dwStyle) | dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
  // Created with a placeholder size; the frame's layout places and sizes it.
  if (!CWnd::CreateEx(0, STATUSCLASSNAME, nullptr, style | WS_CHILD, CRect(0, 0, 100, 20), pParentWnd, nID))
    return FALSE;
  // The panes are drawn in the font their widths are measured in.
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  m_panes.clear();
  BOOL allFound = TRUE;
  for (int i = 0; i < nIDCount; ++i) {
    // A null array gives that many separators.
    Pane pane{lpIDArray ? lpIDArray[i] : ID_SEPARATOR, SBPS_NORMAL, 0, CString()};
    if (pane.id != ID_SEPARATOR) {
      // A missing string leaves the pane's text empty and makes the result FALSE, but the pane is
      // still added.
      if (!AfxLoadString(pane.id, pane.text)) allFound = FALSE;
      pane.width = textWidth(m_hWnd, pane.text);
    } else if (i == 0) {
      pane.style = SBPS_NOBORDERS | SBPS_STRETCH;
    }
    m_panes.push_back(pane);
  }
  updateParts();
  for (int i = 0; i < GetCount(); ++i) showPane(i);
  return allFound;
}

void CStatusBar::updateParts() {
  if (!m_hWnd || m_panes.empty()) return;
  CRect client;
  GetClientRect(&client);
  // Right edges: the fixed panes from the right, the stretching ones share what is left.
  int fixed = 0, stretching = 0;
  for (const Pane& p : m_panes) {
    if (p.style & SBPS_STRETCH)
      ++stretching;
    else
      fixed += p.width + 2 * kPaneMargin;
  }
  // Example: a 400-pixel client with one stretching pane and fixed panes 50 and 30 wide gives
  // fixed = 62 + 42 = 104 and spare = 296, so the edges are 296, 358 and, for the last, -1.
  int spare = std::max(0, static_cast<int>(client.Width()) - fixed);
  std::vector<int> edges;
  int x = 0;
  for (const Pane& p : m_panes) {
    // Each stretching pane gets an even share of the spare room, but never less than its own
    // width.
    x += (p.style & SBPS_STRETCH) ? std::max(p.width, spare / std::max(stretching, 1))
                                  : p.width + 2 * kPaneMargin;
    edges.push_back(x);
  }
  edges.back() = -1;  // the last pane reaches the right edge
  SendMessage(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

void CStatusBar::showPane(int nIndex) {
  const Pane& p = m_panes[static_cast<size_t>(nIndex)];
  // Only the border bits go to the control; SBPS_DISABLED and SBPS_STRETCH are this class's own
  // bits above them.
  UINT type = p.style & (SBT_NOBORDERS | SBT_POPOUT);
  LPCTSTR text = (p.style & SBPS_DISABLED) ? "" : static_cast<LPCTSTR>(p.text);
  // SB_SETTEXT takes the part index in the low bits and the drawing type ORed into the same
  // wParam.
  SendMessage(SB_SETTEXT, static_cast<WPARAM>(nIndex) | type, reinterpret_cast<LPARAM>(text));
}

int CStatusBar::CommandToIndex(UINT nIDFind) const {
  for (size_t i = 0; i < m_panes.size(); ++i)
    if (m_panes[i].id == nIDFind) return static_cast<int>(i);
  return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const {
  // An out-of-range index gives 0, as it gives an empty string in GetPaneText and 0 in
  // GetPaneStyle.
  return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].id : 0;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  if (!SendMessage(SB_GETRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)))
    ::SetRectEmpty(lpRect);
}

void CStatusBar::GetPaneText(int nIndex, CString& rString) const {
  rString = GetPaneText(nIndex);
}

CString CStatusBar::GetPaneText(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].text : CString();
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
  if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
  Pane& p = m_panes[static_cast<size_t>(nIndex)];
  CString text = lpszNewText ? lpszNewText : "";
  // Unchanged text returns TRUE without resending or repainting.
  if (p.text == text) return TRUE;
  p.text = text;
  showPane(nIndex);
  // bUpdate repaints at once instead of waiting for the next WM_PAINT.
  if (bUpdate) UpdateWindow();
  return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  const Pane& p = m_panes[static_cast<size_t>(nIndex)];
  nID = p.id;
  nStyle = p.style;
  cxWidth = p.width;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  Pane& p = m_panes[static_cast<size_t>(nIndex)];
  p.id = nID;
  p.style = nStyle;
  p.width = cxWidth;
  // A new width can move every edge, so the parts are recomputed before the pane is resent.
  updateParts();
  showPane(nIndex);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].style : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
  // The same style returns early; only a change of SBPS_STRETCH needs the edges recomputed, and
  // other bits only need a resend.
  if (nIndex < 0 || nIndex >= GetCount() || m_panes[static_cast<size_t>(nIndex)].style == nStyle) return;
  bool stretchChanged = ((m_panes[static_cast<size_t>(nIndex)].style ^ nStyle) & SBPS_STRETCH) != 0;
  m_panes[static_cast<size_t>(nIndex)].style = nStyle;
  if (stretchChanged) updateParts();
  showPane(nIndex);
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL) {
  HDC dc = ::GetDC(m_hWnd);
  auto font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  HGDIOBJ old = ::SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRIC tm{};
  ::GetTextMetrics(dc, &tm);
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  CRect client;
  if (CFrameWnd* frame = GetDockingFrame()) frame->GetClientRect(&client);
  // The height is the font's text height plus 6 pixels; the width follows the docking frame's
  // client width.
  return CSize(client.Width(), tm.tmHeight + 6);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
  CStatusCmdUI state;
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = m_panes[state.m_nIndex].id;
    // Separators have no command and get no update.
    if (state.m_nID == ID_SEPARATOR) continue;
    // A pane without an update handler keeps its text (it is never disabled for want of one).
    state.DoUpdate(pTarget, FALSE);
  }
}

void CStatusBar::OnSize(UINT nType, int cx, int cy) {
  // The control handles the size change first, then the bar does, and then the edges are
  // recomputed for the new width.
  Default();
  CControlBar::OnSize(nType, cx, cy);
  updateParts();
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) {
  // The window text is pane 0's text.
  int index = CommandToIndex(ID_SEPARATOR);
  if (index < 0) return Default();
  SetPaneText(index, reinterpret_cast<LPCTSTR>(lParam));
  return TRUE;
}
