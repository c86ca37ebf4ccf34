// Windows of the class library. A CWnd is attached to a window of the window layer; messages reach
// its message map through the framework's window procedure (AfxWndProc), and whatever the map does
// not handle goes to the window's previous procedure (Default / DefWindowProc).
//
// Windows created through CWnd::Create/CreateEx are attached from their first message when their
// class uses AfxWndProc (the framework's classes and those of AfxRegisterClass); windows of other
// classes (the standard controls) are subclassed as soon as CreateWindowEx returns.
#pragma once
#include "platform/mfc/CCmdTarget.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CMenu.h"
#include "platform/mfc/CRect.h"

// Declares CWnd, the object side of a window. It holds the window handle in m_hWnd, and many of
// its members are inline one-call forwards to the window layer function of the same name. Those
// forwards turn CWnd* arguments into handles (a null pointer becomes a null handle) and turn
// returned handles back into objects through FromHandle. Creation and message routing run through
// the virtual hooks PreCreateWindow, WindowProc, OnWndMsg and DefWindowProc, and the previous
// window procedure is kept in the slot that GetSuperWndProcAddr names. The ON_WM_ macros at the
// end build message-map entries that unpack wParam and lParam into the typed arguments of the
// afx_msg handlers and, where the reply matters, store the handler's return value in c.result.
class CFrameWnd;
class CScrollBar;

// The framework's window procedure. It is declared a friend of CWnd below, so it can reach the
// protected members such as m_pfnSuper.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Registers a window class whose windows go through the framework (lpfnWndProc DefWindowProc or
// null becomes AfxWndProc). TRUE when registered now or before.
BOOL AfxRegisterClass(WNDCLASS* lpWndClass);
// The name of a framework window class with these properties, registered on first use.
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                            HICON hIcon = nullptr);

