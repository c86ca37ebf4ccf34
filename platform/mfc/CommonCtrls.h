// Wrappers of the common controls: list view, header, tab, up-down (spin button), tooltip and
// progress bar. Each is a CWnd whose members send the control's messages; Create makes the
// control of the system class.
#pragma once
#include "platform/mfc/CImageList.h"
#include "platform/mfc/CWnd.h"
#include "platform/ui/CommonControls.h"

// Declared ahead so CListCtrl::GetToolTips can return it before the class is defined.
class CToolTipCtrl;

// Header control wrapper; each member is one message to the window, with pointers passed through
// the private send.
class CHeaderCtrl : public CWnd {
  DECLARE_DYNAMIC(CHeaderCtrl)

 public:
  // WS_CHILD is always added to dwStyle and the window text is empty, as in every Create in this
  // header except the tooltip's.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::CreateEx(0, WC_HEADER, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
  }
  // Number of columns, which CListCtrl::GetColumnOrderArray uses when no count is given.
  int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
  // The caller's mask in pItem chooses which fields are read.
  BOOL GetItem(int nPos, HDITEM* pItem) const { return send(HDM_GETITEM, nPos, pItem) != 0; }
  BOOL SetItem(int nPos, HDITEM* pItem) { return send(HDM_SETITEM, nPos, pItem) != 0; }
  // Returns the new item's index, or -1 when the insert fails.
  int InsertItem(int nPos, HDITEM* pItem) { return static_cast<int>(send(HDM_INSERTITEM, nPos, pItem)); }
  BOOL DeleteItem(int nPos) { return SendMessage(HDM_DELETEITEM, static_cast<WPARAM>(nPos)) != 0; }
  BOOL GetItemRect(int nIndex, LPRECT lpRect) const { return send(HDM_GETITEMRECT, nIndex, lpRect) != 0; }
  BOOL Layout(HDLAYOUT* pLayout) { return send(HDM_LAYOUT, 0, pLayout) != 0; }
  int HitTest(LPHDHITTESTINFO pInfo) { return static_cast<int>(send(HDM_HITTEST, 0, pInfo)); }
  // Maps a left-to-right display position to the item's index; the two differ once columns are
  // reordered.
  int OrderToIndex(int nOrder) const {
    return static_cast<int>(SendMessage(HDM_ORDERTOINDEX, static_cast<WPARAM>(nOrder)));
  }
  // piArray must hold iCount ints and receives item indexes in display order.
  BOOL GetOrderArray(LPINT piArray, int iCount) const {
    return send(HDM_GETORDERARRAY, iCount, piArray) != 0;
  }
  BOOL SetOrderArray(int iCount, LPINT piArray) { return send(HDM_SETORDERARRAY, iCount, piArray) != 0; }
  // Wraps the handle of the list currently attached.
  CImageList* GetImageList() const {
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(HDM_GETIMAGELIST)));
  }
  CImageList* SetImageList(CImageList* pImageList);

 private:
  // Packs an int wParam and any pointer lParam into the message parameters, so callers need no
  // casts.
  LRESULT send(UINT message, int wParam, const void* lParam) const {
    return SendMessage(message, static_cast<WPARAM>(wParam), reinterpret_cast<LPARAM>(lParam));
  }
};

