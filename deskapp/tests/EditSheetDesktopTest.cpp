// Edit Event and Edit To Do as a person uses them in the running desktop with the real modules: an
// occurrence of a series chosen in the day pane and edited through the event sheet for this one,
// the future ones or all of them; a To Do item with its dates edited; and a record deleted by
// another program while its sheet was open, which keeps what was typed in a record of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "deskapp/CDesktopApplication.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "deskapp/tests/RunningDesktop.h"
#include "outside/tabula/Recurrence.h"
#include "outside/tabula/Zone.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/CRepInfo.h"
#include "outside/tabula50/CTodoTable.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/CivilDate.h"
#include "platform/base/Clock.h"
#include "platform/base/tests/ScopedEnv.h"
#include "platform/com/Bstr.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "platform/ui/TextRecorder.h"
#include "sharekit/HostMessages.h"
#include "sharekit/RecordFunctions.h"
#include "testing/AutomationCalls.h"
#include "testing/MessagePump.h"
#include "testing/TestHome.h"

namespace edit_sheet_desktop_test {

namespace fs = std::filesystem;
using skarn::DialogScript;
using skarn::Headless;
using skarn::testing::Answer;
using skarn::testing::Get;
using skarn::testing::PumpMessages;

constexpr const char* kZone = "America/New_York";  // the desktop's zone in the tests
constexpr UINT kSelectView = 0x1D82;               // the Date Book view: show the pane of a view key
constexpr UINT kPaneSetDate = 0x1D69;  // a pane: show a day (wParam year, lParam day | month << 16)
constexpr UINT kRevert = 32902;        // the desktop's File > Revert
constexpr int kTimed = 1102, kStart = 1129, kDate = 1126, kInterval = 6003, kWeekdayPicker = 1001;
constexpr int kTodoList = 9023, kEditToDoButton = 9026;
constexpr int kRepeatCurrent = 5112, kRepeatFuture = 5179, kRepeatAll = 5101;  // the scope question's buttons

using deskapp_test::ClickCentre;
using deskapp_test::ClickSheetTab;
using deskapp_test::WindowTextOf;

HWND FindById(HWND parent, int id) {
  return deskapp_test::VisibleChild(parent, id);
}

CComPtr<IDispatch> ObjectOf(const Answer& a) {
  return CComPtr<IDispatch>(a.value.vt == VT_DISPATCH ? a.value.pdispVal : nullptr);
}

// The text of the edit replaced by what is typed.
void Retype(HWND edit, const std::string& text) {
  ::SetFocus(edit);
  Headless::keyDown(VK_CONTROL);
  Headless::pressKey(VK_END);
  Headless::keyDown(VK_SHIFT);
  Headless::pressKey(VK_HOME);
  Headless::keyUp(VK_SHIFT);
  Headless::keyUp(VK_CONTROL);
  Headless::typeText(text);
}

// A click on the Repeat page's weekday cell (0 Sunday ... 6 Saturday, the week beginning on Sunday).
void ClickWeekday(HWND sheet, int day) {
  RECT box{};
  ::GetWindowRect(FindById(sheet, kWeekdayPicker), &box);
  const int width = (box.right - box.left) / 7;
  Headless::click(box.left + day * width + width / 2, (box.top + box.bottom) / 2);
}

using deskapp_test::Day;
using deskapp_test::DayText;
using deskapp_test::Weekday;

int MonthDay(int64_t day) {
  int y = 0, m = 0, d = 0;
  skarn::civil::civilFromDays(day, y, m, d);
  return d;
}

// ---- the series of the table ----

enum class Rule { daily = 1, weekly, monthlyByDay, monthlyByDate, yearly };
// Events from 14:00 to 15:00, without a time, from 22:00 to 01:00, from 14:00 to 15:00 the next day.
enum class Kind { timed, untimed, overnight, dayLong };
// The first, the second or the fourth (last) occurrence edited.
enum class Which { first, later, last };
// The description typed; the start an hour later; the next day; every 2 periods; weekly on Friday
// in place of Wednesday.
enum class Change { text, time, date, rule, weekday };
// The answer to the repeat-scope question (none: not asked).
enum class Scope { none, current, future, all };

// A series from Wednesday 16 December 2026 whose third occurrence was left out and whose fourth is
// its last, on its end date.
std::vector<int64_t> Occurrences(Rule rule) {
  const int64_t first = Day(2026, 12, 16);
  switch (rule) {
    case Rule::daily:
      return {first, first + 1, first + 2, first + 3};
    case Rule::weekly:
      return {first, first + 7, first + 14, first + 21};
    case Rule::monthlyByDay:  // the third Wednesday
      return {first, Day(2027, 1, 20), Day(2027, 2, 17), Day(2027, 3, 17)};
    case Rule::monthlyByDate:
      return {first, Day(2027, 1, 16), Day(2027, 2, 16), Day(2027, 3, 16)};
    case Rule::yearly:
      return {first, Day(2027, 12, 16), Day(2028, 12, 16), Day(2029, 12, 16)};
  }
  return {};
}

// A record as the test compares it.
struct Stored {
  int64_t day = 0;
  int clock = -1;  // minutes after midnight; -1 untimed
  int length = 0;  // minutes
  Rule rule = Rule::daily;
  bool repeats = false;
  int interval = 1;
  int weekdays = 0;  // weekly: the mask of weekdays (bit 0 Sunday)
  int week = 0;      // monthly by day: the week of the month, 0 the first
  int64_t endDay = -1;
  std::set<int64_t> exceptions;
  std::string description;

  std::string Text() const {
    std::string text =
        DayText(day) + (clock < 0 ? " untimed"
                                  : " " + std::to_string(clock / 60) + ":" + std::to_string(clock % 60 / 10) +
                                        std::to_string(clock % 10));
    text += " +" + std::to_string(length) + "min";
    if (repeats) {
      static const char* const kNames[] = {"", "daily", "weekly", "monthly", "monthly", "yearly"};
      text += std::string(" ") + kNames[int(rule)] + "/" + std::to_string(interval);
      if (rule == Rule::weekly) text += " weekdays " + std::to_string(weekdays);
      if (rule == Rule::monthlyByDay) text += " week " + std::to_string(week + 1);
      if (rule == Rule::monthlyByDate) text += " by date";
      text += " until " + DayText(endDay);
      for (int64_t e : exceptions) text += " except " + DayText(e);
    }
    return text + " \"" + description + "\"";
  }
};

// What the file holds, as the test compares it.
std::multiset<std::string> StoredRecords(const fs::path& file) {
  CDateTable table;
  std::multiset<std::string> out;
  if (OpenTable(&table, file.c_str()) != 0) return {"(unreadable)"};
  CDateRecord record(&table, 1);
  CDbIterator walk(&table);
  for (int rc = walk.FindFirst(&record, 1); rc == 0; rc = walk.FindNext(&record, 1)) {
    if (!IsRecordValid(&record)) continue;
    const bool untimed = record.IsUntimed();
    CString zone = "GMT";
    if (!untimed) record.GetTimeZone(zone);
    const CTimeTz start(record.GetStartTime(), zone);
    Stored s;
    s.day = start.DateToDays();
    s.clock = untimed ? -1 : start.GetHour() * 60 + start.GetMinute();
    s.length = int((record.GetEndTime() - record.GetStartTime()) / 60);
    if (CRepInfo* rule = record.GetRepInfo()) {
      s.repeats = true;
      s.rule = Rule(rule->GetRepeatType());
      s.interval = rule->GetInterval();
      s.endDay = CTimeTz(rule->GetEndDate(), zone).DateToDays();
      if (s.rule == Rule::weekly) s.weekdays = rule->GetDayMask();
      if (s.rule == Rule::monthlyByDay) s.week = int(rule->GetWeekIndex());
      __int64 exception = 0;
      for (int rc2 = record.FindFirstException(exception); rc2 == 0;
           rc2 = record.FindNextException(exception))
        s.exceptions.insert(CTimeTz(exception, zone).DateToDays());
    }
    CString text;
    record.GetSummary(text);
    s.description = text.GetString();
    out.insert(s.Text());
  }
  return out;
}

struct SeriesCase {
  Rule rule;
  Kind kind;
  Which which;
  Change change;
  Scope scope;
};

std::string Name(const SeriesCase& c) {
  static const char* const rules[] = {"", "daily", "weekly", "monthly by day", "monthly by date", "yearly"};
  static const char* const kinds[] = {"timed", "untimed", "overnight", "a day long"};
  static const char* const which[] = {"first", "later", "last"};
  static const char* const changes[] = {"description", "time", "date", "repeat rule", "weekday"};
  static const char* const scopes[] = {"", ", Current", ", Future", ", All"};
  return std::string(rules[int(c.rule)]) + " " + kinds[int(c.kind)] + ", " + which[int(c.which)] +
         " occurrence, " + changes[int(c.change)] + scopes[int(c.scope)];
}

// The weekday and the week of the month a rule takes from its first day.
Stored OnItsDay(Stored s) {
  if (s.rule == Rule::weekly) s.weekdays = 1 << Weekday(s.day);
  if (s.rule == Rule::monthlyByDay) s.week = (MonthDay(s.day) - 1) / 7;
  return s;
}

// The series before the edit.
Stored Series(const SeriesCase& c) {
  const std::vector<int64_t> days = Occurrences(c.rule);
  Stored s;
  s.day = days[0];
  s.clock = c.kind == Kind::untimed ? -1 : c.kind == Kind::overnight ? 22 * 60 : 14 * 60;
  s.length = c.kind == Kind::untimed     ? 0
             : c.kind == Kind::overnight ? 180
             : c.kind == Kind::dayLong   ? 25 * 60
                                         : 60;
  s.rule = c.rule;
  s.repeats = true;
  s.endDay = days[3];
  s.exceptions = {days[2]};
  s.description = "Talk";
  return OnItsDay(s);
}

// The part of a series a split with Future leaves before the occurrence shown: it ends the day
// before and keeps the exceptions before it.
Stored PastOfASplit(const Stored& before, int64_t shown) {
  Stored past = before;
  past.endDay = shown - 1;
  past.exceptions.clear();
  for (int64_t e : before.exceptions)
    if (e < shown) past.exceptions.insert(e);
  return past;
}

// What the edit leaves: the occurrence chosen, edited for itself, for the future or for all.
std::multiset<std::string> Expected(const SeriesCase& c) {
  const std::vector<int64_t> days = Occurrences(c.rule);
  const Stored before = Series(c);
  const int64_t shown = days[c.which == Which::first ? 0 : c.which == Which::later ? 1 : 3];
  // A changed rule is for this and the future occurrences (all of them from the first); Future on the
  // first occurrence is All. Another weekday moves the occurrence to it, as a new date does.
  Scope scope = c.scope;
  if (c.change == Change::rule || c.change == Change::weekday)
    scope = c.which == Which::first ? Scope::all : Scope::future;
  const int moved = c.change == Change::date ? 1 : c.change == Change::weekday ? 2 : 0;
  if (scope == Scope::future && c.which == Which::first) scope = Scope::all;

  // The edited values: a typed start an hour later keeps the length (an untimed event gets the
  // sheet's 9:00-10:00 an hour later).
  Stored edited = before;
  if (c.change == Change::text) edited.description = "Talk changed";
  if (c.change == Change::time) {
    edited.clock = before.clock < 0 ? 15 * 60 : before.clock + 60;
    if (before.clock < 0) edited.length = 60;
  }
  if (c.change == Change::rule) edited.interval = 2;

  std::multiset<std::string> out;
  if (scope == Scope::current) {
    Stored series = before;
    series.exceptions.insert(shown);
    out.insert(series.Text());
    Stored single = edited;
    single.repeats = false;
    single.day = shown + moved;
    out.insert(single.Text());
    return out;
  }
  // The part that takes the change begins on the series' first day (All) or on the occurrence.
  const int64_t from = scope == Scope::all ? before.day : shown;
  Stored changed = edited;
  // A moved date moves that part whole: its first day, its end date and its exceptions go as far
  // as the occurrence went, and the occurrences before the one shown stay in it.
  changed.day = from + moved;
  changed.endDay = before.endDay + moved;
  changed.exceptions.clear();
  for (int64_t e : before.exceptions)
    if (e >= from) changed.exceptions.insert(e + moved);
  // A rule other than daily that would end on its first day makes a plain event.
  if (changed.rule != Rule::daily && changed.endDay <= changed.day) changed.repeats = false;
  out.insert(OnItsDay(changed).Text());
  if (scope == Scope::future) out.insert(PastOfASplit(before, shown).Text());
  return out;
}

// The clock time as the sheet's time fields show it ("02:00 PM").
std::string ShownClock(int minutes) {
  char text[16];
  const int hour = minutes / 60 % 24;
  std::snprintf(text, sizeof text, "%02d:%02d %s", hour % 12 == 0 ? 12 : hour % 12, minutes % 60,
                hour < 12 ? "AM" : "PM");
  return text;
}

// A clock time as a person types it ("3:00p").
std::string TypedClock(int minutes) {
  const int hour = minutes / 60 % 24;
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d%c", hour % 12 == 0 ? 12 : hour % 12, minutes % 60,
                hour < 12 ? 'a' : 'p');
  return text;
}

