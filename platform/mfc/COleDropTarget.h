// Drop targets of the class library: Register makes a window a drop target; a drag over it calls
// OnDragEnter, OnDragOver, OnDragLeave and OnDrop/OnDropEx with the data as a COleDataObject and
// the point in the window's client coordinates. The defaults pass each call on to the window when
// it is a view (CView's handlers of the same names); otherwise nothing is accepted.
#pragma once
#include <memory>

#include "platform/mfc/COleDataObject.h"
#include "platform/mfc/CWnd.h"

class COleDropTarget : public CCmdTarget {
  DECLARE_DYNAMIC(COleDropTarget)

 public:
  COleDropTarget();
  ~COleDropTarget() override;
  COleDropTarget(const COleDropTarget&) = delete;
  COleDropTarget& operator=(const COleDropTarget&) = delete;

  BOOL Register(CWnd* pWnd);
  virtual void Revoke();

  // The effect the drop would have (DROPEFFECT_...).
  virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual void OnDragLeave(CWnd* pWnd);
  // OnDropEx first: anything but (DROPEFFECT)-1 is its answer; else OnDrop with the effect the
  // last OnDragOver gave.
  virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                              DROPEFFECT dropList, CPoint point);
  virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);

  HWND m_hWnd = nullptr;

 private:
  class Sink;
  friend class Sink;
  Sink* m_sink = nullptr;  // the window layer's view of this target (reference counted)
};
