/*
 * Runs the General page of the event sheet: it copies an event's fields into members, shows them,
 * and turns each edit of the start, end, date or zone back into two stored instants, m_start and
 * m_end. Typed clock times flow through startClockShown and endClockShown into composeOnPageDate,
 * which places them on the page date in the page's zone; KeepDuration moves the end along with a
 * changed start until the end has been typed. m_bSuppress and m_bShowing guard the change handlers
 * while the page writes its own controls, and m_bInitialised marks when the members, not the
 * event, hold the answer.
 */
#include "agendo/dialogs/DateControlExchange.h"
#include "agendo/dialogs/PageGeneral.h"

#include <algorithm>
#include <ctime>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/dialogs/CSelectTimeDlg.h"
#include "agendo/dialogs/CalendarDays.h"
#include "agendo/dialogs/DialogResources.h"
#include "agendo/dialogs/EventTimes.h"
#include "agendo/module/AgendoResource.h"
#include "agendo/module/DateTimeZones.h"
#include "outside/tabula/OccurrenceClock.h"
#include "outside/tabula/Zone.h"
#include "outside/tuvoui/CTuvoUIDatePicker.h"
#include "outside/tuvoutility/ZoneTime.h"
#include "platform/ui/DateTimePicker.h"
#include "sharekit/CTuvoDesktopOptions.h"
#include "sharekit/PageBand.h"

namespace {
// Control ids of the page's template; WM_SHEET_START_DATE is the message notifyDate sends to the
// parent sheet.
constexpr int IDC_FRAME = 1106;
constexpr int IDC_DESCRIPTION = 6017;
constexpr int IDC_TIMED = 1102;
constexpr int IDC_NO_TIME = 1103;
constexpr int IDC_START = 1129;
constexpr int IDC_END = 1130;
constexpr int IDC_START_SPIN = 1132;
constexpr int IDC_END_SPIN = 1133;
constexpr int IDC_SELECT_TIME = 6018;
constexpr int IDC_ZONE = 1141;
constexpr int IDC_DATE = 1126;
constexpr int IDC_TODAY = 3;
constexpr int IDC_LOCATION = 1140;
constexpr int IDC_ALARM = 6022;
constexpr int IDC_ADVANCE = 6002;
constexpr int IDC_ADVANCE_SPIN = 6005;
constexpr int IDC_UNIT = 6033;
constexpr UINT WM_SHEET_START_DATE = 0x4AA;

// IDC_CALENDAR_PLACE only marks where createCalendar puts the date picker, which takes the id
// IDC_CALENDAR.
constexpr int IDC_CALENDAR_PLACE = 6042;
constexpr int IDC_CALENDAR = 6647;

// The result of localtime_tz is not checked, so a failed conversion returns the value-initialised
// fields.
std::tm fieldsIn(__int64 time, const char* zone) {
  std::tm fields{};
  localtime_tz(time, zone, &fields);
  return fields;
}

// Month and day are 1-based and the year is the full year; tm_isdst -1 leaves daylight saving to
// the zone.
__int64 compose(int year, int month, int day, int hour, int minute, const char* zone) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_isdst = -1;
  return mktime_tz(&fields, zone);
}

// Untimed pages report their day as GMT midnight, the same form in which OnInitDialog reads an
// untimed event's day back.
__int64 gmtMidnight(int year, int month, int day) {
  return compose(year, month, day, 0, 0, "GMT");
}
}  // namespace

IMPLEMENT_DYNCREATE(PageGeneral, CPropertyPage)

BEGIN_MESSAGE_MAP(PageGeneral, CPropertyPage)
ON_WM_PAINT()
ON_BN_CLICKED(IDC_ALARM, OnAlarmClicked)
ON_BN_CLICKED(IDC_TIMED, OnTimed)
ON_BN_CLICKED(IDC_NO_TIME, OnNoTime)
ON_BN_CLICKED(IDC_SELECT_TIME, OnSelectTime)
ON_EN_CHANGE(IDC_DESCRIPTION, OnFieldChanged)
ON_EN_CHANGE(IDC_LOCATION, OnFieldChanged)
ON_CBN_SELCHANGE(IDC_UNIT, OnFieldChanged)
ON_EN_CHANGE(IDC_ADVANCE, OnAdvanceChanged)
ON_CBN_SELCHANGE(IDC_ZONE, OnTimeZoneChanged)
ON_NOTIFY(DTN_DATETIMECHANGE, IDC_DATE, OnDateTimeChange)
ON_BN_CLICKED(IDC_TODAY, OnToday)
ON_EN_CHANGE(IDC_START, OnStartTimeChanged)
ON_EN_CHANGE(IDC_END, OnEndTimeChanged)
ON_MESSAGE(WM_TIMEEDIT_STEP, OnTimeSpin)
ON_MESSAGE(WM_DATEPICKER_DAY_PICKED, OnDatePicked)
ON_MESSAGE(WM_DATEPICKER_NOTIFY, OnDatePickerNotify)
END_MESSAGE_MAP()

