/*
 * Ties a view to its document and frame and drives screen and printer output. A view joins its
 * document in OnCreate when the creation context names one, and leaves it in the destructor.
 * Painting and each printed page both go through OnPrepareDC and then OnDraw. OnFilePrint picks a
 * printer through DoPreparePrinting, then runs the page loop; the printer context belongs to
 * CPrintInfo and is deleted in its destructor. Commands go to the view's own map first, then to
 * its document.
 */
#include "platform/mfc/CView.h"

#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CCommonDialogs.h"
#include "platform/mfc/CWinApp.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_MESSAGE(WM_INITIALUPDATE, HandleInitialUpdate)
END_MESSAGE_MAP()

CView::~CView() {
  // Without this the document would keep a pointer to a view that no longer exists.
  if (m_pDocument) m_pDocument->RemoveView(this);
}

int CView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  // lpCreateParams holds a CCreateContext only when the creator passes one. A view created with no
  // context, or with no current document in it, joins no document, and m_pDocument stays null.
  if (auto* context = static_cast<CCreateContext*>(lpcs->lpCreateParams); context && context->m_pCurrentDoc)
    context->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnPaint() {
  CPaintDC dc(this);
  // On screen there is no print information, so the default OnPrepareDC does nothing here.
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo) {
  // Example: GetMaxPage() 0xFFFF on page 1 gives TRUE, and on page 2 gives FALSE, so the loop in
  // OnFilePrint stops. With GetMaxPage() 10 the result is always TRUE, and only the to-page ends
  // the loop.
  if (pInfo) pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

CPrintInfo::CPrintInfo()
    : m_printDialog(
          std::make_unique<CPrintDialog>(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)) {
  // DoPreparePrinting uses the dialog through m_pPD. Setting m_pPD to null makes it use the
  // application's printer instead.
  m_pPD = m_printDialog.get();
}

CPrintInfo::~CPrintInfo() {
  // OnFilePrint detaches its CDC before returning, so the printer context is deleted only here.
  if (m_hPrinterDC) ::DeleteDC(m_hPrinterDC);
}

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) {
  return DoPreparePrinting(pInfo);
}

void CView::OnPrint(CDC* pDC, CPrintInfo*) {
  OnDraw(pDC);
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
  // A context that is already set, for example by an override, is reused and no dialog is shown.
  if (pInfo->m_hPrinterDC) return TRUE;
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  CPrintDialog* dialog = pInfo->m_pPD;
  if (pInfo->m_bDirect || !dialog) {
    CDC dc;
    if (!app->CreatePrinterDC(dc)) return FALSE;
    // Detach hands the context to pInfo, so the local CDC does not delete it when it goes out of
    // scope.
    pInfo->m_hPrinterDC = dc.Detach();
    return TRUE;
  }
  // The dialog starts from the application's printer and the document's pages.
  PRINTDLG& pd = dialog->m_pd;
  // PRINTDLG keeps page numbers as WORDs, so values are narrowed to 0..65535.
  pd.nMinPage = static_cast<WORD>(pInfo->GetMinPage());
  pd.nMaxPage = static_cast<WORD>(pInfo->GetMaxPage());
  pd.nFromPage = pd.nMinPage;
  pd.nToPage = pd.nMaxPage;
  // Only a known page count enables the page-number choices. With the unknown count 0xFFFF, the
  // flags keep whatever was set before.
  if (pInfo->GetMaxPage() != 0xFFFF) pd.Flags &= ~PD_NOPAGENUMS;
  pd.hDevNames = app->m_hDevNames;
  pd.hDevMode = app->m_hDevMode;
  // PD_RETURNDC makes the dialog create the printer context and leave it in pd.hDC.
  pd.Flags |= PD_RETURNDC;
  INT_PTR answer = dialog->DoModal();
  // The dialog may have replaced the blocks: the application keeps what it returned.
  app->SelectPrinter(pd.hDevNames, pd.hDevMode, FALSE);
  // The application has already taken the dialog's printer blocks, even when the user cancels.
  if (answer != IDOK || !pd.hDC) return FALSE;
  pInfo->m_hPrinterDC = pd.hDC;
  // Clearing pd.hDC moves ownership to pInfo, so the context is freed once, by ~CPrintInfo.
  pd.hDC = nullptr;
  // Only when the user chose a page range. Otherwise m_nFromPage and m_nToPage keep the values
  // they already had.
  if (dialog->PrintRange()) {
    pInfo->m_nFromPage = pd.nFromPage;
    pInfo->m_nToPage = pd.nToPage;
  }
  return TRUE;
}

