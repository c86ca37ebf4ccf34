// A pane's child windows by their dialog ids, in the pane's client coordinates.
#pragma once

#include "platform/mfc/MFC.h"

// The child's rectangle (empty when the pane has no such child).
CRect PaneChildRect(const CWnd* pane, UINT id);
// Moves the child to (x, y), keeping its size, without repainting.
void MovePaneChild(CWnd* pane, UINT id, int x, int y);
