// The General page of the To Do edit sheet: description, priority (a row of five cells), the due
// date (none, or a date typed, picked in the calendar or chosen from the date menu) and the
// Complete state. The page holds the values; the sheet validates them through GetDueDate and
// writes the record.
#pragma once

#include <memory>

#include "outside/tuvoui/CEditDate.h"
#include "outside/tuvoui/CTuvoEdit.h"
#include "outside/tuvoui/CTuvoUICellPicker.h"
#include "outside/tuvoui/CTuvoUIDatePicker.h"
#include "platform/mfc/MFC.h"
#include "tasklist/dialogs/CDueDateCombo.h"

class CTodoRecord;

// Posted by the page to itself: show the values it holds.
constexpr UINT WM_TODOPAGE_SHOW_VALUES = 0x784;

class CPageGeneral : public CPropertyPage {
  DECLARE_DYNCREATE(CPageGeneral)

 public:
  CPageGeneral();
  explicit CPageGeneral(CTodoRecord* record);

  // The due date entered: kNoDueDate (0x749EAFFF) when "No Due Date" is checked, else 00:00 GMT
  // of the calendar day typed. An invalid date shows one message and gives FALSE.
  BOOL GetDueDate(__int64& due);
  // Blank values for the next new record.
  void ResetForNew();
  // The focus in the description with the caret after its last character.
  void FocusDescription();
  void SetListCancelled(BOOL cancelled) { m_bListCancelled = cancelled; }
  BOOL IsOpened() const { return m_bOpened; }
  BOOL IsDueListDropped() const;
  // The priority the cells show (1..5).
  int GetPriority() const { return m_nPriorityCell + 1; }

  CString m_strDescription;
  CString m_strWeekday;
  CString m_strDueText;
  int m_nCompleted = 0;
  int m_nPriorityCell = -1;

  CEditDate m_editDate;
  CTuvoUICellPicker m_priority;
  CDueDateCombo m_dueCombo;
  CTuvoEdit m_editDescription;
  std::unique_ptr<CTuvoUIDatePicker> m_pCalendar;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnPaint();
  afx_msg void OnDueMenuSelEndOk();
  afx_msg void OnDueDropDown();
  afx_msg void OnDueEditChange();
  afx_msg void OnDueDateRadio();
  afx_msg void OnNoDueDate();
  afx_msg void OnFieldChanged();
  afx_msg LRESULT OnPriorityPicked(WPARAM, LPARAM);
  afx_msg LRESULT OnPriorityDoubleClick(WPARAM, LPARAM);
  afx_msg LRESULT OnDatePicked(WPARAM year, LPARAM monthDay);
  afx_msg LRESULT OnCalendarNotify(WPARAM code, LPARAM);
  afx_msg LRESULT OnShowValues(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadFromRecord();
  void CheckDueDate(BOOL hasDate);
  void SelectCalendarDay(int year, int month, int day);
  void SelectCalendarToday();
  void ConfirmSheet();
  // The message for a date text the date edit did not take.
  UINT InvalidDateMessage(const CString& text) const;

  CTodoRecord* m_pRecord = nullptr;
  BOOL m_bOpened = FALSE;
  BOOL m_bListCancelled = FALSE;
  CString m_strSavedText;
  __int64 m_savedDue = 0x749EAFFF;  // the date the field held when the menu was opened
  int m_nQuiet = 0;                 // > 0 while the page itself changes the date field
};