PageGeneral::PageGeneral()
    : CPropertyPage(IDD_PAGE_GENERAL), m_editStart(g_nWorkDayBegins), m_editEnd(g_nWorkDayBegins) {}

// Copies the event into members while the window does not exist yet; only mode 1 takes the event's
// zone and repeat kind, and only mode 0 keeps date as the new event's day.
PageGeneral::PageGeneral(CDateEvent* event, int mode, __int64 date, bool multiCategory)
    : CPropertyPage(IDD_PAGE_GENERAL),
      m_editStart(g_nWorkDayBegins),
      m_editEnd(g_nWorkDayBegins),
      m_pEvent(event),
      m_nMode(mode),
      m_bMultiCategory(multiCategory) {
  if (event) {
    m_strDescription = event->GetDescription();
    m_strLocation = event->GetLocation();
    m_bAlarm = event->GetAlarmFlag();
    m_nAlarmAdvance = event->GetAlarmAdvance();
    m_nAlarmUnit = event->GetAlarmUnit();
    if (mode == 1) m_strZone = event->GetTimeZone();
    if (mode == 1) m_nHeaderKind = event->GetRepeatType();
  }
  // GMT is treated like an empty zone; then the system's zone, the zone list's default entry and a
  // fixed name are tried in turn.
  if (m_strZone.IsEmpty() || m_strZone == "GMT") m_strZone = tzuGetSystemTimezone();
  if (m_strZone.IsEmpty()) m_strZone = GetTimeZoneName(GetTimeZoneStringId(CString()));
  if (m_strZone.IsEmpty()) m_strZone = "America/New_York";
  // A zone without an entry of its own in the zone list (UTC, or a zone the list does not name) is
  // shown and kept by its name, never replaced by another entry's zone.
  const int listed = GetTimeZoneStringId(m_strZone);
  // A zone the list names gets its display name; any other keeps its own name, which
  // refreshTimeZoneCombo then adds to the combo.
  m_strZoneDisplay = GetTimeZoneName(listed) == m_strZone ? GetTimeZoneDisplayName(listed) : m_strZone;
  if (mode == 0) m_newEventDate = date;
  // Remembered so that IsModified can treat a zoneless event as unchanged and OnTimeZoneChanged
  // can accept the unlisted name again.
  m_strResolvedZone = m_strZone;
}

PageGeneral::~PageGeneral() = default;

const char* PageGeneral::zone() const {
  return m_strZone;
}

// Before OnInitDialog the members are not filled, so the event's own start is returned (0 without
// an event); an untimed page returns GMT midnight of the page date.
__int64 PageGeneral::GetStartTime() const {
  if (!m_bInitialised) return m_pEvent ? m_pEvent->GetDisplayStartTime() : 0;
  if (m_nUntimed) return gmtMidnight(m_year, m_month, m_day);
  return m_start;
}

__int64 PageGeneral::GetEndTime() const {
  if (!m_bInitialised) return m_pEvent ? m_pEvent->m_timeEnd : 0;
  if (m_nUntimed) return gmtMidnight(m_year, m_month, m_day);
  // For example, start 22:00 and end 01:00 on the same day give 01:00 of the next day.
  return agendo::EndNotBeforeStart(m_start, m_end, zone());
}

// Minutes after midnight, so 9:30 gives 570; the pointers are written only when true is returned.
bool PageGeneral::GetShownClockTimes(int* startMinutes, int* endMinutes) const {
  if (!m_bInitialised || m_nUntimed) return false;
  const agendo::ClockTime start = startClockShown(), end = endClockShown();
  *startMinutes = start.hour * 60 + start.minute;
  *endMinutes = end.hour * 60 + end.minute;
  return true;
}

