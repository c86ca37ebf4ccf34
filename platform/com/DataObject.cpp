/*
 * Frees the data a STGMEDIUM carries according to its storage kind, and then resets the medium so
 * that a second call finds nothing left to free.
 */
#include "platform/com/DataObject.h"

#include "platform/base/GlobalMemory.h"
#include "platform/com/Stream.h"

void ReleaseStgMedium(STGMEDIUM* pmedium) {
  if (!pmedium) return;
  // When pUnkForRelease is set it takes precedence, so the medium's own handle or pointer is left
  // alone.
  if (pmedium->pUnkForRelease) {
    pmedium->pUnkForRelease->Release();
  } else {
    switch (pmedium->tymed) {
      case TYMED_HGLOBAL:
        if (pmedium->hGlobal) GlobalFree(pmedium->hGlobal);
        break;
      case TYMED_FILE:
        CoTaskMemFree(pmedium->lpszFileName);
        break;
      case TYMED_ISTREAM:
        if (pmedium->pstm) pmedium->pstm->Release();
        break;
      case TYMED_ISTORAGE:
        // A storage is an interface too: its first slots are IUnknown's.
        if (pmedium->pstg) reinterpret_cast<IUnknown*>(pmedium->pstg)->Release();
        break;
      // GDI, metafile and null media fall through here and nothing is freed.
      default:
        break;
    }
  }
  // After this reset, a repeated call sees TYMED_NULL with no pUnkForRelease and reaches the
  // default case, so nothing is freed twice.
  pmedium->tymed = TYMED_NULL;
  pmedium->hGlobal = nullptr;
  pmedium->pUnkForRelease = nullptr;
}
