// The dialog behind GetADueDateGMT's choice 5: a month calendar on which the user picks the due
// date. It opens on the current due date (today when there is none); a double click or Enter on
// a day, or OK, takes the selected day.
#pragma once

#include "outside/tuvoui/CTuvoUIDatePicker.h"
#include "platform/mfc/MFC.h"

class CDueDateDlg : public CDialog {
 public:
  static constexpr UINT IDC_CALENDAR = 6647;

  // currentDueDate: GMT midnight of the current due date, or the no-date value.
  CDueDateDlg(__int64 currentDueDate, CWnd* pParent = nullptr);
  // GMT midnight of the chosen day (after OK).
  __int64 GetChosenDate() const { return m_chosen; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg LRESULT OnPickerNotify(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  __int64 m_current;
  __int64 m_chosen = -1;
  CTuvoUIDatePicker m_picker;
};

// Shows the dialog: the chosen due date (GMT midnight), -1 when it was cancelled.
__int64 PickDueDateGMT(__int64 currentDueDate);