CString PageGeneral::GetTimeZone() const {
  return m_nUntimed ? CString("GMT") : m_strZone;
}

// Compares members with the event and the times with the snapshot OnInitDialog took, so a page
// opened and left untouched reports false; before the page opens nothing counts as changed.
bool PageGeneral::IsModified() const {
  if (!m_bInitialised || !m_pEvent) return false;
  if (m_bAlarm != m_pEvent->GetAlarmFlag()) return true;
  if (m_bAlarm &&
      (m_nAlarmUnit != m_pEvent->GetAlarmUnit() || m_nAlarmAdvance != m_pEvent->GetAlarmAdvance()))
    return true;
  // The snapshot is used, not the event, because an untimed or new event gets default 9:00–10:00
  // times the user never chose.
  if (!m_nUntimed && (m_start != m_openStart || m_end != m_openEnd)) return true;
  if (m_nUntimed && agendo::DayNumber(m_year, m_month, m_day) != m_openDay) return true;
  // m_nUntimed is a radio index, so it is reduced to a BOOL before being compared with the event's
  // flag.
  if (BOOL(m_nUntimed != 0) != m_pEvent->IsUntimed()) return true;
  if (m_strDescription != m_pEvent->GetDescription() || m_strLocation != m_pEvent->GetLocation()) return true;
  // An event stored without a zone is in the zone the page resolved for it.
  CString original = m_pEvent->IsUntimed() ? CString("GMT") : m_pEvent->GetTimeZone();
  if (original.IsEmpty()) original = m_strResolvedZone;
  return GetTimeZone() != original;
}

void PageGeneral::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
  DDX_Text(pDX, IDC_LOCATION, m_strLocation);
  DDX_Radio(pDX, IDC_TIMED, m_nUntimed);
  DDX_Check(pDX, IDC_ALARM, m_bAlarm);
  DDX_Text(pDX, IDC_ADVANCE, m_nAlarmAdvance);
  // The unit list holds a choice only while it is shown; ticking Alarm must not read the preset
  // back from the still hidden list.
  CWnd* unit = GetDlgItem(IDC_UNIT);
  // Writing fills the list only while the alarm is on; reading takes it only while the list is
  // visible.
  if (unit && (pDX->m_bSaveAndValidate ? unit->IsWindowVisible() != FALSE : m_bAlarm != FALSE)) {
    DDX_CBIndex(pDX, IDC_UNIT, m_nAlarmUnit);
    // No selection reads as -1; any index outside the three units falls back to the first.
    if (m_nAlarmUnit < 0 || m_nAlarmUnit > 2) m_nAlarmUnit = 0;
  }
  ExchangeDateControl(pDX, m_hWnd, IDC_DATE, m_year, m_month, m_day);
}

// Every handler reads the controls through here, so this one m_bShowing check covers them all.
void PageGeneral::readControls() {
  if (m_bShowing) return;
  UpdateData(TRUE);
}

void PageGeneral::showMembers() {
  // Writing a field notifies the page; those notifications must not read back the fields not
  // written yet.
  const bool wasShowing = m_bShowing;
  m_bShowing = true;
  UpdateData(FALSE);
  // Restoring the previous value rather than false keeps nested calls guarded.
  m_bShowing = wasShowing;
}

