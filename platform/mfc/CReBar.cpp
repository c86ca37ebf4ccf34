/*
 * Wraps the rebar common control. CReBarCtrl forwards to RB_ messages, and CReBar creates the
 * control as a frame control bar and puts other windows into bands. Both AddBar overloads fill a
 * REBARBANDINFO with text, bitmap or colours; addBar then sizes the band from its child and
 * appends it. CalcFixedLayout reports the frame's client width and the rebar's height, and a
 * height change makes the frame lay itself out again.
 */
#include "platform/mfc/CReBar.h"

#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CommonCtrls.h"

IMPLEMENT_DYNAMIC(CReBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CReBar, CControlBar)

CToolTipCtrl* CReBarCtrl::GetToolTips() const {
  return static_cast<CToolTipCtrl*>(CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(RB_GETTOOLTIPS))));
}

void CReBarCtrl::SetToolTips(CToolTipCtrl* pToolTip) {
  SendMessage(RB_SETTOOLTIPS, reinterpret_cast<WPARAM>(pToolTip ? pToolTip->m_hWnd : nullptr));
}

BEGIN_MESSAGE_MAP(CReBar, CControlBar)
ON_NOTIFY_REFLECT(RBN_HEIGHTCHANGE, OnHeightChange)
END_MESSAGE_MAP()

CReBar::~CReBar() {
  // Clears the handle that GetReBarCtrl copied into m_ctrl, so destroying m_ctrl does not act on
  // the rebar window.
  m_ctrl.m_hWnd = nullptr;
}

BOOL CReBar::Create(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID) {
  // CCS_NOPARENTALIGN and CCS_NORESIZE leave placement to the frame's layout. Tool tips are on
  // when m_dwStyle has CBRS_TOOLTIPS.
  DWORD style = windowStyle(dwStyle) | dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
  if (m_dwStyle & CBRS_TOOLTIPS) style |= RBS_TOOLTIPS;
  return CWnd::CreateEx(0, REBARCLASSNAME, nullptr, style | WS_CHILD, CRect(0, 0, 100, 30), pParentWnd, nID);
}

BOOL CReBar::addBar(CWnd* pBar, REBARBANDINFO& band) {
  if (!pBar || !pBar->m_hWnd) return FALSE;
  // The band is as large as the bar wants to be along the top.
  CSize size;
  // A control bar reports its horizontal docked size; any other window uses its current window
  // size. A 300 by 26 toolbar gives a band with a 300 by 26 minimum child size and a starting
  // width of 300.
  if (auto* bar = dynamic_cast<CControlBar*>(pBar)) {
    size = bar->CalcFixedLayout(FALSE, TRUE);
  } else {
    CRect r;
    pBar->GetWindowRect(&r);
    size = r.Size();
  }
  band.cbSize = sizeof band;
  // |= keeps the text, bitmap or colour flags AddBar set. Index -1 appends the band at the end.
  band.fMask |= RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID;
  band.hwndChild = pBar->m_hWnd;
  band.cxMinChild = static_cast<UINT>(size.cx);
  band.cyMinChild = static_cast<UINT>(size.cy);
  band.cx = static_cast<UINT>(size.cx);
  band.wID = static_cast<UINT>(pBar->GetDlgCtrlID());
  return GetReBarCtrl().InsertBand(static_cast<UINT>(-1), &band);
}

BOOL CReBar::AddBar(CWnd* pBar, LPCTSTR pszText, CBitmap* pbmp, DWORD dwStyle) {
  REBARBANDINFO band{};
  band.fStyle = dwStyle;
  if (pszText) {
    band.fMask |= RBBIM_TEXT;
    band.lpText = const_cast<LPSTR>(pszText);
  }
  if (pbmp) {
    band.fMask |= RBBIM_BACKGROUND;
    band.hbmBack = *pbmp;
  }
  return addBar(pBar, band);
}

BOOL CReBar::AddBar(CWnd* pBar, COLORREF clrFore, COLORREF clrBack, LPCTSTR pszText, DWORD dwStyle) {
  REBARBANDINFO band{};
  band.fStyle = dwStyle;
  band.fMask = RBBIM_COLORS;
  band.clrFore = clrFore;
  band.clrBack = clrBack;
  if (pszText) {
    band.fMask |= RBBIM_TEXT;
    band.lpText = const_cast<LPSTR>(pszText);
  }
  return addBar(pBar, band);
}

CSize CReBar::CalcFixedLayout(BOOL, BOOL) {
  CRect client;
  if (CFrameWnd* frame = GetDockingFrame()) frame->GetClientRect(&client);
  // The width is the frame's client width (0 without a docking frame); the height is what the
  // rebar's rows need.
  return CSize(client.Width(), static_cast<int>(GetReBarCtrl().GetBarHeight()));
}

void CReBar::OnHeightChange(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  if (CFrameWnd* frame = GetDockingFrame()) frame->RecalcLayout();
}