// Copying is deleted, so each CWnd object stands for one attachment of m_hWnd.
class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)

 public:
  // The inline wrappers pass this handle straight to the window layer, so calling them on an
  // object with no window passes a null handle.
  HWND m_hWnd = nullptr;

  CWnd() = default;
  ~CWnd() override;
  // The z-order places of SetWindowPos.
  static const CWnd &wndTop, &wndBottom, &wndTopMost, &wndNoTopMost;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  operator HWND() const { return m_hWnd; }  // NOLINT(google-explicit-constructor)
  HWND GetSafeHwnd() const { return m_hWnd; }
  // Compares handles only, so two objects with no window (both null) compare equal.
  BOOL operator==(const CWnd& other) const { return m_hWnd == other.m_hWnd; }

  // The attached object, or a temporary one valid until the thread's next idle time.
  static CWnd* FromHandle(HWND hWnd);
  static CWnd* FromHandlePermanent(HWND hWnd);
  BOOL Attach(HWND hWndNew);
  HWND Detach();
  BOOL SubclassWindow(HWND hWnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  HWND UnsubclassWindow();

  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
  // nIDorHMenu carries a menu handle for a top-level window, or the control ID cast to HMENU for a
  // child window, as CreateWindowEx expects.
  BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  virtual BOOL DestroyWindow();

  // Takes the CREATESTRUCT by reference, so an override can change the class, style, position or
  // parent before the window is created.
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Messages the message map leaves go to the procedure in *GetSuperWndProcAddr() (the one the
  // window had before the framework's), or to ::DefWindowProc when that slot is empty.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Where SubclassWindow keeps the window's previous procedure: this object's own slot. A class
  // whose registered procedure attaches an object on a window's first message and then hands the
  // window to AfxWndProc overrides it with a class-wide slot that stays empty, so unhandled
  // messages go to ::DefWindowProc and never back to the creating procedure.
  virtual WNDPROC* GetSuperWndProcAddr() { return &m_pfnSuper; }
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // A notification the parent got from this control: reflected to this control's own map first.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Empty by default, so the CWnd object is not freed when its window goes away.
  virtual void PostNcDestroy() {}
  // A modal window on top of this one begins and ends: by default this window is disabled meanwhile.
  virtual void BeginModalState() { ::EnableWindow(m_hWnd, FALSE); }
  // Re-enables the window whatever its state was before, so a window that was already disabled
  // ends up enabled when the modal window ends.
  virtual void EndModalState() { ::EnableWindow(m_hWnd, TRUE); }
  virtual void PreSubclassWindow() {}
  virtual void OnFinalRelease() {}
  // The current message given to its previous window procedure.
  LRESULT Default();
  static const MSG* GetCurrentMessage();

  // Messages.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    // Synchronous: the call returns only after the target's procedure has handled the message, and
    // it yields that procedure's result.
    return ::SendMessage(m_hWnd, message, wParam, lParam);
  }
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    // Queues the message and returns at once; nonzero only means the message was queued, not that
    // it was handled.
    return ::PostMessage(m_hWnd, message, wParam, lParam);
  }
  // Sends to every descendant (bDeep) or child; with bOnlyPerm, only to windows with a CWnd.
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                BOOL bOnlyPerm = FALSE) const;
  // Takes a bare handle, so it also works for windows that have no CWnd.
  static void SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                       BOOL bOnlyPerm);
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    // The item is looked up by control ID among this window's children.
    return ::SendDlgItemMessage(m_hWnd, id, message, wParam, lParam);
  }

  // State and geometry.
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE)); }
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  int SetDlgCtrlID(int id) { return ::SetDlgCtrlID(m_hWnd, id); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
  // A null wnd gives FALSE without calling the window layer. ::IsChild is true for any descendant,
  // not just a direct child.
  BOOL IsChild(const CWnd* wnd) const { return wnd && ::IsChild(m_hWnd, wnd->m_hWnd); }
  // Returns the previous visibility (nonzero if the window was visible before), not whether the
  // call succeeded.
  BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
  // Returns nonzero when the window was disabled before the call.
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
  BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
    // A null after becomes a null handle, which the window layer reads as HWND_TOP.
    return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, cx, cy, flags);
  }
  void MoveWindow(int x, int y, int w, int h, BOOL repaint = TRUE) {
    ::MoveWindow(m_hWnd, x, y, w, h, repaint);
  }
  // Converts right and bottom into width and height: {10,20,110,70} moves to x 10, y 20, width
  // 100, height 50. r must not be null.
  void MoveWindow(const RECT* r, BOOL repaint = TRUE) {
    MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
  }
  void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
  // Client coordinates, so left and top always come back as 0.
  void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
  void ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
  void ClientToScreen(LPRECT r) const;
  void ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
  void ScreenToClient(LPRECT r) const;
  // A null target maps the points into screen coordinates.
  void MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const {
    ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, points, count);
  }
  void MapWindowPoints(CWnd* to, LPRECT rect) const {
    // A RECT is laid out as left, top, right, bottom, so it maps as two POINTs: the top-left
    // corner and the bottom-right corner.
    MapWindowPoints(to, reinterpret_cast<LPPOINT>(rect), 2);
  }
  void CenterWindow(CWnd* alternateOwner = nullptr);
  BOOL GetWindowPlacement(WINDOWPLACEMENT* p) const { return ::GetWindowPlacement(m_hWnd, p); }
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* p) { return ::SetWindowPlacement(m_hWnd, p); }
  void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }

  // Text and font.
  void SetWindowText(LPCTSTR text) { ::SetWindowText(m_hWnd, text); }
  // Returns the number of characters copied; longer text is cut to size-1 characters plus the
  // terminator.
  int GetWindowText(LPTSTR buffer, int size) const { return ::GetWindowText(m_hWnd, buffer, size); }
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
  void SetFont(CFont* font, BOOL redraw = TRUE) {
    // A null font sends a null handle, which returns the control to the system font. The control
    // does not take over the font, so it must stay alive as long as the control uses it. redraw
    // travels in lParam.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
  }
  // WM_GETFONT yields a null handle when the control uses the system font, and that null handle is
  // passed to CFont::FromHandle as is.
  CFont* GetFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))); }

  // Relatives.
  CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
  // Returns the previous parent as an object.
  CWnd* SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, parent ? parent->m_hWnd : nullptr)); }
  CWnd* GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
  CWnd* GetTopLevelParent() const;
  // The nearest frame window among the ancestors (not this window itself); nullptr when none.
  CFrameWnd* GetParentFrame() const;
  // The outermost frame window: this window when it is a frame, else its parent frame, then
  // that frame's own parent frames as far as they go; nullptr when there is no frame at all.
  CFrameWnd* GetTopLevelFrame() const;
  CWnd* GetParentOwner() const;
  CWnd* GetWindow(UINT relation) const { return FromHandle(::GetWindow(m_hWnd, relation)); }
  CWnd* GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
  // Same call as GetWindow; only the default relation GW_HWNDNEXT differs.
  CWnd* GetNextWindow(UINT relation = GW_HWNDNEXT) const { return FromHandle(::GetWindow(m_hWnd, relation)); }
  // When no child has this id, a null handle goes to FromHandle.
  CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
  CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const {
    return FromHandle(::GetNextDlgTabItem(m_hWnd, control ? control->m_hWnd : nullptr, previous));
  }
  CWnd* GetNextDlgGroupItem(CWnd* control, BOOL previous = FALSE) const {
    return FromHandle(::GetNextDlgGroupItem(m_hWnd, control ? control->m_hWnd : nullptr, previous));
  }
  // p is in this window's client coordinates. When the point is inside this window but over no
  // child, the result is this window itself; hidden and disabled children are included.
  CWnd* ChildWindowFromPoint(POINT p) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, p)); }
  // p is in screen coordinates.
  static CWnd* WindowFromPoint(POINT p) { return FromHandle(::WindowFromPoint(p)); }
  static CWnd* FindWindow(LPCTSTR cls, LPCTSTR name) { return FromHandle(::FindWindow(cls, name)); }
  static CWnd* GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
  static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
  static CWnd* GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
  // Only sees focus held by a window of the calling thread's message queue.
  static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
  static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
  // Returns the window that had the focus before.
  CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
  CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
  BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
  // Returns the window that held the mouse capture before.
  CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }

  // Dialog items.
  void SetDlgItemText(int id, LPCTSTR text) { ::SetDlgItemText(m_hWnd, id, text); }
  int GetDlgItemText(int id, LPTSTR buffer, int size) const {
    return static_cast<int>(::GetDlgItemText(m_hWnd, id, buffer, size));
  }
  int GetDlgItemText(int id, CString& text) const;
  // With isSigned TRUE the value is printed as signed, so 0xFFFFFFFF shows as "-1".
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE) {
    ::SetDlgItemInt(m_hWnd, id, value, isSigned);
  }
  // When the text is not a number, *translated gets FALSE and the result is 0; pass nullptr to
  // skip that report.
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const {
    return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
  }
  void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
  UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
  // Checks the button with id check and clears every other button with an ID from first to last.
  void CheckRadioButton(int first, int last, int check) { ::CheckRadioButton(m_hWnd, first, last, check); }
  int GetCheckedRadioButton(int first, int last) const;
  // WM_NEXTDLGCTL with wParam 0 moves focus to the next control and with 1 to the previous one;
  // this window must be the dialog.
  void NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
  void PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
  // lParam 1 tells the dialog that wParam is a control handle. control must not be null, because
  // it is dereferenced.
  void GotoDlgCtrl(CWnd* control) {
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1);
  }
  virtual BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  virtual void DoDataExchange(class CDataExchange* pDX);

  // Painting, timers, menus, scrolling.
  void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
  void InvalidateRect(const RECT* rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
  // region is dereferenced and turned into its HRGN, so it must not be null.
  void InvalidateRgn(CRgn* region, BOOL erase = TRUE) { ::InvalidateRgn(m_hWnd, *region, erase); }
  // A null rectangle validates the whole client area.
  void ValidateRect(const RECT* rect) { ::ValidateRect(m_hWnd, rect); }
  // Sends WM_PAINT directly, but only when the update region is not empty.
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  // The defaults invalidate, erase and paint at once. With both rect and region null, the whole
  // client area is redrawn.
  BOOL RedrawWindow(const RECT* rect = nullptr, CRgn* region = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
    return ::RedrawWindow(m_hWnd, rect, region ? static_cast<HRGN>(*region) : nullptr, flags);
  }
  // After redrawing is switched back on, the window usually needs an Invalidate to show the
  // changes made meanwhile.
  void SetRedraw(BOOL redraw = TRUE) { SendMessage(WM_SETREDRAW, redraw); }
  BOOL GetUpdateRect(LPRECT rect, BOOL erase = FALSE) { return ::GetUpdateRect(m_hWnd, rect, erase); }
  // Every DC taken from GetDC or GetWindowDC must be given back through ReleaseDC on this window.
  CDC* GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
  CDC* GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
  // A null dc returns 0 without calling the window layer.
  int ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0; }
  // A second call with the same nonzero id replaces the existing timer. With a null proc, each
  // tick arrives as WM_TIMER and reaches OnTimer through ON_WM_TIMER.
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr) {
    return ::SetTimer(m_hWnd, id, elapse, proc);
  }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
  CMenu* GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
  // A null menu removes the menu bar; the old menu is not destroyed by this call.
  BOOL SetMenu(CMenu* menu) { return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr); }
  // Needed after the menu bar of a window is changed, or the bar keeps showing its old state.
  void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
  int SetScrollPos(int bar, int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, bar, pos, redraw); }
  int GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
  void SetScrollRange(int bar, int min, int max, BOOL redraw = TRUE) {
    ::SetScrollRange(m_hWnd, bar, min, max, redraw);
  }
  void GetScrollRange(int bar, LPINT min, LPINT max) const { ::GetScrollRange(m_hWnd, bar, min, max); }
  // The window layer's return value, the new position, is dropped, and the result is always TRUE.
  BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE) {
    ::SetScrollInfo(m_hWnd, bar, info, redraw);
    return TRUE;
  }
  // Overwrites fMask with mask, so callers need not set it; setting cbSize is still the caller's
  // job.
  BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL) {
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, bar, info);
  }
  void ShowScrollBar(UINT bar, BOOL show = TRUE) { ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show); }
  // With a null scroll rectangle the whole client area moves, and the area it uncovers is
  // invalidated.
  void ScrollWindow(int dx, int dy, const RECT* scroll = nullptr, const RECT* clip = nullptr) {
    ::ScrollWindow(m_hWnd, dx, dy, scroll, clip);
  }
  // bitmap is dereferenced into its handle; the width and height of 0 are ignored, since the caret
  // then takes the bitmap's size.
  BOOL CreateCaret(CBitmap* bitmap) { return ::CreateCaret(m_hWnd, *bitmap, 0, 0); }
  // A null bitmap gives a solid caret of w by h. A new caret starts hidden until ShowCaret is
  // called.
  void CreateSolidCaret(int w, int h) { ::CreateCaret(m_hWnd, nullptr, w, h); }
  void ShowCaret() { ::ShowCaret(m_hWnd); }
  // Hiding counts up: each HideCaret needs its own ShowCaret before the caret appears again.
  void HideCaret() { ::HideCaret(m_hWnd); }
  // Static because the caret belongs to the thread; p is in the client coordinates of the window
  // that owns the caret.
  static void SetCaretPos(POINT p) { ::SetCaretPos(p.x, p.y); }
  int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);
  // Walks from pMsg->hwnd up to (and including) hWndStop, asking each framework window.
  static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
  void UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler);

  // Default handlers (the message map entries of derived classes call these by name).
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnNcDestroy();
  afx_msg void OnPaint();
  afx_msg void OnNcPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnTimeChange();
  afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
  afx_msg void OnWinIniChange(LPCTSTR lpszSection);
  afx_msg void OnSysColorChange();
  afx_msg void OnClose();
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg BOOL OnQueryEndSession();
  afx_msg void OnEndSession(BOOL bEnding);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
  afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
  afx_msg void OnParentNotify(UINT message, LPARAM lParam);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnCancelMode();
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnEnable(BOOL bEnable);
  afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);

 protected:
  // Sets only m_hWnd; m_pfnSuper stays null.
  explicit CWnd(HWND place) : m_hWnd(place) {}
  WNDPROC m_pfnSuper = nullptr;  // the procedure the window had before the framework's

  DECLARE_MESSAGE_MAP()

  friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  friend class CDialog;
};