// Order matters: the edits and spins are subclassed before times are shown, the members are filled
// under m_bSuppress so the edits' change notifications only parse, and the opening snapshot is
// taken last, after showMembers.
BOOL PageGeneral::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  SetButtonImage(this, IDC_SELECT_TIME, IDB_SELECT_TIME, m_selectTimeImage);
  LimitDateControl(m_hWnd, IDC_DATE);
  createCalendar();
  m_editStart.SubclassDlgItem(IDC_START, this);
  m_editEnd.SubclassDlgItem(IDC_END, this);
  m_spinStart.SubclassDlgItem(IDC_START_SPIN, this);
  m_spinEnd.SubclassDlgItem(IDC_END_SPIN, this);
  // The arrows only report steps: a wide range keeps them from stopping at an end, and an
  // upside-down one makes the up arrow a step of -1, which moves a time later.
  for (CDateSpinButton* spin : {&m_spinStart, &m_spinEnd})
    if (spin->m_hWnd) {
      spin->SetRange32(30000, -30000);
      spin->SetPos32(0);
    }
  // An event without an alarm starts from the desktop's default advance and unit, so ticking Alarm
  // shows those.
  if (!m_bAlarm) {
    if (CTuvoDesktopOptions* options = GetDesktopOptions()) {
      m_nAlarmAdvance = options->GetAlarmAdvance();
      m_nAlarmUnit = options->GetAlarmAdvUnit();
    }
  }
  m_bSuppress = true;
  // A new event, or no event at all, starts untimed on the given day, with 9:00–10:00 ready in
  // case the user picks Timed.
  if (m_nMode == 0 || !m_pEvent) {
    const CTimeTz day(m_newEventDate, zone());
    m_year = day.GetYear();
    m_month = day.GetMonth();
    m_day = day.GetDay();
    m_nUntimed = 1;
    m_start = compose(m_year, m_month, m_day, 9, 0, zone());
    m_end = compose(m_year, m_month, m_day, 10, 0, zone());
  } else if (m_pEvent->IsUntimed()) {
    m_nUntimed = 1;
    // The occurrence shown, not the series' first day: the sheet edits the day the person chose.
    const std::tm day = fieldsIn(m_pEvent->m_timeStart, "GMT");
    m_year = day.tm_year + 1900;
    m_month = day.tm_mon + 1;
    m_day = day.tm_mday;
    m_start = compose(m_year, m_month, m_day, 9, 0, zone());
    m_end = compose(m_year, m_month, m_day, 10, 0, zone());
  } else {
    m_nUntimed = 0;
    // For a timed event the page date is the start's day in the event's zone.
    m_start = m_pEvent->m_timeStart;
    m_end = m_pEvent->m_timeEnd;
    const std::tm start = fieldsIn(m_start, zone());
    m_year = start.tm_year + 1900;
    m_month = start.tm_mon + 1;
    m_day = start.tm_mday;
  }
  showTimesInEntries();
  m_bSuppress = false;
  // The end starts as not typed, so the first change of the start carries it along.
  m_bEndEdited = false;
  showAlarmControls();
  // The three unit names are loaded by string id, and only into an empty list, so entries are not
  // doubled.
  if (CComboBox* unit = static_cast<CComboBox*>(GetDlgItem(IDC_UNIT)); unit && unit->GetCount() == 0)
    for (UINT id : {6725u, 6726u, 6727u}) unit->AddString(LoadDialogString(id));
  refreshTimeZoneCombo();
  // A two-character limit and a 0..99 spin keep the advance within what the edit shows.
  if (CEdit* advance = static_cast<CEdit*>(GetDlgItem(IDC_ADVANCE))) advance->SetLimitText(2);
  if (CSpinButtonCtrl* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_ADVANCE_SPIN)))
    spin->SetRange(0, 99);
  if (m_pCalendar) m_pCalendar->SetSelection(m_year, m_month, m_day, FALSE);
  // From here on GetStartTime, GetEndTime and IsModified answer from the members instead of the
  // event.
  m_bInitialised = true;
  showMembers();
  // Snapshot of the opening state for IsModified.
  m_openStart = m_start;
  m_openEnd = m_end;
  m_openDay = agendo::DayNumber(m_year, m_month, m_day);
  return TRUE;
}

