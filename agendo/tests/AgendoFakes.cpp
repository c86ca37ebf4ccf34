/*
 * Implements the test fakes and the fixture: a GMT seconds helper, fakes that log alarm calls or
 * hand out queued dialog answers, a day column's mapping between y and time, and a fixture that
 * installs the fakes as the module's globals in SetUp and clears them in TearDown. A question
 * asked with no queued answer fails the test and is answered with cancel.
 */
#include "agendo/tests/AgendoFakes.h"

#include "agendo/data/EventSheetEdit.h"
#include "outside/tuvoutility/ZoneTime.h"

namespace agendo_test {

namespace {

// Days from 1 January 1970 to a Gregorian date. The year is counted from March so the leap day
// falls last, in 400-year eras of 146097 days. Example: 1970-01-01 gives y 1969, era 4, yoe 369,
// doy 306 and doe 135080; 4*146097+135080 = 719468, and minus 719468 that is 0.
long daysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + long(doe) - 719468;
}

}  // namespace

__int64 Gmt(int year, int month, int day, int hour, int minute) {
  return __int64(daysFromCivil(year, month, day)) * 86400 + hour * 3600 + minute * 60;
}

void FakeAlarmLink::CollectRecordAlarmKeys(CDateRecord* record, std::vector<DWORD>& keys) {
  keys.push_back(record->GetRecordID());
}
void FakeAlarmLink::AddAlarm(CDateRecord* record) {
  calls.push_back("add " + std::to_string(record->GetRecordID()));
}
void FakeAlarmLink::RemoveAlarm(CDateRecord* record) {
  calls.push_back("remove " + std::to_string(record->GetRecordID()));
}
void FakeAlarmLink::RemoveAlarmKeys(const std::vector<DWORD>& keys) {
  calls.push_back("removeKeys " + std::to_string(keys.size()));
}

INT_PTR FakeDialogs::RunRepeatingEventDlg(UINT questionId, int) {
  EXPECT_EQ(questionId, 6547u);
  ++scopeQuestions;
  if (scopeAnswers.empty()) {
    ADD_FAILURE() << "unexpected repeat-scope question";
    return IDCANCEL;
  }
  const INT_PTR answer = scopeAnswers.front();
  scopeAnswers.pop_front();
  return answer;
}

BOOL FakeDialogs::RunMonthlyRepeatDlg() {
  ++monthlyQuestions;
  if (monthlyAnswers.empty()) {
    ADD_FAILURE() << "unexpected monthly-repeat question";
    return FALSE;
  }
  const BOOL answer = monthlyAnswers.front();
  monthlyAnswers.pop_front();
  return answer;
}

std::unique_ptr<IEventPropertySheet> FakeDialogs::CreateEventPropertySheet(CDateTable*, DWORD, const CString&,
                                                                           CDateEvent*, int, int) {
  return std::move(nextSheet);
}

void FakeColumn::TimeFromY(int y, int* hour, int* minute) const {
  // Rounds down to a quarter hour. Example with hourHeight 40 and bandBottom 40: y 100 gives
  // (100-40)*60/40 = 90 minutes, so 1:30. A y above the band gives 0:00.
  const int minutes = (y - bandBottom) * 60 / hourHeight;
  if (minutes < 0) {
    *hour = *minute = 0;
    return;
  }
  *hour = minutes / 60;
  *minute = (minutes % 60) / 15 * 15;
}

void FakeColumn::YFromTime(int hour, int minute, int* y) const {
  // Snaps the minutes to the hour (0-15), the half hour (16-44) or the next hour (45 on). Example:
  // 1:30 gives 40+40+20 = 100, which TimeFromY maps back to 1:30.
  const int top = bandBottom + hour * hourHeight;
  *y = minute < 16 ? top : minute < 45 ? top + hourHeight / 2 : top + hourHeight;
}

void AgendoTest::SetUp() {
  tzuSetSystemTimezone("");
  g_nWeekStart = 0;
  g_pAlarmLink = &m_alarms;
  g_pDateDialogs = &m_dialogs;
  g_pEventEdit = &m_edit;
  g_pActiveGrid = nullptr;
  SetDesktopOptionsSource([this] { return &m_options; });
  SetInvalidDateSink([this](const CString& text) { m_invalidDates.push_back(text); });
}

void AgendoTest::TearDown() {
  g_pAlarmLink = nullptr;
  g_pDateDialogs = nullptr;
  g_pEventEdit = nullptr;
  g_pActiveGrid = nullptr;
  g_nWeekStart = 0;
  SetDesktopOptionsSource(nullptr);
  SetInvalidDateSink(nullptr);
  tzuSetSystemTimezone("");
}

CDateRecord* AgendoTest::AddRecord(const char* text, __int64 start, __int64 end, BOOL untimed,
                                   const char* zone) {
  m_records.push_back(std::make_unique<CDateRecord>(&m_table, 1));
  CDateRecord* r = m_records.back().get();
  EXPECT_EQ(m_table.AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT), 0);
  r->SetField(eDateStart, start, 0);
  r->SetField(eDateEnd, end, 0);
  r->SetBool(eDateUntimed, untimed, 0);
  r->SetTimeZone(zone);
  r->SetSummary(text);
  return r;
}

int EditEvent(CDateEvent& event, int sheetArgument) {
  CDateTable* table = event.GetTable();
  EventSheetEdit edit(event, DWORD(-3));
  // Apply runs only when the sheet run answers true; otherwise 0 is returned, meaning nothing
  // stored.
  return edit.Run(sheetArgument, [table] { return table; }) ? edit.Apply(table) : 0;
}

std::unique_ptr<CDateEvent> AgendoTest::EventFor(CDateRecord* record, __int64 occurrence) {
  // The record object is read back from the table by id, so the event sees the stored values and
  // not the fixture's object.
  auto copy = new CDateRecord(&m_table, 1);
  CDateIterator it(&m_table);
  EXPECT_EQ(it.FindByRecordID(record->GetRecordID(), copy), 0);
  return std::make_unique<CDateEvent>(occurrence, &m_table, copy, FALSE);
}

}  // namespace agendo_test
