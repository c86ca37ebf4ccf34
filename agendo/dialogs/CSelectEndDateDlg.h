// "Select End Date": the last day of a repeating event, on the date picker or, for a daily
// repeat, as a number of days from the start. Days are counted as calendar days, never before the
// start and never after 12/31/2031.
#pragma once

#include <memory>

#include "outside/tuvoui/CTuvoUIDatePicker.h"
#include "outside/tuvoutility/CTimeTz.h"

class CSelectEndDateDlg : public CDialog {
 public:
  CSelectEndDateDlg(const CTimeTz& end, const CTimeTz& start, int repeatKind, CWnd* pParent);

  int m_nYear = 0, m_nMonth = 0, m_nDay = 0;
  int m_nDuration = 1;
  int GetMaxDuration() const { return m_nMaxDuration; }

  CSpinButtonCtrl m_spin;
  std::unique_ptr<CTuvoUIDatePicker> m_pPicker;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnDurationChanged();
  afx_msg LRESULT OnDayPicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPickerNotify(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void hideDuration();
  void showDuration();
  void selectDay(int dayNumber);

  CString m_strLabel;
  int m_nStartDay;  // the start as a calendar day number
  int m_nMaxDuration;
  int m_nRepeatKind;
  bool m_bShowing = false;
};
