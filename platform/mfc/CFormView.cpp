#include "platform/mfc/CFormView.h"

#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/ResourceChain.h"

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

namespace {
thread_local CFormView* t_formInit = nullptr;
}  // namespace

INT_PTR CALLBACK CFormView::FormProc(HWND hWnd, UINT, WPARAM, LPARAM) {
  if (!FromHandlePermanent(hWnd) && t_formInit) {
    CFormView* form = t_formInit;
    t_formInit = nullptr;
    form->SubclassWindow(hWnd);
  }
  return FALSE;  // the view sets no focus of its own; the rest goes through the message map
}

BOOL CFormView::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       void* pContext) {
  HINSTANCE module = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
  HRSRC found = ::FindResource(module, m_lpszTemplateName, RT_DIALOG);
  if (!found) return FALSE;
  const auto* t = static_cast<const skarn::res::Dialog*>(::LockResource(::LoadResource(module, found)));
  m_childTemplate = *t;
  m_childTemplate->style =
      (t->style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_THICKFRAME)) | WS_CHILD |
      DS_CONTROL | (dwStyle & (WS_VISIBLE | WS_BORDER));
  m_childTemplate->caption = nullptr;
  CFormView* outer = t_formInit;
  t_formInit = this;
  HWND h = ::CreateDialogIndirectParam(module, &*m_childTemplate, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                                       &CFormView::FormProc, 0);
  t_formInit = outer;
  if (!h || m_hWnd != h) return FALSE;
  ::SetDlgCtrlID(h, static_cast<int>(nID));
  // The template's size is the form's total size.
  CRect templateRect;
  GetClientRect(&templateRect);
  SetScrollSizes(MM_TEXT, templateRect.Size());
  SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // The window was made by the dialog manager, so the view joins its document here.
  if (auto* context = static_cast<CCreateContext*>(pContext); context && context->m_pCurrentDoc)
    context->m_pCurrentDoc->AddView(this);
  return TRUE;
}

void CFormView::OnInitialUpdate() {
  UpdateData(FALSE);
  CScrollView::OnInitialUpdate();
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg) {
  // Tab, arrows and mnemonics move between the form's controls.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd &&
      ::IsChild(m_hWnd, pMsg->hwnd)) {
    // The dialog navigation takes every key it is given, so the frames see their keys first.
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN)
      for (CFrameWnd* frame = GetParentFrame(); frame; frame = frame->GetParentFrame())
        if (frame->PreTranslateMessage(pMsg)) return TRUE;
    return ::IsDialogMessage(m_hWnd, pMsg);
  }
  return FALSE;
}
