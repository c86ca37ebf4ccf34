// Rebars: CReBarCtrl wraps the rebar control; CReBar is the frame's bar holding other bars (and
// any child windows) in bands. A band's child is reparented to the rebar; when the rebar's height
// changes the frame lays itself out again.
#pragma once
#include "platform/mfc/CControlBar.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CommonCtrls.h"
#include "platform/ui/CommonControls.h"

class CReBarCtrl : public CWnd {
  DECLARE_DYNAMIC(CReBarCtrl)

 public:
  UINT GetBandCount() const { return static_cast<UINT>(SendMessage(RB_GETBANDCOUNT)); }
  BOOL GetBandInfo(UINT uBand, REBARBANDINFO* prbbi) const {
    return SendMessage(RB_GETBANDINFO, uBand, reinterpret_cast<LPARAM>(prbbi)) != 0;
  }
  BOOL SetBandInfo(UINT uBand, REBARBANDINFO* prbbi) {
    return SendMessage(RB_SETBANDINFO, uBand, reinterpret_cast<LPARAM>(prbbi)) != 0;
  }
  BOOL InsertBand(UINT uIndex, REBARBANDINFO* prbbi) {
    return SendMessage(RB_INSERTBAND, uIndex, reinterpret_cast<LPARAM>(prbbi)) != 0;
  }
  BOOL DeleteBand(UINT uBand) { return SendMessage(RB_DELETEBAND, uBand) != 0; }
  int IDToIndex(UINT uBandID) const { return static_cast<int>(SendMessage(RB_IDTOINDEX, uBandID)); }
  UINT GetBarHeight() const { return static_cast<UINT>(SendMessage(RB_GETBARHEIGHT)); }
  UINT GetRowCount() const { return static_cast<UINT>(SendMessage(RB_GETROWCOUNT)); }
  UINT GetRowHeight(UINT uRow) const { return static_cast<UINT>(SendMessage(RB_GETROWHEIGHT, uRow)); }
  BOOL GetRect(UINT uBand, LPRECT prc) const {
    return SendMessage(RB_GETRECT, uBand, reinterpret_cast<LPARAM>(prc)) != 0;
  }
  void MinimizeBand(UINT uBand) { SendMessage(RB_MINIMIZEBAND, uBand); }
  void MaximizeBand(UINT uBand, BOOL bIdeal = FALSE) { SendMessage(RB_MAXIMIZEBAND, uBand, bIdeal); }
  BOOL ShowBand(UINT uBand, BOOL fShow = TRUE) { return SendMessage(RB_SHOWBAND, uBand, fShow) != 0; }
  BOOL MoveBand(UINT uFrom, UINT uTo) { return SendMessage(RB_MOVEBAND, uFrom, uTo) != 0; }
  COLORREF SetBkColor(COLORREF clr) { return static_cast<COLORREF>(SendMessage(RB_SETBKCOLOR, 0, clr)); }
  COLORREF SetTextColor(COLORREF clr) { return static_cast<COLORREF>(SendMessage(RB_SETTEXTCOLOR, 0, clr)); }
  CToolTipCtrl* GetToolTips() const;
  void SetToolTips(CToolTipCtrl* pToolTip);
};

class CReBar : public CControlBar {
  DECLARE_DYNAMIC(CReBar)

 public:
  CReBar() = default;
  ~CReBar() override;
  BOOL Create(CWnd* pParentWnd, DWORD dwCtrlStyle = RBS_BANDBORDERS,
              DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP,
              UINT nID = AFX_IDW_REBAR);
  // A band holding pBar (sized to the bar's own size), with a text and a background bitmap.
  BOOL AddBar(CWnd* pBar, LPCTSTR pszText = nullptr, CBitmap* pbmp = nullptr,
              DWORD dwStyle = RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP);
  BOOL AddBar(CWnd* pBar, COLORREF clrFore, COLORREF clrBack, LPCTSTR pszText = nullptr,
              DWORD dwStyle = RBBS_GRIPPERALWAYS);
  CReBarCtrl& GetReBarCtrl() const {
    m_ctrl.m_hWnd = m_hWnd;
    return m_ctrl;
  }

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}  // the bars in the bands update themselves

 protected:
  BOOL addBar(CWnd* pBar, REBARBANDINFO& band);
  afx_msg void OnHeightChange(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

  mutable CReBarCtrl m_ctrl;  // never attached: only lends its members
};