// List view wrapper: inline one-message senders here, plus out-of-line helpers that build LVCOLUMN
// and LVITEM from plain arguments.
class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::CreateEx(0, WC_LISTVIEW, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
  }

  // Columns.
  int InsertColumn(int nCol, const LVCOLUMN* pColumn) {
    return static_cast<int>(send(LVM_INSERTCOLUMN, nCol, pColumn));
  }
  // nWidth and nSubItem left at -1 are kept out of the column's mask.
  int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                   int nSubItem = -1);
  BOOL DeleteColumn(int nCol) { return SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(nCol)) != 0; }
  BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const { return send(LVM_GETCOLUMN, nCol, pColumn) != 0; }
  BOOL SetColumn(int nCol, const LVCOLUMN* pColumn) { return send(LVM_SETCOLUMN, nCol, pColumn) != 0; }
  int GetColumnWidth(int nCol) const {
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol)));
  }
  // cx travels in lParam's low word; for example, cx 80 gives lParam 80.
  BOOL SetColumnWidth(int nCol, int cx) {
    return SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), MAKELPARAM(cx, 0)) != 0;
  }
  // With iCount -1, piArray must have room for one int per column.
  BOOL GetColumnOrderArray(LPINT piArray, int iCount = -1);
  BOOL SetColumnOrderArray(int iCount, LPINT piArray) {
    return send(LVM_SETCOLUMNORDERARRAY, iCount, piArray) != 0;
  }
  CHeaderCtrl* GetHeaderCtrl() const;

  // Items.
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  // Tells the control how many items to expect; for a virtual list this is its item count.
  void SetItemCount(int nItems) { SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(nItems)); }
  // The caller sets mask, iItem and iSubItem in pItem to choose what is read.
  BOOL GetItem(LVITEM* pItem) const { return send(LVM_GETITEM, 0, pItem) != 0; }
  BOOL SetItem(const LVITEM* pItem) { return send(LVM_SETITEM, 0, pItem) != 0; }
  BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
               UINT nStateMask, LPARAM lParam);
  // Returns the index the item received, which in a sorted list may differ from the one asked, or
  // -1 on failure.
  int InsertItem(const LVITEM* pItem) { return static_cast<int>(send(LVM_INSERTITEM, 0, pItem)); }
  int InsertItem(int nItem, LPCTSTR lpszItem);
  int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
  int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                 LPARAM lParam);
  BOOL DeleteItem(int nItem) { return SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(nItem)) != 0; }
  BOOL DeleteAllItems() { return SendMessage(LVM_DELETEALLITEMS) != 0; }
  // Fetches a cell's whole text, growing its buffer as needed.
  CString GetItemText(int nItem, int nSubItem) const;
  // Copies at most nLen - 1 characters plus a terminator into lpszText and returns the count
  // copied.
  int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
  BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
  DWORD_PTR GetItemData(int nItem) const;
  BOOL SetItemData(int nItem, DWORD_PTR dwData);
  // Returns only the state bits named in nMask, such as LVIS_SELECTED.
  UINT GetItemState(int nItem, UINT nMask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), nMask));
  }
  BOOL SetItemState(int nItem, UINT nState, UINT nMask);
  // An nItem of -1 applies the state to every item.
  BOOL SetItemState(int nItem, LVITEM* pItem) { return send(LVM_SETITEMSTATE, nItem, pItem) != 0; }
  BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
  BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const;
  // nItem -1 starts the search before the first item; nFlags (such as LVNI_SELECTED) goes in
  // lParam's low word.
  int GetNextItem(int nItem, int nFlags) const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), MAKELPARAM(nFlags, 0)));
  }
  UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
  // The selection mark is the anchor of a multiple selection, -1 when unset.
  int GetSelectionMark() const { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK)); }
  int SetSelectionMark(int iIndex) {
    return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, static_cast<LPARAM>(iIndex)));
  }
  // nStart -1 searches from the first item; the answer is the matching index or -1.
  int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const {
    return static_cast<int>(send(LVM_FINDITEM, nStart, pFindInfo));
  }
  int HitTest(LVHITTESTINFO* pHitTestInfo) const {
    return static_cast<int>(send(LVM_HITTEST, 0, pHitTestInfo));
  }
  int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
  // Fills pInfo's iItem and iSubItem for the cell under pInfo->pt.
  int SubItemHitTest(LPLVHITTESTINFO pInfo) { return static_cast<int>(send(LVM_SUBITEMHITTEST, 0, pInfo)); }
  // bPartialOK travels in lParam's low word; when true, a partly visible item is not scrolled.
  BOOL EnsureVisible(int nItem, BOOL bPartialOK) {
    return SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), MAKELPARAM(bPartialOK, 0)) != 0;
  }
  // cx goes in wParam and cy in lParam.
  BOOL Scroll(CSize size) { return SendMessage(LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy) != 0; }
  // The range is inclusive; the items are repainted on the next paint, not at once.
  BOOL RedrawItems(int nFirst, int nLast) {
    return SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(nFirst), nLast) != 0;
  }
  BOOL Update(int nItem) { return SendMessage(LVM_UPDATE, static_cast<WPARAM>(nItem)) != 0; }
  // dwData travels in wParam and reaches pfnCompare as its third argument on every comparison,
  // next to the two items' lParam values.
  BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
    return SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(dwData), reinterpret_cast<LPARAM>(pfnCompare)) != 0;
  }
  int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
  int GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
  // Width in pixels of lpsz in the control's font.
  int GetStringWidth(LPCTSTR lpsz) const { return static_cast<int>(send(LVM_GETSTRINGWIDTH, 0, lpsz)); }

  // Look.
  CImageList* GetImageList(int nImageList) const {
    // nImageList picks the list, such as LVSIL_SMALL.
    return CImageList::FromHandle(
        reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(nImageList))));
  }
  CImageList* SetImageList(CImageList* pImageList, int nImageListType);
  COLORREF GetBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETBKCOLOR)); }
  // The return is the control's success flag, not the previous color.
  BOOL SetBkColor(COLORREF cr) { return SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(cr)) != 0; }
  COLORREF GetTextColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTCOLOR)); }
  BOOL SetTextColor(COLORREF cr) { return SendMessage(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(cr)) != 0; }
  COLORREF GetTextBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTBKCOLOR)); }
  BOOL SetTextBkColor(COLORREF cr) {
    return SendMessage(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(cr)) != 0;
  }
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  // wParam 0 means every extended style bit is replaced by dwNewStyle; the previous styles are
  // returned.
  DWORD SetExtendedStyle(DWORD dwNewStyle) {
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle)));
  }
  CToolTipCtrl* GetToolTips() const;

  // Owner-drawn list views draw here (reflected WM_DRAWITEM).
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}

 protected:
  // Receives messages the parent reflects back, where WM_DRAWITEM is routed to DrawItem.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  LRESULT send(UINT message, int wParam, const void* lParam) const {
    return SendMessage(message, static_cast<WPARAM>(wParam), reinterpret_cast<LPARAM>(lParam));
  }
};

