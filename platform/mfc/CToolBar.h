// Toolbars: CToolBarCtrl wraps the toolbar control; CToolBar is the frame's bar around one. A
// toolbar resource (RT_TOOLBAR, same id as its bitmap) lists the buttons' command ids:
//   WORD version (1), WORD image width, WORD image height, WORD count, WORD id[count] (0: separator)
// While idle the buttons are enabled and checked by the frame's update handlers; a command nobody
// handles disables its button.
#pragma once
#include <vector>

#include "platform/mfc/CControlBar.h"
#include "platform/mfc/CommonCtrls.h"

// The low word of a CToolBar button style holds these common-control style bits unchanged.
constexpr UINT TBBS_BUTTON = BTNS_BUTTON;
constexpr UINT TBBS_SEPARATOR = BTNS_SEP;
constexpr UINT TBBS_CHECKBOX = BTNS_CHECK;
constexpr UINT TBBS_GROUP = BTNS_GROUP;
constexpr UINT TBBS_CHECKGROUP = BTNS_CHECKGROUP;
constexpr UINT TBBS_DROPDOWN = BTNS_DROPDOWN;
constexpr UINT TBBS_AUTOSIZE = BTNS_AUTOSIZE;
// Button states in the high word of a button's style.
constexpr UINT TBBS_CHECKED = TBSTATE_CHECKED << 16;
// Shifting states up sixteen bits keeps style and state apart in one UINT: TBBS_CHECKED |
// TBBS_CHECKBOX holds the check state in the high word and the check style in the low word.
constexpr UINT TBBS_PRESSED = TBSTATE_PRESSED << 16;
constexpr UINT TBBS_DISABLED = 0x00400000;  // not TBSTATE_ENABLED
constexpr UINT TBBS_INDETERMINATE = TBSTATE_INDETERMINATE << 16;
constexpr UINT TBBS_HIDDEN = TBSTATE_HIDDEN << 16;