// Midnight of the day in the zone.
__int64 Midnight(int64_t day, const char* zone) {
  int y = 0, m = 0, d = 0;
  skarn::civil::civilFromDays(day, y, m, d);
  return CTimeTz(y, m, d, 0, 0, 0, zone).GetTime();
}

// The desktop with the Date Book and the To Do list, Ann current, the window large enough for the
// day pane's grid.
class EditSheetDesktopTest : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    m_asMainWindow = true;  // the modules ask the main window for the current user
    StartDesktop({"Ann"}, {{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"},
                           {"UiModule2", "TaskList.dll", DESKTOP_CREATOR_TODO, "ToDo", "todo.dat"}});
    PumpMessages();
    m_frame->MoveWindow(0, 0, 1024, 768);
    PumpMessages();
    CComPtr<IDispatch> app(static_cast<IDesktopApplication2*>(m_frame->GetDesktopApplicationObject()));
    m_datePim = ObjectOf(Get(app, "AgendoPim"));
    ASSERT_NE(m_datePim, nullptr);
  }
  void TearDown() override {
    m_datePim.Release();
    DialogScript::clear();
    if (AfxGetApp()->m_pMainWnd == m_frame) AfxGetApp()->m_pMainWnd = nullptr;
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    PumpMessages();
    CoUninitialize();
  }

  fs::path File(const char* name) const {
    return skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / name;
  }
  void Show(DWORD creator) {
    ASSERT_TRUE(m_frame->ActivateComponent(m_components.FindByCreator(COMPONENT_KIND_MODULE, creator)));
    PumpMessages();
  }
  // File > Revert, answered OK: the shown module reads the file written for it.
  void Revert(const char* question) {
    DialogScript::expect({question, {}, IDOK});
    m_frame->SendMessage(WM_COMMAND, kRevert, 0);
    PumpMessages();
    ASSERT_EQ(DialogScript::pending(), 0u) << "File > Revert asked";
  }
  // The Date Book's day pane on `day`, its last event (the occurrence that begins on the day, after
  // the end of the day before's) selected from the keyboard.
  void SelectEventOf(int64_t day) {
    ::SendMessage(m_frame->GetActiveView()->m_hWnd, kSelectView, 100, 0);
    PumpMessages();
    HWND grid = deskapp_test::VisibleChildOfClass(m_frame->GetActiveView()->m_hWnd, "DayWnd");
    ASSERT_NE(grid, nullptr);
    int y = 0, m = 0, d = 0;
    skarn::civil::civilFromDays(day, y, m, d);
    ::SendMessage(::GetParent(grid), kPaneSetDate, static_cast<WPARAM>(y), MAKELPARAM(d, m));
    PumpMessages();
    ::SetFocus(grid);
    Headless::pressKey(VK_UP);
    PumpMessages();
  }

  // What the event sheet showed when it opened: the date and the start.
  struct ShownInSheet {
    std::string date, start;
  };
  // Enter opens the sheet of the selected occurrence; the change is typed (a start at `typedClock`
  // minutes, the date `newDay`), OK is clicked and the repeat question answered with its button
  // (Enter, its default button, when `byEnter`). Any other box is noted and fails the test.
  ShownInSheet EditSelected(Change change, Scope scope, int typedClock, int64_t newDay,
                            bool byEnter = false) {
    ShownInSheet shown;
    DialogScript::expect(
        {"Edit Event",
         [&](HWND sheet) {
           SYSTEMTIME date{};
           ::SendMessage(FindById(sheet, kDate), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&date));
           char text[16];
           std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.wYear, date.wMonth, date.wDay);
           shown.date = text;
           shown.start = WindowTextOf(FindById(sheet, kStart));
           switch (change) {
             case Change::text:
               Headless::typeText(" changed");  // the sheet opens in the description
               break;
             case Change::time:
               // Tab from the Time choice into the start, which takes what is typed.
               ::SetFocus(FindById(sheet, kTimed));
               Headless::pressKey(VK_TAB);
               Headless::typeText(TypedClock(typedClock));
               break;
             case Change::date: {
               int y = 0, m = 0, d = 0;
               skarn::civil::civilFromDays(newDay, y, m, d);
               ::SetFocus(FindById(sheet, kDate));
               Headless::typeText(std::to_string(m) + "/" + std::to_string(d) + "/" + std::to_string(y));
               Headless::pressKey(VK_TAB);
               break;
             }
             case Change::rule:
             case Change::weekday:
               ClickSheetTab(sheet, 1);
               break;
           }
         },
         0});
    if (change == Change::rule)
      DialogScript::expect({"Edit Event", [](HWND sheet) { Retype(FindById(sheet, kInterval), "2"); }, 0});
    if (change == Change::weekday)
      DialogScript::expect({"Edit Event",
                            [](HWND sheet) {
                              ClickWeekday(sheet, 5);  // Friday on
                              ClickWeekday(sheet, 3);  // Wednesday off
                            },
                            0});
    DialogScript::expect({"Edit Event", [](HWND sheet) { ClickCentre(FindById(sheet, IDOK)); }, 0});
    std::vector<std::string> unexpected;
    auto note = [&](HWND box) {
      unexpected.push_back(WindowTextOf(box) + ": " + WindowTextOf(::GetDlgItem(box, 0xFFFF)));
    };
    if (scope != Scope::none) {
      const int answer = scope == Scope::current  ? kRepeatCurrent
                         : scope == Scope::future ? kRepeatFuture
                                                  : kRepeatAll;
      DialogScript::expect({"",
                            [&, answer](HWND box) {
                              if (WindowTextOf(box) != "Repeating Event") {
                                note(box);
                                ::PostMessage(box, WM_COMMAND, IDCANCEL, 0);
                              } else if (byEnter) {
                                Headless::pressKey(VK_RETURN);
                              } else {
                                ClickCentre(::GetDlgItem(box, answer));
                              }
                            },
                            0});
    }
    DialogScript::expect({"", note, IDCANCEL});
    Headless::pressKey(VK_RETURN);
    PumpMessages();
    EXPECT_EQ(DialogScript::pending(), 1u) << "the sheet and the question were met";
    DialogScript::clear();
    EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
    return shown;
  }

  // The To Do list's first item selected from the keyboard, then Edit To Do clicked.
  void EditFirstToDo() {
    HWND list = FindById(m_hwnd, kTodoList);
    ASSERT_NE(list, nullptr);
    ::SetFocus(list);
    Headless::pressKey(VK_HOME);
    PumpMessages();
    HWND edit = FindById(m_hwnd, kEditToDoButton);
    ASSERT_NE(edit, nullptr);
    ClickCentre(edit);
  }

  CComPtr<IDispatch> m_datePim;
};

