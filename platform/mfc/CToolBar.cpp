/*
 * Wraps the common-control toolbar in two layers. CToolBarCtrl sends the control's messages
 * directly. CToolBar is a frame control bar that reaches the control through GetToolBarCtrl and
 * loads a toolbar resource into button sizes, command ids and one image strip. Button state lives
 * in the control, and the getters and setters translate between its TBBUTTON style and state bytes
 * and the single UINT style this class exposes. During idle updates CToolCmdUI sets each button's
 * enabled, checked and indeterminate state by command id. With CBRS_FLYBY, the hot-item
 * notification sends the hovered button's prompt to the frame's status text.
 */
#include "platform/mfc/CToolBar.h"

#include <vector>

#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/ResourceChain.h"

IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace {

// The state of one toolbar button while update handlers run.
class CToolCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    // The button is addressed by its command id, not by its index.
    bar().GetToolBarCtrl().EnableButton(static_cast<int>(m_nID), bOn);
  }
  void SetCheck(int nCheck) override {
    CToolBarCtrl& ctrl = bar().GetToolBarCtrl();
    // nCheck 1 checks, 2 shows indeterminate and 0 clears both; the two calls leave at most one of
    // the states set.
    ctrl.CheckButton(static_cast<int>(m_nID), nCheck == 1);
    ctrl.Indeterminate(static_cast<int>(m_nID), nCheck == 2);
  }
  void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
  // Toolbar buttons take no text from update handlers.
  void SetText(LPCTSTR) override {}

 private:
  CToolBar& bar() { return *static_cast<CToolBar*>(m_pOther); }
};

HWND ctrlOf(const CWnd* wnd) {
  return wnd->m_hWnd;
}

}  // namespace

// CToolBarCtrl

BOOL CToolBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!CWnd::CreateEx(0, TOOLBARCLASSNAME, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID)) return FALSE;
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
  return TRUE;
}

int CToolBarCtrl::AddBitmap(int, UINT nBitmapID) {
  // The bitmap is found as a resource by its id in the module that holds it; the count argument is
  // ignored, and the index returned comes from the control.
  TBADDBITMAP add{AfxFindResourceHandle(MAKEINTRESOURCE(nBitmapID), RT_BITMAP), nBitmapID};
  return static_cast<int>(SendMessage(TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&add)));
}

int CToolBarCtrl::AddBitmap(int, CBitmap* pBitmap) {
  if (!pBitmap) return -1;
  // A null instance makes the control read nID as a bitmap handle.
  TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(pBitmap->m_hObject)};
  return static_cast<int>(SendMessage(TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&add)));
}

int CToolBarCtrl::AddString(UINT nStringID) {
  CString text;
  if (!AfxLoadString(nStringID, text)) return -1;
  // A list of strings ends with an empty one.
  std::vector<char> list(text.GetLength() + 2u, '\0');
  std::copy_n(static_cast<LPCTSTR>(text), text.GetLength(), list.begin());
  return AddStrings(list.data());
}

namespace {
CImageList* setList(CWnd* ctrl, UINT message, CImageList* list) {
  // Returns the list the control held before, wrapped by FromHandle; a null list sends a null
  // handle.
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(::SendMessage(
      ctrlOf(ctrl), message, 0, reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr))));
}
}  // namespace

CImageList* CToolBarCtrl::SetImageList(CImageList* pImageList) {
  return setList(this, TB_SETIMAGELIST, pImageList);
}
CImageList* CToolBarCtrl::SetHotImageList(CImageList* pImageList) {
  return setList(this, TB_SETHOTIMAGELIST, pImageList);
}
CImageList* CToolBarCtrl::SetDisabledImageList(CImageList* pImageList) {
  return setList(this, TB_SETDISABLEDIMAGELIST, pImageList);
}

// CToolBar

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
ON_NOTIFY_REFLECT(TBN_HOTITEMCHANGE, OnHotItemChange)
END_MESSAGE_MAP()

CToolBar::~CToolBar() {
  // m_ctrl's handle is cleared before m_ctrl itself is destroyed, and the image strip the bar owns
  // is deleted.
  m_ctrl.m_hWnd = nullptr;
  if (m_hbmImageWell) ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  // No border gaps.
  return CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID) {
  m_cxLeftBorder = rcBorders.left;
  m_cyTopBorder = rcBorders.top;
  m_cxRightBorder = rcBorders.right;
  m_cyBottomBorder = rcBorders.bottom;
  // The frame places the bar: the control neither aligns nor sizes itself.
  DWORD style = windowStyle(dwStyle) | dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
  // Control tooltips follow the bar's CBRS_TOOLTIPS style.
  if (m_dwStyle & CBRS_TOOLTIPS) style |= TBSTYLE_TOOLTIPS;
  if (!CWnd::CreateEx(0, TOOLBARCLASSNAME, nullptr, style | WS_CHILD, CRect(0, 0, 100, 30), pParentWnd, nID))
    return FALSE;
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
  // SetSizes called before the window existed only stored the sizes; this call applies them to the
  // control.
  SetSizes(m_sizeButton, m_sizeImage);
  return TRUE;
}

