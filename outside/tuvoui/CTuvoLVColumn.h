// The description of one column of a CTuvoUIListViewCtrl. A caller fills one descriptor and hands
// it to InitializeColumn for each column it defines (the control keeps a copy).
#pragma once

#include "platform/mfc/MFC.h"

class CTuvoLVColumn {
 public:
  CTuvoLVColumn() = default;
  CTuvoLVColumn(int id, int width, BOOL fixedWidth, BOOL canHide, BOOL centered, int headerImage,
                LPCTSTR caption, LPCTSTR name)
      : m_nID(id),
        m_nWidth(width),
        m_bFixedWidth(fixedWidth),
        m_bCanHide(canHide),
        m_bCentered(centered),
        m_nHeaderImage(headerImage),
        m_strCaption(caption ? caption : ""),
        m_strName(name ? name : "") {}

  // The column's id: what DrawColumn, the saved header state and the owner use.
  int m_nID = 0;
  // Default width in pixels.
  int m_nWidth = 80;
  // The user cannot change the width (icon columns).
  BOOL m_bFixedWidth = FALSE;
  // The user may hide the column in the column choice; columns that may not are always shown.
  BOOL m_bCanHide = TRUE;
  // The header caption and image are centred (icon columns).
  BOOL m_bCentered = FALSE;
  // Index in the header's image list, -1 for none.
  int m_nHeaderImage = -1;
  CString m_strCaption;  // shown in the header
  CString m_strName;     // shown where columns are chosen

  // Kept by the control: whether the column is shown, and the width it takes when shown again.
  BOOL m_bShown = FALSE;
  int m_nSavedWidth = 0;
};
