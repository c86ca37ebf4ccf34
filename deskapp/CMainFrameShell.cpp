// The main frame's go-to of a Find hit, its shortcuts and the printer check of Print and Page Setup.
#include "deskapp/CComponentExt.h"
#include "deskapp/CComponentShortcut.h"
#include "deskapp/CMainFrame.h"
#include "deskapp/CPrinterCheck.h"
#include "outside/tuvoui/CTuvoUICompView.h"
#include "sharekit/HostMessages.h"

BOOL CMainFrame::GoToItem(int slot, LONG item, const char* text) {
  CComponent* component = nullptr;
  for (int i = 0; CComponent* candidate = m_components.GetAt(COMPONENT_KIND_ALL, i); ++i)
    if (candidate->m_nSlot == slot) component = candidate;
  if (!component) return FALSE;
  CWaitCursor wait;
  CView* view = component->GetView();
  const BOOL active = view && view == GetActiveView();
  if (auto* compView = dynamic_cast<CTuvoUICompView*>(view)) {
    // An active view goes to the item at once.
    compView->SetGotoItem(item, text);
    // An extension's page is told now even while it is hidden: it is shown as it is.
    if (component->m_nKind == COMPONENT_KIND_EXTENSION && !active && compView->GetGotoItem() != -1)
      compView->GoToFindItem();
  }
  if (!active) PostMessage(WM_COMMAND, DESKTOP_COMPONENT_COMMAND_BASE + static_cast<UINT>(slot));
  return TRUE;
}

BOOL CMainFrame::RunShortcut(CComponent* component) {
  auto* shortcut = dynamic_cast<CComponentShortcut*>(component);
  return shortcut && shortcut->Execute(m_users.GetCurrentUser());
}

void CMainFrame::OnUpdatePrintCommands(CCmdUI* pCmdUI) {
  pCmdUI->Enable(CPrinterCheck::HasPrinter());
}
