/*
 * Creates the component bar and its toolbar control, keeps the toolbar sized to the bar, and turns
 * components into toolbar buttons. AddComponentButton takes the component's text and images and
 * fills missing unselected images from the selected ones. It then hands the button to the toolbar.
 * Help hit tests map a point to the command of the button under it.
 */
#include "deskapp/CComponentBar.h"

#include <array>

#include "deskapp/CComponent.h"
#include "deskapp/DeskAppResource.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "sharekit/HostMessages.h"

IMPLEMENT_DYNAMIC(CComponentBar, CDialogBar)

BEGIN_MESSAGE_MAP(CComponentBar, CDialogBar)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
END_MESSAGE_MAP()

BOOL CComponentBar::CreateBar(CWnd* parent, UINT style) {
  if (!Create(parent, IDD_COMPONENT_BAR, style, IDW_COMPONENT_BAR)) return FALSE;
  CRect client;
  GetClientRect(&client);
  return m_toolbar.Create("TuvoUIToolBar", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, client,
                          this, IDC_COMPONENT_TOOLBAR);
}

void CComponentBar::OnSize(UINT nType, int cx, int cy) {
  CDialogBar::OnSize(nType, cx, cy);
  if (m_toolbar.GetSafeHwnd()) {
    // The toolbar is moved to fill the bar without repainting during the move, then redrawn once
    // by Invalidate.
    m_toolbar.MoveWindow(0, 0, cx, cy, FALSE);
    m_toolbar.Invalidate();
  }
}

BOOL CComponentBar::OnEraseBkgnd(CDC*) {
  // Background erasing is skipped, since the toolbar is sized to the whole client area and paints
  // it.
  return TRUE;
}

namespace {

// An unselected image the module does not give is made from its selected one, re-coloured for the
// screen (outside UI library ordinals 148, 112 and 114).
void DeriveUnselectedImage(CBitmap& selected, CBitmap& unselected) {
  // Nothing is done when the module gave its own unselected image or there is no selected image to
  // derive from.
  if (unselected.GetSafeHandle() || !selected.GetSafeHandle()) return;
  HBITMAP derived = Ordinal148(static_cast<HBITMAP>(selected.GetSafeHandle()));
  if (!derived) return;
  CWnd* main = AfxGetMainWnd();
  CWindowDC dc(main);
  Ordinal112(derived, TRUE, Ordinal114(dc.GetSafeHdc()));
  unselected.Attach(derived);
}

}  // namespace

BOOL CComponentBar::AddComponentButton(CComponent* component) {
  CString text;
  if (!component->GetBarText(&text)) return FALSE;
  // Only modules and extensions stay selected when pressed; other kinds get TUVO_TBBS_NOSELECT.
  const bool selectable =
      component->m_nKind == COMPONENT_KIND_MODULE || component->m_nKind == COMPONENT_KIND_EXTENSION;
  std::array<CBitmap, 4> images;
  if (!component->LoadBitmaps(images) || !images[CTuvoUIToolbarButton::kSelectedLarge].GetSafeHandle())
    return TRUE;
  auto button =
      std::make_unique<CTuvoUIToolbarButton>(text, DESKTOP_COMPONENT_COMMAND_BASE + component->m_nSlot,
                                             component->m_dwCreator, selectable ? 0 : TUVO_TBBS_NOSELECT);
  DeriveUnselectedImage(images[CTuvoUIToolbarButton::kSelectedLarge],
                        images[CTuvoUIToolbarButton::kUnselectedLarge]);
  DeriveUnselectedImage(images[CTuvoUIToolbarButton::kSelectedSmall],
                        images[CTuvoUIToolbarButton::kUnselectedSmall]);
  for (int which = 0; which < 4; ++which)
    if (images[static_cast<size_t>(which)].GetSafeHandle())
      button->SetImage(static_cast<CTuvoUIToolbarButton::Image>(which), images[static_cast<size_t>(which)]);
  if (!m_toolbar.AddButton(button.release())) return TRUE;
  // A selectable component in slot 0 makes toolbar button 0 the current one.
  if (selectable && component->m_nSlot == 0) m_toolbar.SetCurrentButton(0, TRUE);
  return TRUE;
}

BOOL CComponentBar::SelectComponentButton(CComponent* component) {
  if (component) m_toolbar.SetCurrentButtonByCreator(component->m_dwCreator, TRUE, TRUE);
  return TRUE;
}

LRESULT CComponentBar::HelpHitTest(CPoint point) {
  ClientToScreen(&point);
  for (int i = 0; i < m_toolbar.GetVisibleButtonCount(); ++i) {
    CRect rect;
    if (!m_toolbar.GetButtonRect(i, &rect)) continue;
    m_toolbar.ClientToScreen(&rect);
    CTuvoUIToolbarButton* button = m_toolbar.GetButtonPtr(i);
    // Example: a button with command 0xE901 gives help id 0x1E901. Buttons with command 0 are
    // skipped, and a point over no button gives the bar's own id.
    if (button && button->m_nCommandId != 0 && rect.PtInRect(point)) return 0x10000 + button->m_nCommandId;
  }
  return kBarHelpId;
}

LRESULT CComponentBar::OnHelpHitTest(WPARAM, LPARAM lParam) {
  // The point arrives packed in lParam in client coordinates. HelpHitTest converts it and each
  // button rectangle to screen coordinates before comparing them.
  return HelpHitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
}
