// Views made from a dialog template: the controls of the template live in the view, their
// commands are routed as the view's (view, document, frame, application), and the data exchange
// fills them at the initial update. The form scrolls when its window is smaller than its template.
#pragma once
#include <optional>

#include "platform/mfc/CScrollView.h"

class CFormView : public CScrollView {
  DECLARE_DYNAMIC(CFormView)

 public:
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
              CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;
  void OnInitialUpdate() override;
  void OnDraw(CDC*) override {}
  BOOL PreTranslateMessage(MSG* pMsg) override;

  LPCTSTR m_lpszTemplateName;

 protected:
  explicit CFormView(UINT nIDTemplate) : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)) {}
  explicit CFormView(LPCTSTR lpszTemplateName) : m_lpszTemplateName(lpszTemplateName) {}
  static INT_PTR CALLBACK FormProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  std::optional<skarn::res::Dialog> m_childTemplate;
};
