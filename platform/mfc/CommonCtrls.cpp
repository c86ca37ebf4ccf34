/*
 * Implements the wrappers' out-of-line members by filling the control's own structures (LVCOLUMN,
 * LVITEM, TCITEM, TOOLINFO, PBRANGE) from plain arguments. Each one sends the matching message to
 * the wrapped window and turns the reply into a BOOL, int, CString or wrapper pointer. Handles
 * that the controls answer are wrapped through CWnd::FromHandle or CImageList::FromHandle. The
 * image-list setters share two helpers for the handle round trip. Every tooltip call finds its
 * tool through fillInfo, so AddTool and the later lookups must be given the same window and id.
 */
#include "platform/mfc/CommonCtrls.h"

#include <vector>

#include "platform/mfc/ResourceChain.h"

// Pairs with the DECLARE_DYNAMIC in each class, naming CWnd as the base in its runtime class
// information.
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

namespace {
// A null wrapper becomes a null handle, so callers may pass null to the image-list setters.
HIMAGELIST handleOf(CImageList* list) {
  return list ? list->m_hImageList : nullptr;
}
// The set-image-list messages answer the previously attached list's handle; wrapping it lets each
// setter return the old list.
CImageList* listOf(LRESULT previous) {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(previous));
}
}  // namespace

// CHeaderCtrl

CImageList* CHeaderCtrl::SetImageList(CImageList* pImageList) {
  return listOf(SendMessage(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(handleOf(pImageList))));
}

// CListCtrl

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
  // Value-initialized so every field the mask leaves out is zero.
  LVCOLUMN column{};
  column.mask = LVCF_TEXT | LVCF_FMT;
  // The structure's text field is not const; the cast lets the caller's heading be handed to the
  // control for reading.
  column.pszText = const_cast<LPSTR>(lpszColumnHeading);
  column.fmt = nFormat;
  // -1 is the "not given" default, so width and subitem are sent only when set. For example,
  // nWidth 120 adds LVCF_WIDTH with cx 120, while -1 leaves the width to the control.
  if (nWidth != -1) {
    column.mask |= LVCF_WIDTH;
    column.cx = nWidth;
  }
  if (nSubItem != -1) {
    column.mask |= LVCF_SUBITEM;
    column.iSubItem = nSubItem;
  }
  return InsertColumn(nCol, &column);
}

// With the default -1 the count comes from the header, and with no header the call fails with
// FALSE; piArray must have room for iCount ints.
BOOL CListCtrl::GetColumnOrderArray(LPINT piArray, int iCount) {
  if (iCount == -1) {
    CHeaderCtrl* header = GetHeaderCtrl();
    if (!header) return FALSE;
    iCount = header->GetItemCount();
  }
  return send(LVM_GETCOLUMNORDERARRAY, iCount, piArray) != 0;
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  // The header's object, or a temporary one, is a CHeaderCtrl (as FromHandle makes them).
  return static_cast<CHeaderCtrl*>(CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER))));
}

// Same cast as GetHeaderCtrl: LVM_GETTOOLTIPS answers the tooltip window's handle.
CToolTipCtrl* CListCtrl::GetToolTips() const {
  return static_cast<CToolTipCtrl*>(CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(LVM_GETTOOLTIPS))));
}

// The control reads only the fields selected by nMask, so the other arguments may be zero.
BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam) {
  LVITEM item{};
  item.mask = nMask;
  item.iItem = nItem;
  item.iSubItem = nSubItem;
  item.pszText = const_cast<LPSTR>(lpszItem);
  item.iImage = nImage;
  item.state = nState;
  item.stateMask = nStateMask;
  item.lParam = lParam;
  return SetItem(&item);
}

// Text only; the state, image and lParam arguments are zero and left out of the mask.
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
  return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

