#include "platform/com/DataObject.h"

#include "platform/base/GlobalMemory.h"

void ReleaseStgMedium(STGMEDIUM* pmedium) {
  if (!pmedium) return;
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
      case TYMED_ISTORAGE:
        // Streams and storages are interfaces: their first slots are IUnknown's.
        if (pmedium->pstm) reinterpret_cast<IUnknown*>(pmedium->pstm)->Release();
        break;
      default:
        break;
    }
  }
  pmedium->tymed = TYMED_NULL;
  pmedium->hGlobal = nullptr;
  pmedium->pUnkForRelease = nullptr;
}
