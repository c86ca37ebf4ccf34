#include "agendo/views/CDateView.h"

#include "agendo/module/CDateDoc.h"
#include "agendo/views/DatePaneFactory.h"

IMPLEMENT_DYNCREATE(CDateView, CTuvoUICompView)

BEGIN_MESSAGE_MAP(CDateView, CTuvoUICompView)
END_MESSAGE_MAP()

CDateView::CDateView() : CTuvoUICompView(IDD_DATE_VIEW) {}

CDateView::~CDateView() = default;

CDateDoc* CDateView::GetDocument() const {
  return dynamic_cast<CDateDoc*>(m_pDocument);
}

CDateTable* CDateView::GetDateTable() const {
  CDateDoc* doc = GetDocument();
  return doc ? doc->GetDateTable() : nullptr;
}

void CDateView::ShowPane(int tabIndex) {
  const int key = tabIndex >= 1 && tabIndex <= 3 ? kDateViewDay + tabIndex : kDateViewDay;
  if (m_pPane && m_nViewKey == key) return;
  if (m_pPane) {
    CDatePane* old = m_pPane;
    m_pPane = nullptr;
    old->DestroyWindow();
  }
  CDateDoc* doc = GetDocument();
  m_nViewKey = key;
  m_pPane = CreateDatePane(key, this, this, doc ? doc->GetCategoryManager() : nullptr);
}

BOOL CDateView::PreCreateWindow(CREATESTRUCT& cs) {
  return CTuvoUICompView::PreCreateWindow(cs);
}
void CDateView::OnInitialUpdate() {
  CTuvoUICompView::OnInitialUpdate();
}
void CDateView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  CTuvoUICompView::OnActivateView(activate, activated, deactivated);
}
void CDateView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
  CTuvoUICompView::OnUpdate(sender, hint, hintObject);
}
BOOL CDateView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  return CTuvoUICompView::OnCmdMsg(id, code, extra, handlerInfo);
}
void CDateView::ResetFind() {
  CTuvoUICompView::ResetFind();
}
BOOL CDateView::FindNextForHost(CGlobalFindInfo*, const char*, BOOL, BOOL) {
  return FALSE;
}
BOOL CDateView::GoToFindItem() {
  return CTuvoUICompView::GoToFindItem();
}
void CDateView::SystemParametersChanged() {}