// iSubItem stays zero from the value-initialization, so the insert targets the item itself.
int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam) {
  LVITEM item{};
  item.mask = nMask;
  item.iItem = nItem;
  item.pszText = const_cast<LPSTR>(lpszItem);
  item.state = nState;
  item.stateMask = nStateMask;
  item.iImage = nImage;
  item.lParam = lParam;
  return InsertItem(&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  // Grows the buffer until the text fits (the control answers the length it copied).
  for (int size = 256;; size *= 4) {
    // Zero-filled, so when nothing is copied the result is an empty CString.
    std::vector<char> buffer(static_cast<size_t>(size), '\0');
    int copied = GetItemText(nItem, nSubItem, buffer.data(), size);
    // A count of size - 1 means the text may have been cut, so the buffer grows 256, 1024, 4096
    // and so on. At 1048576 (1 << 20) the text is returned as it stands, even if cut.
    if (copied < size - 1 || size >= (1 << 20)) return CString(buffer.data());
  }
}

// cchTextMax gives the buffer size, terminator included; the reply is the number of characters
// copied.
int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const {
  LVITEM item{};
  item.iSubItem = nSubItem;
  item.pszText = lpszText;
  item.cchTextMax = nLen;
  return static_cast<int>(send(LVM_GETITEMTEXT, nItem, &item));
}

// LVM_SETITEMTEXT reads only iSubItem and pszText, so no mask is set.
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
  LVITEM item{};
  item.iSubItem = nSubItem;
  item.pszText = const_cast<LPSTR>(lpszText);
  return send(LVM_SETITEMTEXT, nItem, &item) != 0;
}

// GetItem's result is not checked: for a missing item lParam keeps its zero and 0 is returned.
DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  LVITEM item{};
  item.mask = LVIF_PARAM;
  item.iItem = nItem;
  GetItem(&item);
  return static_cast<DWORD_PTR>(item.lParam);
}

// Only LVIF_PARAM is in the mask, so the null text and zero image and state are ignored.
BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
  return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(dwData));
}

// Only the bits set in nMask change, taking their values from nState.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  LVITEM item{};
  item.state = nState;
  item.stateMask = nMask;
  return SetItemState(nItem, &item);
}

// The message takes the wanted area (such as LVIR_BOUNDS) in left on input and overwrites the
// whole rectangle with the answer; lpRect must not be null.
BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
  lpRect->left = static_cast<LONG>(nCode);
  return send(LVM_GETITEMRECT, nItem, lpRect) != 0;
}

// For subitems the input uses two fields: top carries the subitem index and left the area code,
// both overwritten by the answer.
BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const {
  ref.top = iSubItem;
  ref.left = nArea;
  return send(LVM_GETSUBITEMRECT, iItem, static_cast<RECT*>(&ref)) != 0;
}

// Returns the item index under pt, or -1 when there is none; the hit flags are copied out only
// when pFlags is given.
int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  LVHITTESTINFO info{};
  info.pt = pt;
  int item = HitTest(&info);
  if (pFlags) *pFlags = info.flags;
  return item;
}

// nImageListType picks which list is replaced, such as LVSIL_NORMAL or LVSIL_SMALL.
CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
  return listOf(SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
                            reinterpret_cast<LPARAM>(handleOf(pImageList))));
}

// A WM_DRAWITEM reflected back to the list is drawn by the virtual DrawItem and reported handled
// with TRUE; any other message goes to CWnd's handling.
BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// CTabCtrl

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  TCITEM item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPSTR>(lpszItem);
  return InsertItem(nItem, &item);
}

// TCIF_IMAGE makes the tab show image nImage of the control's image list.
LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
  TCITEM item{};
  item.mask = TCIF_TEXT | TCIF_IMAGE;
  item.pszText = const_cast<LPSTR>(lpszItem);
  item.iImage = nImage;
  return InsertItem(nItem, &item);
}

CImageList* CTabCtrl::SetImageList(CImageList* pImageList) {
  return listOf(SendMessage(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(handleOf(pImageList))));
}

// CSpinButtonCtrl

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
  // UDM_GETRANGE32 writes both limits through the two pointers.
  SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}

int CSpinButtonCtrl::GetPos() const {
  // The position in the low word; the high word is non-zero when the buddy's text was no number.
  return static_cast<int>(SendMessage(UDM_GETPOS));
}

