// The StatusBar object of the desktop's object model: the main frame's status bar, its two panes
// and its progress display. It names the bar by its window and finds it again at every call, so
// once the frame (and its bar) is gone it answers E_UNEXPECTED and never reaches a freed bar.
#pragma once

#include "deskapp/DesktopInterfaces.h"
#include "deskapp/TuvoDesktopTypeLibrary.h"
#include "platform/com/Atl.h"

class CProgressStatusBar;

class CStatusBarObj : public CComObjectRootEx<CComSingleThreadModel>,
                      public IDispatchImpl<IStatusBar, &IStatusBar::kIID, &LIBID_TuvoDesktop>,
                      public ISupportErrorInfoImpl<&IStatusBar::kIID> {
 public:
  BEGIN_COM_MAP(CStatusBarObj)
  COM_INTERFACE_ENTRY(IStatusBar)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  // Bound to `bar` (null: a frame without a status bar).
  static HRESULT Create(CProgressStatusBar* bar, IStatusBar** out);

  STDMETHOD(get_Application)(IDispatch** ppApplication) override;
  STDMETHOD(get_PaneText)(LONG Index, BSTR* pText) override;
  STDMETHOD(put_PaneText)(LONG Index, BSTR Text) override;
  STDMETHOD(ShowProgressBar)(BSTR Caption, LONG Steps) override;
  STDMETHOD(HideProgressBar)() override;
  STDMETHOD(StepIt)() override;

 private:
  static HRESULT Fail(HRESULT hr);
  // The bar while its window lives, else null.
  CProgressStatusBar* Bar() const;

  HWND m_hBar = nullptr;
};