// Each inline member sends one toolbar message to m_hWnd and converts the LRESULT, so every call
// needs a created window. Members taking nID expect a button's command id; members taking nIndex
// expect its zero-based position, and CommandToIndex converts between the two.
class CToolBarCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolBarCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetButtonCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
  BOOL GetButton(int nIndex, LPTBBUTTON lpButton) const {
    return SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpButton)) != 0;
  }
  BOOL AddButtons(int nNumButtons, LPCTBBUTTON lpButtons) {
    return SendMessage(TB_ADDBUTTONS, static_cast<WPARAM>(nNumButtons),
                       reinterpret_cast<LPARAM>(lpButtons)) != 0;
  }
  BOOL InsertButton(int nIndex, LPCTBBUTTON lpButton) {
    return SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpButton)) != 0;
  }
  BOOL DeleteButton(int nIndex) { return SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(nIndex)) != 0; }
  int AddBitmap(int nNumButtons, UINT nBitmapID);
  int AddBitmap(int nNumButtons, CBitmap* pBitmap);
  int AddString(UINT nStringID);
  int AddStrings(LPCTSTR lpszStrings) {
    return static_cast<int>(SendMessage(TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszStrings)));
  }
  BOOL EnableButton(int nID, BOOL bEnable = TRUE) {
    return SendMessage(TB_ENABLEBUTTON, static_cast<WPARAM>(nID), MAKELPARAM(bEnable, 0)) != 0;
  }
  BOOL CheckButton(int nID, BOOL bCheck = TRUE) {
    return SendMessage(TB_CHECKBUTTON, static_cast<WPARAM>(nID), MAKELPARAM(bCheck, 0)) != 0;
  }
  BOOL PressButton(int nID, BOOL bPress = TRUE) {
    return SendMessage(TB_PRESSBUTTON, static_cast<WPARAM>(nID), MAKELPARAM(bPress, 0)) != 0;
  }
  BOOL HideButton(int nID, BOOL bHide = TRUE) {
    return SendMessage(TB_HIDEBUTTON, static_cast<WPARAM>(nID), MAKELPARAM(bHide, 0)) != 0;
  }
  BOOL Indeterminate(int nID, BOOL bIndeterminate = TRUE) {
    return SendMessage(TB_INDETERMINATE, static_cast<WPARAM>(nID), MAKELPARAM(bIndeterminate, 0)) != 0;
  }
  BOOL IsButtonEnabled(int nID) const {
    return SendMessage(TB_ISBUTTONENABLED, static_cast<WPARAM>(nID)) != 0;
  }
  BOOL IsButtonChecked(int nID) const {
    return SendMessage(TB_ISBUTTONCHECKED, static_cast<WPARAM>(nID)) != 0;
  }
  BOOL IsButtonPressed(int nID) const {
    return SendMessage(TB_ISBUTTONPRESSED, static_cast<WPARAM>(nID)) != 0;
  }
  BOOL IsButtonHidden(int nID) const { return SendMessage(TB_ISBUTTONHIDDEN, static_cast<WPARAM>(nID)) != 0; }
  int GetState(int nID) const { return static_cast<int>(SendMessage(TB_GETSTATE, static_cast<WPARAM>(nID))); }
  BOOL SetState(int nID, UINT nState) {
    return SendMessage(TB_SETSTATE, static_cast<WPARAM>(nID), MAKELPARAM(nState, 0)) != 0;
  }
  // The control answers -1 for an unknown id, which the cast turns into the largest UINT.
  UINT CommandToIndex(UINT nID) const { return static_cast<UINT>(SendMessage(TB_COMMANDTOINDEX, nID)); }
  BOOL GetItemRect(int nIndex, LPRECT lpRect) const {
    return SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)) != 0;
  }
  BOOL GetRect(int nID, LPRECT lpRect) const {
    return SendMessage(TB_GETRECT, static_cast<WPARAM>(nID), reinterpret_cast<LPARAM>(lpRect)) != 0;
  }
  BOOL SetButtonSize(CSize size) {
    return SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy)) != 0;
  }
  BOOL SetBitmapSize(CSize size) {
    return SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy)) != 0;
  }
  // The answer packs the width in the low word and the height in the high word, and the CSize
  // constructor splits them back.
  CSize GetButtonSize() const { return CSize(static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE))); }
  BOOL GetMaxSize(LPSIZE pSize) const {
    return SendMessage(TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(pSize)) != 0;
  }
  void AutoSize() { SendMessage(TB_AUTOSIZE); }
  int GetRows() const { return static_cast<int>(SendMessage(TB_GETROWS)); }
  BOOL GetButtonInfo(int nID, TBBUTTONINFO* ptbbi) const {
    // The message answers the button's index, or -1 on failure, so index 0 still counts as
    // success.
    return SendMessage(TB_GETBUTTONINFO, static_cast<WPARAM>(nID), reinterpret_cast<LPARAM>(ptbbi)) >= 0;
  }
  BOOL SetButtonInfo(int nID, TBBUTTONINFO* ptbbi) {
    return SendMessage(TB_SETBUTTONINFO, static_cast<WPARAM>(nID), reinterpret_cast<LPARAM>(ptbbi)) != 0;
  }
  DWORD GetStyle() const { return static_cast<DWORD>(SendMessage(TB_GETSTYLE)); }
  void SetStyle(DWORD dwStyle) { SendMessage(TB_SETSTYLE, 0, static_cast<LPARAM>(dwStyle)); }
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(TB_GETEXTENDEDSTYLE)); }
  DWORD SetExtendedStyle(DWORD dwExStyle) {
    return static_cast<DWORD>(SendMessage(TB_SETEXTENDEDSTYLE, 0, static_cast<LPARAM>(dwExStyle)));
  }
  CImageList* GetImageList() const {
    // The wrapper may be temporary; the idle pass in CWinApp.cpp drops temporary image-list
    // wrappers, so keep the pointer only while handling the current message.
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TB_GETIMAGELIST)));
  }
  CImageList* SetImageList(CImageList* pImageList);
  CImageList* SetHotImageList(CImageList* pImageList);
  CImageList* SetDisabledImageList(CImageList* pImageList);
  int GetHotItem() const { return static_cast<int>(SendMessage(TB_GETHOTITEM)); }
  int SetHotItem(int nHot) { return static_cast<int>(SendMessage(TB_SETHOTITEM, static_cast<WPARAM>(nHot))); }
  int HitTest(LPPOINT ppt) const {
    return static_cast<int>(SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(ppt)));
  }
  CToolTipCtrl* GetToolTips() const {
    return static_cast<CToolTipCtrl*>(CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(TB_GETTOOLTIPS))));
  }
  void SetOwner(CWnd* pWnd) {
    // Changes the window that receives the toolbar's notifications; a null pWnd passes a null
    // handle.
    SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(pWnd ? pWnd->m_hWnd : nullptr));
  }
};

