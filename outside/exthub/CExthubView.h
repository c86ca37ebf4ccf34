// An extension's view: a component view that shows where the extension's page is and opens it
// in the desktop's web browser (the "browser" of the host's exports). It answers the desktop's
// forward message (its creator id), command help (only for its own command), the posted help hit
// test (no context) and the status-text query for its own command. It offers the extension's
// preferences (kept in the data file) and the extension's object model.
#pragma once

#include <string>

#include "outside/exthub/ExthubObjectModel.h"
#include "outside/exthub/ExthubTypes.h"
#include "outside/tuvoui/CTuvoUICompView.h"

class CExthubDoc;

class CExthubView : public CTuvoUICompView {
  DECLARE_DYNCREATE(CExthubView)

 public:
  CExthubView();
  ~CExthubView() override;

  void SetExtensionInfo(DWORD creator, const char* page);
  DWORD GetCreator() const { return m_dwCreator; }
  // The page shown: the one chosen in the preferences, else the extension's own.
  std::string GetPage() const;
  CExthubDoc* GetExthubDocument() const;

  // The preferences dialog: TRUE when the user chose OK and the preferences were saved; FALSE
  // when cancelled, without a data file to keep them, or when they could not be saved (said in a
  // message box).
  BOOL DisplayPreferences();
  // Preferences can be set when the extension has a data file to keep them in.
  BOOL QueryPreferences() const;
  // The extension's object model with one reference for the caller; the same object every time.
  BOOL GetObjectModel(IDispatch** out);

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

  CComPtr<IExthubExtension> m_objectModel;
  DWORD m_dwCreator = 0;
  std::string m_page;
  BOOL m_bBrowser = FALSE;
  BOOL m_bPageShown = FALSE;
};