// Reads the full 32-bit position; lpbError may be null, otherwise it receives whether the buddy's
// text failed to convert.
int CSpinButtonCtrl::GetPos32(LPBOOL lpbError) const {
  return static_cast<int>(SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(lpbError)));
}

// A null pWndBuddy sends a null handle; the answer is the previous buddy's handle, returned as its
// CWnd.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
  auto previous = reinterpret_cast<HWND>(
      SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(pWndBuddy ? pWndBuddy->m_hWnd : nullptr)));
  return CWnd::FromHandle(previous);
}

// CToolTipCtrl

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
  // WS_POPUP is always added, and position and size are left to defaults; the parent, when given,
  // becomes the popup's owner.
  return CWnd::CreateEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr,
                        nullptr);
}

// Resets info and sets cbSize. With id 0 and a window, the tool is the window itself, using
// TTF_IDISHWND with its handle as uId. Otherwise uId is nIDTool within pWnd, and a null pWnd gives
// a null hwnd.
void CToolTipCtrl::fillInfo(TOOLINFO& info, CWnd* pWnd, UINT_PTR nIDTool) const {
  info = TOOLINFO{};
  info.cbSize = sizeof info;
  info.hwnd = pWnd ? pWnd->m_hWnd : nullptr;
  if (nIDTool == 0 && pWnd) {
    info.uFlags = TTF_IDISHWND;
    info.uId = reinterpret_cast<UINT_PTR>(pWnd->m_hWnd);
  } else {
    info.uId = nIDTool;
  }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  // Fails with FALSE for a null window before anything is sent.
  if (!pWnd) return FALSE;
  TOOLINFO info{};
  fillInfo(info, pWnd, nIDTool);
  if (lpRectTool) {
    // A rectangle names an area of the window, never the window itself.
    info.uFlags &= ~TTF_IDISHWND;
    info.uId = nIDTool;
    info.rect = *lpRectTool;
  } else if (!(info.uFlags & TTF_IDISHWND)) {
    ::GetClientRect(pWnd->m_hWnd, &info.rect);
  }
  // The default LPSTR_TEXTCALLBACK makes the control ask the owner for the text when it needs it.
  info.lpszText = const_cast<LPSTR>(lpszText);
  return SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)) != 0;
}

// Loads string resource nIDText and adds it through the text overload, with the same rectangle and
// id rules.
BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  CString text;
  AfxLoadString(nIDText, text);
  return AddTool(pWnd, text, lpRectTool, nIDTool);
}

// Finds the tool by the same window and id pair it was added with.
void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFO info{};
  fillInfo(info, pWnd, nIDTool);
  SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFO info{};
  fillInfo(info, pWnd, nIDTool);
  info.lpszText = const_cast<LPSTR>(lpszText);
  SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool) {
  CString text;
  AfxLoadString(nIDText, text);
  UpdateTipText(text, pWnd, nIDTool);
}

// lpRect is dereferenced, so it must not be null.
void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
  TOOLINFO info{};
  fillInfo(info, pWnd, nIDTool);
  info.rect = *lpRect;
  SendMessage(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&info));
}

// fillInfo overwrites toolInfo first, so fields the caller set beforehand are lost and lpszText
// stays null.
BOOL CToolTipCtrl::GetToolInfo(TOOLINFO& toolInfo, CWnd* pWnd, UINT_PTR nIDTool) const {
  fillInfo(toolInfo, pWnd, nIDTool);
  return SendMessage(TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(&toolInfo)) != 0;
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const {
  TOOLINFO info{};
  fillInfo(info, pWnd, nIDTool);
  // Text longer than the 1024-character buffer comes back cut to fit.
  std::vector<char> buffer(1024, '\0');
  info.lpszText = buffer.data();
  SendMessage(TTM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(&info));
  str = buffer.data();
}

// CProgressCtrl

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
  // PBRANGE receives both limits at once; wParam only picks which limit the reply itself carries.
  PBRANGE range{};
  SendMessage(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
  nLower = range.iLow;
  nUpper = range.iHigh;
}