// Tab control wrapper; the text overloads of InsertItem build a TCITEM for the pointer overload.
class CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::CreateEx(0, WC_TABCONTROL, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
  }
  int GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
  // The caller's mask in pTabCtrlItem picks the fields read.
  BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const { return send(TCM_GETITEM, nItem, pTabCtrlItem) != 0; }
  BOOL SetItem(int nItem, TCITEM* pTabCtrlItem) { return send(TCM_SETITEM, nItem, pTabCtrlItem) != 0; }
  // Returns the new tab's index, or -1.
  LONG InsertItem(int nItem, TCITEM* pTabCtrlItem) {
    return static_cast<LONG>(send(TCM_INSERTITEM, nItem, pTabCtrlItem));
  }
  LONG InsertItem(int nItem, LPCTSTR lpszItem);
  LONG InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
  BOOL DeleteItem(int nItem) { return SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(nItem)) != 0; }
  BOOL DeleteAllItems() { return SendMessage(TCM_DELETEALLITEMS) != 0; }
  BOOL GetItemRect(int nItem, LPRECT lpRect) const { return send(TCM_GETITEMRECT, nItem, lpRect) != 0; }
  // -1 when no tab is selected.
  int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
  // Returns the previously selected tab, or -1.
  int SetCurSel(int nItem) {
    return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(nItem)));
  }
  // The focused tab can differ from the selected one while the user moves through tabs by
  // keyboard.
  int GetCurFocus() const { return static_cast<int>(SendMessage(TCM_GETCURFOCUS)); }
  void SetCurFocus(int nItem) { SendMessage(TCM_SETCURFOCUS, static_cast<WPARAM>(nItem)); }
  int HitTest(TCHITTESTINFO* pHitTestInfo) const {
    return static_cast<int>(send(TCM_HITTEST, 0, pHitTestInfo));
  }
  // bLarger: the window rectangle for display area lpRect; else the display area of window lpRect.
  void AdjustRect(BOOL bLarger, LPRECT lpRect) { send(TCM_ADJUSTRECT, bLarger, lpRect); }
  // Width goes in the low word and height in the high word. The reply packs the old size the same
  // way, and CSize's DWORD constructor splits it back; for example, 100 by 20 sends 0x00140064.
  CSize SetItemSize(CSize size) {
    return CSize(static_cast<DWORD>(SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy))));
  }
  // Space around each tab's icon and label, packed the same way as SetItemSize.
  void SetPadding(CSize size) { SendMessage(TCM_SETPADDING, 0, MAKELPARAM(size.cx, size.cy)); }
  // More than 1 only with the TCS_MULTILINE style.
  int GetRowCount() const { return static_cast<int>(SendMessage(TCM_GETROWCOUNT)); }
  CImageList* GetImageList() const {
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TCM_GETIMAGELIST)));
  }
  CImageList* SetImageList(CImageList* pImageList);

 private:
  LRESULT send(UINT message, int wParam, const void* lParam) const {
    return SendMessage(message, static_cast<WPARAM>(wParam), reinterpret_cast<LPARAM>(lParam));
  }
};