namespace skarn::afx {
// While it lives, the next window this thread creates is attached to (and subclassed for) `wnd`
// from its first message, so WM_NCCREATE and WM_CREATE reach wnd's message map. For windows the
// window layer creates on the framework's behalf, such as a property sheet's dialog.
class AttachNextWindow {
 public:
  explicit AttachNextWindow(CWnd* wnd);
  ~AttachNextWindow();
  // Not copyable, so exactly one destructor ends the span that the constructor opened.
  AttachNextWindow(const AttachNextWindow&) = delete;
  AttachNextWindow& operator=(const AttachNextWindow&) = delete;

 private:
  CWnd* m_wnd;
  CWnd* m_outer;
};
}  // namespace skarn::afx

// Message-map entries for window messages (handlers named as in CWnd).
#define SKARN_AFX_WND(msg, body) SKARN_AFX_VOID(msg, body)
// Each word goes through short so negative coordinates keep their sign: a word of 0xFFF6 becomes
// -10, not 65526.
#define SKARN_AFX_POINT() CPoint(static_cast<short>(LOWORD(c.lParam)), static_cast<short>(HIWORD(c.lParam)))
// For key messages, the low word of lParam is the repeat count and the high word holds the scan
// code and state flags; wParam is the key or character code.
#define SKARN_AFX_KEY(msg, fn) \
  SKARN_AFX_WND(msg, self->fn(static_cast<UINT>(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)))
