/*
 * A named mapping on the paging file, with a fixed header followed by a data part. CreateOrOpenMap
 * gets the handle and remembers the size and two header values. MapView must come next; it maps
 * the whole size and, only in the creating process, writes the header. SetData, GetDataSize and
 * GetDataBuffer then work on the bytes after the header and do nothing useful without a view.
 * CloseMap unmaps before closing, and the destructor does the same when auto close is set.
 */
#include "sharekit/CMapFileHelper.h"

#include <cstring>

CMapFileHelper::~CMapFileHelper() {
  if (m_bAutoClose) CloseMap();
}

BOOL CMapFileHelper::DoesMapExist(const char* name) {
  HANDLE map = OpenFileMappingA(FILE_MAP_ALL_ACCESS, TRUE, name);
  if (!map) return FALSE;
  CloseHandle(map);
  return TRUE;
}

BOOL CMapFileHelper::CreateOrOpenMap(BOOL create, const char* name, DWORD size, DWORD firstValue,
                                     DWORD secondValue) {
  HANDLE map = nullptr;
  if (create) {
    map = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
    // CreateFileMappingA returns a handle to an existing mapping with ERROR_ALREADY_EXISTS.
    // Closing it means a create call never joins another process's mapping.
    if (map && GetLastError() == ERROR_ALREADY_EXISTS) {
      CloseHandle(map);
      map = nullptr;
    }
  } else {
    map = OpenFileMappingA(FILE_MAP_ALL_ACCESS, TRUE, name);
  }
  if (map) {
    // A handle held from an earlier call is let go, not leaked.
    CloseMap();
    m_hMap = map;
    m_strName = name;
    m_bCreated = create;
    m_dwSize = size;
    m_dwFirstValue = firstValue;
    m_dwSecondValue = secondValue;
    m_pView = nullptr;
  }
  // A failed call leaves the handle from an earlier call in place, so TRUE can describe that older
  // mapping.
  return m_hMap != nullptr;
}

BOOL CMapFileHelper::MapView() {
  // A size smaller than the 24-byte header would put the header outside the view.
  if (!m_hMap || m_dwSize < sizeof(CMapFileHeader)) return FALSE;
  UnmapView();
  m_pView = MapViewOfFile(m_hMap, FILE_MAP_ALL_ACCESS, 0, 0, m_dwSize);
  if (!m_pView) return FALSE;
  // An opener reads the header its creator wrote instead of resetting it.
  if (m_bCreated) {
    CMapFileHeader* h = header();
    h->m_firstValue = m_dwFirstValue;
    h->m_secondValue = m_dwSecondValue;
    h->m_dataSize = 0;
    h->m_reserved1 = 0;
    h->m_reserved2 = 0;
  }
  return TRUE;
}

BOOL CMapFileHelper::UnmapView() {
  if (!m_pView) return TRUE;
  if (!UnmapViewOfFile(m_pView)) return FALSE;
  m_pView = nullptr;
  return TRUE;
}

BOOL CMapFileHelper::CloseMap() {
  // If unmapping fails, the handle stays open too and FALSE is returned.
  if (!UnmapView()) return FALSE;
  if (m_hMap) {
    CloseHandle(m_hMap);
    m_hMap = nullptr;
  }
  return TRUE;
}

DWORD CMapFileHelper::dataCapacity() const {
  // For example, a size of 1024 leaves 1000 bytes for data.
  return m_pView ? m_dwSize - static_cast<DWORD>(sizeof(CMapFileHeader)) : 0;
}

BOOL CMapFileHelper::SetData(void* data, DWORD size) {
  // A size of 0 is accepted and records an empty data part.
  if (!m_pView || size > dataCapacity()) return FALSE;
  std::memcpy(GetDataBuffer(), data, size);
  header()->m_dataSize = size;
  return TRUE;
}

DWORD CMapFileHelper::GetDataSize() {
  return m_pView ? header()->m_dataSize : 0;
}

void* CMapFileHelper::GetDataBuffer() {
  return m_pView ? static_cast<BYTE*>(m_pView) + sizeof(CMapFileHeader) : nullptr;
}
