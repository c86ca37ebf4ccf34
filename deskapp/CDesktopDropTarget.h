// The main window's drop target: it takes file drops, reads them with CDroppedFileReader
// (shortcuts become their targets) and hands every path to the frame with
// WM_DESKTOP_FILES_DROPPED, which imports or routes each one once.
#pragma once

#include "platform/mfc/MFC.h"

class CDesktopDropTarget : public COleDropTarget {
 public:
  DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
};
