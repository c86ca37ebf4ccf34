// "Select Month": a month of a year on a grid of twelve cells, or in year mode only a year.
#pragma once

#include "outside/tuvoui/CTuvoUICellPicker.h"
#include "outside/vdcmn50/CBaseDialog.h"

class CCellPickerDlg : public CBaseDialog {
 public:
  enum { kMonthMode = 2, kYearMode = 3 };
  // time -1: no initial date (the current year, no month selected).
  CCellPickerDlg(__int64 time, int mode, CWnd* pParent);

  // The year field; the month is the selected cell + 1 in month mode, else the initial month.
  void GetSelection(int& year, int& month) const;

  CSpinButtonCtrl m_spin;
  int m_nYear;
  CTuvoUICellPicker m_cells;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  afx_msg void OnThisPeriod();
  afx_msg LRESULT OnCellDoubleClick(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void moveButtonsUp();
  void createCells();

  __int64 m_time;
  int m_nMode;
  int m_nMonth = 0;  // the month chosen at OK
};