// A later occurrence of a series, edited through the event sheet, stays where it is: the sheet shows
// its own date and times, and the change goes to it alone (Current), to it and the occurrences after
// it (Future) or to the whole series on its first day (All), for every kind of rule and event, with
// its length, its rule, its end date and the occurrences left out kept. The occurrence is chosen in
// the day pane, Enter opens the sheet, the change is typed, OK and the question are clicked.
TEST_F(EditSheetDesktopTest, AnOccurrenceEditedThroughTheSheetKeepsItsPlaceAndTheSeriesItsShape) {
  using enum Rule;
  using enum Kind;
  using enum Which;
  using enum Change;
  using enum Scope;
  const SeriesCase cases[] = {
      // Each occurrence, each change and each answer; the rules and the kinds of event in turn.
      {weekly, timed, later, text, current},
      {weekly, timed, later, text, future},
      {weekly, timed, later, text, all},
      {daily, dayLong, later, time, current},
      {monthlyByDate, overnight, later, time, future},
      {yearly, untimed, later, time, all},
      {monthlyByDay, timed, later, date, current},
      {daily, untimed, later, date, future},
      {weekly, dayLong, later, date, all},
      {monthlyByDate, timed, later, rule, none},
      {daily, overnight, first, text, current},
      {yearly, dayLong, first, text, future},
      {monthlyByDay, untimed, first, text, all},
      {weekly, overnight, first, time, current},
      {monthlyByDate, untimed, first, time, future},
      {daily, timed, first, time, all},
      {yearly, overnight, first, date, current},
      {monthlyByDay, dayLong, first, date, future},
      {monthlyByDate, dayLong, first, date, all},
      {weekly, untimed, first, rule, none},
      {monthlyByDay, overnight, last, text, current},
      {monthlyByDate, untimed, last, text, future},
      {daily, dayLong, last, text, all},
      {yearly, timed, last, time, current},
      {weekly, dayLong, last, time, future},
      {monthlyByDay, timed, last, time, all},
      {weekly, untimed, last, date, current},
      {yearly, timed, last, date, future},
      {daily, overnight, last, date, all},
      {monthlyByDay, untimed, last, rule, none},
      // The later occurrence of each remaining rule and kind, once more.
      {yearly, overnight, later, text, current},
      {monthlyByDay, dayLong, later, text, all},
      {daily, timed, later, rule, none},
      {yearly, dayLong, later, rule, none},
      {monthlyByDate, untimed, later, date, all},
      {weekly, overnight, later, time, future},
      // Another weekday of a weekly series.
      {weekly, timed, later, weekday, none},
      {weekly, overnight, first, weekday, none},
      {weekly, untimed, last, weekday, none},
  };
  const fs::path file = File("Agendo/date.dat");
  Show(DESKTOP_CREATOR_DATE);
  for (const SeriesCase& c : cases) {
    SCOPED_TRACE(Name(c));
    const Stored series = Series(c);
    const std::vector<int64_t> days = Occurrences(c.rule);
    const int64_t shown = days[c.which == Which::first ? 0 : c.which == Which::later ? 1 : 3];
    {
      // The book holds the series alone, as another program or an import leaves it.
      CDateTable table;
      CDateRecord record(&table);
      const bool untimed = c.kind == Kind::untimed;
      const char* zone = untimed ? "GMT" : kZone;
      const __int64 start = Midnight(series.day, zone) + (untimed ? 0 : series.clock * 60);
      record.SetField(eDateStart, start);
      record.SetField(eDateEnd, start + series.length * 60);
      record.SetBool(eDateUntimed, untimed);
      record.SetTimeZone(zone);
      record.SetSummary("Talk");
      const __int64 end = Midnight(series.endDay, zone);
      switch (c.rule) {
        case Rule::daily:
          record.SetRepInfo(CRepDaily(1, end));
          break;
        case Rule::weekly:
          record.SetRepInfo(CRepWeekly(BYTE(1 << Weekday(series.day)), 1, end));
          break;
        case Rule::monthlyByDay:
          record.SetRepInfo(CRepMonthlyByDay(eWeekIndex(2), 1, end));
          break;
        case Rule::monthlyByDate:
          record.SetRepInfo(CRepMonthlyByDate(1, end));
          break;
        case Rule::yearly:
          record.SetRepInfo(CRepYearlyByDate(1, end));
          break;
      }
      record.AddException(Midnight(days[2], zone));
      ASSERT_EQ(table.AppendRecord(record), 0);
      ASSERT_EQ(SaveTable(&table, file.c_str()), 0);
      ASSERT_EQ(StoredRecords(file), std::multiset<std::string>{series.Text()}) << "the book as written";
    }
    ASSERT_NO_FATAL_FAILURE(Revert("Revert to the last saved Date Book?"));
    ASSERT_NO_FATAL_FAILURE(SelectEventOf(shown));

    const ShownInSheet opened =
        EditSelected(c.change, c.scope, series.clock < 0 ? 15 * 60 : series.clock + 60, shown + 1);
    EXPECT_EQ(opened.date, DayText(shown)) << "the sheet shows the occurrence's date";
    if (series.clock >= 0) EXPECT_EQ(opened.start, ShownClock(series.clock)) << "and its start";
    ASSERT_TRUE(m_frame->SaveAll());
    EXPECT_EQ(StoredRecords(file), Expected(c));
  }
}

// ---- the days the clocks change ----

