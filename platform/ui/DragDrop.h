// Drag and drop inside the process. A window registers a drop target (RegisterDragDrop); a drag
// is run by DoDragDrop on the thread whose window starts it: it takes the mouse and keyboard input
// of that thread until the source ends it, and calls the target of the window under the mouse
// (the deepest window under the point, or its nearest ancestor with a target) with DragEnter,
// DragOver, DragLeave and Drop. Targets are called on the dragging thread.
#pragma once

#include <string>
#include <vector>

#include "platform/com/DropTarget.h"
#include "platform/ui/WinUser.h"

constexpr DWORD MK_ALT = 0x0020;

// OLE start-up per thread (initialises the component layer too); S_FALSE when already done.
HRESULT OleInitialize(LPVOID pvReserved);
void OleUninitialize();

// DRAGDROP_E_INVALIDHWND for a window that does not exist, DRAGDROP_E_ALREADYREGISTERED when it
// has a target already. The window holds a reference to the target until RevokeDragDrop or its
// destruction.
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget);
// DRAGDROP_E_NOTREGISTERED when the window has no target.
HRESULT RevokeDragDrop(HWND hwnd);

// Runs a drag until the source answers DRAGDROP_S_DROP or DRAGDROP_S_CANCEL from
// QueryContinueDrag (asked after every input; Escape is reported to it). Returns DRAGDROP_S_DROP
// with the effect the target applied when a target took the drop, else DRAGDROP_S_CANCEL with
// DROPEFFECT_NONE. A quit message ends the drag as a cancel (and is posted again).
HRESULT DoDragDrop(IDataObject* pDataObj, IDropSource* pDropSource, DWORD dwOKEffects, DWORD* pdwEffect);

namespace skarn {

class DragDrop {
 public:
  // Files dropped from outside the process (the desktop) at a screen point: the target of the
  // window there gets a CF_HDROP data object through DragEnter, DragOver and, when it accepts a
  // copy, Drop. Linux paths are handed over in Windows form. False when no target took them.
  // Called by the display backend on the window's thread.
  static bool dropFiles(POINT screen, const std::vector<std::string>& paths);
};

}  // namespace skarn
