// What a CTuvoUICardView shows on one card; the derived view fills it in GetCardDescription.
#pragma once

#include "platform/mfc/MFC.h"

class CCardDesc {
 public:
  // The line "<L>" in the body is a separator mark.
  static constexpr const char* kSeparator = "<L>";

  CString m_strTitle;       // first line of the card
  CString m_strBody;        // lines ending in "\n": "label\tvalue", plain text or "<L>"
  CString m_strCategories;  // shown at the foot of the card
  BOOL m_bPrivate = FALSE;
  BOOL m_bMasked = FALSE;  // the card shows nothing of its record
  BOOL m_bHasNote = FALSE;
  const void* m_pBlobData = nullptr;  // the owner's binary field; the view does not read it
  DWORD m_dwBlobSize = 0;
};