// The clock a test sets, real again when the test ends, however it ends.
struct FixedClock {
  explicit FixedClock(int64_t epochMs) { skarn::Clock::setVirtual(epochMs); }
  ~FixedClock() { skarn::Clock::useRealTime(); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;
};

// A daily series around a day the clocks change (day 0): before it, across it or from it on.
enum class Span { before, across, after };

struct ClockCase {
  const char* zone;
  int64_t changeDay;
  int clock;   // the series' start, minutes after midnight
  int length;  // minutes, as long on every day
  Span span;
  int edited;  // the occurrence chosen, in days from the change
  Change change;
  Scope scope;
};

std::string Name(const ClockCase& c) {
  static const char* const spans[] = {"before", "across", "after"};
  static const char* const changes[] = {"description", "time", "date", "repeat rule", "weekday"};
  static const char* const scopes[] = {"", ", Current", ", Future", ", All"};
  return std::string(c.zone) + " " + DayText(c.changeDay) + " " + ShownClock(c.clock) + " +" +
         std::to_string(c.length) + "min, series " + spans[int(c.span)] + ", occurrence " +
         std::to_string(c.edited) + ", " + changes[int(c.change)] + scopes[int(c.scope)];
}

// The instant an occurrence at `clock` on `day` starts, as the Date Book puts it: a clock time the
// clocks skip is taken after them, one they show twice the first time.
__int64 OccurrenceStart(int64_t day, int clock, const char* zone) {
  return skarn::tabula::Zone::named(zone)->fromWall(day * 86400 + int64_t(clock) * 60);
}

// How long the occurrence of a series from `clock` for `length` minutes lasts on `day`: from its
// start's clock time to its end's on the next day, whatever the clocks do in between.
int OvernightMinutes(int64_t day, int clock, int length, const char* zone) {
  const int end = clock + length;
  return int(
      (OccurrenceStart(day + end / (24 * 60), end % (24 * 60), zone) - OccurrenceStart(day, clock, zone)) /
      60);
}

// A plain event or a series as stored, from its start instant.
Stored StoredAt(__int64 start, int length, const char* zone, const std::string& description) {
  const CTimeTz at(start, zone);
  Stored s;
  s.day = at.DateToDays();
  s.clock = at.GetHour() * 60 + at.GetMinute();
  s.length = length;
  s.description = description;
  return s;
}

Stored ClockSeries(const ClockCase& c) {
  const int64_t d = c.changeDay;
  const int64_t first = c.span == Span::before ? d - 4 : c.span == Span::across ? d - 3 : d;
  Stored s = StoredAt(OccurrenceStart(first, c.clock, c.zone), c.length, c.zone, "Talk");
  s.repeats = true;
  s.endDay = c.span == Span::before ? d - 1 : d + 3;
  s.exceptions = {c.span == Span::before ? d - 3 : d + 2};
  return s;
}

// What the edit leaves: a change of the description, of the start (an hour later) or of the date
// (a day later) for the occurrence, the future ones or all. Every occurrence is composed from the
// series' clock times (a night shift is an hour shorter or longer on the nights the clocks change);
// what the person did not change keeps its stored value.
std::multiset<std::string> Expected(const ClockCase& c) {
  const Stored before = ClockSeries(c);
  const int64_t shown = c.changeDay + c.edited;
  const __int64 occurrence = OccurrenceStart(shown, c.clock, c.zone);
  const std::string text = c.change == Change::text ? "Talk changed" : "Talk";
  const int moved = c.change == Change::date ? 1 : 0;
  const Scope scope = c.scope == Scope::future && shown == before.day ? Scope::all : c.scope;
  // The start of the part that takes the change, on `day`: the clock time shown (a date moved keeps
  // it), or the one typed.
  auto startOn = [&](int64_t day, __int64 kept) {
    if (c.change != Change::time) return kept;
    int y = 0, m = 0, dd = 0;
    skarn::civil::civilFromDays(day, y, m, dd);
    return CTimeTz(y, m, dd, (c.clock + 60) / 60, (c.clock + 60) % 60, 0, c.zone).GetTime();
  };
  auto movedBy = [&](__int64 start) {
    const CTimeTz at(start, c.zone);
    return CTimeTz(at.GetYear(), at.GetMonth(), at.GetDay() + moved, at.GetHour(), at.GetMinute(), 0, c.zone)
        .GetTime();
  };
  std::multiset<std::string> out;
  if (scope == Scope::current) {
    Stored series = before;
    series.exceptions.insert(shown);
    out.insert(series.Text());
    // The occurrence taken out lasts as its clock times say on its night.
    const bool overnight = c.clock + c.length >= 24 * 60 && moved == 0 && c.change != Change::time;
    const int length = overnight ? OvernightMinutes(shown, c.clock, c.length, c.zone) : c.length;
    out.insert(StoredAt(movedBy(startOn(shown, occurrence)), length, c.zone, text).Text());
    return out;
  }
  const int64_t from = scope == Scope::all ? before.day : shown;
  const __int64 kept = scope == Scope::all ? OccurrenceStart(before.day, c.clock, c.zone) : occurrence;
  Stored changed = StoredAt(movedBy(startOn(from, kept)), c.length, c.zone, text);
  changed.repeats = true;
  changed.endDay = before.endDay + moved;
  for (int64_t e : before.exceptions)
    if (e >= from) changed.exceptions.insert(e + moved);
  out.insert(changed.Text());
  if (scope == Scope::future) out.insert(PastOfASplit(before, shown).Text());
  return out;
}

// An occurrence of a daily series on a day the clocks go back or forward, in a zone of each
// hemisphere, or on the days either side, edited through the sheet: the sheet shows the time the
// occurrence has, every occurrence keeps the series' clock times, and what is stored is what
// the person changed, nothing more. A series moved to another date with Future or All moves whole.
TEST_F(EditSheetDesktopTest, OnTheDaysTheClocksChangeAnEditStoresWhatWasShownAndChanged) {
  using enum Span;
  using enum Change;
  using enum Scope;
  struct ChangeDay {
    const char* zone;
    int64_t day;
    int clock;  // a clock time of the hour that is skipped or shown twice
  };
  const ChangeDay changeDays[] = {
      {"America/New_York", Day(2027, 3, 14), 2 * 60 + 30},  // forward at 02:00
      {"America/New_York", Day(2027, 11, 7), 1 * 60 + 30},  // back at 02:00
      {"Australia/Sydney", Day(2027, 4, 4), 2 * 60 + 30},   // back at 03:00
      {"Australia/Sydney", Day(2027, 10, 3), 2 * 60 + 30},  // forward at 02:00
  };
  struct Edit {
    bool overnight;  // 23:00 for four hours instead of the changing hour for 30 minutes
    Span span;
    int edited;
    Change change;
    Scope scope;
  };
  const Edit edits[] = {
      {false, across, 0, text, current}, {false, across, 0, text, all},
      {true, across, -1, text, current}, {true, across, -1, text, all},
      {false, across, 1, text, future},  {false, across, -1, time, all},
      {false, across, 1, time, current}, {false, before, -1, date, current},
      {false, across, -1, date, all},    {false, after, 0, text, future},
      {true, after, 1, date, future},    {false, across, 0, date, current},
      {false, across, 0, time, current},
  };
  const fs::path file = File("Agendo/date.dat");
  const FixedClock clock(1796904000000);  // 2026-12-10 12:00 GMT
  Show(DESKTOP_CREATOR_DATE);
  for (const ChangeDay& day : changeDays) {
    skarn::testing::ScopedEnv tz("SKARN_TZ", day.zone);
    ::SendMessage(m_frame->GetActiveView()->m_hWnd, WM_TIMECHANGE, 0, 0);
    for (const Edit& e : edits) {
      // The start typed on the change day itself is an hour after the series' clock: on a day the
      // clocks go forward that is the time the sheet already shows, a change of nothing.
      const bool typedAsShown =
          e.change == time && e.edited == 0 && !e.overnight &&
          OccurrenceStart(day.day, day.clock, day.zone) == OccurrenceStart(day.day, day.clock + 60, day.zone);
      if (typedAsShown) continue;
      const ClockCase c{
          day.zone, day.day, e.overnight ? 23 * 60 : day.clock, e.overnight ? 240 : 30, e.span, e.edited,
          e.change, e.scope};
      SCOPED_TRACE(Name(c));
      const Stored series = ClockSeries(c);
      {
        CDateTable table;
        CDateRecord record(&table);
        const __int64 start = OccurrenceStart(series.day, c.clock, c.zone);
        record.SetField(eDateStart, start);
        record.SetField(eDateEnd, start + c.length * 60);
        record.SetTimeZone(c.zone);
        record.SetSummary("Talk");
        record.SetRepInfo(CRepDaily(1, Midnight(series.endDay, c.zone)));
        record.AddException(Midnight(*series.exceptions.begin(), c.zone));
        ASSERT_EQ(table.AppendRecord(record), 0);
        ASSERT_EQ(SaveTable(&table, file.c_str()), 0);
        ASSERT_EQ(StoredRecords(file), std::multiset<std::string>{series.Text()}) << "the book as written";
      }
      ASSERT_NO_FATAL_FAILURE(Revert("Revert to the last saved Date Book?"));
      const int64_t shown = c.changeDay + c.edited;
      ASSERT_NO_FATAL_FAILURE(SelectEventOf(shown));
      const ShownInSheet opened = EditSelected(c.change, c.scope, c.clock + 60, shown + 1);
      const CTimeTz occurrence(OccurrenceStart(shown, c.clock, c.zone), c.zone);
      EXPECT_EQ(opened.date, DayText(shown)) << "the sheet shows the occurrence's date";
      EXPECT_EQ(opened.start, ShownClock(occurrence.GetHour() * 60 + occurrence.GetMinute()))
          << "and the time it starts";
      ASSERT_TRUE(m_frame->SaveAll());
      EXPECT_EQ(StoredRecords(file), Expected(c));
    }
  }
  ::SendMessage(m_frame->GetActiveView()->m_hWnd, WM_TIMECHANGE, 0, 0);
}

// The zone names the file's records store ("" for none).
std::multiset<std::string> StoredZones(const fs::path& file) {
  CDateTable table;
  std::multiset<std::string> out;
  if (OpenTable(&table, file.c_str()) != 0) return {"(unreadable)"};
  CDateRecord record(&table, 1);
  CDbIterator walk(&table);
  for (int rc = walk.FindFirst(&record, 1); rc == 0; rc = walk.FindNext(&record, 1)) {
    CString zone;
    record.GetTimeZone(zone);
    out.insert(zone.GetString());
  }
  return out;
}

// A daily series stored without a zone of its own (imported in the desktop's zone, or from the
// handheld), its occurrence on the day the clocks go forward given a new description with All:
// the series keeps its clock time, inside the hour the clocks skip, and stays without a zone.
TEST_F(EditSheetDesktopTest, ASeriesWithoutAZoneKeepsItsTimeOnADescriptionEditOnTheDayTheClocksGoForward) {
  const ClockCase cases[] = {
      {"America/New_York", Day(2027, 3, 14), 2 * 60 + 30, 30, Span::across, 0, Change::text, Scope::all},
      {"Australia/Sydney", Day(2026, 10, 4), 2 * 60 + 15, 30, Span::across, 0, Change::text, Scope::all},
  };
  const fs::path file = File("Agendo/date.dat");
  const FixedClock clock(1796904000000);  // 2026-12-10 12:00 GMT
  Show(DESKTOP_CREATOR_DATE);
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(Name(c));
    skarn::testing::ScopedEnv tz("SKARN_TZ", c.zone);
    ::SendMessage(m_frame->GetActiveView()->m_hWnd, WM_TIMECHANGE, 0, 0);
    const Stored series = ClockSeries(c);
    {
      CDateTable table;
      CDateRecord record(&table);
      const __int64 start = OccurrenceStart(series.day, c.clock, c.zone);
      record.SetField(eDateStart, start);
      record.SetField(eDateEnd, start + c.length * 60);
      record.SetTimeZone("");
      record.SetSummary("Talk");
      record.SetRepInfo(CRepDaily(1, Midnight(series.endDay, c.zone)));
      record.AddException(Midnight(*series.exceptions.begin(), c.zone));
      ASSERT_EQ(table.AppendRecord(record), 0);
      ASSERT_EQ(SaveTable(&table, file.c_str()), 0);
      ASSERT_EQ(StoredRecords(file), std::multiset<std::string>{series.Text()}) << "the book as written";
    }
    ASSERT_NO_FATAL_FAILURE(Revert("Revert to the last saved Date Book?"));
    ASSERT_NO_FATAL_FAILURE(SelectEventOf(c.changeDay));
    EditSelected(c.change, c.scope, 0, c.changeDay);
    ASSERT_TRUE(m_frame->SaveAll());
    EXPECT_EQ(StoredRecords(file), Expected(c));
    EXPECT_EQ(StoredZones(file), std::multiset<std::string>{""});
  }
  ::SendMessage(m_frame->GetActiveView()->m_hWnd, WM_TIMECHANGE, 0, 0);
}