// wParam carries the MK_ key-state flags; the point is in client coordinates.
#define SKARN_AFX_MOUSE(msg, fn) SKARN_AFX_WND(msg, self->fn(static_cast<UINT>(c.wParam), SKARN_AFX_POINT()))

// A result of -1 from OnCreate makes CreateWindowEx fail and the window is destroyed.
#define ON_WM_CREATE() \
  SKARN_AFX_WND(WM_CREATE, c.result = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(c.lParam)))
// A FALSE result from OnNcCreate stops creation, and CreateWindowEx returns null.
#define ON_WM_NCCREATE() \
  SKARN_AFX_WND(WM_NCCREATE, c.result = self->OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(c.lParam)))
#define ON_WM_DESTROY() SKARN_AFX_WND(WM_DESTROY, self->OnDestroy())
#define ON_WM_NCDESTROY() SKARN_AFX_WND(WM_NCDESTROY, self->OnNcDestroy())
#define ON_WM_PAINT() SKARN_AFX_WND(WM_PAINT, self->OnPaint())
#define ON_WM_NCPAINT() SKARN_AFX_WND(WM_NCPAINT, self->OnNcPaint())
// A nonzero result tells the window layer that the background is already erased.
#define ON_WM_ERASEBKGND()     \
  SKARN_AFX_WND(WM_ERASEBKGND, \
                c.result = self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(c.wParam))))
