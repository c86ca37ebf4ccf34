// Frame windows: hold a view (and later control bars), route commands to the active view (then its
// document), then themselves, then the application, and update command states while idle.
#pragma once
#include <string>

#include "platform/mfc/CControlBar.h"
#include "platform/mfc/CView.h"

constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
// The status bar's text while nothing is going on ("Ready" when the program has no such string).
constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;
constexpr UINT WM_SETMESSAGESTRING = 0x0362;
constexpr UINT WM_POPMESSAGESTRING = 0x0375;

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)

 public:
  CFrameWnd() = default;
  static const CRect rectDefault;

  // Title from string nIDResource (up to its first line break), menu from the menu resource of
  // that id when there is one, view from the context.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                      const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr,
                      LPCTSTR lpszMenuName = nullptr, DWORD dwExStyle = 0,
                      CCreateContext* pContext = nullptr);
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
  virtual CDocument* GetActiveDocument();
  void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
  // Places the visible control bars along their edges (in the order they were made) and gives
  // the view what is left of the client area.
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  CControlBar* GetControlBar(UINT nID);
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }
  // Puts the bar at the edge a dock bar id names (AFX_IDW_DOCKBAR_...; 0: the bar's own).
  void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
  // Pane 0 of the status bar (AFX_IDW_STATUS_BAR).
  CWnd* GetMessageBar();
  void SetMessageText(LPCTSTR lpszText);
  void SetMessageText(UINT nID);
  // The status-bar prompt of a command: its string up to the first line break.
  virtual void GetMessageString(UINT nID, CString& rMessage) const;
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  UINT m_nIDHelp = 0;

 protected:
  void PostNcDestroy() override { delete this; }
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
  afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
  // Shell open (see CWinApp::EnableShellOpen).
  afx_msg LRESULT OnDDEInitiate(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDDEExecute(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDDETerminate(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  CView* m_pViewActive = nullptr;
  CString m_strTitle;
  DWORD m_dwDockStyle = 0;
  bool m_inRecalcLayout = false;
  UINT m_nIDTracking = 0;  // the prompt the status bar shows
  std::string m_tipText;
};