// A weekly class whose last meeting was moved on its own, then a later meeting moved two days with
// All, answered by Enter (the question's default button): every meeting moves two days, the first
// ones too, the one left out for the moved meeting with them, so no day holds two classes and none
// is lost.
TEST_F(EditSheetDesktopTest, AllOnALaterOccurrencesNewDateMovesTheWholeSeriesByTheSameDistance) {
  const fs::path file = File("Agendo/date.dat");
  const FixedClock clock(1796904000000);  // 2026-12-10 12:00 GMT
  Stored series;
  series.day = Day(2027, 1, 4);  // a Monday
  series.clock = 9 * 60;
  series.length = 60;
  series.rule = Rule::weekly;
  series.repeats = true;
  series.weekdays = 1 << 1;
  series.endDay = Day(2027, 1, 25);
  series.description = "Class";
  {
    CDateTable table;
    CDateRecord record(&table);
    const __int64 start = Midnight(series.day, kZone) + series.clock * 60;
    record.SetField(eDateStart, start);
    record.SetField(eDateEnd, start + 3600);
    record.SetTimeZone(kZone);
    record.SetSummary("Class");
    record.SetRepInfo(CRepWeekly(BYTE(series.weekdays), 1, Midnight(series.endDay, kZone)));
    ASSERT_EQ(table.AppendRecord(record), 0);
    ASSERT_EQ(SaveTable(&table, file.c_str()), 0);
  }
  Show(DESKTOP_CREATOR_DATE);
  ASSERT_NO_FATAL_FAILURE(Revert("Revert to the last saved Date Book?"));
  ASSERT_NO_FATAL_FAILURE(SelectEventOf(Day(2027, 1, 25)));
  EditSelected(Change::date, Scope::current, 0, Day(2027, 1, 27));
  ASSERT_NO_FATAL_FAILURE(SelectEventOf(Day(2027, 1, 18)));
  EditSelected(Change::date, Scope::all, 0, Day(2027, 1, 20), true);
  ASSERT_TRUE(m_frame->SaveAll());

  Stored moved = series;
  moved.day = Day(2027, 1, 6);
  moved.weekdays = 1 << 3;
  moved.endDay = Day(2027, 1, 27);
  moved.exceptions = {Day(2027, 1, 27)};
  Stored single;
  single.day = Day(2027, 1, 27);
  single.clock = 9 * 60;
  single.length = 60;
  single.description = "Class";
  EXPECT_EQ(StoredRecords(file), (std::multiset<std::string>{moved.Text(), single.Text()}));
}

// ---- a series moved to another date keeps its shape ----

// The Monday and Wednesday class from 14 December 2026 to 13 January 2027, without the meetings
// of 23 December and 4 January.
Stored MondayAndWednesdayClass() {
  Stored s;
  s.day = Day(2026, 12, 14);
  s.clock = 9 * 60;
  s.length = 60;
  s.rule = Rule::weekly;
  s.repeats = true;
  s.weekdays = 1 << 1 | 1 << 3;
  s.endDay = Day(2027, 1, 13);
  s.exceptions = {Day(2026, 12, 23), Day(2027, 1, 4)};
  s.description = "Class";
  return s;
}

// The series alone in the book, as another program or an import leaves it: with the desktop's zone
// named, or without a zone of its own.
void WriteBook(const fs::path& file, const Stored& s, const char* storedZone) {
  CDateTable table;
  CDateRecord record(&table);
  const __int64 start = Midnight(s.day, kZone) + s.clock * 60;
  record.SetField(eDateStart, start);
  record.SetField(eDateEnd, start + s.length * 60);
  record.SetTimeZone(storedZone);
  record.SetSummary(s.description.c_str());
  const __int64 end = Midnight(s.endDay, kZone);
  switch (s.rule) {
    case Rule::daily:
      record.SetRepInfo(CRepDaily(s.interval, end));
      break;
    case Rule::weekly:
      record.SetRepInfo(CRepWeekly(BYTE(s.weekdays), s.interval, end));
      break;
    case Rule::monthlyByDay:
      record.SetRepInfo(CRepMonthlyByDay(eWeekIndex(s.week), s.interval, end));
      break;
    case Rule::monthlyByDate:
      record.SetRepInfo(CRepMonthlyByDate(s.interval, end));
      break;
    case Rule::yearly:
      record.SetRepInfo(CRepYearlyByDate(s.interval, end));
      break;
  }
  for (int64_t e : s.exceptions) record.AddException(Midnight(e, kZone));
  ASSERT_EQ(table.AppendRecord(record), 0);
  ASSERT_EQ(SaveTable(&table, file.c_str()), 0);
  ASSERT_EQ(StoredRecords(file), std::multiset<std::string>{s.Text()}) << "the book as written";
}

// A series of two weekdays and one on the third Wednesday of the month, each with meetings left out,
// moved a day through the sheet: the weekdays turn together, the weekday of the month keeps its
// week (in October 2026, which begins on a Thursday, the third Thursday comes before the third
// Wednesday), the meetings left out stay left out and the last one stays, in a series stored in the
// desktop's zone without a zone of its own as in one with it.
TEST_F(EditSheetDesktopTest, ASeriesMovedThroughTheSheetKeepsItsWeekdaysItsWeekAndItsLeftOutDays) {
  const Stored weekly = MondayAndWednesdayClass();
  Stored monthly;
  monthly.day = Day(2026, 10, 21);
  monthly.clock = 18 * 60;
  monthly.length = 90;
  monthly.rule = Rule::monthlyByDay;
  monthly.repeats = true;
  monthly.week = 2;
  monthly.endDay = Day(2027, 2, 17);
  monthly.exceptions = {Day(2026, 12, 16)};
  monthly.description = "Board";

  Stored weeklyPast = weekly, weeklyFuture = weekly;
  weeklyPast.endDay = Day(2026, 12, 20);
  weeklyPast.exceptions = {};
  weeklyFuture.day = Day(2026, 12, 22);
  weeklyFuture.weekdays = 1 << 2 | 1 << 4;
  weeklyFuture.endDay = Day(2027, 1, 14);
  weeklyFuture.exceptions = {Day(2026, 12, 24), Day(2027, 1, 5)};
  Stored monthlyMoved = monthly;
  monthlyMoved.day = Day(2026, 10, 15);
  monthlyMoved.endDay = Day(2027, 2, 18);
  monthlyMoved.exceptions = {Day(2026, 12, 17)};

  struct Case {
    const char* name;
    Stored before;
    int64_t edited, to;
    Scope scope;
    std::multiset<std::string> after;
  } cases[] = {
      {"Monday 21 December to Tuesday, Future",
       weekly,
       Day(2026, 12, 21),
       Day(2026, 12, 22),
       Scope::future,
       {weeklyPast.Text(), weeklyFuture.Text()}},
      {"Wednesday 18 November to Thursday, All",
       monthly,
       Day(2026, 11, 18),
       Day(2026, 11, 19),
       Scope::all,
       {monthlyMoved.Text()}},
  };
  const fs::path file = File("Agendo/date.dat");
  const FixedClock clock(1796904000000);  // 2026-12-10 12:00 GMT
  Show(DESKTOP_CREATOR_DATE);
  for (const Case& c : cases) {
    for (const char* storedZone : {"", kZone}) {
      SCOPED_TRACE(std::string(c.name) + (*storedZone ? ", zone stored" : ", no zone stored"));
      ASSERT_NO_FATAL_FAILURE(WriteBook(file, c.before, storedZone));
      ASSERT_NO_FATAL_FAILURE(Revert("Revert to the last saved Date Book?"));
      ASSERT_NO_FATAL_FAILURE(SelectEventOf(c.edited));
      EditSelected(Change::date, c.scope, 0, c.to);
      ASSERT_TRUE(m_frame->SaveAll());
      EXPECT_EQ(StoredRecords(file), c.after);
    }
  }
}

// Where one paint of the grid draws the text: its runs' boxes, in the grid's client coordinates,
// from left to right.
std::vector<RECT> DrawnBoxes(HWND grid, const std::string& text) {
  skarn::TextRecorder::start();
  ::InvalidateRect(grid, nullptr, FALSE);
  ::UpdateWindow(grid);
  std::vector<RECT> boxes;
  for (const auto& run : skarn::TextRecorder::stop())
    if (run.text == text) boxes.push_back(run.box);
  std::sort(boxes.begin(), boxes.end(), [](const RECT& a, const RECT& b) { return a.left < b.left; });
  return boxes;
}

