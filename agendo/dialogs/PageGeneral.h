// The General page of the event sheet: the event's description, whether it has a time, its start
// and end, its zone, its date, its location and its alarm. The page keeps what the user chose in
// members; the sheet and the event's apply routine read them after OK.
#pragma once

#include <memory>

#include "agendo/dialogs/CTimeEdit.h"
#include "agendo/dialogs/EventTimes.h"
#include "agendo/views/CDateSpinButton.h"
#include "platform/mfc/MFC.h"

class CDateEvent;
class CTuvoUIDatePicker;

class PageGeneral : public CPropertyPage {
  DECLARE_DYNCREATE(PageGeneral)

 public:
  PageGeneral();
  PageGeneral(CDateEvent* event, int mode, __int64 date, bool multiCategory);
  ~PageGeneral() override;

  __int64 GetStartTime() const;
  // An end before the start is the same clock time on the next calendar day in the event's zone.
  __int64 GetEndTime() const;
  // The clock times the start and end fields show (minutes after midnight); false when untimed.
  bool GetShownClockTimes(int* startMinutes, int* endMinutes) const;
  CString GetTimeZone() const;  // "GMT" for an untimed page
  const char* zone() const;     // the zone the page's clock times are read in (also before it opens)
  int GetAlarmUnit() const { return m_nAlarmUnit; }
  bool IsModified() const;
  bool IsInitialised() const { return m_bInitialised; }

  // Moves the event to the day of `date` (in the event's zone), keeping its clock times.
  void SetDate(__int64 date);
  // Noon of the page date in the event's zone (a time SetDate takes back to the same day).
  __int64 GetPageDateNoon() const;
  void SetRepeatKind(int kind) { m_nHeaderKind = kind; }
  int GetRepeatKind() const { return m_nHeaderKind; }
  void FocusDescription();
  void FocusAlarm();

  CString m_strDescription;
  CString m_strLocation;
  int m_nUntimed = 1;
  BOOL m_bAlarm = FALSE;
  int m_nAlarmAdvance = 0;
  int m_nAlarmUnit = 0;
  CSpinTimeEdit m_editStart;
  CSpinTimeEdit m_editEnd;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnPaint();
  afx_msg void OnAlarmClicked();
  afx_msg void OnTimed();
  afx_msg void OnNoTime();
  afx_msg void OnSelectTime();
  afx_msg void OnFieldChanged();
  afx_msg void OnAdvanceChanged();
  afx_msg void OnTimeZoneChanged();
  afx_msg void OnToday();
  afx_msg void OnStartTimeChanged();
  afx_msg void OnEndTimeChanged();
  afx_msg void OnDateTimeChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnTimeSpin(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDatePicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDatePickerNotify(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void readControls();
  void showMembers();
  void showAlarmControls();
  void refreshTimeZoneCombo();
  void showTimesInEntries();
  void createCalendar();
  void moveToPageDate();  // start and end to the page date, keeping their clock times
  // The whole days the event lasts beyond its start's clock time (1 for 14:00 to 15:00 the next day,
  // 0 for 22:00 to 01:00): a start or end typed keeps them.
  int wholeDays() const;
  // Shows the end's clock time without reading it back as a typed end.
  void showEnd(int hour, int minute);
  // The clock times the entries show (the stored times' where an entry shows none).
  agendo::ClockTime startClockShown() const;
  agendo::ClockTime endClockShown() const;
  // Start and end from clock times on the page date, the end `days` whole days on (the next day's
  // when earlier than the start), composed as every occurrence of an event is.
  void composeOnPageDate(agendo::ClockTime start, agendo::ClockTime end, int days);
  void dateChanged();
  // Tells the sheet the event's day: local midnight of the page date, the day the event starts.
  void notifyDate();
  void drawSeparators(CDC& dc);

  CDateEvent* m_pEvent = nullptr;
  int m_nMode = 0;
  int m_nHeaderKind = 0;
  bool m_bMultiCategory = false;
  CString m_strZone;
  CString m_strZoneDisplay;   // the zone's entry in the zone list
  CString m_strResolvedZone;  // the zone the constructor chose
  __int64 m_start = 0;
  __int64 m_end = 0;
  int m_year = 1970, m_month = 1, m_day = 1;  // the page date
  __int64 m_newEventDate = 0;
  bool m_bEndEdited = false;
  agendo::ClockTime m_endShown;  // the end's clock time as the page last showed it
  bool m_bSuppress = false;
  bool m_bInitialised = false;
  bool m_bShowing = false;  // the members are being written to the controls
  __int64 m_openStart = 0, m_openEnd = 0;
  int m_openDay = 0;
  std::unique_ptr<CTuvoUIDatePicker> m_pCalendar;
  CDateSpinButton m_spinStart;
  CDateSpinButton m_spinEnd;
  CBitmap m_selectTimeImage;
};
