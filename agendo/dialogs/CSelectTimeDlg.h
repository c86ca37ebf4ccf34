// "Select Time": the user picks a start and an end time from an hour and a minute list, or clears
// both with "No Time". The lists edit the start or the end, as the radio buttons say; when the start
// moves, the end moves with it so that the event keeps its length. The caller reads the result
// from m_editStart and m_editEnd (minute -1: no time).
#pragma once

#include "agendo/dialogs/CTimeEdit.h"
#include "outside/vdcmn50/CBaseDialog.h"

class CSelectTimeDlg : public CBaseDialog {
 public:
  CSelectTimeDlg(int startHour, int startMinute, int endHour, int endMinute, int pivotHour, int flag,
                 CWnd* pParent);

  // The end after the start moved from prevHour:prevMinute to startHour:startMinute, keeping the
  // length from the previous start to endHour:endMinute (end -1: no end, one hour). FALSE when the
  // end stays as it is.
  static BOOL KeepLength(int prevHour, int prevMinute, int startHour, int startMinute, int endHour,
                         int endMinute, int& newHour, int& newMinute);

  CListBox m_listMinutes;
  CListBox m_listHours;
  CTimeEdit m_editStart;
  CTimeEdit m_editEnd;
  int m_nRadio = 0;
  int m_bEditingEnd = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnHourChanged();
  afx_msg void OnMinuteChanged();
  afx_msg void OnNoTime();
  afx_msg void OnStartRadio();
  afx_msg void OnEndRadio();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()

 private:
  void selectRadio(int radio);
  void showInLists(const CTimeEdit& edit);
  void moveEndWithStart(int prevHour, int prevMinute);
  void showNoTime();

  int m_nStartHour, m_nStartMinute, m_nEndHour, m_nEndMinute;
  int m_nPivotHour;
  CBrush m_brushFace;
};
