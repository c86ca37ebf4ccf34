// An extension's view: a component view that shows where the extension's page is and opens it
// in the desktop's web browser (the "browser" of the host's exports). It answers the desktop's
// forward message (its creator id), command help (only for its own command), the posted help hit
// test (no context) and the status-text query for its own command.
#pragma once

#include <string>

#include "outside/exthub/ExthubTypes.h"
#include "outside/tuvoui/CTuvoUICompView.h"

class CExthubView : public CTuvoUICompView {
  DECLARE_DYNCREATE(CExthubView)

 public:
  CExthubView();

  void SetExtensionInfo(DWORD creator, const char* page);
  DWORD GetCreator() const { return m_dwCreator; }
  const std::string& GetPage() const { return m_page; }

  // The browser: a handle while the view has a window (0 otherwise).
  HANDLE CreateBrowser();
  BOOL HasBrowser() const { return m_bBrowser; }
  // Opens the page with the desktop's web browser; FALSE without a browser or a page, or when
  // the browser could not be started.
  BOOL DisplayPage();
  BOOL IsPageShown() const { return m_bPageShown; }

  void OnDraw(CDC*) override {}
  void OnUpdate(CView* sender, LPARAM hint, CObject* object) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnOpenPage();
  DECLARE_MESSAGE_MAP()

 private:
  void showState(UINT textId);

  DWORD m_dwCreator = 0;
  std::string m_page;
  BOOL m_bBrowser = FALSE;
  BOOL m_bPageShown = FALSE;
};