// The date picker takes the placeholder's rectangle; if Create fails, m_pCalendar is reset and
// every later use checks it for null.
void PageGeneral::createCalendar() {
  CWnd* place = GetDlgItem(IDC_CALENDAR_PLACE);
  if (!place) return;
  CRect area;
  place->GetWindowRect(&area);
  ScreenToClient(&area);
  m_pCalendar = std::make_unique<CTuvoUIDatePicker>();
  // Not clipped by its siblings: the page's frame lies over the whole page, above it.
  if (!m_pCalendar->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, area, this, IDC_CALENDAR, 1, 1, -1, -1)) {
    m_pCalendar.reset();
    return;
  }
  // The calendar follows the Today button in the tab order.
  if (CWnd* today = GetDlgItem(IDC_TODAY))
    m_pCalendar->SetWindowPos(today, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Shows m_start and m_end as clock times in the page's zone under m_bSuppress, restoring the
// caller's flag so that the call nests inside OnInitDialog.
void PageGeneral::showTimesInEntries() {
  const bool wasSuppressed = m_bSuppress;
  m_bSuppress = true;
  const std::tm start = fieldsIn(m_start, zone());
  const std::tm end = fieldsIn(m_end, zone());
  if (m_editStart.m_hWnd) m_editStart.SetTime(start.tm_hour, start.tm_min, 1);
  if (m_editEnd.m_hWnd) {
    // The AM/PM flags are set before SetTime so that a 12-hour entry shows the right half of the
    // day.
    m_editEnd.m_bAM = end.tm_hour < 12;
    m_editEnd.m_bPM = end.tm_hour >= 12;
    m_editEnd.SetTime(end.tm_hour, end.tm_min, 1);
  }
  // Recorded so that OnEndTimeChanged can tell the page's own display from a typed end.
  m_endShown = {end.tm_hour, end.tm_min};
  m_bSuppress = wasSuppressed;
}

void PageGeneral::showAlarmControls() {
  if (m_nAlarmUnit < 0 || m_nAlarmUnit > 2) m_nAlarmUnit = 0;
  for (int id : {IDC_ADVANCE, IDC_ADVANCE_SPIN, IDC_UNIT})
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(m_bAlarm ? SW_SHOW : SW_HIDE);
}

// The combo is hidden for untimed pages and, for timed ones, shown only on multi-category pages.
// The zone list is loaded from its string range only while the combo is empty, and an unlisted
// zone is added under its own name. Any other display name that is not found leaves no selection.
void PageGeneral::refreshTimeZoneCombo() {
  CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(IDC_ZONE));
  if (!combo) return;
  if (m_nUntimed) {
    combo->ShowWindow(SW_HIDE);
    return;
  }
  if (combo->GetCount() == 0)
    for (int id = IDS_FIRST_ZONE; id < int(IDS_LAST_ZONE_END); ++id)
      combo->AddString(GetTimeZoneDisplayName(id));
  combo->ShowWindow(m_bMultiCategory ? SW_SHOW : SW_HIDE);
  int shown = combo->FindStringExact(-1, m_strZoneDisplay);
  if (shown < 0 && m_strZoneDisplay == m_strZone) shown = combo->AddString(m_strZone);
  combo->SetCurSel(shown);
}

// Reads the tick, shows or hides the advance controls, and puts the remembered unit back into the
// list before writing the members out.
void PageGeneral::OnAlarmClicked() {
  readControls();
  showAlarmControls();
  if (m_bAlarm) {
    if (CComboBox* unit = static_cast<CComboBox*>(GetDlgItem(IDC_UNIT))) unit->SetCurSel(m_nAlarmUnit);
  }
  showMembers();
}

// Runs the start handler so that the times are recomposed from the entries now that the page is
// timed.
void PageGeneral::OnTimed() {
  readControls();
  m_nUntimed = 0;
  refreshTimeZoneCombo();
  OnStartTimeChanged();
}

// Only the flag changes; m_start and m_end are kept for a later switch back to Timed.
void PageGeneral::OnNoTime() {
  readControls();
  m_nUntimed = 1;
  refreshTimeZoneCombo();
}

// The dialog starts from the entries' times. An hour of -1 in its start means no time was chosen,
// so the page becomes untimed and both entries show 0:00. Whether or not OK was pressed, the times
// are then recomposed from the entries, with no whole days between start and end.
void PageGeneral::OnSelectTime() {
  readControls();
  CSelectTimeDlg dlg(m_editStart.m_nHour, m_editStart.m_nMinute, m_editEnd.m_nHour, m_editEnd.m_nMinute,
                     g_nWorkDayBegins, m_bMultiCategory ? 1 : 0, this);
  if (dlg.DoModal() == IDOK) {
    m_bSuppress = true;
    if (dlg.m_editStart.m_nHour != -1) {
      m_nUntimed = 0;
      refreshTimeZoneCombo();
      m_editStart.SetTime(dlg.m_editStart.m_nHour, dlg.m_editStart.m_nMinute, 1);
    } else {
      m_nUntimed = 1;
      refreshTimeZoneCombo();
      m_editStart.SetTime(0, 0, 1);
      m_editEnd.SetTime(0, 0, 1);
    }
    if (dlg.m_editEnd.m_nHour != -1) m_editEnd.SetTime(dlg.m_editEnd.m_nHour, dlg.m_editEnd.m_nMinute, 1);
    m_bSuppress = false;
  }
  m_endShown = endClockShown();
  composeOnPageDate(startClockShown(), m_endShown, 0);
  showMembers();
}