// The class's meeting of Monday 28 December dragged in the week grid to Tuesday, answered All or
// Future: the weekdays turn together, the meetings left out stay left out and the last one stays,
// in a series stored without a zone of its own as in one with it.
TEST_F(EditSheetDesktopTest, ASeriesDraggedToAnotherDayKeepsItsWeekdaysAndItsLeftOutDays) {
  const Stored before = MondayAndWednesdayClass();
  Stored all = before;
  all.day = Day(2026, 12, 15);
  all.weekdays = 1 << 2 | 1 << 4;
  all.endDay = Day(2027, 1, 14);
  all.exceptions = {Day(2026, 12, 24), Day(2027, 1, 5)};
  Stored past = before, future = all;
  past.endDay = Day(2026, 12, 27);
  past.exceptions = {Day(2026, 12, 23)};
  future.day = Day(2026, 12, 29);
  future.exceptions = {Day(2027, 1, 5)};
  const fs::path file = File("Agendo/date.dat");
  const FixedClock clock(1796904000000);  // 2026-12-10 12:00 GMT
  Show(DESKTOP_CREATOR_DATE);
  for (Scope scope : {Scope::all, Scope::future}) {
    for (const char* storedZone : {"", kZone}) {
      SCOPED_TRACE(std::string(scope == Scope::all ? "All" : "Future") +
                   (*storedZone ? ", zone stored" : ", no zone stored"));
      ASSERT_NO_FATAL_FAILURE(WriteBook(file, before, storedZone));
      ASSERT_NO_FATAL_FAILURE(Revert("Revert to the last saved Date Book?"));
      ::SendMessage(m_frame->GetActiveView()->m_hWnd, kSelectView, 101, 0);
      PumpMessages();
      HWND grid = deskapp_test::VisibleChildOfClass(m_frame->GetActiveView()->m_hWnd, "WeekWnd");
      ASSERT_NE(grid, nullptr);
      ::SendMessage(::GetParent(grid), kPaneSetDate, 2026, MAKELPARAM(28, 12));
      PumpMessages();
      // Scrolled down as a person would, until the meetings of Monday and Wednesday are drawn.
      std::vector<RECT> boxes = DrawnBoxes(grid, "Class");
      for (int i = 0; i < 48 && boxes.size() < 2; ++i) {
        ::SendMessage(grid, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(FindById(grid, 1669)));
        boxes = DrawnBoxes(grid, "Class");
      }
      ASSERT_EQ(boxes.size(), 2u) << "Monday's and Wednesday's meetings drawn";
      const int column = (boxes[1].left - boxes[0].left) / 2;
      POINT from{(boxes[0].left + boxes[0].right) / 2, (boxes[0].top + boxes[0].bottom) / 2};
      ::ClientToScreen(grid, &from);
      std::vector<std::string> asked;
      DialogScript::expect({"",
                            [&](HWND box) {
                              asked.push_back(WindowTextOf(box));
                              ClickCentre(
                                  ::GetDlgItem(box, scope == Scope::all ? kRepeatAll : kRepeatFuture));
                            },
                            0});
      Headless::drag(from, {from.x + column, from.y});
      PumpMessages();
      DialogScript::clear();
      EXPECT_EQ(asked, std::vector<std::string>{"Repeating Event"});
      ASSERT_TRUE(m_frame->SaveAll());
      const std::multiset<std::string> expected =
          scope == Scope::all ? std::multiset<std::string>{all.Text()}
                              : std::multiset<std::string>{past.Text(), future.Text()};
      EXPECT_EQ(StoredRecords(file), expected);
    }
  }
}

// ---- a series moved by one of its meetings lands where it was put ----

constexpr UINT kDateAt = 0x1D72;  // the sheet's calendar: local midnight of the day under a screen point
constexpr int kCalendar = 6647, kSentence = 6007;

// Whether a record of the file meets on the day: the moved meeting is looked for first.
bool MeetsOn(const fs::path& file, int64_t day) {
  CDateTable table;
  if (OpenTable(&table, file.c_str()) != 0) return false;
  CDateRecord record(&table, 1);
  CDbIterator walk(&table);
  for (int rc = walk.FindFirst(&record, 1); rc == 0; rc = walk.FindNext(&record, 1)) {
    if (!IsRecordValid(&record)) continue;
    const skarn::tabula::Recurrence* series = record.recurrence();
    if (!series) continue;
    const int found = record.nextOccurrenceDay(*series, int(day));
    if (found == int(day) && !series->isException(found)) return true;
  }
  return false;
}

// How the meeting is moved: its date typed or picked in the sheet, or its box dragged in the week grid.
enum class Way { typed, picked, dragged };

struct MoveCase {
  const char* name;
  Stored before;
  int64_t edited, to;
  Way way;
  Scope scope;
  std::vector<Stored> after;
  const char* sentence;  // what the Repeat page reads once the date is changed ("" for a drag)
};

Stored Monthly(int64_t first, int64_t end, std::set<int64_t> out, int week = -1) {
  Stored s;
  s.day = first;
  s.clock = 9 * 60;
  s.length = 60;
  s.rule = week < 0 ? Rule::monthlyByDate : Rule::monthlyByDay;
  s.week = week < 0 ? 0 : week;
  s.repeats = true;
  s.endDay = end;
  s.exceptions = std::move(out);
  s.description = "Talk";
  return s;
}
Stored WithRule(Stored s, Rule rule, int weekdays = 0) {
  s.rule = rule;
  s.week = 0;
  s.weekdays = weekdays;
  return s;
}

// Enter opens the sheet of the selected meeting; its date is typed or picked in the calendar, the
// Repeat page read, OK clicked and the question answered. What the page read.
std::string MoveInSheet(int64_t to, bool picked, Scope scope, std::vector<std::string>& unexpected) {
  std::string sentence;
  DialogScript::expect(
      {"Edit Event",
       [&](HWND sheet) {
         int y = 0, m = 0, d = 0;
         skarn::civil::civilFromDays(to, y, m, d);
         if (!picked) {
           ::SetFocus(FindById(sheet, kDate));
           Headless::typeText(std::to_string(m) + "/" + std::to_string(d) + "/" + std::to_string(y));
           Headless::pressKey(VK_TAB);
           return;
         }
         HWND calendar = FindById(sheet, kCalendar);
         ASSERT_NE(calendar, nullptr);
         RECT box{};
         ::GetWindowRect(calendar, &box);
         const __int64 midnight = CTimeTz(y, m, d, 0, 0, 0).GetTime();
         for (int py = box.top + 2; py < box.bottom; py += 3)
           for (int px = box.left + 2; px < box.right; px += 3)
             if (::SendMessage(calendar, kDateAt, 0, MAKELPARAM(px, py)) == LRESULT(midnight)) {
               Headless::click(px + 2, py + 2);
               return;
             }
         ADD_FAILURE() << "no day " << DayText(to) << " in the calendar";
       },
       0});
  DialogScript::expect({"Edit Event", [](HWND sheet) { ClickSheetTab(sheet, 1); }, 0});
  DialogScript::expect({"Edit Event",
                        [&](HWND sheet) {
                          sentence = WindowTextOf(FindById(sheet, kSentence));
                          ClickCentre(FindById(sheet, IDOK));
                        },
                        0});
  DialogScript::expect({"",
                        [&, scope](HWND box) {
                          if (WindowTextOf(box) != "Repeating Event") {
                            unexpected.push_back(WindowTextOf(box));
                            ::PostMessage(box, WM_COMMAND, IDCANCEL, 0);
                            return;
                          }
                          ClickCentre(::GetDlgItem(box, scope == Scope::all ? kRepeatAll : kRepeatFuture));
                        },
                        0});
  DialogScript::expect({"", [&](HWND box) { unexpected.push_back(WindowTextOf(box)); }, IDCANCEL});
  Headless::pressKey(VK_RETURN);
  PumpMessages();
  EXPECT_EQ(DialogScript::pending(), 1u) << "the sheet and the question were met";
  DialogScript::clear();
  return sentence;
}

// The week grid of the view on the week of `edited`, scrolled down as a person would until the
// meeting is drawn; its box dragged to the column of `to` in the same week and the question answered.
void DragInWeekGrid(HWND view, int64_t edited, int64_t to, Scope scope,
                    std::vector<std::string>& unexpected) {
  ::SendMessage(view, kSelectView, 101, 0);
  PumpMessages();
  HWND grid = deskapp_test::VisibleChildOfClass(view, "WeekWnd");
  ASSERT_NE(grid, nullptr);
  int y = 0, m = 0, d = 0;
  skarn::civil::civilFromDays(edited, y, m, d);
  ::SendMessage(::GetParent(grid), kPaneSetDate, static_cast<WPARAM>(y), MAKELPARAM(d, m));
  PumpMessages();
  RECT client{};
  ::GetClientRect(grid, &client);
  const int ruler = 55;
  const int width = (client.right - ruler - ::GetSystemMetrics(SM_CXVSCROLL)) / 7;
  const int left = ruler + Weekday(edited) * width;
  const auto inColumn = [&](const std::vector<RECT>& boxes) -> const RECT* {
    for (const RECT& box : boxes)
      if ((box.left + box.right) / 2 >= left && (box.left + box.right) / 2 < left + width) return &box;
    return nullptr;
  };
  std::vector<RECT> boxes = DrawnBoxes(grid, "Talk");
  for (int i = 0; i < 48 && !inColumn(boxes); ++i) {
    ::SendMessage(grid, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(FindById(grid, 1669)));
    boxes = DrawnBoxes(grid, "Talk");
  }
  const RECT* box = inColumn(boxes);
  ASSERT_NE(box, nullptr) << "the meeting of " << DayText(edited) << " drawn";
  POINT from{(box->left + box->right) / 2, (box->top + box->bottom) / 2};
  ::ClientToScreen(grid, &from);
  DialogScript::expect({"",
                        [&, scope](HWND question) {
                          if (WindowTextOf(question) != "Repeating Event") {
                            unexpected.push_back(WindowTextOf(question));
                            ::PostMessage(question, WM_COMMAND, IDCANCEL, 0);
                            return;
                          }
                          ClickCentre(
                              ::GetDlgItem(question, scope == Scope::all ? kRepeatAll : kRepeatFuture));
                        },
                        0});
  DialogScript::expect({"", [&](HWND other) { unexpected.push_back(WindowTextOf(other)); }, IDCANCEL});
  Headless::drag(from, {from.x + int(to - edited) * width, from.y});
  PumpMessages();
  EXPECT_EQ(DialogScript::pending(), 1u) << "the question was asked";
  DialogScript::clear();
}