BOOL CToolBar::LoadToolBar(LPCTSTR lpszResourceName) {
  HINSTANCE module = AfxFindResourceHandle(lpszResourceName, RT_TOOLBAR);
  HRSRC found = ::FindResource(module, lpszResourceName, RT_TOOLBAR);
  if (!found) return FALSE;
  const auto* words = static_cast<const WORD*>(::LockResource(::LoadResource(module, found)));
  size_t size = ::SizeofResource(module, found) / sizeof(WORD);
  // Rejects a resource whose first word is not 1, or which is too short for its id count; words[1]
  // and words[2] are used as the image width and height, and words[3] as the number of ids that
  // follow.
  if (!words || size < 4 || words[0] != 1 || size < 4u + words[3]) return FALSE;
  std::vector<UINT> ids(words + 4, words + 4 + words[3]);
  // Each button is 7 pixels larger than its image in each direction: a 16 by 15 image gives 23 by
  // 22 buttons.
  SetSizes(CSize(words[1] + 7, words[2] + 7), CSize(words[1], words[2]));
  if (!SetButtons(ids.data(), static_cast<int>(ids.size()))) return FALSE;
  // The bitmap is loaded under the same resource name as the toolbar.
  return LoadBitmap(lpszResourceName);
}

BOOL CToolBar::LoadBitmap(LPCTSTR lpszResourceName) {
  HBITMAP bitmap = ::LoadBitmap(AfxFindResourceHandle(lpszResourceName, RT_BITMAP), lpszResourceName);
  return bitmap && SetBitmap(bitmap);
}

BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell) {
  if (!hbmImageWell) return FALSE;
  // The bar owns one strip: a different old strip is deleted, and passing the same handle again
  // keeps it.
  if (m_hbmImageWell && m_hbmImageWell != hbmImageWell) ::DeleteObject(m_hbmImageWell);
  m_hbmImageWell = hbmImageWell;
  TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(hbmImageWell)};
  return SendMessage(TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&add)) >= 0;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  CToolBarCtrl& ctrl = GetToolBarCtrl();
  while (ctrl.GetButtonCount() > 0) ctrl.DeleteButton(0);
  // Value-initialised, so each TBBUTTON starts zeroed; a negative count makes the vector empty.
  std::vector<TBBUTTON> buttons(static_cast<size_t>(std::max(nIDCount, 0)));
  int image = 0;
  for (int i = 0; i < nIDCount; ++i) {
    TBBUTTON& b = buttons[static_cast<size_t>(i)];
    b.fsState = TBSTATE_ENABLED;
    UINT id = lpIDArray ? lpIDArray[i] : ID_SEPARATOR;
    if (lpIDArray && id != ID_SEPARATOR) {
      b.idCommand = static_cast<int>(id);
      // Images are numbered only across real buttons: ids {A, separator, B} give A image 0 and B
      // image 1.
      b.iBitmap = image++;
      b.fsStyle = BTNS_BUTTON;
    } else {
      b.fsStyle = BTNS_SEP;
    }
  }
  // An empty list succeeds without calling the control.
  return buttons.empty() || ctrl.AddButtons(nIDCount, buttons.data());
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
  m_sizeButton = sizeButton;
  m_sizeImage = sizeImage;
  // Without a window, the sizes are kept for CreateEx to apply.
  if (!m_hWnd) return;
  CToolBarCtrl& ctrl = GetToolBarCtrl();
  ctrl.SetBitmapSize(sizeImage);
  ctrl.SetButtonSize(sizeButton);
}

int CToolBar::CommandToIndex(UINT nIDFind) const {
  return static_cast<int>(GetToolBarCtrl().CommandToIndex(nIDFind));
}

