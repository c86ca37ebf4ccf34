// Views: windows showing a document. A view joins its document when it is created with a creation
// context, offers commands to itself and then to its document, and deletes itself with its window.
#pragma once
#include "platform/mfc/CDocument.h"
#include "platform/mfc/COleDataObject.h"
#include "platform/mfc/CPrintInfo.h"
#include "platform/mfc/CWnd.h"

class CFrameWnd;
class CDocTemplate;

// The pane id of a frame's (first) view, and the messages of view set-up.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT WM_INITIALUPDATE = 0x0364;
constexpr DWORD AFX_WS_DEFAULT_VIEW = WS_CHILD | WS_VISIBLE | WS_BORDER;

// What a frame needs to make its view: passed through window creation.
struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)

 public:
  ~CView() override;
  CDocument* GetDocument() const { return m_pDocument; }

  virtual void OnDraw(CDC* pDC) = 0;
  // Sets up the DC before OnDraw (screen) or OnPrint (each page). While printing a document of
  // unknown length (GetMaxPage() 0xFFFF) the default stops after the first page.
  virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);

  // The printing loop (OnFilePrint): OnPreparePrinting (which calls DoPreparePrinting to choose
  // the printer), OnBeginPrinting, then for each page OnPrepareDC and OnPrint (the default draws
  // with OnDraw), then OnEndPrinting. The job is named after the document.
  virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
  virtual void OnBeginPrinting(CDC*, CPrintInfo*) {}
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnEndPrinting(CDC*, CPrintInfo*) {}
  // Picks the printer: the print dialog unless m_bDirect, else the application's printer. FALSE
  // when cancelled or no printer context can be made.
  BOOL DoPreparePrinting(CPrintInfo* pInfo);
  afx_msg void OnFilePrint();

  // Drag and drop onto the view (through a COleDropTarget registered for it). The defaults accept
  // nothing.
  virtual DROPEFFECT OnDragEnter(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
  virtual DROPEFFECT OnDragOver(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
  virtual void OnDragLeave() {}
  virtual BOOL OnDrop(COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
  virtual DROPEFFECT OnDropEx(COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) {
    return static_cast<DROPEFFECT>(-1);
  }
  virtual void OnInitialUpdate();
  // The document changed; the default repaints the whole view.
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
  virtual void OnActivateFrame(UINT, CFrameWnd*) {}

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  CDocument* m_pDocument = nullptr;

 protected:
  CView() = default;
  void PostNcDestroy() override { delete this; }
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnPaint();
  afx_msg LRESULT HandleInitialUpdate(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

  friend class CDocument;
};