// The frame's bar around one toolbar control. Its buttons come from LoadToolBar, or from
// SetButtons with images from LoadBitmap or SetBitmap, and the button calls go through
// GetToolBarCtrl, so the bar's window must exist first. While idle, OnUpdateCmdUI lets the frame's
// update handlers set each button's state.
class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)

 public:
  CToolBar() = default;
  ~CToolBar() override;
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                UINT nID = AFX_IDW_TOOLBAR);

  // The buttons of a toolbar resource and the bitmap of the same name.
  BOOL LoadToolBar(LPCTSTR lpszResourceName);
  // MAKEINTRESOURCE turns the numeric id into a resource name, so both overloads share one loader.
  BOOL LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCE(nIDResource)); }
  BOOL LoadBitmap(LPCTSTR lpszResourceName);
  BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCE(nIDResource)); }
  BOOL SetBitmap(HBITMAP hbmImageWell);
  // Buttons from command ids (ID_SEPARATOR: a separator); images are numbered over the buttons.
  // With lpIDArray null, nIDCount empty buttons to be filled with SetButtonInfo.
  BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
  // One size for a whole button and one for a single image in the well.
  void SetSizes(SIZE sizeButton, SIZE sizeImage);
  // Only records the height; nothing is sent to the control here.
  void SetHeight(int cyHeight) { m_cyHeight = cyHeight; }

  // Zero-based position of the button with this command id; GetItemID goes the other way.
  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  // The word uses the TBBS_ layout: style bits in the low word, state bits in the high word.
  UINT GetButtonStyle(int nIndex) const;
  void SetButtonStyle(int nIndex, UINT nStyle);
  // Reads a button's id, style and image index together; SetButtonInfo writes the same three.
  void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
  void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
  BOOL SetButtonText(int nIndex, LPCTSTR lpszText);
  CString GetButtonText(int nIndex) const;
  // Separators are buttons of the control, so they are counted too.
  int GetCount() const { return GetToolBarCtrl().GetButtonCount(); }
  // The control's messages, on this bar's window.
  CToolBarCtrl& GetToolBarCtrl() const {
    // The handle is copied on every call. A reference kept while the window is re-created holds
    // the old handle until the next call.
    m_ctrl.m_hWnd = m_hWnd;
    return m_ctrl;
  }

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  // With bDisableIfNoHndler set, a button whose command has no handler is disabled.
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

 protected:
  // Answers the control's hot-item notification through *pResult.
  afx_msg void OnHotItemChange(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

  CSize m_sizeButton{23, 22};
  // Default size of one image in the well, 16 by 15; a whole button defaults to 23 by 22.
  CSize m_sizeImage{16, 15};
  // Zero until SetHeight sets it.
  int m_cyHeight = 0;
  // The image well set through SetBitmap or LoadBitmap.
  HBITMAP m_hbmImageWell = nullptr;
  // mutable so the const GetToolBarCtrl can store the handle in it.
  mutable CToolBarCtrl m_ctrl;  // never attached: only lends its members
};