// Meetings of monthly and yearly series moved with All or Future by a date typed or picked in the
// sheet or by a drag in the week grid: the moved meeting is on the day it was put, the rule is the
// one the Repeat page reads for that day, every other meeting is the new rule's meeting of its month
// or year (as many from the moved one as before), a meeting left out stays left out at its place, a
// month without the new date has no meeting, and the end moves as far as the meeting did without
// losing the last meeting. Daily and weekly series move whole. Expected records written by hand.
TEST_F(EditSheetDesktopTest, AMovedMeetingOfASeriesIsWhereItWasPutAndTheOthersInTheirPlaces) {
  // Monthly on the 30th from 30 November 2026, 30 January left out.
  const Stored thirtieth = Monthly(Day(2026, 11, 30), Day(2027, 5, 10), {Day(2027, 1, 30)});
  const Stored thirtyFirst = Monthly(Day(2026, 12, 31), Day(2027, 5, 11), {Day(2027, 1, 31)});
  Stored thirtiethPast = thirtieth;
  thirtiethPast.endDay = Day(2026, 12, 29);
  thirtiethPast.exceptions = {};
  // The third Wednesday from 21 October 2026, 18 November left out.
  const Stored third = Monthly(Day(2026, 10, 21), Day(2027, 3, 10), {Day(2026, 11, 18)}, 2);
  Stored thirdPast = third;
  thirdPast.endDay = Day(2026, 12, 15);
  // Monthly on the 28th, eight meetings from 28 November 2026, 28 April left out.
  const Stored twentyEighth = Monthly(Day(2026, 11, 28), Day(2027, 6, 28), {Day(2027, 4, 28)});
  Stored twentyEighthPast = twentyEighth;
  twentyEighthPast.endDay = Day(2027, 2, 27);
  twentyEighthPast.exceptions = {};
  // Monthly on the 30th, seven meetings from 30 October 2026 to 30 April 2027, 30 November left out.
  const Stored toApril = Monthly(Day(2026, 10, 30), Day(2027, 4, 30), {Day(2026, 11, 30)});
  // Monthly on the 1st from 1 October 2026, 1 December left out: its meeting of 1 November is on
  // the day the clocks go back.
  const Stored first = Monthly(Day(2026, 10, 1), Day(2027, 1, 10), {Day(2026, 12, 1)});
  // The second Sunday from 8 November 2026, 10 January left out: 14 March is the day the clocks go
  // forward.
  const Stored secondSunday = Monthly(Day(2026, 11, 8), Day(2027, 4, 30), {Day(2027, 1, 10)}, 1);
  Stored secondSundayPast = secondSunday;
  secondSundayPast.endDay = Day(2027, 3, 13);
  // Yearly on 1 March from 2026, 2029 left out.
  const Stored march = WithRule(Monthly(Day(2026, 3, 1), Day(2031, 3, 10), {Day(2029, 3, 1)}), Rule::yearly);
  Stored marchPast = march;
  marchPast.endDay = Day(2028, 2, 29);
  marchPast.exceptions = {};
  // Every other day in December 2026, 11 December left out.
  Stored daily = WithRule(Monthly(Day(2026, 12, 1), Day(2026, 12, 31), {Day(2026, 12, 11)}), Rule::daily);
  daily.interval = 2;
  // Monday and Wednesday from 14 December 2026, 23 December and 4 January left out.
  const Stored weekly = MondayAndWednesdayClass();

  const MoveCase cases[] = {
      {"the 30th: Wednesday 30 December dragged to Thursday 31, All",
       thirtieth,
       Day(2026, 12, 30),
       Day(2026, 12, 31),
       Way::dragged,
       Scope::all,
       {thirtyFirst},
       ""},
      {"the 30th: 30 December typed as 31 December, All",
       thirtieth,
       Day(2026, 12, 30),
       Day(2026, 12, 31),
       Way::typed,
       Scope::all,
       {thirtyFirst},
       "The 31st of every month"},
      {"the 30th: 31 December picked for 30 December, Future",
       thirtieth,
       Day(2026, 12, 30),
       Day(2026, 12, 31),
       Way::picked,
       Scope::future,
       {thirtiethPast, thirtyFirst},
       "The 31st of every month"},
      {"the third Wednesday: 16 December typed as Wednesday 23, All",
       third,
       Day(2026, 12, 16),
       Day(2026, 12, 23),
       Way::typed,
       Scope::all,
       {Monthly(Day(2026, 10, 28), Day(2027, 3, 17), {Day(2026, 11, 25)}, 3)},
       "The 4th Wednesday of every month"},
      {"the third Wednesday: Wednesday 23 picked for 16 December, Future",
       third,
       Day(2026, 12, 16),
       Day(2026, 12, 23),
       Way::picked,
       Scope::future,
       {thirdPast, Monthly(Day(2026, 12, 23), Day(2027, 3, 17), {}, 3)},
       "The 4th Wednesday of every month"},
      {"the third Wednesday: 16 December typed as Thursday 10, All",
       third,
       Day(2026, 12, 16),
       Day(2026, 12, 10),
       Way::typed,
       Scope::all,
       {Monthly(Day(2026, 10, 8), Day(2027, 3, 4), {Day(2026, 11, 12)}, 1)},
       "The 2nd Thursday of every month"},
      {"the third Wednesday: 16 December dragged to Friday 18, Future",
       third,
       Day(2026, 12, 16),
       Day(2026, 12, 18),
       Way::dragged,
       Scope::future,
       {thirdPast, Monthly(Day(2026, 12, 18), Day(2027, 3, 12), {}, 2)},
       ""},
      {"the 28th: Sunday 28 February dragged to Monday 1 March, All",
       twentyEighth,
       Day(2027, 2, 28),
       Day(2027, 3, 1),
       Way::dragged,
       Scope::all,
       {Monthly(Day(2026, 12, 1), Day(2027, 7, 1), {Day(2027, 5, 1)})},
       ""},
      {"the 28th: Sunday 28 February dragged to Monday 1 March, Future",
       twentyEighth,
       Day(2027, 2, 28),
       Day(2027, 3, 1),
       Way::dragged,
       Scope::future,
       {twentyEighthPast, Monthly(Day(2027, 3, 1), Day(2027, 7, 1), {Day(2027, 5, 1)})},
       ""},
      {"the 30th: Friday 30 April dragged to Saturday 1 May, All",
       toApril,
       Day(2027, 4, 30),
       Day(2027, 5, 1),
       Way::dragged,
       Scope::all,
       {Monthly(Day(2026, 11, 1), Day(2027, 5, 1), {Day(2026, 12, 1)})},
       ""},
      {"the 1st: Sunday 1 November dragged to Monday 2, All",
       first,
       Day(2026, 11, 1),
       Day(2026, 11, 2),
       Way::dragged,
       Scope::all,
       {Monthly(Day(2026, 10, 2), Day(2027, 1, 11), {Day(2026, 12, 2)})},
       ""},
      {"the second Sunday: 14 March typed as Saturday 20, Future",
       secondSunday,
       Day(2027, 3, 14),
       Day(2027, 3, 20),
       Way::typed,
       Scope::future,
       {secondSundayPast, Monthly(Day(2027, 3, 20), Day(2027, 5, 6), {}, 2)},
       "The 3rd Saturday of every month"},
      {"1 March yearly: Wednesday 1 March 2028 dragged to Tuesday 29 February, Future",
       march,
       Day(2028, 3, 1),
       Day(2028, 2, 29),
       Way::dragged,
       Scope::future,
       {marchPast, WithRule(Monthly(Day(2028, 2, 29), Day(2031, 3, 9), {}), Rule::yearly)},
       ""},
      {"1 March yearly: 1 March 2028 typed as 29 February, All",
       march,
       Day(2028, 3, 1),
       Day(2028, 2, 29),
       Way::typed,
       Scope::all,
       {WithRule(Monthly(Day(2028, 2, 29), Day(2031, 3, 9), {}), Rule::yearly)},
       "February 29 every year"},
      {"every other day: Tuesday 15 December dragged to Thursday 17, All",
       daily,
       Day(2026, 12, 15),
       Day(2026, 12, 17),
       Way::dragged,
       Scope::all,
       {[&] {
         Stored s = daily;
         s.day = Day(2026, 12, 3);
         s.endDay = Day(2027, 1, 2);
         s.exceptions = {Day(2026, 12, 13)};
         return s;
       }()},
       ""},
      {"Monday and Wednesday: Monday 28 December typed as Tuesday 29, All",
       weekly,
       Day(2026, 12, 28),
       Day(2026, 12, 29),
       Way::typed,
       Scope::all,
       {[&] {
         Stored s = weekly;
         s.day = Day(2026, 12, 15);
         s.weekdays = 1 << 2 | 1 << 4;
         s.endDay = Day(2027, 1, 14);
         s.exceptions = {Day(2026, 12, 24), Day(2027, 1, 5)};
         return s;
       }()},
       "Every Tue, and Thu"},
  };
  const fs::path file = File("Agendo/date.dat");
  const FixedClock clock(1796904000000);  // 2026-12-10 12:00 GMT
  Show(DESKTOP_CREATOR_DATE);
  for (const MoveCase& c : cases) {
    for (const char* storedZone : {"", kZone}) {
      SCOPED_TRACE(std::string(c.name) + (*storedZone ? ", zone stored" : ", no zone stored"));
      Stored before = c.before;
      before.description = "Talk";
      ASSERT_NO_FATAL_FAILURE(WriteBook(file, before, storedZone));
      ASSERT_NO_FATAL_FAILURE(Revert("Revert to the last saved Date Book?"));
      std::vector<std::string> unexpected;
      if (c.way == Way::dragged) {
        ASSERT_NO_FATAL_FAILURE(
            DragInWeekGrid(m_frame->GetActiveView()->m_hWnd, c.edited, c.to, c.scope, unexpected));
      } else {
        ASSERT_NO_FATAL_FAILURE(SelectEventOf(c.edited));
        EXPECT_EQ(MoveInSheet(c.to, c.way == Way::picked, c.scope, unexpected), c.sentence);
      }
      EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
      ASSERT_TRUE(m_frame->SaveAll());
      EXPECT_TRUE(MeetsOn(file, c.to)) << "a meeting on " << DayText(c.to);
      std::multiset<std::string> after;
      for (Stored s : c.after) {
        s.description = "Talk";
        after.insert(s.Text());
      }
      EXPECT_EQ(StoredRecords(file), after);
    }
  }
}

