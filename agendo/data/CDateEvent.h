// One occurrence of a Date Book event as the day and week grids show it: it wraps one date record
// (or caches the values of an event not stored yet), keeps the alarm application's entries in step
// with every change through the modify bracket, changes repeat rules and splits series, applies the
// event property sheet, and draws and tracks its box in the grid.
//
// Every change goes through BeginModify/EndModify; only the outermost pair takes the snapshot and
// renews the alarm entries. UI thread only.
#pragma once
#include <optional>
#include <utility>
#include <vector>

#include "outside/tabula50/Tabula50.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/Base.h"
#include "platform/mfc/CRectTracker.h"

class IDayColumn;
class IEventPropertySheet;
class SeriesClockTimes;
class CWnd;
class CDC;

// Scope codes of changes to repeating events.
enum eRepeatScope {
  eScopeNotRepeating = 0,
  eScopeThisOccurrence = 1,
  eScopeAll = 2,
  eScopeCancel = 3,
  eScopeThisAndFuture = 4,
};

// Hit codes of CDateEvent::HitTest.
enum eEventHit {
  eHitNone = -1,
  eHitText = 0,
  eHitAlarm = 1,
  eHitNote = 2,
  eHitRepeat = 3,
  eHitPrivate = 4,
  eHitResize = 5,
  eHitBox = 6,
};

// Results of SetSelected and of the grid's change flags.
constexpr int kEventHasNoContent = 8;
constexpr int kDescriptionOfRepeating = 32;

class CDateEvent : public CRectTracker {
 public:
  CDateEvent(__int64 occurrence, CDateTable* table, CDateRecord* record, BYTE endAnchored);
  ~CDateEvent() override;
  CDateEvent(const CDateEvent&) = delete;
  CDateEvent& operator=(const CDateEvent&) = delete;

  void SetShared(BYTE shared) { m_bShared = shared; }
  void SetShareCount(int count) { m_nShareCount = count; }
  void GetRect(RECT* out) const { *out = m_rect; }
  CDateRecord* GetRecord() const { return m_pRecord; }
  CDateTable* GetTable() const { return m_pTable; }
  void SetOwner(IDayColumn* owner) { m_pOwner = owner; }
  IDayColumn* GetOwner() const { return m_pOwner; }

  // Getters: the record's values, or the caches while there is no record.
  CString GetDescription();
  CString GetNote();
  CString GetLocation();
  CString GetTimeZone();
  BOOL IsPrivate();
  BOOL GetAlarmFlag();
  int GetAlarmAdvance();
  int GetAlarmUnit();
  BOOL IsUntimed();
  BOOL IsRepeating();
  __int64 GetStartTime();
  int GetStartDay();
  int GetStartMonth();
  int GetStartYear();
  int GetStartHour();
  int GetStartMinute();
  int GetEndHour();
  int GetEndMinute();
  // The four above at once, each time broken down once.
  void GetClockTimes(int* startHour, int* startMinute, int* endHour, int* endMinute);
  __int64 GetDisplayStartTime();
  BOOL HasContent();
  BOOL IsOvernight();

  // Setters: the record (when there is one) and the caches.
  int SetDescription(const CString& text);
  int SetNote(const CString& note);
  int SetLocation(const CString& location);
  int SetTimeZone(const CString& zone);
  void SetPrivate(BOOL on);
  void SetAlarmFlag(BOOL on);
  void SetAlarmAdvance(int advance);
  void SetAlarmUnit(int unit);
  void SetUntimed(BOOL on);
  int SetStartTime(__int64 time, BOOL askScope);
  int SetEndTime(__int64 time, BOOL askScope);
  void SetDate(int year, int month, int day);
  void ChangeDate(int year, int month, int day);
  void StoreCategories();
  void MarkDeleted();
  void Archive();
  BOOL Duplicate(CDateEvent** out);

  // The modify bracket.
  void BeginModify(int flags);
  void EndModify(BOOL force);

  // Editing in place.
  int SetSelected(BOOL on);
  BOOL IsSelected() const { return m_bSelected; }
  void CommitEditText();

  // Repeat rules, exceptions and series changes.
  void SetRepeatNone();
  void SetRepeatDaily(int interval, __int64 end);
  void SetRepeatWeekly(BYTE dayMask, int interval, __int64 end);
  void SetRepeatMonthlyByDay(int weekIndex, int interval, __int64 end);
  void SetRepeatMonthlyByDate(int interval, __int64 end);
  void SetRepeatYearlyByDate(int interval, __int64 end);
  void SetEndDate(__int64 end);
  int GetRepeatType();
  CRepInfo* GetRepInfo();
  int GetRepeatWeekIndex();
  __int64 GetRepeatEndDate();
  void AddException();
  // The record's exception dates (the occurrences left out), in the record's order.
  std::vector<__int64> ExceptionDates();
  void RemoveAllExceptions();
  // The occurrence of the series `record` that starts (or, by its end, ends) at `at`, as the
  // record library composes it from the series' clock times; false when none does.
  static bool FindOccurrenceAt(const CDateRecord& record, __int64 at, BOOL byEnd, __int64* start,
                               __int64* end);
  // The exceptions as calendar days (since 1970) of `zone`; and the exceptions made those days
  // moved on by `distance` days, as days of `zone`.
  std::vector<long> ExceptionDays(const CString& zone);
  void ReplaceExceptions(const std::vector<long>& days, int distance, const CString& zone);
  BOOL IsFirstOccurrence();
  int ChooseMonthlyWeek(__int64 date);
  int QueryRepeatScope(int kind, UINT questionId, int extra);
  CDateEvent* SplitRepeating(int scope);
  void MoveSeriesToDate(const CRepInfo* rule, __int64 date, const CString& zone, BOOL keepWeekIndex);
  // `shownClocks`: the clock times (minutes after midnight) the grid showed where the box was put,
  // which the instants may not read on a day the clocks skip one of them.
  void SetTimeRange(CTimeTz& start, CTimeTz& end, BOOL untimed, int flags = 0,
                    const std::pair<int, int>* shownClocks = nullptr);

