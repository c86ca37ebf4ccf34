// "Select Date": a day, or in week mode a week, picked on the date picker. In week mode the result
// is the day of the chosen week that falls on the initial date's weekday; the week runs from the
// module's week start (Sunday or Monday).
#pragma once

#include <memory>

#include "outside/tuvoui/CTuvoUIDatePicker.h"

class CSelectDateDlg : public CDialog {
 public:
  enum { kDayMode = 0, kWeekMode = 1 };
  // time -1: today.
  CSelectDateDlg(__int64 time, int mode, CWnd* pParent);

  void GetDate(int& year, int& month, int& day) const;

  std::unique_ptr<CTuvoUIDatePicker> m_pPicker;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnToday();
  afx_msg LRESULT OnPickerNotify(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void initialDate(int& year, int& month, int& day) const;

  __int64 m_time;
  int m_nYear = 0, m_nMonth = 0, m_nDay = 0;
  int m_nMode;
};