void CView::OnFilePrint() {
  CPrintInfo info;
  const MSG* message = GetCurrentMessage();
  // ID_FILE_PRINT_DIRECT and the plain print command share this handler. The command id of the
  // current message tells them apart.
  if (message && message->message == WM_COMMAND && LOWORD(message->wParam) == ID_FILE_PRINT_DIRECT)
    info.m_bDirect = TRUE;
  // An override may return TRUE without making a context, so the handle is checked as well.
  if (!OnPreparePrinting(&info) || !info.m_hPrinterDC) return;

  CDC dc;
  dc.Attach(info.m_hPrinterDC);
  dc.m_bPrinting = TRUE;
  // The job name is the document title; if that is empty, the frame's caption; with no frame, the
  // view's own caption.
  CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
  if (title.IsEmpty()) {
    CFrameWnd* frame = GetParentFrame();
    (frame ? static_cast<CWnd*>(frame) : this)->GetWindowText(title);
  }
  DOCINFO docInfo{sizeof(DOCINFO), title, nullptr, nullptr, 0};

  OnBeginPrinting(&dc, &info);
  bool failed = dc.StartDoc(&docInfo) <= 0;
  // OnEndPrinting still runs, so it always pairs with OnBeginPrinting. The context is detached
  // before returning because info deletes it.
  if (failed) {
    OnEndPrinting(&dc, &info);
    dc.Detach();
    AfxMessageBox("Failed to start print job.");
    return;
  }
  UINT last = info.GetToPage();
  // Example: from-page 1 and to-page 3 print pages 1, 2 and 3, unless OnPrepareDC clears
  // m_bContinuePrinting earlier.
  for (info.m_nCurPage = info.GetFromPage(); info.m_nCurPage <= last && info.m_bContinuePrinting;
       ++info.m_nCurPage) {
    OnPrepareDC(&dc, &info);
    // Checked again after OnPrepareDC, which is what clears the flag, so no empty page is started.
    if (!info.m_bContinuePrinting) break;
    if (dc.StartPage() <= 0) {
      failed = true;
      break;
    }
    // The page's printable area, in the units OnPrepareDC chose.
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    dc.DPtoLP(&info.m_rectDraw);
    OnPrint(&dc, &info);
    if (dc.EndPage() <= 0) {
      failed = true;
      break;
    }
  }
  // Any failed page aborts the whole job, so a partial document is not sent as complete.
  if (failed)
    dc.AbortDoc();
  else
    dc.EndDoc();
  OnEndPrinting(&dc, &info);
  dc.Detach();  // the print information deletes the context
}

LRESULT CView::HandleInitialUpdate(WPARAM, LPARAM) {
  OnInitialUpdate();
  return 0;
}

void CView::OnInitialUpdate() {
  // A null sender and hint ask for a refresh of the whole view.
  OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*) {
  // TRUE also erases the background before the next OnDraw.
  Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
  if (bActivate && pActivateView == this && m_hWnd) {
    CFrameWnd* frame = GetParentFrame();
    // Focus moves only when the view's top-level window is the active one. Activating a view in an
    // inactive window therefore does not take the focus away from another window.
    if (frame && ::GetActiveWindow() == ::GetAncestor(m_hWnd, GA_ROOT)) SetFocus();
  }
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Without a document, a command the view does not handle returns FALSE.
  return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
