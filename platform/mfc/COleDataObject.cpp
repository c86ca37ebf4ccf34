/*
 * Reads a data object held in m_lpDataObject. Attach takes it after letting go of any previous
 * one, Release lets go and releases it only if bAutoRelease was set, and Detach hands it back
 * without releasing it. Queries build a FORMATETC from the clipboard format (content aspect, index
 * -1, global-memory medium) unless the caller supplies one. BeginEnumFormats must come before
 * GetNextFormat, and Detach drops the enumerator.
 */
#include "platform/mfc/COleDataObject.h"

#include <cstring>

namespace {
FORMATETC formatFor(CLIPFORMAT cfFormat, LPFORMATETC given) {
  // A supplied format is used whole, so cfFormat is then ignored.
  if (given) return *given;
  return FORMATETC{cfFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}
}  // namespace

void COleDataObject::Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease) {
  // The previous object is let go under its own auto-release flag before the new flag is stored.
  Release();
  m_lpDataObject = lpDataObject;
  m_bAutoRelease = bAutoRelease;
}

LPDATAOBJECT COleDataObject::Detach() {
  if (m_lpEnumerator) {
    m_lpEnumerator->Release();
    m_lpEnumerator = nullptr;
  }
  LPDATAOBJECT data = m_lpDataObject;
  m_lpDataObject = nullptr;
  return data;
}

void COleDataObject::Release() {
  BOOL release = m_bAutoRelease;
  // Detach clears the pointer before Release runs, so no pointer is left to an object that Release
  // may free.
  if (LPDATAOBJECT data = Detach(); data && release) data->Release();
}

LPDATAOBJECT COleDataObject::GetIDataObject(BOOL bAddRef) {
  // With bAddRef the caller owns one reference and must Release it.
  if (m_lpDataObject && bAddRef) m_lpDataObject->AddRef();
  return m_lpDataObject;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  if (!m_lpDataObject) return FALSE;
  FORMATETC format = formatFor(cfFormat, lpFormatEtc);
  // Only S_OK counts; S_FALSE and any error give FALSE.
  return m_lpDataObject->QueryGetData(&format) == S_OK;
}

BOOL COleDataObject::GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc) {
  if (!m_lpDataObject || !lpStgMedium) return FALSE;
  FORMATETC format = formatFor(cfFormat, lpFormatEtc);
  return SUCCEEDED(m_lpDataObject->GetData(&format, lpStgMedium));
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  STGMEDIUM medium{};
  FORMATETC format = formatFor(cfFormat, lpFormatEtc);
  // The medium is forced to global memory even when the caller's format asks for another kind.
  format.tymed = TYMED_HGLOBAL;
  if (!GetData(cfFormat, &medium, &format)) return nullptr;
  // A medium of another kind is released and no block is returned.
  if (medium.tymed != TYMED_HGLOBAL) {
    ReleaseStgMedium(&medium);
    return nullptr;
  }
  // A null pUnkForRelease means the receiver owns hGlobal, so the block is returned as it came.
  if (!medium.pUnkForRelease) return medium.hGlobal;  // ours to keep
  // The block belongs to the data object: hand out a copy.
  SIZE_T size = ::GlobalSize(medium.hGlobal);
  // If the allocation fails the medium is still released and null is returned.
  HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
  if (copy) {
    std::memcpy(::GlobalLock(copy), ::GlobalLock(medium.hGlobal), size);
    ::GlobalUnlock(copy);
    ::GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
  return copy;
}

void COleDataObject::BeginEnumFormats() {
  if (m_lpEnumerator) m_lpEnumerator->Release();
  m_lpEnumerator = nullptr;
  // Asks for the formats the object can give (DATADIR_GET).
  if (m_lpDataObject) m_lpDataObject->EnumFormatEtc(DATADIR_GET, &m_lpEnumerator);
}

BOOL COleDataObject::GetNextFormat(LPFORMATETC lpFormatEtc) {
  if (!m_lpEnumerator || !lpFormatEtc) return FALSE;
  ULONG fetched = 0;
  // One format per call; FALSE once the enumerator has none left.
  return m_lpEnumerator->Next(1, lpFormatEtc, &fetched) == S_OK && fetched == 1;
}
