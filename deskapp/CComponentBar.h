// The component bar: a dialog bar docked at the side of the main frame, holding the component
// toolbar (one large button per component; pressing one sends its command 0xE900 + slot).
#pragma once

#include "outside/tuvoui/CTuvoUIToolbar.h"
#include "platform/mfc/MFC.h"

class CComponent;

class CComponentBar : public CDialogBar {
  DECLARE_DYNAMIC(CComponentBar)

 public:
  // The help id of the bar itself (template 20011).
  static constexpr LRESULT kBarHelpId = 0x24E2B;

  // The bar from template 20011, then its toolbar control (0xE001) filling it.
  BOOL CreateBar(CWnd* parent, UINT style);

  // Adds the component's button: its bar text, command 0xE900 + slot, creator and four images.
  // FALSE without a bar text (the component is then refused); TRUE without images too, but then
  // no button is added (the View menu still reaches the component).
  BOOL AddComponentButton(CComponent* component);
  // Makes the button of the component at that position of the manager's list the current one.
  BOOL SelectComponentButton(CComponent* component);
  CTuvoUIToolbar& GetToolbar() { return m_toolbar; }
  // The width the frame's layout gives the bar.
  int GetWidth() const { return m_sizeDefault.cx; }
  void SetWidth(int width) { m_sizeDefault.cx = width; }
  // The help id at a client point: 0x10000 + the command of the button there, else the bar's.
  LRESULT HelpHitTest(CPoint point);

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CTuvoUIToolbar m_toolbar;
};