// wParam is the SIZE_ kind. For lParam 0x00C80190, cx is 400 and cy is 200; through the short
// cast, a size above 32767 would arrive negative.
#define ON_WM_SIZE()                                                                                     \
  SKARN_AFX_WND(WM_SIZE, self->OnSize(static_cast<UINT>(c.wParam), static_cast<short>(LOWORD(c.lParam)), \
                                      static_cast<short>(HIWORD(c.lParam))))
// Signed position of the client area's top-left corner, in screen coordinates for a top-level
// window and parent client coordinates for a child.
#define ON_WM_MOVE()     \
  SKARN_AFX_WND(WM_MOVE, \
                self->OnMove(static_cast<short>(LOWORD(c.lParam)), static_cast<short>(HIWORD(c.lParam))))
#define ON_WM_TIMER() SKARN_AFX_WND(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(c.wParam)))
#define ON_WM_KEYDOWN() SKARN_AFX_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() SKARN_AFX_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() SKARN_AFX_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() SKARN_AFX_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() SKARN_AFX_KEY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_SYSCHAR() SKARN_AFX_KEY(WM_SYSCHAR, OnSysChar)
#define ON_WM_LBUTTONDOWN() SKARN_AFX_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() SKARN_AFX_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() SKARN_AFX_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() SKARN_AFX_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() SKARN_AFX_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() SKARN_AFX_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() SKARN_AFX_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() SKARN_AFX_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEMOVE() SKARN_AFX_MOUSE(WM_MOUSEMOVE, OnMouseMove)
// The low word of wParam holds the key-state flags and the signed high word the delta, in
// multiples of WHEEL_DELTA. Unlike the other mouse entries, the point is in screen coordinates.
#define ON_WM_MOUSEWHEEL()                                                                            \
  SKARN_AFX_WND(WM_MOUSEWHEEL,                                                                        \
                c.result = self->OnMouseWheel(LOWORD(c.wParam), static_cast<short>(HIWORD(c.wParam)), \
                                              SKARN_AFX_POINT()))
