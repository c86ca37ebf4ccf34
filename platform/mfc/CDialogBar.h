// Dialog bars: a bar made from a dialog template (a child dialog without caption), docked at an
// edge of the frame at the template's size. Its controls' commands go to the frame's command
// routing; while idle, its controls are enabled by the frame's update handlers.
#pragma once
#include <optional>

#include "platform/mfc/CControlBar.h"

class CDialogBar : public CControlBar {
  DECLARE_DYNAMIC(CDialogBar)

 public:
  CDialogBar() = default;
  BOOL Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID);
  BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
    return Create(pParentWnd, MAKEINTRESOURCE(nIDTemplate), nStyle, nID);
  }

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

  CSize m_sizeDefault;

 protected:
  static INT_PTR CALLBACK BarProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  std::optional<skarn::res::Dialog> m_childTemplate;
};
