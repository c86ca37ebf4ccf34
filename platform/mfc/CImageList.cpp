/*
 * Keeps a per-thread map from image-list handles to their CImageList wrappers. Attach records this
 * object as the handle's permanent wrapper, Detach removes that record, and FromHandle returns the
 * permanent wrapper or else a temporary one built on demand. DeleteImageList and the Create
 * overloads go through Detach and Attach, so the map follows which object holds which list. The
 * other methods forward to the image-list functions with m_hImageList, turning a null bitmap
 * pointer into a failure result before any call.
 */
#include "platform/mfc/CImageList.h"

#include "platform/mfc/HandleMap.h"
#include "platform/mfc/ResourceChain.h"

IMPLEMENT_DYNCREATE(CImageList, CObject)

namespace skarn::afx {
// The map is thread_local, so a wrapper registered on one thread is not in another thread's map.
HandleMap<HIMAGELIST, CImageList>& imageLists() {
  thread_local HandleMap<HIMAGELIST, CImageList> map;
  return map;
}
}  // namespace skarn::afx

using skarn::afx::imageLists;

CImageList* CImageList::FromHandle(HIMAGELIST h) {
  // A null handle gives null rather than a temporary wrapper around nothing.
  if (!h) return nullptr;
  if (CImageList* list = imageLists().lookup(h)) return list;
  // The lambda runs only when the map needs a new temporary wrapper; that wrapper holds h in
  // m_hImageList.
  return imageLists().temporary(h, [h] {
    auto list = std::make_unique<CImageList>();
    list->m_hImageList = h;
    return list;
  });
}

BOOL CImageList::Attach(HIMAGELIST h) {
  // Refuses a null handle and refuses when a list is already held, so an earlier list is not
  // dropped here; Create calls DeleteImageList first for this reason.
  if (!h || m_hImageList) return FALSE;
  m_hImageList = h;
  imageLists().setPermanent(h, this);
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST h = m_hImageList;
  // The entry is removed only if this object is the one registered, so detaching a wrapper that is
  // not the registered one leaves the other wrapper's entry in place.
  if (h && imageLists().permanent(h) == this) imageLists().removePermanent(h);
  m_hImageList = nullptr;
  return h;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  // Detach clears the member and the map entry before the handle is destroyed; the result is that
  // of ImageList_Destroy.
  return ::ImageList_Destroy(Detach());
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
  // Empties the wrapper first so that Attach does not refuse; if creation fails the object is left
  // empty.
  DeleteImageList();
  return Attach(::ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
  return Create(MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask);
}

BOOL CImageList::Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask) {
  DeleteImageList();
  // Finds the module in the resource chain that holds this bitmap, so the load searches that
  // module rather than a fixed one.
  HINSTANCE module = AfxFindResourceHandle(lpszBitmapID, RT_BITMAP);
  return Attach(::ImageList_LoadImage(module, lpszBitmapID, cx, nGrow, crMask, IMAGE_BITMAP, 0));
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
  // -1 for a missing bitmap, the same value ImageList_Add gives on failure.
  if (!pbmImage) return -1;
  return ::ImageList_Add(m_hImageList, *pbmImage, pbmMask ? static_cast<HBITMAP>(*pbmMask) : nullptr);
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
  if (!pbmImage) return -1;
  return ::ImageList_AddMasked(m_hImageList, *pbmImage, crMask);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask) {
  if (!pbmImage) return FALSE;
  return ::ImageList_Replace(m_hImageList, nImage, *pbmImage,
                             pbmMask ? static_cast<HBITMAP>(*pbmMask) : nullptr);
}

BOOL CImageList::SetImageCount(UINT nNewCount) {
  // Only shrinking is needed: images past the new count are removed from the end.
  while (static_cast<UINT>(GetImageCount()) > nNewCount)
    if (!Remove(GetImageCount() - 1)) return FALSE;
  // With 2 images and nNewCount 5 the loop does not run and this returns FALSE; with 5 images and
  // nNewCount 3, indices 4 then 3 are removed and this returns TRUE.
  return static_cast<UINT>(GetImageCount()) == nNewCount;
}