// The descriptions of the To Do file's records that are neither deleted nor archived, with their
// due and completion dates (as days of GMT) and whether they are completed.
std::multiset<std::string> StoredToDos(const fs::path& file) {
  CTodoTable table;
  std::multiset<std::string> out;
  if (OpenTable(&table, file.c_str()) != 0) return {"(unreadable)"};
  CTodoRecord record(&table, 1);
  CDbIterator walk(&table);
  for (int rc = walk.FindFirst(&record, 1); rc == 0; rc = walk.FindNext(&record, 1)) {
    if (!IsRecordValid(&record)) continue;
    CString text;
    record.GetDescription(text);
    __int64 due = 0, done = 0;
    record.GetField(eTodoDueDate, due);
    record.GetField(eTodoCompleteDate, done);
    out.insert(std::string(text.GetString()) + " due " + DayText(due / 86400) + " done " +
               DayText(done / 86400) + (record.IsCompleted() ? " completed" : ""));
  }
  return out;
}

std::string DescriptionOf(const Answer& item) {
  CComPtr<IDispatch> object = ObjectOf(item);
  if (!object) return "(none)";
  const Answer text = Get(object, "Description");
  return text.value.vt == VT_BSTR ? skarn::com::BstrToUtf8(text.value.bstrVal) : std::string("(none)");
}

// A dated To Do item, edited through its sheet in a zone west and one east of GMT, keeps its due
// date, its completion and the day it was completed: only the description changes.
TEST_F(EditSheetDesktopTest, ADatedToDoEditedThroughItsSheetKeepsItsDates) {
  const fs::path file = File("ToDo/todo.dat");
  int number = 0;
  for (const char* zone : {"America/New_York", "Asia/Tokyo"}) {
    SCOPED_TRACE(zone);
    skarn::testing::ScopedEnv tz("SKARN_TZ", zone);
    const std::string name = "Chore" + std::to_string(++number);
    {
      CTodoTable table;
      CTodoRecord record(&table);
      record.SetDescription(name.c_str());
      record.SetPriority(2);
      record.SetField(eTodoDueDate, __int64(Day(2027, 1, 5)) * 86400);
      record.SetBool(eTodoCompleted, TRUE);
      record.SetField(eTodoCompleteDate, __int64(Day(2026, 12, 10)) * 86400);
      ASSERT_EQ(table.AppendRecord(record), 0);
      ASSERT_EQ(SaveTable(&table, file.c_str()), 0);
    }
    Show(DESKTOP_CREATOR_TODO);
    ::SendMessage(m_frame->GetActiveView()->m_hWnd, WM_TIMECHANGE, 0, 0);
    ASSERT_NO_FATAL_FAILURE(Revert("Revert"));
    DialogScript::expect({"Edit To Do", [](HWND) { Headless::typeText(" changed"); }, 0});
    DialogScript::expect({"Edit To Do", [](HWND sheet) { ClickCentre(FindById(sheet, IDOK)); }, 0});
    ASSERT_NO_FATAL_FAILURE(EditFirstToDo());
    PumpMessages();
    EXPECT_EQ(DialogScript::pending(), 0u) << "the sheet ran";
    DialogScript::clear();
    ASSERT_TRUE(m_frame->SaveAll());
    EXPECT_EQ(StoredToDos(file),
              std::multiset<std::string>{name + " changed due 2027-01-05 done 2026-12-10 completed"});
  }
  ::SendMessage(m_frame->GetActiveView()->m_hWnd, WM_TIMECHANGE, 0, 0);
}

// An event, a series or a To Do item that another program deletes or archives while its sheet is
// open: OK stores what was typed in a record of its own, which the view shows and selects (a series
// comes back whole, the change applied to all of it); the deleted record stays deleted.
TEST_F(EditSheetDesktopTest, ARecordDeletedWhileItsSheetIsOpenKeepsWhatWasTypedInANewRecord) {
  const struct {
    const char* name;
    bool toDo;
    bool series;
    LONG archive;
  } cases[] = {
      {"an event deleted", false, false, 0},     {"an event archived", false, false, 1},
      {"a series deleted", false, true, 0},      {"a To Do item deleted", true, false, 0},
      {"a To Do item archived", true, false, 1},
  };
  const fs::path events = File("Agendo/date.dat"), toDos = File("ToDo/todo.dat");
  CComPtr<IDispatch> app(static_cast<IDesktopApplication2*>(m_frame->GetDesktopApplicationObject()));
  const int64_t day = Day(2026, 12, 23);
  const __int64 two = CTimeTz(2026, 12, 23, 14, 0, 0, kZone).GetTime();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Another program's delete, through the module's object model, while the sheet is open.
    std::function<void()> deleteIt;
    std::function<std::string()> selected;
    std::multiset<std::string> stored, expected;
    if (c.toDo) {
      {
        CTodoTable table;
        CTodoRecord record(&table);
        record.SetDescription("Chore");
        record.SetPriority(1);
        record.SetField(eTodoDueDate, __int64(day) * 86400);
        ASSERT_EQ(table.AppendRecord(record), 0);
        ASSERT_EQ(SaveTable(&table, toDos.c_str()), 0);
      }
      Show(DESKTOP_CREATOR_TODO);
      ASSERT_NO_FATAL_FAILURE(Revert("Revert"));
      CComPtr<IDispatch> pim = ObjectOf(Get(app, "ToDoPim"));
      ASSERT_NE(pim, nullptr);
      deleteIt = [pim, c] {
        CComPtr<IDispatch> item =
            ObjectOf(Get(ObjectOf(Get(pim, "ToDos", {CComVariant("All")})), "Item", {CComVariant(LONG(0))}));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(SUCCEEDED(skarn::testing::Invoke(item, "Delete", {CComVariant(c.archive)}).hr));
      };
      selected = [pim] {
        return DescriptionOf(Get(ObjectOf(Get(pim, "SelectedToDos")), "Item", {CComVariant(LONG(0))}));
      };
    } else {
      {
        CDateTable table;
        CDateRecord record(&table);
        record.SetField(eDateStart, two);
        record.SetField(eDateEnd, two + 3600);
        record.SetTimeZone(kZone);
        record.SetSummary("Talk");
        if (c.series) {
          record.SetRepInfo(CRepWeekly(BYTE(1 << Weekday(day)), 1));
          record.AddException(two + 14 * 86400);
        }
        ASSERT_EQ(table.AppendRecord(record), 0);
        ASSERT_EQ(SaveTable(&table, events.c_str()), 0);
      }
      Show(DESKTOP_CREATOR_DATE);
      ASSERT_NO_FATAL_FAILURE(Revert("Revert to the last saved Date Book?"));
      CComPtr<IDispatch> pim = m_datePim;
      deleteIt = [pim, two, c] {
        CComPtr<IDispatch> item = ObjectOf(
            Get(ObjectOf(Get(pim, "Events", {CComVariant(LONG(two - 3600)), CComVariant(LONG(two + 86400))})),
                "Item", {CComVariant(LONG(0))}));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(SUCCEEDED(skarn::testing::Invoke(item, "Delete", {CComVariant(c.archive)}).hr));
      };
      selected = [pim] { return DescriptionOf(Get(pim, "SelectedEvent")); };
      // The series' second occurrence.
      ASSERT_NO_FATAL_FAILURE(SelectEventOf(c.series ? day + 7 : day));
    }
    const char* caption = c.toDo ? "Edit To Do" : "Edit Event";
    DialogScript::expect({caption,
                          [&](HWND) {
                            Headless::typeText(" changed");
                            deleteIt();
                          },
                          0});
    DialogScript::expect({caption, [](HWND sheet) { ClickCentre(FindById(sheet, IDOK)); }, 0});
    if (c.series) DialogScript::expect({"Repeating Event", {}, kRepeatCurrent});
    std::vector<std::string> unexpected;
    DialogScript::expect({"", [&](HWND box) { unexpected.push_back(WindowTextOf(box)); }, IDCANCEL});
    if (c.toDo)
      ASSERT_NO_FATAL_FAILURE(EditFirstToDo());
    else
      Headless::pressKey(VK_RETURN);
    PumpMessages();
    EXPECT_EQ(DialogScript::pending(), 1u) << "the sheet ran";
    DialogScript::clear();
    EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
    EXPECT_EQ(selected(), c.toDo ? "Chore changed" : "Talk changed") << "shown and selected";
    ASSERT_TRUE(m_frame->SaveAll());
    if (c.toDo) {
      EXPECT_EQ(StoredToDos(toDos),
                std::multiset<std::string>{"Chore changed due 2026-12-23 done 1970-01-01"});
    } else {
      Stored edited;
      edited.day = day;
      edited.clock = 14 * 60;
      edited.length = 60;
      edited.description = "Talk changed";
      if (c.series) {
        edited.repeats = true;
        edited.rule = Rule::weekly;
        edited.endDay = CTimeTz(0x749EAFFF, kZone).DateToDays();
        edited.exceptions = {day + 14};
      }
      EXPECT_EQ(StoredRecords(events), std::multiset<std::string>{OnItsDay(edited).Text()});
    }
  }
}

}  // namespace edit_sheet_desktop_test