// Change notifications that arrive before initialisation ends are ignored.
void PageGeneral::OnFieldChanged() {
  if (m_bInitialised) readControls();
}

// An empty field counts as 0 without going through DDX_Text, which expects a number.
void PageGeneral::OnAdvanceChanged() {
  if (!m_bInitialised) return;
  CString text;
  if (CWnd* advance = GetDlgItem(IDC_ADVANCE)) advance->GetWindowText(text);
  if (text.IsEmpty())
    m_nAlarmAdvance = 0;
  else
    readControls();
}

// Under suppression, while showing, or before initialisation, the handler only parses the text so
// the entry's hour and minute stay current. Otherwise a typed time makes the page timed, and an
// incomplete entry (negative hour or minute) changes nothing.
void PageGeneral::OnStartTimeChanged() {
  if (!m_editStart.m_hWnd) return;
  if (m_bSuppress || m_bShowing || !m_bInitialised) {
    m_editStart.ParseText();
    return;
  }
  if (m_nUntimed) {
    m_nUntimed = 0;
    refreshTimeZoneCombo();
    showMembers();
  }
  m_editStart.ParseText();
  if (m_editStart.m_nHour < 0 || m_editStart.m_nMinute < 0) return;
  const std::tm old = fieldsIn(m_start, zone());
  const std::tm end = fieldsIn(m_end, zone());
  // Taken from the old times before they are replaced, so an event spanning several days keeps its
  // whole days.
  const int days = wholeDays();
  const agendo::ClockTime start{m_editStart.m_nHour, m_editStart.m_nMinute};
  // The end typed stays at its clock time; else it keeps the event's length on the clock.
  const agendo::KeptEnd kept = m_bEndEdited
                                   ? agendo::KeptEnd{}
                                   : agendo::KeepDuration({old.tm_hour, old.tm_min}, start,
                                                          {end.tm_hour, end.tm_min}, m_bMultiCategory);
  // Either the end was typed or the new start cannot be shown, so the end keeps its shown clock
  // time.
  if (!kept.moves) {
    composeOnPageDate(start, endClockShown(), days);
    return;
  }
  // KeepDuration may return hours past 23: 22:00–01:00 moved to 23:00 gives 26:00, which is shown
  // and composed as 02:00 and then lands on the next day because it is earlier than the start.
  composeOnPageDate(start, {kept.end.hour % 24, kept.end.minute}, days);
  showEnd(kept.end.hour % 24, kept.end.minute);
}

// The entry's time while the page is timed and the entry holds a valid time; otherwise the stored
// start read in the page's zone.
agendo::ClockTime PageGeneral::startClockShown() const {
  const int hour = m_editStart.m_nHour, minute = m_editStart.m_nMinute;
  if (!m_nUntimed && hour >= 0 && hour < 24 && minute >= 0 && minute < 60) return {hour, minute};
  const std::tm start = fieldsIn(m_start, zone());
  return {start.tm_hour, start.tm_min};
}

agendo::ClockTime PageGeneral::endClockShown() const {
  const int hour = m_editEnd.m_nHour, minute = m_editEnd.m_nMinute;
  if (!m_nUntimed && hour >= 0 && hour < 24 && minute >= 0 && minute < 60) return {hour, minute};
  const std::tm end = fieldsIn(m_end, zone());
  return {end.tm_hour, end.tm_min};
}

// Clock times become seconds after midnight (9:30 is 34200) for an OccurrenceClock built on the
// zone's rules, which gives the span for the page date's day number.
void PageGeneral::composeOnPageDate(agendo::ClockTime start, agendo::ClockTime end, int days) {
  const auto rules = skarn::tabula::Zone::named(zone());
  const skarn::tabula::OccurrenceClock clock(*rules, int64_t(start.hour) * 3600 + start.minute * 60,
                                             int64_t(end.hour) * 3600 + end.minute * 60, days);
  const auto span = clock.on(agendo::DayNumber(m_year, m_month, m_day));
  m_start = span.start;
  m_end = span.end;
}

