// CTuvoOleDropTarget: the drop target of the desktop's main window. It takes vCard (".vcf") and
// vCalendar (".vcs") files, also through shortcuts to them, and hands the list of dropped paths
// (shortcuts resolved) to the top-level frame with WM_DESKTOP_FILES_DROPPED, sent, so that the
// list lives while the frame reads it. A drop answers whether files were taken.
#pragma once

#include "platform/mfc/MFC.h"

class CTuvoOleDropTarget : public COleDropTarget {
 public:
  CTuvoOleDropTarget() = default;
  ~CTuvoOleDropTarget() override = default;

  DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  // TRUE when acceptable files were dropped and handed on.
  BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;

  BOOL AreFilesAcceptable(COleDataObject* pDataObject, CPoint point);
  BOOL IsFileAcceptable(CString path);
  // A path ending in ".lnk" becomes the shortcut's target (empty when it cannot be resolved).
  void ResolveFilename(HWND hWnd, CString& path);
  HRESULT ResolveIt(HWND hWnd, const char* shortcut, char* target);

 private:
  // The paths of every CF_HDROP format of the data, as dropped.
  static CStringArray* droppedPaths(COleDataObject* pDataObject, CStringArray& out);

  DROPEFFECT m_dropEffect = DROPEFFECT_NONE;
};
