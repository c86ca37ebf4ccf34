// The Repeat page of the event sheet: how the event repeats (none, daily, weekly, monthly by
// weekday or by date, yearly), every how many periods, on which weekdays and until when, with the
// rule written out as a sentence.
#pragma once

#include "outside/tuvoui/CTuvoUICellPicker.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/mfc/MFC.h"

class CDateEvent;
class PageGeneral;

class PageRepeat : public CPropertyPage {
  DECLARE_DYNCREATE(PageRepeat)

 public:
  PageRepeat();
  PageRepeat(CDateEvent* event, PageGeneral* general, __int64 date, int mode);

  bool IsModified() const;
  bool IsRepeatTypeModified() const;
  bool IsEndDateModified() const;
  bool IsInitialised() const { return m_bInitialised; }
  // The sheet's 0x4AA: the event's day moved to the day of `time`.
  void SetStartDate(__int64 time);
  // A weekly rule whose days were changed moves the event to the first chosen weekday on or
  // after its day.
  void AdjustStartToWeekdays();
  void FocusEndDate();
  // The end date becomes midnight of its calendar day in `zone`, the event's zone as the sheet is
  // accepted; the series' own end date, left as it was, keeps the day it has in the series' zone.
  void SetEndDateZone(const CString& zone);
  CString GetSentence() const { return m_strSentence; }

  int m_nKind = 0;
  int m_nInterval = 1;
  BYTE m_dayMask = 0;
  int m_nWeekIndex = 0;
  __int64 m_endDate;
  int m_nEndRadio = 0;
  CTuvoUICellPicker m_kindPicker;
  CTuvoUICellPicker m_dayPicker;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnPaint();
  afx_msg void OnSelectEndDate();
  afx_msg void OnNoEndDate();
  afx_msg void OnEndOn();
  afx_msg void OnMonthlyByChanged();
  afx_msg void OnIntervalChanged();
  afx_msg void OnEndDateChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnCellPickerSelect(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCellPickerDoubleClick(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  const char* eventZone() const;
  __int64 seriesEndDate() const;  // the no-end value without a rule
  CString seriesZone() const;     // the zone of the series' dates
  __int64 midnightOf(int year, int month, int day) const;
  void initRepeatControls();
  void showKind(int kind);
  void giveMaskToPicker();
  void showMembers();

  CDateEvent* m_pEvent = nullptr;
  PageGeneral* m_pGeneral = nullptr;
  int m_nMode = 0;
  BYTE m_openMask = 0;
  int m_endYear = 1970, m_endMonth = 1, m_endDay = 1;  // the end-date control's date
  CTimeTz m_startDate;
  CString m_strSentence;
  CString m_strUnit;
  bool m_bDaysChanged = false;
  BYTE m_changedMask = 0;
  bool m_bInitialised = false;
  bool m_bShowing = false;  // the members are being written to the controls
  CBitmap m_selectEndImage;
};