  // Writes what was typed in the event property sheet (EventSheetEdit runs it) for the occurrences
  // `scope` names; answers the grid's change flags.
  int ApplySheet(IEventPropertySheet* sheet, int scope);

  // Painting, hit testing and tracking in the active grid.
  virtual int Draw(CDC* dc, int offset);
  void CalcTextRect(const RECT* box, RECT* out, BOOL forEdit);
  int HitTest(POINT point);
  BOOL SetCursor(CWnd* grid, UINT hitTest);
  BOOL OnLButtonDown(CWnd* grid, POINT point, BOOL allowInvert, CWnd* clipWindow);
  BOOL TrackHandle(int handle, CWnd* grid, POINT point, CWnd* clipWindow);
  void AdjustRect(int handle, LPRECT box) override;
  void DrawTrackerRect(LPCRECT rect, CWnd* clipWindow, CDC* dc, CWnd* grid) override;
  UINT GetHandleMask() const override { return 0x60; }
  void MoveEditControl();
  void ShowEditControl(BOOL show);

  // State the views read and write.
  int m_nRecordState = 2;
  int m_nModifyDepth = 0;
  int m_nModifyFlags = 0;
  CString m_strOldDescription;
  int m_nOldStart = 0;
  int m_nOldEnd = 0;
  int m_nOldAlarmUnit = 0;
  int m_nOldAlarmAdvance = 0;
  BOOL m_bOldAlarm = FALSE;
  BOOL m_bOldPrivate = FALSE;
  std::vector<DWORD> m_oldAlarmKeys;
  CDateRecord* m_pRecord = nullptr;
  CRect m_rectDragStart;
  std::vector<DWORD> m_pendingCategories;
  CDateTable* m_pTable = nullptr;
  IDayColumn* m_pOwner = nullptr;
  CRect m_rectNoteIcon, m_rectAlarmIcon, m_rectRepeatIcon, m_rectPrivateIcon, m_rectZoneIcon;
  __int64 m_timeStart = 0;
  __int64 m_timeEnd = 0;
  LONG m_nLastResult = 0;
  int m_nLastOffset = 0;
  BOOL m_bBorrowed = FALSE;
  BOOL m_bUntimed = FALSE;
  BOOL m_bDragging = FALSE;
  BOOL m_bInScopeQuery = FALSE;
  BOOL m_bEditWasOpen = FALSE;
  BOOL m_bSelected = FALSE;
  BOOL m_bIconsDrawn = FALSE;
  BOOL m_bAlarm = FALSE;
  int m_nAlarmAdvance = 0;
  int m_nAlarmUnit = 0;
  BOOL m_bSuppressDraw = FALSE;
  // Laid out without a lane of its own in a crowded column: drawn and hit only while selected.
  BOOL m_bHidden = FALSE;
  BYTE m_bEndAnchored = 0;
  BYTE m_bShared = 0;
  int m_nShareCount = 0;

  // The first occurrence whose clock times the series has: for a part split off with Future, that
  // of the series it was split from (its own first day may be one the clocks skip them on).
  std::pair<__int64, __int64> seriesClockSource() const;

 private:
  // The record's zone name ("" is the desktop's zone).
  CString recordZone() const;
  int createRecord();
  BOOL appendNewRecord(CDateRecord** out);
  void TakeSnapshot();
  void CommitAlarm(int flags, BOOL force);
  void RefreshAlarmEntries(BOOL force);
  int GetChangeFlags();
  BOOL prepareRepeat(__int64 end, const char* tag, int line, BOOL checkStartDay);
  void storeRule(const CRepInfo& rule);
  // Ends the stored rule with the last meeting drawn on or before `lastDay` (days since 1970 as
  // `shownZone` shows them); `fallback` when none is.
  void endOnShownDay(long lastDay, const CString& shownZone, __int64 fallback);
  // SetRepeatWeekly with the weeks beginning on `weekStart`.
  void setRepeatWeekly(BYTE dayMask, int interval, __int64 end, eDayIndex weekStart);
  // Gives the record the rule, through the setter of its kind.
  void setRepeat(const CRepInfo& rule);
  void storeTimes(__int64 start, __int64 end);
  // A series (or the part Future splits off) whose first day cannot show its clock times `clocks`
  // starts at its next meeting that can; the meetings before it stay, each as an event of its own.
  void keepClockTimesPastFirstDay(const SeriesClockTimes& clocks);
  int applyScopedTime(__int64 time, BOOL askScope, BOOL isStart);
  int drawIcons(CDC* dc, const CRect& inside, int gripLeft);
  void drawText(CDC* dc, const CRect& inside);
  void drawResizeTab(CDC* dc, COLORREF fill, COLORREF light, COLORREF dark);
  BOOL showsResizeTab();
  int runTrackLoop(int handle, CWnd* grid, CWnd* clipWindow, POINT point, bool& moved);

  // Set on the part SplitRepeating makes with Future: the first occurrence of the series it was
  // split from.
  std::optional<std::pair<__int64, __int64>> m_splitFrom;
};

// Keeps a weekly rule's weekday set in step with a moved first date: the new date's weekday is
// set, and the old one cleared unless the new one was already in the set.
void AdjustWeeklyDayMask(BYTE* mask, __int64 oldDate, __int64 newDate, const CString& oldZone,
                         const CString& newZone);
