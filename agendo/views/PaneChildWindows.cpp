/*
 * Reads and moves a pane's child controls, always in the pane's client coordinates.
 */
#include "agendo/views/PaneChildWindows.h"

CRect PaneChildRect(const CWnd* pane, UINT id) {
  CRect rect(0, 0, 0, 0);
  if (CWnd* child = pane->GetDlgItem(id)) {
    child->GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates, which MoveWindow on a child would misplace.
    pane->ScreenToClient(&rect);
  }
  return rect;
}

void MovePaneChild(CWnd* pane, UINT id, int x, int y) {
  if (CWnd* child = pane->GetDlgItem(id)) {
    const CRect rect = PaneChildRect(pane, id);
    child->MoveWindow(x, y, rect.Width(), rect.Height(), FALSE);
  }
}
