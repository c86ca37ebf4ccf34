// Fakes of the views, dialogs and alarm link the Date Book's data side calls, and a fixture that
// installs them and a date table.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/data/DateAlarmLinkService.h"
#include "agendo/data/DateDialogServices.h"
#include "agendo/data/DateViewServices.h"
#include "outside/tabula50/Tabula50.h"
#include "platform/base/tests/ScopedEnv.h"
#include "sharekit/CTuvoDesktopOptions.h"

namespace agendo_test {

// Seconds since 1970 of a GMT wall-clock time; tests add the zone offsets they work out by hand.
__int64 Gmt(int year, int month, int day, int hour = 0, int minute = 0);

struct FakeAlarmLink : IDateAlarmLink {
  BOOL connected = TRUE;
  std::vector<std::string> calls;  // "add <id>", "remove <id>", "removeKeys <n>"
  BOOL IsConnected() const override { return connected; }
  void CollectRecordAlarmKeys(CDateRecord* record, std::vector<DWORD>& keys) override;
  void AddAlarm(CDateRecord* record) override;
  void RemoveAlarm(CDateRecord* record) override;
  void RemoveAlarmKeys(const std::vector<DWORD>& keys) override;
};

struct FakeDialogs : IDateDialogs {
  std::deque<INT_PTR> scopeAnswers;
  std::deque<BOOL> monthlyAnswers;
  int scopeQuestions = 0;
  int monthlyQuestions = 0;
  std::unique_ptr<IEventPropertySheet> nextSheet;
  INT_PTR RunRepeatingEventDlg(UINT questionId, int extra) override;
  BOOL RunMonthlyRepeatDlg() override;
  std::unique_ptr<IEventPropertySheet> CreateEventPropertySheet(CDateTable*, DWORD, const CString&,
                                                                CDateEvent*, int, int) override;
};

struct FakeEdit : IEventEdit {
  BOOL visible = FALSE;
  CString text;
  RECT placed{};
  BOOL IsVisible() const override { return visible; }
  void Show(BOOL show) override { visible = show; }
  CString GetText() const override { return text; }
  void SetText(const CString& t) override { text = t; }
  void SelectAll() override {}
  void SetFormattingRect(const RECT&) override {}
  void Move(const RECT& rect) override { placed = rect; }
  void Focus() override {}
};

struct FakePane : IDatePane {
  int category = -3;
  BOOL hasCombo = TRUE;
  BOOL maskPrivate = FALSE;
  CDateTable* table = nullptr;
  BOOL GetCurrentCategory(int* id) const override {
    *id = category;
    return hasCombo;
  }
  BOOL IsMaskPrivate() const override { return maskPrivate; }
  CDateTable* GetDateTable() const override { return table; }
  void RefreshCategories(int) override {}
};

struct FakeColumn : IDayColumn {
  FakePane* pane = nullptr;
  RECT rect{0, 0, 200, 600};
  int hourHeight = 40;
  int bandBottom = 40;  // the time area starts here
  int notifications = 0;
  void NotifyEventsChanged() override { ++notifications; }
  void ForwardDateChange(CDateEvent*, int, int, int) override {}
  IDatePane* GetPane() override { return pane; }
  void GetRect(RECT* out) const override { *out = rect; }
  void TimeFromY(int y, int* hour, int* minute) const override;
  void YFromTime(int hour, int minute, int* y) const override;
};

// The sheet as the user left it: every value public, the three pages' change flags included.
struct FakeSheet : IEventPropertySheet {
  INT_PTR answer = IDOK;
  BOOL isPrivate = FALSE, categoriesEdited = FALSE;
  __int64 start = 0, end = 0;
  CString zone = "America/New_York";
  BOOL untimed = FALSE, alarm = FALSE;
  int alarmUnit = 0, alarmAdvance = 0;
  CString description = "Meeting", location, note;
  BOOL generalModified = FALSE, noteModified = FALSE;
  int kind = 0, interval = 1;
  __int64 repeatEnd = 0x749EAFFF;
  BYTE mask = 0;
  BOOL repeatModified = FALSE, endDateModified = FALSE, typeModified = FALSE;

  INT_PTR DoModal() override { return answer; }
  BOOL GetPrivate() const override { return isPrivate; }
  BOOL CategoriesEdited() const override { return categoriesEdited; }
  __int64 GetStartTime() const override { return start; }
  __int64 GetEndTime() const override { return end; }
  void GetTimeZone(CString* out) const override { *out = untimed ? CString("GMT") : zone; }
  BOOL GetUntimed() const override { return untimed; }
  BOOL GetAlarm() const override { return alarm; }
  int GetAlarmUnit() const override { return alarmUnit; }
  int GetAlarmAdvance() const override { return alarmAdvance; }
  CString GetDescription() const override { return description; }
  CString GetLocation() const override { return location; }
  BOOL IsGeneralModified() const override { return generalModified; }
  CString GetNote() const override { return note; }
  BOOL IsNoteModified() const override { return noteModified; }
  int GetRepeatKind() const override { return kind; }
  int GetRepeatInterval() const override { return interval; }
  __int64 GetRepeatEndDate() const override { return repeatEnd; }
  BYTE GetRepeatDayMask() const override { return mask; }
  BOOL IsRepeatModified() const override { return repeatModified || endDateModified || typeModified; }
  BOOL IsEndDateModified() const override { return endDateModified; }
  BOOL IsRepeatTypeModified() const override { return typeModified; }
};

// Edit Event as the grid runs it: the sheet on a copy of `event`, then what was typed stored into
// the event's table. The grid's change flags (0: nothing stored).
int EditEvent(CDateEvent& event, int sheetArgument);

// The fixture: a date table in America/New_York, the fakes installed as the module's services.
class AgendoTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A stored record (plain unless a rule is set afterwards), owned by the fixture.
  CDateRecord* AddRecord(const char* text, __int64 start, __int64 end, BOOL untimed = FALSE,
                         const char* zone = "");
  // An event object over a fresh record object of the table row of `record`.
  std::unique_ptr<CDateEvent> EventFor(CDateRecord* record, __int64 occurrence);

  skarn::testing::ScopedEnv m_tz{"SKARN_TZ", "America/New_York"};
  CDateTable m_table;
  std::vector<std::unique_ptr<CDateRecord>> m_records;
  FakeAlarmLink m_alarms;
  FakeDialogs m_dialogs;
  FakeEdit m_edit;
  CTuvoDesktopOptions m_options;
  std::vector<CString> m_invalidDates;
};

}  // namespace agendo_test