UINT CToolBar::GetItemID(int nIndex) const {
  TBBUTTON b{};
  if (!GetToolBarCtrl().GetButton(nIndex, &b)) return 0;
  // Separators report ID_SEPARATOR whatever their idCommand.
  return (b.fsStyle & BTNS_SEP) ? ID_SEPARATOR : static_cast<UINT>(b.idCommand);
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  if (!GetToolBarCtrl().GetItemRect(nIndex, lpRect)) ::SetRectEmpty(lpRect);
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
  TBBUTTON b{};
  if (!GetToolBarCtrl().GetButton(nIndex, &b)) return 0;
  // Packs the style byte in the low bits and the state bits from bit 16; TBSTATE_ENABLED is
  // dropped there and appears inverted as TBBS_DISABLED, so a plain enabled button reads as its
  // style byte alone.
  UINT states = static_cast<UINT>(b.fsState & ~TBSTATE_ENABLED) << 16;
  if (!(b.fsState & TBSTATE_ENABLED)) states |= TBBS_DISABLED;
  return b.fsStyle | states;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
  TBBUTTON b{};
  if (!GetToolBarCtrl().GetButton(nIndex, &b)) return;
  TBBUTTONINFO info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_BYINDEX | TBIF_STYLE | TBIF_STATE;
  info.fsStyle = static_cast<BYTE>(nStyle & 0xFF);
  // The reverse of GetButtonStyle: the state comes from bits 16 to 23 without the disabled bit,
  // and enabled is set unless TBBS_DISABLED is.
  info.fsState = static_cast<BYTE>(((nStyle >> 16) & 0xFF) & ~(TBBS_DISABLED >> 16));
  if (!(nStyle & TBBS_DISABLED)) info.fsState |= TBSTATE_ENABLED;
  GetToolBarCtrl().SetButtonInfo(nIndex, &info);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
  TBBUTTON b{};
  // A failed GetButton leaves b zeroed, so an out-of-range index gives id 0, image 0 and style 0.
  GetToolBarCtrl().GetButton(nIndex, &b);
  nID = static_cast<UINT>(b.idCommand);
  nStyle = GetButtonStyle(nIndex);
  iImage = b.iBitmap;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
  TBBUTTONINFO info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_BYINDEX | TBIF_COMMAND | TBIF_IMAGE;
  info.idCommand = static_cast<int>(nID);
  info.iImage = iImage;
  GetToolBarCtrl().SetButtonInfo(nIndex, &info);
  // Style and state go through SetButtonStyle so they use the same packing.
  SetButtonStyle(nIndex, nStyle);
}

BOOL CToolBar::SetButtonText(int nIndex, LPCTSTR lpszText) {
  TBBUTTONINFO info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
  info.pszText = const_cast<LPSTR>(lpszText);
  return GetToolBarCtrl().SetButtonInfo(nIndex, &info);
}

CString CToolBar::GetButtonText(int nIndex) const {
  char text[256]{};
  TBBUTTONINFO info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
  info.pszText = text;
  // cchText limits what the control copies to the 256-byte buffer.
  info.cchText = sizeof text;
  GetToolBarCtrl().GetButtonInfo(nIndex, &info);
  return CString(text);
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  SIZE content{};
  GetToolBarCtrl().GetMaxSize(&content);
  // GetMaxSize gives the size of all buttons together; the border gaps from CreateEx are added
  // around it.
  CSize size(content.cx + m_cxLeftBorder + m_cxRightBorder, content.cy + m_cyTopBorder + m_cyBottomBorder);
  // m_cyHeight, when set, is a least height.
  if (m_cyHeight) size.cy = std::max<LONG>(size.cy, m_cyHeight);
  // A stretched bar grows to the docking frame's client width when horizontal, or to its height
  // when vertical, and never shrinks below its content.
  if (bStretch) {
    CFrameWnd* frame = GetDockingFrame();
    CRect client;
    if (frame) frame->GetClientRect(&client);
    if (bHorz)
      size.cx = std::max<LONG>(size.cx, client.Width());
    else
      size.cy = std::max<LONG>(size.cy, client.Height());
  }
  return size;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CToolCmdUI state;
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    TBBUTTON b{};
    // Separators and indexes the control cannot return are skipped.
    if (!GetToolBarCtrl().GetButton(static_cast<int>(state.m_nIndex), &b) || (b.fsStyle & BTNS_SEP)) continue;
    state.m_nID = static_cast<UINT>(b.idCommand);
    // bDisableIfNoHndler is passed on, so unlike the status bar, a button without a handler can be
    // disabled.
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}

void CToolBar::OnHotItemChange(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  // Hover prompts appear only with CBRS_FLYBY; the notification result is 0 either way.
  if (!(m_dwStyle & CBRS_FLYBY)) return;
  auto* hot = reinterpret_cast<NMTBHOTITEM*>(pNMHDR);
  CFrameWnd* frame = GetDockingFrame();
  if (!frame) return;
  // The status bar shows the prompt of the button under the mouse, and the idle text after.
  if (hot->dwFlags & HICF_LEAVING || hot->idNew <= 0)
    frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
  else
    frame->SetMessageText(static_cast<UINT>(hot->idNew));
}
