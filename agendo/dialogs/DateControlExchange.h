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

// Limits the page's date-time picker `id` to the days the Date Book keeps: 1/1/1970 00:00:00 to
// 12/31/2031 23:59:59. A page without the control is left as it is.
inline void LimitDateControl(HWND page, int id) {
  HWND date = ::GetDlgItem(page, id);
  if (!date) return;
  SYSTEMTIME range[2]{};
  range[0] = {1970, 1, 0, 1, 0, 0, 0, 0};
  range[1] = {2031, 12, 0, 31, 23, 59, 59, 0};
  ::SendMessage(date, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
}
