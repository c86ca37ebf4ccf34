// Moves a day between a page's members and its date-time picker: the picker's date into year,
// month and day when saving (a picker without a valid date leaves them), the members into the
// picker otherwise. A page without the control exchanges nothing.
#pragma once

#include "platform/mfc/MFC.h"

inline void ExchangeDateControl(CDataExchange* pDX, HWND page, int id, int& year, int& month, int& day) {
  HWND date = ::GetDlgItem(page, id);
  if (!date) return;
  SYSTEMTIME st{};
  if (pDX->m_bSaveAndValidate) {
    if (::SendMessage(date, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) == GDT_VALID) {
      year = st.wYear;
      month = st.wMonth;
      day = st.wDay;
    }
  } else {
    st.wYear = WORD(year);
    st.wMonth = WORD(month);
    st.wDay = WORD(day);
    ::SendMessage(date, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
  }
}
