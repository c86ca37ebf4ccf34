// What the view's printing loop knows about the job: the pages (the range to print, the page
// being printed), whether to go on, the printable area of the page, and the printer's context
// DoPreparePrinting chose.
#pragma once
#include <memory>

#include "platform/mfc/CRect.h"

class CPrintDialog;

// The printing commands (a view maps them to CView::OnFilePrint).
constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;
constexpr UINT ID_FILE_PRINT = 0xE107;
constexpr UINT ID_FILE_PRINT_DIRECT = 0xE108;
constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;

struct CPrintInfo {
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  void SetMinPage(UINT nMinPage) { m_nMinPage = nMinPage; }
  void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
  UINT GetMinPage() const { return m_nMinPage; }
  // 0xFFFF while the length of the document is not known.
  UINT GetMaxPage() const { return m_nMaxPage; }
  UINT GetFromPage() const { return m_nFromPage ? m_nFromPage : m_nMinPage; }
  UINT GetToPage() const { return m_nToPage ? m_nToPage : m_nMaxPage; }
  UINT GetOffsetPage() const { return m_nOffsetPage; }

  CPrintDialog* m_pPD;     // the print dialog DoPreparePrinting shows
  BOOL m_bDirect = FALSE;  // print without asking (the default printer)
  BOOL m_bPreview = FALSE;
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 1;
  CString m_strPageDesc;
  LPVOID m_lpUserData = nullptr;
  CRect m_rectDraw;

  // The printer's device context (owned: deleted with the object) and the pages asked for
  // (0: from the first, to the last).
  HDC m_hPrinterDC = nullptr;
  UINT m_nFromPage = 0;
  UINT m_nToPage = 0;

 private:
  std::unique_ptr<CPrintDialog> m_printDialog;
  UINT m_nMinPage = 1;
  UINT m_nMaxPage = 0xFFFF;
  UINT m_nOffsetPage = 0;
};
