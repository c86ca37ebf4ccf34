// A named file mapping on the paging file with a 24-byte header before its data:
//
//   offset 0   first header value     written by the creator
//   offset 4   second header value    written by the creator
//   offset 8   reserved               not written (zero in a new mapping)
//   offset 12  size of the data last stored with SetData
//   offset 16  reserved, zero
//   offset 20  reserved, zero
//   offset 24  data
//
// The mapping is private to the user (a 0600 file of the runtime folder, see platform/base).
#pragma once

#include "platform/base/Base.h"

struct CMapFileHeader {
  DWORD m_firstValue;
  DWORD m_secondValue;
  DWORD m_reserved0;
  DWORD m_dataSize;
  DWORD m_reserved1;
  DWORD m_reserved2;
};
static_assert(sizeof(CMapFileHeader) == 24);

class CMapFileHelper {
 public:
  CMapFileHelper() = default;
  CMapFileHelper(const CMapFileHelper&) = delete;
  CMapFileHelper& operator=(const CMapFileHelper&) = delete;
  // With auto close set, unmaps and closes as CloseMap does.
  virtual ~CMapFileHelper();

  // TRUE when a mapping of that name exists (it can be opened with full access).
  BOOL DoesMapExist(const char* name);
  // Creates (create TRUE) or opens the mapping. Creating a mapping that exists already changes
  // nothing. Returns whether the object holds a mapping handle afterwards.
  BOOL CreateOrOpenMap(BOOL create, const char* name, DWORD size, DWORD firstValue, DWORD secondValue);
  // Maps the whole size; a creator writes the header.
  BOOL MapView();
  BOOL UnmapView();
  BOOL CloseMap();
  // Copies size bytes to the data part and records the size. FALSE without a view or when the
  // data does not fit.
  BOOL SetData(void* data, DWORD size);
  DWORD GetDataSize();
  void* GetDataBuffer();
  void SetAutoClose(BOOL autoClose) { m_bAutoClose = autoClose; }

 protected:
  CMapFileHeader* header() const { return static_cast<CMapFileHeader*>(m_pView); }
  // Bytes of the data part (the size less the header), 0 without a view.
  DWORD dataCapacity() const;

  HANDLE m_hMap = nullptr;
  void* m_pView = nullptr;
  CString m_strName;
  BOOL m_bCreated = FALSE;
  DWORD m_dwSize = 0;
  DWORD m_dwFirstValue = 0;
  DWORD m_dwSecondValue = 0;
  BOOL m_bAutoClose = TRUE;
};