// Up-down control wrapper; range and position go through the 32-bit messages, except SetRange,
// GetRange() and GetPos.
class CSpinButtonCtrl : public CWnd {
  DECLARE_DYNAMIC(CSpinButtonCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::CreateEx(0, UPDOWN_CLASS, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
  }
  // UDM_SETRANGE takes the upper limit in the low word and the lower limit in the high word, so
  // SetRange(0, 100) sends MAKELPARAM(100, 0).
  void SetRange(short nLower, short nUpper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(nUpper, nLower)); }
  void SetRange32(int nLower, int nUpper) {
    SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(nLower), static_cast<LPARAM>(nUpper));
  }
  // The packed 16-bit range: upper limit in the low word, lower in the high word.
  DWORD GetRange() const { return static_cast<DWORD>(SendMessage(UDM_GETRANGE)); }
  void GetRange(int& lower, int& upper) const;
  // Same as GetRange(int&, int&), which already uses UDM_GETRANGE32.
  void GetRange32(int& lower, int& upper) const { GetRange(lower, upper); }
  // Uses the 32-bit message, so positions beyond 16 bits are kept; returns the previous position.
  int SetPos(int nPos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, static_cast<LPARAM>(nPos))); }
  int GetPos() const;
  int SetPos32(int nPos) { return SetPos(nPos); }
  int GetPos32(LPBOOL lpbError = nullptr) const;
  CWnd* SetBuddy(CWnd* pWndBuddy);
  CWnd* GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }
  // Accepts 10 or 16; returns the previous base, or 0 for any other value.
  int SetBase(int nBase) { return static_cast<int>(SendMessage(UDM_SETBASE, static_cast<WPARAM>(nBase))); }
  UINT GetBase() const { return static_cast<UINT>(SendMessage(UDM_GETBASE)); }
};