// Written under m_bSuppress so the end's change handler only parses; m_endShown is updated to
// match so the next typed change is compared against it.
void PageGeneral::showEnd(int hour, int minute) {
  m_bSuppress = true;
  m_editEnd.m_bAM = hour < 12;
  m_editEnd.m_bPM = hour >= 12;
  m_editEnd.SetTime(hour, minute, 1);
  m_endShown = {hour, minute};
  m_bSuppress = false;
}

// Calendar days between the start's and end's dates, one fewer when the end is earlier on the
// clock. For example, 14:00 to 15:00 the next day gives 1, and 22:00 to 01:00 gives 0; a negative
// difference gives 0.
int PageGeneral::wholeDays() const {
  const std::tm start = fieldsIn(m_start, zone());
  const std::tm end = fieldsIn(m_end, zone());
  const int days = agendo::DayNumber(end.tm_year + 1900, end.tm_mon + 1, end.tm_mday) -
                   agendo::DayNumber(start.tm_year + 1900, start.tm_mon + 1, start.tm_mday);
  const bool endEarlierOnTheClock = end.tm_hour * 60 + end.tm_min < start.tm_hour * 60 + start.tm_min;
  return days > 0 && endEarlierOnTheClock ? days - 1 : std::max(days, 0);
}

// Uses the same guard and untimed-to-timed switch as the start handler.
void PageGeneral::OnEndTimeChanged() {
  if (!m_editEnd.m_hWnd) return;
  if (m_bSuppress || m_bShowing || !m_bInitialised) {
    m_editEnd.ParseText();
    return;
  }
  if (m_nUntimed) {
    m_nUntimed = 0;
    refreshTimeZoneCombo();
    showMembers();
  }
  m_editEnd.ParseText();
  if (m_editEnd.m_nHour < 0 || m_editEnd.m_nMinute < 0) return;
  // Only a value that differs from what the page last showed counts as typed, so the page's own
  // writes never stop the end from following the start.
  if (m_editEnd.m_nHour != m_endShown.hour || m_editEnd.m_nMinute != m_endShown.minute) m_bEndEdited = true;
  m_endShown = {m_editEnd.m_nHour, m_editEnd.m_nMinute};
  // The end is typed on the day as many whole days after the start's as before; one earlier than
  // the start reads as the next day's.
  composeOnPageDate(startClockShown(), m_endShown, wholeDays());
}

// lParam carries the signed step and wParam the id of the entry or its spin. A zero step does
// nothing; any other step makes an untimed page timed before the entry moves.
LRESULT PageGeneral::OnTimeSpin(WPARAM wParam, LPARAM lParam) {
  const int delta = int(lParam);
  if (delta == 0) return 0;
  if (m_nUntimed) {
    m_nUntimed = 0;
    refreshTimeZoneCombo();
    showMembers();
  }
  const int id = int(wParam);
  if (id == IDC_START || id == IDC_START_SPIN) m_editStart.Spin(delta);
  if (id == IDC_END || id == IDC_END_SPIN) m_editEnd.Spin(delta);
  return 0;
}

// Keeps the instants m_start and m_end and re-reads them in the new zone, so the entries show the
// new clock times and the page date becomes the start's day there. A display name that maps to no
// zone leaves everything as it was.
void PageGeneral::OnTimeZoneChanged() {
  if (!m_bInitialised) return;
  readControls();
  CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(IDC_ZONE));
  if (!combo || combo->GetCurSel() < 0) return;
  CString display;
  combo->GetLBText(combo->GetCurSel(), display);
  CString zoneName = GetTimeZoneByDisplayName(display);
  if (zoneName.IsEmpty() && display == m_strResolvedZone) zoneName = display;  // the unlisted zone again
  if (zoneName.IsEmpty()) return;
  m_strZoneDisplay = display;
  m_strZone = zoneName;
  showTimesInEntries();
  const std::tm start = fieldsIn(m_start, zone());
  m_year = start.tm_year + 1900;
  m_month = start.tm_mon + 1;
  m_day = start.tm_mday;
  if (m_pCalendar) m_pCalendar->SetSelection(m_year, m_month, m_day, TRUE);
  showMembers();
}

__int64 PageGeneral::GetPageDateNoon() const {
  return compose(m_year, m_month, m_day, 12, 0, zone());
}