// wParam is the window under the cursor. lParam holds the hit-test code in its low word and the
// mouse message in its high word. A TRUE result stops further cursor handling.
#define ON_WM_SETCURSOR()                                                                        \
  SKARN_AFX_WND(WM_SETCURSOR,                                                                    \
                c.result = self->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), \
                                             LOWORD(c.lParam), HIWORD(c.lParam)))
// wParam is the window that lost the focus, and it may be null.
#define ON_WM_SETFOCUS() \
  SKARN_AFX_WND(WM_SETFOCUS, self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam))))
#define ON_WM_KILLFOCUS() \
  SKARN_AFX_WND(WM_KILLFOCUS, self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam))))
// Every WM_CTLCOLOR... message, with its CTLCOLOR_ kind.
#define ON_WM_CTLCOLOR()                                                            \
  SKARN_AFX_WND(WM_CTLCOLOR, c.result = reinterpret_cast<LRESULT>(self->OnCtlColor( \
                                 CDC::FromHandle(reinterpret_cast<HDC>(c.wParam)),  \
                                 CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)), c.commandId)))
#define ON_WM_TIMECHANGE() SKARN_AFX_WND(WM_TIMECHANGE, self->OnTimeChange())
#define ON_WM_SETTINGCHANGE()     \
  SKARN_AFX_WND(WM_SETTINGCHANGE, \
                self->OnSettingChange(static_cast<UINT>(c.wParam), reinterpret_cast<LPCTSTR>(c.lParam)))
// Hooks the same message as ON_WM_SETTINGCHANGE but drops wParam, so a map with both entries has
// two entries for one message.
#define ON_WM_WININICHANGE() \
  SKARN_AFX_WND(WM_SETTINGCHANGE, self->OnWinIniChange(reinterpret_cast<LPCTSTR>(c.lParam)))
#define ON_WM_SYSCOLORCHANGE() SKARN_AFX_WND(WM_SYSCOLORCHANGE, self->OnSysColorChange())
#define ON_WM_CLOSE() SKARN_AFX_WND(WM_CLOSE, self->OnClose())
// The point is in screen coordinates; a menu raised from the keyboard comes with (-1,-1), which
// the short casts keep as -1.
#define ON_WM_CONTEXTMENU()     \
  SKARN_AFX_WND(WM_CONTEXTMENU, \
                self->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), SKARN_AFX_POINT()))
// The low word of wParam is the SB_ request, and the position is only the 16-bit high word; larger
// ranges need GetScrollInfo. lParam is null for the window's own scroll bar.
#define ON_WM_HSCROLL()                                                       \
  SKARN_AFX_WND(                                                              \
      WM_HSCROLL,                                                             \
      self->OnHScroll(LOWORD(c.wParam), static_cast<short>(HIWORD(c.wParam)), \
                      reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)))))
#define ON_WM_VSCROLL()                                                       \
  SKARN_AFX_WND(                                                              \
      WM_VSCROLL,                                                             \
      self->OnVScroll(LOWORD(c.wParam), static_cast<short>(HIWORD(c.wParam)), \
                      reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)))))
// TRUE is stored after the handler returns, telling the window layer that the item was drawn.
#define ON_WM_DRAWITEM()                                                                                    \
  SKARN_AFX_WND(WM_DRAWITEM,                                                                                \
                self->OnDrawItem(static_cast<int>(c.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam)); \
                c.result = TRUE)
// TRUE is stored after the handler, which fills in the item's size in the structure.
#define ON_WM_MEASUREITEM()                                                                           \
  SKARN_AFX_WND(WM_MEASUREITEM, self->OnMeasureItem(static_cast<int>(c.wParam),                       \
                                                    reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam)); \
                c.result = TRUE)