// Tooltip wrapper: tools are added, found and changed through TOOLINFO structures that fillInfo
// builds from a window and an id.
class CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)

 public:
  // Creates a popup window of the tooltip class, owned by pParentWnd.
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
  // One tool: the rectangle lpRectTool of pWnd (the whole client area when null) with the tool
  // id nIDTool, or pWnd's window itself when nIDTool is 0 and no rectangle is given.
  BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr,
               UINT_PTR nIDTool = 0);
  // nIDText names a string resource, loaded before the tool is added.
  BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  // Removes the tool matched by pWnd and nIDTool, the same pair given to AddTool.
  void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
  void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
  void UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool = 0);
  // lpRect must not be null.
  void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
  // Fills toolInfo for the tool named by pWnd and nIDTool; FALSE when there is no such tool.
  BOOL GetToolInfo(TOOLINFO& toolInfo, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
  // lpToolInfo must name an existing tool through its hwnd and uId.
  void SetToolInfo(LPTOOLINFO lpToolInfo) {
    SendMessage(TTM_SETTOOLINFO, 0, reinterpret_cast<LPARAM>(lpToolInfo));
  }
  // str receives at most 1023 characters.
  void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
  int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
  // FALSE stops tips from showing until the control is activated again.
  void Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bActivate)); }
  // Forwards mouse messages the owner receives, so the tooltip can track hovering and show tips.
  void RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }
  // TTDT_AUTOMATIC sets the initial, pop-up and reshow delays together from one value in
  // milliseconds.
  void SetDelayTime(UINT nDelay) {
    SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(nDelay));
  }
  // dwDuration picks which delay (such as TTDT_INITIAL) iTime sets.
  void SetDelayTime(DWORD dwDuration, int iTime) {
    SendMessage(TTM_SETDELAYTIME, static_cast<WPARAM>(dwDuration), static_cast<LPARAM>(iTime));
  }
  int GetDelayTime(DWORD dwDuration) const {
    return static_cast<int>(SendMessage(TTM_GETDELAYTIME, static_cast<WPARAM>(dwDuration)));
  }
  // Returns the previous width; -1 turns wrapping off.
  int SetMaxTipWidth(int iWidth) {
    return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, static_cast<LPARAM>(iWidth)));
  }
  int GetMaxTipWidth() const { return static_cast<int>(SendMessage(TTM_GETMAXTIPWIDTH)); }
  void SetMargin(LPRECT lprc) { SendMessage(TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(lprc)); }
  void GetMargin(LPRECT lprc) const { SendMessage(TTM_GETMARGIN, 0, reinterpret_cast<LPARAM>(lprc)); }
  // Both color setters send the color in wParam.
  void SetTipBkColor(COLORREF clr) { SendMessage(TTM_SETTIPBKCOLOR, static_cast<WPARAM>(clr)); }
  void SetTipTextColor(COLORREF clr) { SendMessage(TTM_SETTIPTEXTCOLOR, static_cast<WPARAM>(clr)); }
  COLORREF GetTipBkColor() const { return static_cast<COLORREF>(SendMessage(TTM_GETTIPBKCOLOR)); }
  COLORREF GetTipTextColor() const { return static_cast<COLORREF>(SendMessage(TTM_GETTIPTEXTCOLOR)); }
  // Hides the tip that is showing.
  void Pop() { SendMessage(TTM_POP); }
  void Update() { SendMessage(TTM_UPDATE); }

 private:
  // Builds the window-and-id identity every tool lookup shares.
  void fillInfo(TOOLINFO& info, CWnd* pWnd, UINT_PTR nIDTool) const;
};

// Progress bar wrapper; positions and ranges are plain integers sent as message parameters.
class CProgressCtrl : public CWnd {
  DECLARE_DYNAMIC(CProgressCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::CreateEx(0, PROGRESS_CLASS, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
  }
  // Unlike the up-down SetRange, the lower limit goes in the low word: SetRange(0, 100) sends
  // MAKELPARAM(0, 100).
  void SetRange(short nLower, short nUpper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
  void SetRange32(int nLower, int nUpper) {
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(nLower), static_cast<LPARAM>(nUpper));
  }
  // Fills both limits from one PBRANGE.
  void GetRange(int& nLower, int& nUpper) const;
  int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
  // Returns the previous position.
  int SetPos(int nPos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPos))); }
  // Adds nPos to the position and returns the previous one.
  int OffsetPos(int nPos) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(nPos))); }
  // Returns the previous step size.
  int SetStep(int nStep) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(nStep))); }
  // Advances by the step size and starts over from the beginning once the end is passed; returns
  // the previous position.
  int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
  // Returns the previous bar color.
  COLORREF SetBarColor(COLORREF clr) {
    return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, static_cast<LPARAM>(clr)));
  }
  COLORREF SetBkColor(COLORREF clr) {
    return static_cast<COLORREF>(SendMessage(PBM_SETBKCOLOR, 0, static_cast<LPARAM>(clr)));
  }
};