// The date's day in the page's zone becomes the page date, then dateChanged moves the times and
// tells the sheet.
void PageGeneral::SetDate(__int64 date) {
  const std::tm day = fieldsIn(date, zone());
  m_year = day.tm_year + 1900;
  m_month = day.tm_mon + 1;
  m_day = day.tm_mday;
  dateChanged();
}

void PageGeneral::moveToPageDate() {
  // The event keeps the start's and the end's clock times the fields show, whatever the clocks do
  // on either day.
  composeOnPageDate(startClockShown(), endClockShown(), wholeDays());
  if (m_pCalendar) m_pCalendar->SetSelection(m_year, m_month, m_day, TRUE);
}

// Moves the times to the page date and tells the sheet; the controls are rewritten only once the
// window exists.
void PageGeneral::dateChanged() {
  moveToPageDate();
  notifyDate();
  if (m_hWnd) showMembers();
}

// wParam holds the year, and lParam holds the month in its high word and the day in its low word.
LRESULT PageGeneral::OnDatePicked(WPARAM wParam, LPARAM lParam) {
  m_year = int(wParam);
  m_month = int(HIWORD(DWORD(lParam)));
  m_day = int(LOWORD(DWORD(lParam)));
  moveToPageDate();
  showMembers();
  notifyDate();
  return 0;
}

// A kHitChosen notification from the picker posts an OK click to the parent.
LRESULT PageGeneral::OnDatePickerNotify(WPARAM wParam, LPARAM) {
  if (HIWORD(wParam) == CTuvoUIDatePicker::kHitChosen && GetParent())
    GetParent()->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return 0;
}

void PageGeneral::notifyDate() {
  // The start's day, not the end's: an event over midnight repeats on the day it begins.
  if (m_hWnd && GetParent())
    GetParent()->SendMessage(WM_SHEET_START_DATE,
                             WPARAM(DWORD(compose(m_year, m_month, m_day, 0, 0, tzuGetSystemTimezone()))), 0);
}

// The current time, so the page date becomes today's day in the event's zone.
void PageGeneral::OnToday() {
  SetDate(CTime::GetCurrentTime().GetTime());
}

// readControls pulls the new date from the date control through DoDataExchange before the times
// move.
void PageGeneral::OnDateTimeChange(NMHDR*, LRESULT* pResult) {
  readControls();
  dateChanged();
  *pResult = 0;
}

void PageGeneral::FocusDescription() {
  if (CEdit* edit = static_cast<CEdit*>(GetDlgItem(IDC_DESCRIPTION))) {
    edit->SetFocus();
    const int end = edit->GetWindowTextLength();
    // The caret goes after the last character, so typing appends.
    edit->SetSel(end, end);
  }
}

void PageGeneral::FocusAlarm() {
  if (CWnd* alarm = GetDlgItem(IDC_ALARM)) alarm->SetFocus();
}

void PageGeneral::OnPaint() {
  CPaintDC dc(this);
  static constexpr UINT kHeaders[] = {32866, 32864, 32865, 32862, 32862, 32863};
  // Repeat kinds 0..5 choose the header string, with kinds 3 and 4 sharing one; any other value
  // uses kind 0's header.
  const UINT header = m_nHeaderKind >= 0 && m_nHeaderKind <= 5 ? kHeaders[m_nHeaderKind] : 32866;
  // Separators are drawn only when the band was painted.
  if (!PaintPageBand(*this, dc, IDC_FRAME, LoadDialogString(header))) return;
  drawSeparators(dc);
}

// Sunken lines under the time choice, the location and the calendar.
void PageGeneral::drawSeparators(CDC& dc) {
  CRect frame;
  GetDlgItem(IDC_FRAME)->GetWindowRect(&frame);
  ScreenToClient(&frame);
  for (int id : {IDC_NO_TIME, IDC_LOCATION, IDC_CALENDAR_PLACE}) {
    CWnd* above = GetDlgItem(id);
    if (!above) continue;
    CRect rect;
    above->GetWindowRect(&rect);
    ScreenToClient(&rect);
    // Each line sits 4 pixels below its control, inset 6 pixels from each side of the frame.
    const int y = rect.bottom + 4;
    dc.Draw3dRect(frame.left + 6, y, frame.Width() - 12, 2, ::GetSysColor(COLOR_3DSHADOW),
                  ::GetSysColor(COLOR_3DHILIGHT));
  }
}