// The handler edits the MINMAXINFO in place to set size limits.
#define ON_WM_GETMINMAXINFO() \
  SKARN_AFX_WND(WM_GETMINMAXINFO, self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(c.lParam)))
// The low word of wParam is the WA_ state and the high word is nonzero when the window is
// minimized; the other window in lParam may be null.
#define ON_WM_ACTIVATE()                                                                               \
  SKARN_AFX_WND(WM_ACTIVATE,                                                                           \
                self->OnActivate(LOWORD(c.wParam), CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)), \
                                 HIWORD(c.wParam)))
#define ON_WM_SHOWWINDOW() \
  SKARN_AFX_WND(WM_SHOWWINDOW, self->OnShowWindow(static_cast<BOOL>(c.wParam), static_cast<UINT>(c.lParam)))
// The low word of lParam is the popup's index in its parent menu; the high word is nonzero for the
// window menu.
#define ON_WM_INITMENUPOPUP()                                                               \
  SKARN_AFX_WND(WM_INITMENUPOPUP,                                                           \
                self->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(c.wParam)), \
                                      LOWORD(c.lParam), HIWORD(c.lParam)))
// A TRUE result lets the session end; FALSE asks to keep it going.
#define ON_WM_QUERYENDSESSION() SKARN_AFX_WND(WM_QUERYENDSESSION, c.result = self->OnQueryEndSession())
#define ON_WM_ENDSESSION() SKARN_AFX_WND(WM_ENDSESSION, self->OnEndSession(static_cast<BOOL>(c.wParam)))
// The result is a set of DLGC_ flags that tell a dialog which keys this control wants.
#define ON_WM_GETDLGCODE() SKARN_AFX_WND(WM_GETDLGCODE, c.result = self->OnGetDlgCode())
// DefWindowProc produces WM_SIZE and WM_MOVE from this message, so when the message does not reach
// it, those two are not sent.
#define ON_WM_WINDOWPOSCHANGED() \
  SKARN_AFX_WND(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(c.lParam)))
// The handler can change the WINDOWPOS before the move takes effect.
#define ON_WM_WINDOWPOSCHANGING() \
  SKARN_AFX_WND(WM_WINDOWPOSCHANGING, self->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(c.lParam)))
// Only the event in the low word is passed, and the child ID in the high word is dropped. lParam
// is the child handle for create and destroy events, and the point for mouse events.
#define ON_WM_PARENTNOTIFY() SKARN_AFX_WND(WM_PARENTNOTIFY, self->OnParentNotify(LOWORD(c.wParam), c.lParam))
// The result is an MA_ code that decides whether the click activates the window and whether the
// click is kept.
#define ON_WM_MOUSEACTIVATE()                                                                        \
  SKARN_AFX_WND(WM_MOUSEACTIVATE,                                                                    \
                c.result = self->OnMouseActivate(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), \
                                                 LOWORD(c.lParam), HIWORD(c.lParam)))
// The point is in screen coordinates; the result is an HT_ code.
#define ON_WM_NCHITTEST() SKARN_AFX_WND(WM_NCHITTEST, c.result = self->OnNcHitTest(SKARN_AFX_POINT()))
// The window layer uses the low four bits of wParam itself, so compare nID & 0xFFF0 with SC_
// values.
#define ON_WM_SYSCOMMAND() \
  SKARN_AFX_WND(WM_SYSCOMMAND, self->OnSysCommand(static_cast<UINT>(c.wParam), c.lParam))
#define ON_WM_CANCELMODE() SKARN_AFX_WND(WM_CANCELMODE, self->OnCancelMode())
// lParam is the window that gains the capture.
#define ON_WM_CAPTURECHANGED() \
  SKARN_AFX_WND(WM_CAPTURECHANGED, self->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam))))
#define ON_WM_ENABLE() SKARN_AFX_WND(WM_ENABLE, self->OnEnable(static_cast<BOOL>(c.wParam)))
// A flags word of 0xFFFF with a null menu means the menu was closed.
#define ON_WM_MENUSELECT()     \
  SKARN_AFX_WND(WM_MENUSELECT, \
                self->OnMenuSelect(LOWORD(c.wParam), HIWORD(c.wParam), reinterpret_cast<HMENU>(c.lParam)))
