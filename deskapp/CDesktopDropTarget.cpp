/*
 * Accepts file drops on the main window. A drag that offers a file list in global memory is shown
 * as a copy. On drop, the files are read with shortcuts resolved, and all their paths go to the
 * top-level frame in one message.
 */
#include "deskapp/CDesktopDropTarget.h"

#include "deskapp/CDroppedFileReader.h"
#include "platform/com/DataObject.h"
#include "sharekit/HostMessages.h"

namespace {

DROPEFFECT EffectFor(COleDataObject* data) {
  // Any other data, or no data object, refuses the drop.
  return data && HasDataFormat(data->GetIDataObject(FALSE), CF_HDROP, TYMED_HGLOBAL) ? DROPEFFECT_COPY
                                                                                     : DROPEFFECT_NONE;
}

}  // namespace

DROPEFFECT CDesktopDropTarget::OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD, CPoint) {
  return EffectFor(pDataObject);
}

DROPEFFECT CDesktopDropTarget::OnDragOver(CWnd*, COleDataObject* pDataObject, DWORD, CPoint) {
  return EffectFor(pDataObject);
}

BOOL CDesktopDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT, CPoint) {
  if (!pWnd || !pDataObject) return FALSE;
  CDroppedFileReader reader;
  // Set up before ReadFiles so that shortcuts are read as their targets.
  reader.CreateLinkResolver();
  // A failed read or an empty list returns FALSE and sends nothing.
  if (!reader.ReadFiles(pDataObject->GetIDataObject(FALSE)) || reader.GetFiles().empty()) return FALSE;
  CStringArray paths;
  for (const DroppedFile& file : reader.GetFiles()) paths.Add(file.path);
  // Falls back to the window itself when it has no top-level frame.
  CWnd* frame = pWnd->GetTopLevelFrame() ? pWnd->GetTopLevelFrame() : pWnd;
  // Sent, so the list lives while the frame reads it.
  frame->SendMessage(WM_DESKTOP_FILES_DROPPED, 0, reinterpret_cast<LPARAM>(&paths));
  return TRUE;
}
