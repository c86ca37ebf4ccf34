/*
 * Connects a COleDropTarget to the system's drag and drop through a reference-counted Sink.
 * Register creates the sink and registers it for the window; Revoke unregisters it, cuts the
 * sink's link to the target and drops the target's reference. During a drag the sink wraps the
 * source's IDataObject in one COleDataObject without auto-release and keeps its own reference in
 * m_dataHeld. It also turns screen points into client points and masks each effect the target
 * returns with those the source allows. The default handlers pass each call to the window when it
 * is a CView, and refuse otherwise.
 */
#include "platform/mfc/COleDropTarget.h"

#include "platform/mfc/CView.h"

IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

// Turns the window layer's calls into the target's virtual functions. It lives while the window
// holds it; Revoke cuts it off from the target.
class COleDropTarget::Sink final : public IDropTarget {
 public:
  // m_owner is a plain pointer; detach() nulls it, so calls arriving after Revoke find no window
  // and refuse.
  explicit Sink(COleDropTarget* owner) : m_owner(owner) {}
  void detach() { m_owner = nullptr; }

  // Only IUnknown and IDropTarget are given out, each with a new reference as COM requires.
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDropTarget) {
      *ppv = static_cast<IDropTarget*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
  STDMETHOD_(ULONG, Release)() override {
    ULONG left = --m_refs;
    // The sink deletes itself at zero references, so the pointer must not be used after the last
    // Release.
    if (left == 0) delete this;
    return left;
  }

  STDMETHOD(DragEnter)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override {
    if (!pdwEffect) return E_POINTER;
    CWnd* wnd = window();
    // With no target or window the drag is refused but the call still succeeds.
    if (!wnd) return refuse(pdwEffect);
    // FALSE keeps COleDataObject from releasing the object; the reference taken next, held in
    // m_dataHeld, keeps it alive until letGo.
    m_data.Attach(pDataObj, FALSE);
    pDataObj->AddRef();
    m_dataHeld = pDataObj;
    // The target's answer is masked by what the source allows: COPY|MOVE from the target with only
    // COPY allowed gives COPY.
    m_lastEffect = m_owner->OnDragEnter(wnd, &m_data, grfKeyState, clientPoint(wnd, pt)) & *pdwEffect;
    *pdwEffect = m_lastEffect;
    return S_OK;
  }
  STDMETHOD(DragOver)(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override {
    if (!pdwEffect) return E_POINTER;
    CWnd* wnd = window();
    // A DragOver with no data held from a DragEnter is refused.
    if (!wnd || !m_dataHeld) return refuse(pdwEffect);
    m_lastEffect = m_owner->OnDragOver(wnd, &m_data, grfKeyState, clientPoint(wnd, pt)) & *pdwEffect;
    *pdwEffect = m_lastEffect;
    return S_OK;
  }
  STDMETHOD(DragLeave)() override {
    if (CWnd* wnd = window()) m_owner->OnDragLeave(wnd);
    // Runs even when the window is gone, so the data reference is always dropped.
    letGo();
    return S_OK;
  }
  STDMETHOD(Drop)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override {
    if (!pdwEffect) return E_POINTER;
    CWnd* wnd = window();
    if (!wnd) {
      letGo();
      return refuse(pdwEffect);
    }
    // A Drop that did not follow a DragEnter attaches the data here.
    if (!m_dataHeld) {
      m_data.Attach(pDataObj, FALSE);
      pDataObj->AddRef();
      m_dataHeld = pDataObj;
    }
    CPoint point = clientPoint(wnd, pt);
    // The effect the last drag-over promised, as the key state now asks for it.
    DROPEFFECT allowed = *pdwEffect;
    DROPEFFECT effect = m_owner->OnDragOver(wnd, &m_data, grfKeyState, point) & allowed;
    DROPEFFECT result = m_owner->OnDropEx(wnd, &m_data, effect, allowed, point);
    // -1 means OnDropEx did not handle the drop; OnDrop is then called only for a non-empty
    // effect, and its failure gives DROPEFFECT_NONE.
    if (result == static_cast<DROPEFFECT>(-1))
      result = effect != DROPEFFECT_NONE && m_owner->OnDrop(wnd, &m_data, effect, point) ? effect
                                                                                         : DROPEFFECT_NONE;
    *pdwEffect = result & allowed;
    letGo();
    return S_OK;
  }

 private:
  // Private, so only Release deletes the sink.
  ~Sink() { letGo(); }
  CWnd* window() const { return m_owner ? CWnd::FromHandle(m_owner->m_hWnd) : nullptr; }
  static CPoint clientPoint(CWnd* wnd, POINTL pt) {
    CPoint point(pt.x, pt.y);
    wnd->ScreenToClient(&point);
    return point;
  }
  static HRESULT refuse(DWORD* pdwEffect) {
    *pdwEffect = DROPEFFECT_NONE;
    return S_OK;
  }
  void letGo() {
    // m_data lets go of the object before the reference is released, and its Detach also drops any
    // format enumerator.
    m_data.Detach();
    if (m_dataHeld) m_dataHeld->Release();
    m_dataHeld = nullptr;
    m_lastEffect = DROPEFFECT_NONE;
  }

  COleDropTarget* m_owner;
  // Starts at 1 for the target's own reference, given up in Revoke or when Register fails.
  ULONG m_refs = 1;
  COleDataObject m_data;
  IDataObject* m_dataHeld = nullptr;
  DROPEFFECT m_lastEffect = DROPEFFECT_NONE;
};

COleDropTarget::COleDropTarget() = default;

COleDropTarget::~COleDropTarget() {
  Revoke();
}

BOOL COleDropTarget::Register(CWnd* pWnd) {
  // Refuses a null window, a window without a handle, or a target already registered.
  if (!pWnd || !pWnd->m_hWnd || m_hWnd) return FALSE;
  m_sink = new Sink(this);
  if (FAILED(::RegisterDragDrop(pWnd->m_hWnd, m_sink))) {
    // Dropping the only reference deletes the sink.
    m_sink->Release();
    m_sink = nullptr;
    return FALSE;
  }
  m_hWnd = pWnd->m_hWnd;
  return TRUE;
}

void COleDropTarget::Revoke() {
  // Unregistering is skipped for a window that no longer exists.
  if (m_hWnd && ::IsWindow(m_hWnd)) ::RevokeDragDrop(m_hWnd);
  m_hWnd = nullptr;
  if (m_sink) {
    // Cut off first, so a sink the system still holds reaches no target after this.
    m_sink->detach();
    m_sink->Release();
    m_sink = nullptr;
  }
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                       CPoint point) {
  // Any window that is not a CView gets DROPEFFECT_NONE.
  auto* view = dynamic_cast<CView*>(pWnd);
  return view ? view->OnDragEnter(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                      CPoint point) {
  auto* view = dynamic_cast<CView*>(pWnd);
  return view ? view->OnDragOver(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd* pWnd) {
  if (auto* view = dynamic_cast<CView*>(pWnd)) view->OnDragLeave();
}

DROPEFFECT COleDropTarget::OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                    DROPEFFECT dropList, CPoint point) {
  auto* view = dynamic_cast<CView*>(pWnd);
  // Non-views get -1 so that Drop falls back to OnDrop, which also refuses them.
  return view ? view->OnDropEx(pDataObject, dropDefault, dropList, point) : static_cast<DROPEFFECT>(-1);
}

BOOL COleDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) {
  auto* view = dynamic_cast<CView*>(pWnd);
  return view && view->OnDrop(pDataObject, dropEffect, point);
}
