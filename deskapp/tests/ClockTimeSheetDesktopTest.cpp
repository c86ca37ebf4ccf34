// The clock times a person gives an event through the event sheet in the running desktop, kept on
// every night: a new event, one occurrence, all of a series or the future ones, the date set by
// typing, picking, stepping, typing over a stepped part or Today, the times typed with or without
// a/p, stepped or chosen in Select Time, in either order, in New York, Berlin and Sydney on the
// nights the clocks go forward and back and on an ordinary night. The record's occurrences are read
// back from the file and compared with the C library's mktime in the zone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "deskapp/CDesktopApplication.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "deskapp/tests/RunningDesktop.h"
#include "outside/tabula/Recurrence.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/CRepInfo.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/CTuvoUICellPicker.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/CivilDate.h"
#include "platform/base/Clock.h"
#include "platform/base/tests/ScopedEnv.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "platform/ui/TextRecorder.h"
#include "sharekit/HostMessages.h"
#include "sharekit/RecordFunctions.h"
#include "testing/MessagePump.h"
#include "testing/TestHome.h"

namespace clock_time_sheet_desktop_test {

namespace fs = std::filesystem;
using deskapp_test::ClickCentre;
using deskapp_test::ClickSheetTab;
using deskapp_test::Day;
using deskapp_test::DayText;
using deskapp_test::WindowTextOf;
using skarn::DialogScript;
using skarn::Headless;
using skarn::testing::PumpMessages;

constexpr UINT kNewItem = 32923;       // the host's New Item command (Ctrl+N)
constexpr UINT kRevert = 32902;        // File > Revert
constexpr UINT kSelectView = 0x1D82;   // the Date Book view: show the pane of a view key
constexpr UINT kPaneSetDate = 0x1D69;  // a pane: show a day (wParam year, lParam day | month << 16)
constexpr UINT kDateAt = 0x1D72;       // the calendar: local midnight of the day under a screen point
constexpr int kDescription = 6017, kTimed = 1102, kStart = 1129, kEnd = 1130, kDate = 1126;
constexpr int kToday = 3, kSelectTime = 6018, kCalendar = 6647, kKindPicker = 1000, kWeekdayPicker = 1001;
constexpr int kHours = 5115, kMinutes = 5116;  // Select Time's lists
constexpr int kRepeatCurrent = 5112, kRepeatFuture = 5179, kRepeatAll = 5101;

constexpr __int64 kNoEnd = 0x749EAFFF;  // a series without an end date
const char* const kYork = "America/New_York";
const char* const kBerlin = "Europe/Berlin";
const char* const kSydney = "Australia/Sydney";

HWND FindById(HWND parent, int id) {
  return deskapp_test::VisibleChild(parent, id);
}

// ---- the oracle: the C library in the zone ----

// The instant of a clock time (minutes after midnight) on a day in the zone, as mktime gives it.
__int64 Mktime(const char* zone, int64_t day, int minutes) {
  __int64 result = 0;
  {
    skarn::testing::ScopedEnv tz("TZ", zone);
    ::tzset();
    int y = 0, m = 0, d = 0;
    skarn::civil::civilFromDays(day, y, m, d);
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = minutes / 60;
    t.tm_min = minutes % 60;
    t.tm_isdst = -1;
    result = ::mktime(&t);
  }
  ::tzset();
  return result;
}

// One occurrence as the test compares it: its day and its start and end as instants.
struct Span {
  int64_t day;
  __int64 start, end;
  bool operator<(const Span& o) const { return std::tie(day, start, end) < std::tie(o.day, o.start, o.end); }
  bool operator==(const Span& o) const { return day == o.day && start == o.start && end == o.end; }
};

std::string Text(const Span& s, const char* zone) {
  const CTimeTz a(s.start, zone), b(s.end, zone);
  char text[80];
  std::snprintf(text, sizeof text, "%s %02d:%02d-%s %02d:%02d", DayText(s.day).c_str(), a.GetHour(),
                a.GetMinute(), DayText(b.DateToDays()).c_str(), b.GetHour(), b.GetMinute());
  return text;
}

std::string Text(const std::multiset<Span>& spans, const char* zone) {
  std::string text;
  for (const Span& s : spans) text += "\n  " + Text(s, zone);
  return text;
}

// The occurrence on `day` at the clock times from `start` to `end` (minutes), by mktime: the end on
// the next day when earlier on the clock.
Span Expected(const char* zone, int64_t day, int start, int end) {
  return {day, Mktime(zone, day, start), Mktime(zone, end < start ? day + 1 : day, end)};
}

// Minutes after midnight of a time as the sheet's field shows it ("10:00 PM", or "7:15" as typed:
// without its half of the day, an hour before 8 is the evening's); -1 when none.
int ClockOf(const std::string& text) {
  int hour = 0, minute = 0;
  char half[4] = {};
  const int read = std::sscanf(text.c_str(), "%d:%d %3s", &hour, &minute, half);
  if (read < 2) return -1;
  const char h = char(std::toupper(static_cast<unsigned char>(half[0])));
  if (h == 'A' || h == 'P')
    hour = hour % 12 + (h == 'P' ? 12 : 0);
  else if (hour < 8)
    hour += 12;
  return hour * 60 + minute;
}

// The occurrences of the records with the description whose day (in their zone) lies in
// [from, to], read through the record library's occurrence times.
std::multiset<Span> StoredOccurrences(const fs::path& file, const std::string& description, int64_t from,
                                      int64_t to) {
  CDateTable table;
  std::multiset<Span> out;
  if (OpenTable(&table, file.c_str()) != 0) return {{-1, 0, 0}};
  CDateRecord record(&table, 1);
  CDbIterator walk(&table);
  for (int rc = walk.FindFirst(&record, 1); rc == 0; rc = walk.FindNext(&record, 1)) {
    if (!IsRecordValid(&record)) continue;
    CString text, zone;
    record.GetSummary(text);
    if (description != text.GetString()) continue;
    record.GetTimeZone(zone);
    const skarn::tabula::Recurrence* series = record.recurrence();
    if (!series) {
      const int64_t day = CTimeTz(record.GetStartTime(), zone).DateToDays();
      if (day >= from && day <= to) out.insert({day, record.GetStartTime(), record.GetEndTime()});
      continue;
    }
    for (int64_t day = from; day <= to; ++day) {
      __int64 next = 0;
      if (record.CalcNextOccurrance(series->dayValue(int(day)), next) != 0 || series->dayOf(next) != day)
        continue;
      if (record.IsException(next)) continue;
      out.insert({day, record.occurrenceStart(*series, int(day)), record.occurrenceEnd(*series, int(day))});
    }
  }
  return out;
}

// ---- the table ----

enum class Scope { newEvent, one, all, future };
enum class DateWay { typed, picked, stepped, typedOverStepped, today };
enum class TimeWay { typedWithHalf, typedWithoutHalf, stepped, selectTime };

const char* Name(Scope s) {
  static const char* const names[] = {"new event", "one occurrence", "All", "Future"};
  return names[int(s)];
}
const char* Name(DateWay w) {
  static const char* const names[] = {"date typed", "date picked", "date stepped",
                                      "date typed over a stepped part", "Today"};
  return names[int(w)];
}
const char* Name(TimeWay w) {
  static const char* const names[] = {"times typed with a/p", "times typed without a/p", "start stepped",
                                      "Select Time"};
  return names[int(w)];
}

// A night the table runs on: the series runs daily from 21:00 to 05:00 from five days before it; the
// occurrence of the day before is opened and moved to the night.
struct Night {
  const char* zone;
  int64_t day;
  const char* name;
};

const Night kNights[] = {
    {kYork, Day(2027, 3, 13), "New York, clocks forward"},
    {kYork, Day(2027, 11, 6), "New York, clocks back"},
    {kYork, Day(2027, 1, 16), "New York, ordinary"},
    {kBerlin, Day(2027, 3, 27), "Berlin, clocks forward"},
    {kBerlin, Day(2027, 10, 30), "Berlin, clocks back"},
    {kBerlin, Day(2027, 1, 16), "Berlin, ordinary"},
    {kSydney, Day(2027, 10, 2), "Sydney, clocks forward"},
    {kSydney, Day(2027, 4, 3), "Sydney, clocks back"},
    {kSydney, Day(2027, 1, 16), "Sydney, ordinary"},
};

constexpr int kSeriesStart = 21 * 60, kSeriesEnd = 5 * 60;

struct Case {
  Night night;
  Scope scope;
  DateWay dateWay;
  TimeWay timeWay;
  bool timesFirst;
  // Typed times (the typed ways); the other ways show what they set.
  std::string start = "10p", end = "6a";
  std::set<int64_t> leftOut;  // days the series leaves out, none of them the day before the night
};

std::string Name(const Case& c) {
  return std::string(c.night.name) + ", " + Name(c.scope) + ", " + (c.timesFirst ? "" : "date first: ") +
         Name(c.timeWay) + " (" + c.start + "-" + c.end + ") and " + Name(c.dateWay);
}

// What the sheet showed before OK.
struct Shown {
  int64_t day = -1;
  std::string start, end;
};

// The occurrences the edit leaves on the days from the day before the night to three after it.
std::multiset<Span> ExpectedAfter(const Case& c, const Shown& shown) {
  const char* zone = c.night.zone;
  const int64_t n = c.night.day;
  const int start = ClockOf(shown.start), end = ClockOf(shown.end);
  std::multiset<Span> out;
  auto series = [&](int64_t from, int s, int e, int moved) {
    for (int64_t day = from; day <= n + 3; ++day)
      if (!c.leftOut.count(day - moved)) out.insert(Expected(zone, day, s, e));
  };
  switch (c.scope) {
    case Scope::newEvent:
      for (int64_t day = n; day <= n + 3; ++day) out.insert(Expected(zone, day, start, end));
      break;
    case Scope::one:
      out.insert(Expected(zone, n, start, end));
      series(n, kSeriesStart, kSeriesEnd, 0);
      break;
    case Scope::all:  // the series moved a day whole, its left-out days with it
      series(n - 1, start, end, 1);
      break;
    case Scope::future:
      series(n, start, end, 1);
      break;
  }
  return out;
}

// A step of a dialog script: run in the event sheet, or in the dialog named (then ended with
// `result`).
struct Step {
  template <class Run>
  Step(Run run) : run(std::move(run)) {}  // NOLINT: a sheet step
  Step(const char* title, std::function<void(HWND)> run, int result)
      : run(std::move(run)), title(title), result(result) {}
  std::function<void(HWND)> run;
  const char* title = nullptr;
  int result = 0;
};

// A last step that reads the date and the clock times the sheet shows as it is closed.
Step ReadShownInto(Shown& shown) {
  return [&shown](HWND sheet) {
    SYSTEMTIME t{};
    ::SendMessage(FindById(sheet, kDate), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t));
    shown.day = Day(t.wYear, t.wMonth, t.wDay);
    shown.start = WindowTextOf(FindById(sheet, kStart));
    shown.end = WindowTextOf(FindById(sheet, kEnd));
  };
}

class ClockTimeSheetDesktopTest : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    m_asMainWindow = true;
    StartDesktop({"Ann"}, {{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"}});
    PumpMessages();
    m_frame->MoveWindow(0, 0, 1024, 768);
    PumpMessages();
  }
  void TearDown() override {
    DialogScript::clear();
    skarn::Clock::useRealTime();
    if (AfxGetApp()->m_pMainWnd == m_frame) AfxGetApp()->m_pMainWnd = nullptr;
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    PumpMessages();
    CoUninitialize();
  }

  fs::path File() const {
    return skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "Agendo" / "date.dat";
  }

  // The desktop in the zone, its clock at noon GMT of `day`.
  void InZone(const char* zone, int64_t day) {
    skarn::Clock::setVirtual((day * 86400 + 12 * 3600) * 1000);
    m_tz.emplace("SKARN_TZ", zone);
    ::SendMessage(m_frame->GetActiveView()->m_hWnd, WM_TIMECHANGE, 0, 0);
    PumpMessages();
  }

  HWND DayGrid() {
    ::SendMessage(m_frame->GetActiveView()->m_hWnd, kSelectView, 100, 0);
    PumpMessages();
    return deskapp_test::VisibleChildOfClass(m_frame->GetActiveView()->m_hWnd, "DayWnd");
  }

  void ShowDay(int64_t day) {
    HWND grid = DayGrid();
    ASSERT_NE(grid, nullptr);
    int y = 0, m = 0, d = 0;
    skarn::civil::civilFromDays(day, y, m, d);
    ::SendMessage(::GetParent(grid), kPaneSetDate, static_cast<WPARAM>(y), MAKELPARAM(d, m));
    PumpMessages();
  }

  // The book holding one series, as another program leaves it, read by the desktop.
  void WriteSeries(const std::string& description, const char* zone, int64_t first, int start, int end,
                   const CRepInfo& rule, const std::set<int64_t>& leftOut) {
    {
      CDateTable table;
      CDateRecord record(&table);
      const __int64 from = Mktime(zone, first, start);
      record.SetField(eDateStart, from);
      record.SetField(eDateEnd, Mktime(zone, end < start ? first + 1 : first, end));
      record.SetTimeZone(zone);
      record.SetSummary(description.c_str());
      record.SetRepInfo(rule);
      for (int64_t day : leftOut) record.AddException(Mktime(zone, day, 12 * 60));
      ASSERT_EQ(table.AppendRecord(record), 0);
      ASSERT_EQ(SaveTable(&table, File().c_str()), 0);
    }
    DialogScript::expect({"Revert to the last saved Date Book?", {}, IDOK});
    m_frame->SendMessage(WM_COMMAND, kRevert, 0);
    PumpMessages();
    ASSERT_EQ(DialogScript::pending(), 0u) << "File > Revert asked";
  }

  // The day pane on `day` with the occurrence that begins on it selected from the keyboard.
  void SelectOccurrenceOf(int64_t day) {
    ASSERT_NO_FATAL_FAILURE(ShowDay(day));
    ::SetFocus(DayGrid());
    Headless::pressKey(VK_UP);
    PumpMessages();
  }

  // New Event, or Edit Event on the selected occurrence, the steps run one after the other in the
  // sheet, OK, and the repeat question answered. Anything else that comes up fails the case.
  void RunSheet(bool edit, std::vector<Step> steps, int answer) {
    steps.push_back(Step(std::function<void(HWND)>()));
    const char* title = edit ? "Edit Event" : "New Event";
    for (size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].title)
        DialogScript::expect({steps[i].title, steps[i].run, steps[i].result});
      else
        DialogScript::expect({title, steps[i].run, i + 1 == steps.size() ? IDOK : 0});
    }
    std::vector<std::string> unexpected;
    if (answer)
      DialogScript::expect({"",
                            [&, answer](HWND box) {
                              if (WindowTextOf(box) == "Repeating Event") {
                                ClickCentre(::GetDlgItem(box, answer));
                              } else {
                                unexpected.push_back(WindowTextOf(box));
                                ::PostMessage(box, WM_COMMAND, IDCANCEL, 0);
                              }
                            },
                            0});
    DialogScript::expect({"", [&](HWND box) { unexpected.push_back(WindowTextOf(box)); }, IDCANCEL});
    if (edit)
      Headless::pressKey(VK_RETURN);
    else
      ::SendMessage(m_hwnd, WM_COMMAND, kNewItem, 0);
    PumpMessages();
    EXPECT_EQ(DialogScript::pending(), 1u) << "the sheet and the question were met";
    EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
    DialogScript::clear();
  }

  void Run(const Case& c);
  void EditGmtSeriesOnTheRepeatPage(const char* desktop, int64_t first, int start, int64_t drawn,
                                    std::function<void(HWND)> onRepeatPage, const std::vector<int64_t>& days,
                                    int64_t lastDay);

  std::optional<skarn::testing::ScopedEnv> m_tz;
};

// ---- the ways of setting a value ----

void TypeInto(HWND sheet, int field, const std::string& text) {
  // Tab from the Time choice into the start, then on into the end; each takes what is typed.
  ::SetFocus(FindById(sheet, kTimed));
  Headless::pressKey(VK_TAB);
  if (field == kEnd) Headless::pressKey(VK_TAB);
  Headless::typeText(text);
}

void ChooseInList(HWND dialog, int list, int index) {
  HWND box = ::GetDlgItem(dialog, list);
  ::SendMessage(box, LB_SETCURSEL, index, 0);
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
}

// The steps that set the times: typed, the start stepped, or 9:30-11:00 chosen in Select Time.
std::vector<Step> TimeSteps(const Case& c) {
  switch (c.timeWay) {
    case TimeWay::typedWithHalf:
    case TimeWay::typedWithoutHalf:
      return {[&c](HWND sheet) { TypeInto(sheet, kStart, c.start); },
              [&c](HWND sheet) { TypeInto(sheet, kEnd, c.end); }};
    case TimeWay::stepped:
      // The start's hour stepped on twice (the end keeps the length); then the end typed.
      return {[](HWND sheet) {
                ::SetFocus(FindById(sheet, kTimed));
                Headless::pressKey(VK_TAB);
                Headless::pressKey(VK_HOME);
                Headless::pressKey(VK_UP);
                Headless::pressKey(VK_UP);
              },
              [&c](HWND sheet) { TypeInto(sheet, kEnd, c.end); }};
    case TimeWay::selectTime:
      // A time typed with its half of the day first, then Select Time.
      return {[](HWND sheet) { TypeInto(sheet, kStart, "10p"); },
              [](HWND sheet) { ClickCentre(FindById(sheet, kSelectTime)); },
              Step(
                  "Select Time",
                  [](HWND dialog) {
                    ChooseInList(dialog, kHours, 9);
                    ChooseInList(dialog, kMinutes, 6);
                    Headless::chord({VK_MENU}, 'E');  // on to the end
                  },
                  0),
              Step(
                  "Select Time",
                  [](HWND dialog) {
                    ChooseInList(dialog, kHours, 11);
                    ChooseInList(dialog, kMinutes, 0);
                  },
                  IDOK)};
  }
  return {};
}

std::string DateText(int64_t day) {
  int y = 0, m = 0, d = 0;
  skarn::civil::civilFromDays(day, y, m, d);
  return std::to_string(m) + "/" + std::to_string(d) + "/" + std::to_string(y);
}

void PickInCalendar(HWND sheet, int64_t day) {
  HWND calendar = FindById(sheet, kCalendar);
  ASSERT_NE(calendar, nullptr);
  RECT box{};
  ::GetWindowRect(calendar, &box);
  int y = 0, m = 0, d = 0;
  skarn::civil::civilFromDays(day, y, m, d);
  const __int64 midnight = CTimeTz(y, m, d, 0, 0, 0).GetTime();
  for (int py = box.top + 2; py < box.bottom; py += 3)
    for (int px = box.left + 2; px < box.right; px += 3)
      if (::SendMessage(calendar, kDateAt, 0, MAKELPARAM(px, py)) == LRESULT(midnight)) {
        Headless::click(px + 2, py + 2);
        return;
      }
  ADD_FAILURE() << "no day " << DayText(day) << " in the calendar";
}

// The step that sets the date from the day before the night to the night.
std::function<void(HWND)> DateStep(const Case& c) {
  const int64_t day = c.night.day;
  switch (c.dateWay) {
    case DateWay::typed:
      return [day](HWND sheet) {
        ::SetFocus(FindById(sheet, kDate));
        Headless::typeText(DateText(day));
        Headless::pressKey(VK_TAB);
      };
    case DateWay::picked:
      return [day](HWND sheet) { PickInCalendar(sheet, day); };
    case DateWay::stepped:  // Right to the day, Up once
      return [](HWND sheet) {
        ::SetFocus(FindById(sheet, kDate));
        Headless::pressKey(VK_RIGHT);
        Headless::pressKey(VK_UP);
        Headless::pressKey(VK_TAB);
      };
    case DateWay::typedOverStepped:  // the day stepped twice, then the whole date typed
      return [day](HWND sheet) {
        ::SetFocus(FindById(sheet, kDate));
        Headless::pressKey(VK_RIGHT);
        Headless::pressKey(VK_UP);
        Headless::pressKey(VK_UP);
        Headless::typeText(DateText(day));
        Headless::pressKey(VK_TAB);
      };
    case DateWay::today:
      return [day](HWND sheet) {
        skarn::Clock::setVirtual((day * 86400 + 12 * 3600) * 1000);
        ClickCentre(FindById(sheet, kToday));
      };
  }
  return {};
}

void ClickKind(HWND sheet, int cell) {
  HWND picker = FindById(sheet, kKindPicker);
  ASSERT_NE(picker, nullptr);
  RECT box{};
  ::GetWindowRect(picker, &box);
  const int width = (box.right - box.left) / 5;
  Headless::click(box.left + cell * width + width / 2, (box.top + box.bottom) / 2);
}

void ClockTimeSheetDesktopTest::Run(const Case& c) {
  SCOPED_TRACE(Name(c));
  const int64_t n = c.night.day;
  const std::string description = "Shift";
  ASSERT_NO_FATAL_FAILURE(InZone(c.night.zone, n - 1));
  const bool edit = c.scope != Scope::newEvent;
  if (edit) {
    ASSERT_NO_FATAL_FAILURE(WriteSeries(description, c.night.zone, n - 5, kSeriesStart, kSeriesEnd,
                                        CRepDaily(1, kNoEnd), c.leftOut));
    ASSERT_NO_FATAL_FAILURE(SelectOccurrenceOf(n - 1));
  } else {
    ASSERT_NO_FATAL_FAILURE(WriteSeries("Other", c.night.zone, n - 40, 9 * 60, 10 * 60,
                                        CRepDaily(1, Mktime(c.night.zone, n - 35, 0)), {}));
    ASSERT_NO_FATAL_FAILURE(ShowDay(n - 1));
  }
  std::vector<Step> steps;
  if (!edit)
    steps.push_back([&](HWND sheet) {
      ::SetFocus(FindById(sheet, kDescription));
      Headless::typeText(description);
    });
  const auto times = TimeSteps(c);
  if (c.timesFirst) steps.insert(steps.end(), times.begin(), times.end());
  steps.push_back(DateStep(c));
  if (!c.timesFirst) steps.insert(steps.end(), times.begin(), times.end());
  Shown shown;
  steps.push_back(ReadShownInto(shown));
  if (!edit)
    steps.push_back([](HWND sheet) {
      ClickSheetTab(sheet, 1);
      PumpMessages();
      ClickKind(sheet, 1);  // daily
    });
  const int answer = c.scope == Scope::one      ? kRepeatCurrent
                     : c.scope == Scope::all    ? kRepeatAll
                     : c.scope == Scope::future ? kRepeatFuture
                                                : 0;
  RunSheet(edit, steps, answer);
  ASSERT_TRUE(m_frame->SaveAll());
  SCOPED_TRACE("shown " + DayText(shown.day) + " " + shown.start + "-" + shown.end);
  EXPECT_EQ(shown.day, n) << "the date set";
  ASSERT_GE(ClockOf(shown.start), 0);
  ASSERT_GE(ClockOf(shown.end), 0);
  if (c.timeWay == TimeWay::selectTime) {
    EXPECT_EQ(shown.start, "09:30 AM") << "what Select Time chose";
    EXPECT_EQ(shown.end, "11:00 AM");
  }
  const std::multiset<Span> expected = ExpectedAfter(c, shown);
  const std::multiset<Span> stored = StoredOccurrences(File(), description, n - 1, n + 3);
  EXPECT_EQ(stored, expected) << "stored:" << Text(stored, c.night.zone)
                              << "\nexpected:" << Text(expected, c.night.zone);
  m_tz.reset();
}

// Every pair of a way to set the date and a way to set the times, in both orders, on every night of
// the three zones; the scope (a new event, one occurrence, All, Future) turns with the night, so
// that each pair meets each scope.
TEST_F(ClockTimeSheetDesktopTest, TheClockTimesShownAreStoredForEveryWayOrderScopeAndNight) {
  const DateWay dateWays[] = {DateWay::typed, DateWay::picked, DateWay::stepped, DateWay::typedOverStepped,
                              DateWay::today};
  const TimeWay timeWays[] = {TimeWay::typedWithHalf, TimeWay::typedWithoutHalf, TimeWay::stepped,
                              TimeWay::selectTime};
  int row = 0;
  for (const DateWay dateWay : dateWays)
    for (const TimeWay timeWay : timeWays)
      for (const bool timesFirst : {true, false}) {
        ++row;
        for (size_t k = 0; k < std::size(kNights); ++k) {
          Case c{kNights[k], Scope((row + k) % 4), dateWay, timeWay, timesFirst, "10p", "6a", {}};
          if (timeWay == TimeWay::typedWithoutHalf) c.start = "7:15", c.end = "9:30";  // 19:15-09:30
          if (timeWay == TimeWay::stepped) c.end = "6:30a";
          ASSERT_NO_FATAL_FAILURE(Run(c));
        }
      }
}

// A click on the Repeat page's weekday cell (0 Sunday ... 6 Saturday).
void ClickWeekday(HWND sheet, int day) {
  RECT box{};
  ::GetWindowRect(FindById(sheet, kWeekdayPicker), &box);
  const int width = (box.right - box.left) / 7;
  Headless::click(box.left + day * width + width / 2, (box.top + box.bottom) / 2);
}

// A night shift on Fridays moved to Saturdays by ticking Saturday on the Repeat page (and Friday
// off), before or after its times are typed, as a new event, from its first Friday (All) and from
// a later one (Future): every Saturday from the night on holds the clock times shown, also the
// Saturday night the clocks change (not ending at 07:00 after the clocks went forward).
TEST_F(ClockTimeSheetDesktopTest, AWeekdayTickedOnTheRepeatPageKeepsTheClockTimes) {
  for (const Night& night : kNights) {
    const int64_t n = night.day;          // a Saturday
    for (const int first : {0, -1, 2}) {  // new; the series from that Friday; from two weeks before
      for (const bool timesFirst : {true, false}) {
        SCOPED_TRACE(std::string(night.name) +
                     (first == 0    ? ", new"
                      : first == -1 ? ", All"
                                    : ", Future") +
                     (timesFirst ? ", times typed first" : ", weekday ticked first"));
        ASSERT_NO_FATAL_FAILURE(InZone(night.zone, n - 1));
        const bool edit = first != 0;
        const int64_t friday = n - 1, seriesFirst = first == -1 ? friday : friday - 14;
        if (edit) {
          ASSERT_NO_FATAL_FAILURE(WriteSeries("Night", night.zone, seriesFirst, 21 * 60, 5 * 60,
                                              CRepWeekly(1 << 5, 1, kNoEnd), {}));
          ASSERT_NO_FATAL_FAILURE(SelectOccurrenceOf(friday));
        } else {
          ASSERT_NO_FATAL_FAILURE(WriteSeries("Other", night.zone, n - 40, 9 * 60, 10 * 60,
                                              CRepDaily(1, Mktime(night.zone, n - 35, 0)), {}));
          ASSERT_NO_FATAL_FAILURE(ShowDay(friday));
        }
        std::vector<Step> steps;
        if (!edit)
          steps.push_back([](HWND sheet) {
            ::SetFocus(FindById(sheet, kDescription));
            Headless::typeText("Night");
          });
        const std::function<void(HWND)> times = [](HWND sheet) { TypeInto(sheet, kStart, "10p"); };
        const std::function<void(HWND)> end = [](HWND sheet) { TypeInto(sheet, kEnd, "6a"); };
        std::vector<Step> weekday = {[](HWND sheet) {
                                       ClickSheetTab(sheet, 1);
                                       PumpMessages();
                                     },
                                     [edit](HWND sheet) {
                                       if (!edit) ClickKind(sheet, 2);  // weekly
                                     },
                                     [](HWND sheet) {
                                       ClickWeekday(sheet, 6);
                                       ClickWeekday(sheet, 5);
                                     },
                                     [](HWND sheet) { ClickSheetTab(sheet, 0); }};
        if (timesFirst) steps.insert(steps.end(), {times, end});
        steps.insert(steps.end(), weekday.begin(), weekday.end());
        if (!timesFirst) steps.insert(steps.end(), {times, end});
        Shown shown;
        steps.push_back(ReadShownInto(shown));
        RunSheet(edit, steps, 0);
        ASSERT_TRUE(m_frame->SaveAll());
        EXPECT_EQ(shown.day, friday) << "the day shown until OK moves it to the Saturday";
        EXPECT_EQ(shown.start + "-" + shown.end, "10:00 PM-06:00 AM");
        std::multiset<Span> expected;
        for (int week = 0; week < 4; ++week)
          expected.insert(Expected(night.zone, n + 7 * week, 22 * 60, 6 * 60));
        const std::multiset<Span> stored = StoredOccurrences(File(), "Night", friday, n + 21);
        EXPECT_EQ(stored, expected) << "stored:" << Text(stored, night.zone)
                                    << "\nexpected:" << Text(expected, night.zone);
        m_tz.reset();
      }
    }
  }
}

// Select Time after times typed with a/p stores what it chose and the fields show, also a
// 2:30-3:00 on the night the clocks go back, which lasts half an hour: its end is read once, its
// start the second time the clocks show it (written by hand).
TEST_F(ClockTimeSheetDesktopTest, SelectTimeAfterTimesTypedWithTheirHalfOfTheDayStoresWhatItChose) {
  const struct {
    const char* zone;
    int64_t day;
    const char* typed;
    int hour, minute, endHour, endMinute;
    __int64 start, end;  // GMT
  } cases[] = {
      // "10p" typed, then 2:30-3:00 on an ordinary night in Berlin (CET): 01:30-02:00 GMT.
      {kBerlin, Day(2027, 1, 16), "10p", 2, 30, 3, 0, (Day(2027, 1, 16) * 24 + 1) * 3600 + 1800,
       (Day(2027, 1, 16) * 24 + 2) * 3600},
      // "9a" typed, then 14:30-15:00 in New York (EST): 19:30-20:00 GMT.
      {kYork, Day(2027, 1, 16), "9a", 14, 30, 15, 0, (Day(2027, 1, 16) * 24 + 19) * 3600 + 1800,
       (Day(2027, 1, 16) * 24 + 20) * 3600},
      // 2:30-3:00 in Sydney on 4 April 2027, the clocks back at 3:00 AEDT: 2:30 AEST is 16:30 GMT.
      {kSydney, Day(2027, 4, 4), "10p", 2, 30, 3, 0, (Day(2027, 4, 3) * 24 + 16) * 3600 + 1800,
       (Day(2027, 4, 3) * 24 + 17) * 3600},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string description = "Chosen " + std::to_string(++n);
    SCOPED_TRACE(description);
    ASSERT_NO_FATAL_FAILURE(InZone(c.zone, c.day));
    ASSERT_NO_FATAL_FAILURE(WriteSeries("Other", c.zone, c.day - 40, 9 * 60, 10 * 60,
                                        CRepDaily(1, Mktime(c.zone, c.day - 35, 0)), {}));
    ASSERT_NO_FATAL_FAILURE(ShowDay(c.day));
    Shown shown;
    RunSheet(false,
             {[&](HWND sheet) {
                ::SetFocus(FindById(sheet, kDescription));
                Headless::typeText(description);
              },
              [&c](HWND sheet) { TypeInto(sheet, kStart, c.typed); },
              [](HWND sheet) { TypeInto(sheet, kEnd, "6a"); },
              [](HWND sheet) { ClickCentre(FindById(sheet, kSelectTime)); },
              Step(
                  "Select Time",
                  [&c](HWND dialog) {
                    ChooseInList(dialog, kHours, c.hour);
                    ChooseInList(dialog, kMinutes, c.minute / 5);
                    Headless::chord({VK_MENU}, 'E');  // on to the end
                  },
                  0),
              Step(
                  "Select Time",
                  [&c](HWND dialog) {
                    ChooseInList(dialog, kHours, c.endHour);
                    ChooseInList(dialog, kMinutes, c.endMinute / 5);
                  },
                  IDOK),
              [&shown](HWND sheet) {
                shown.start = WindowTextOf(FindById(sheet, kStart));
                shown.end = WindowTextOf(FindById(sheet, kEnd));
              }},
             0);
    ASSERT_TRUE(m_frame->SaveAll());
    EXPECT_EQ(ClockOf(shown.start), c.hour * 60 + c.minute) << shown.start;
    EXPECT_EQ(ClockOf(shown.end), c.endHour * 60 + c.endMinute) << shown.end;
    const std::multiset<Span> stored = StoredOccurrences(File(), description, c.day - 1, c.day + 1);
    EXPECT_EQ(stored, (std::multiset<Span>{{c.day, c.start, c.end}})) << Text(stored, c.zone);
    m_tz.reset();
  }
}

// A series imported with GMT times (zone "GMT"), shown in a Berlin desktop and edited only in its
// description with All: it keeps its times and its zone, so its summer occurrences do not move.
TEST_F(ClockTimeSheetDesktopTest, ADescriptionEditedWithAllKeepsAGmtSeriesTimesAndZone) {
  const int64_t first = Day(2027, 1, 10);
  ASSERT_NO_FATAL_FAILURE(InZone(kBerlin, first + 5));
  ASSERT_NO_FATAL_FAILURE(WriteSeries("Import", "GMT", first, 10 * 60, 11 * 60, CRepDaily(1, kNoEnd), {}));
  ASSERT_NO_FATAL_FAILURE(SelectOccurrenceOf(first + 5));
  RunSheet(true, {[](HWND) { Headless::typeText(" changed"); }}, kRepeatAll);
  ASSERT_TRUE(m_frame->SaveAll());
  CDateTable table;
  ASSERT_EQ(OpenTable(&table, File().c_str()), 0);
  CDateRecord record(&table, 1);
  CDbIterator walk(&table);
  ASSERT_EQ(walk.FindFirst(&record, 1), 0);
  CString zone, text;
  record.GetTimeZone(zone);
  record.GetSummary(text);
  EXPECT_STREQ(text.GetString(), "Import changed");
  EXPECT_STREQ(zone.GetString(), "GMT");
  EXPECT_EQ(record.GetStartTime(), (first * 24 + 10) * 3600);
  EXPECT_EQ(record.GetEndTime(), (first * 24 + 11) * 3600);
  const int64_t summer = Day(2027, 7, 1);
  EXPECT_EQ(StoredOccurrences(File(), "Import changed", summer, summer),
            (std::multiset<Span>{{summer, (summer * 24 + 10) * 3600, (summer * 24 + 11) * 3600}}));
  m_tz.reset();
}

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

// The box `box` of `grid` dragged by its top by (`dx`, `dy`) pixels, the repeat question answered
// with `answer`: the titles of the boxes that came up.
std::vector<std::string> DragAnswering(HWND grid, const RECT& box, int dx, int dy, int answer) {
  POINT from{(box.left + box.right) / 2, box.top + 2};
  ::ClientToScreen(grid, &from);
  std::vector<std::string> asked;
  DialogScript::expect({"",
                        [&](HWND question) {
                          asked.push_back(WindowTextOf(question));
                          ClickCentre(::GetDlgItem(question, answer));
                        },
                        0});
  Headless::drag(from, {from.x + dx, from.y + dy});
  PumpMessages();
  DialogScript::clear();
  return asked;
}

// A 2:30 series drawn at 3:30 on the day the clocks go forward, dragged from that day sideways to
// the next at the same height and answered All: every occurrence stays at 2:30.
TEST_F(ClockTimeSheetDesktopTest, ABoxDraggedSidewaysAtTheTimeItShowedKeepsTheSeriesClockTime) {
  const struct {
    const char* zone;
    int64_t change;    // the day the clocks go forward
    __int64 onChange;  // 2:30-3:00 that day begins at 3:30 summer time (GMT, by hand)
  } cases[] = {{kYork, Day(2027, 3, 14), (Day(2027, 3, 14) * 24 + 7) * 3600 + 1800},
               {kBerlin, Day(2027, 3, 28), (Day(2027, 3, 28) * 24 + 1) * 3600 + 1800}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    ASSERT_NO_FATAL_FAILURE(InZone(c.zone, c.change));
    ASSERT_NO_FATAL_FAILURE(
        WriteSeries("Early", c.zone, c.change - 10, 2 * 60 + 30, 3 * 60, CRepDaily(1, kNoEnd), {}));
    ::SendMessage(m_frame->GetActiveView()->m_hWnd, kSelectView, 101, 0);
    PumpMessages();
    HWND grid = deskapp_test::VisibleChildOfClass(m_frame->GetActiveView()->m_hWnd, "WeekWnd");
    ASSERT_NE(grid, nullptr);
    int y = 0, m = 0, d = 0;
    skarn::civil::civilFromDays(c.change, y, m, d);
    ::SendMessage(::GetParent(grid), kPaneSetDate, static_cast<WPARAM>(y), MAKELPARAM(d, m));
    PumpMessages();
    std::vector<RECT> boxes = DrawnBoxes(grid, "Early");
    for (int i = 0; i < 48 && boxes.size() < 7; ++i) {
      ::SendMessage(grid, WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(FindById(grid, 1669)));
      boxes = DrawnBoxes(grid, "Early");
    }
    ASSERT_EQ(boxes.size(), 7u) << "a week of mornings drawn";
    // The change day's box is the one drawn an hour lower.
    size_t low = 0;
    for (size_t i = 1; i < boxes.size(); ++i)
      if (boxes[i].top > boxes[low].top) low = i;
    ASSERT_GT(boxes[low].top, boxes[(low + 1) % 7].top) << "drawn at 3:30";
    const int step = low + 1 < boxes.size() ? boxes[low + 1].left - boxes[low].left
                                            : boxes[low - 1].left - boxes[low].left;
    EXPECT_EQ(DragAnswering(grid, boxes[low], step, 0, kRepeatAll),
              std::vector<std::string>{"Repeating Event"});
    ASSERT_TRUE(m_frame->SaveAll());
    std::multiset<Span> expected;
    for (int64_t day = c.change - 3; day <= c.change + 3; ++day)
      expected.insert(day == c.change ? Span{day, c.onChange, c.onChange + 1800}
                                      : Expected(c.zone, day, 2 * 60 + 30, 3 * 60));
    const std::multiset<Span> stored = StoredOccurrences(File(), "Early", c.change - 3, c.change + 3);
    EXPECT_EQ(stored, expected) << "stored:" << Text(stored, c.zone)
                                << "\nexpected:" << Text(expected, c.zone);
    m_tz.reset();
  }
}

// The week grid of the desktop on the week of `day`, scrolled up until the boxes of `text` show.
HWND WeekGridShowing(CView* view, int64_t day, const std::string& text, size_t boxes) {
  ::SendMessage(view->m_hWnd, kSelectView, 101, 0);
  PumpMessages();
  HWND grid = deskapp_test::VisibleChildOfClass(view->m_hWnd, "WeekWnd");
  if (!grid) return nullptr;
  int y = 0, m = 0, d = 0;
  skarn::civil::civilFromDays(day, y, m, d);
  ::SendMessage(::GetParent(grid), kPaneSetDate, static_cast<WPARAM>(y), MAKELPARAM(d, m));
  PumpMessages();
  for (int i = 0; i < 48 && DrawnBoxes(grid, text).size() < boxes; ++i)
    ::SendMessage(grid, WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(FindById(grid, 1669)));
  return grid;
}

// The height of an hour in the grid: the distance between the ruler's hour labels.
int HourHeight(HWND grid) {
  skarn::TextRecorder::start();
  ::InvalidateRect(grid, nullptr, FALSE);
  ::UpdateWindow(grid);
  std::vector<int> tops;
  for (const auto& run : skarn::TextRecorder::stop())
    if (run.box.left < 55 && !run.text.empty() && std::isdigit(static_cast<unsigned char>(run.text[0])))
      tops.push_back(run.box.top);
  std::sort(tops.begin(), tops.end());
  return tops.size() < 2 ? 0 : tops[1] - tops[0];
}

// A series stored in another zone than the desktop's, its Wednesday box dragged by the mouse to
// Thursday and answered All: left at the height it showed it keeps its own clock time; dropped an
// hour lower it starts at the instant of the clock time the grid shows there.
TEST_F(ClockTimeSheetDesktopTest, ASeriesOfAnotherZoneDraggedSidewaysLandsWhereItWasDropped) {
  const int64_t monday = Day(2026, 12, 7), wednesday = Day(2026, 12, 16);
  const struct {
    const char* desktop;
    const char* stored;
    int start, end;  // in the stored zone
    int hoursLower;
    int droppedStart, droppedEnd;  // in the stored zone
  } cases[] = {
      {kBerlin, "GMT", 7 * 60, 8 * 60, 0, 7 * 60, 8 * 60},              // drawn 8:00
      {kBerlin, kYork, 9 * 60, 10 * 60, 0, 9 * 60, 10 * 60},            // drawn 15:00
      {kYork, "GMT", 15 * 60, 16 * 60 + 30, 0, 15 * 60, 16 * 60 + 30},  // drawn 10:00
      {kBerlin, "GMT", 7 * 60, 8 * 60, 1, 8 * 60, 9 * 60},              // dropped at 9:00
      {kYork, "GMT", 15 * 60, 16 * 60 + 30, 2, 17 * 60, 18 * 60 + 30},  // dropped at 12:00
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " series in " + c.desktop + ", " + std::to_string(c.hoursLower) +
                 " hours lower");
    ASSERT_NO_FATAL_FAILURE(InZone(c.desktop, wednesday));
    // Mondays and Wednesdays: the two boxes give the width of a day.
    ASSERT_NO_FATAL_FAILURE(
        WriteSeries("Standup", c.stored, monday, c.start, c.end, CRepWeekly(1 << 1 | 1 << 3, 1, kNoEnd), {}));
    HWND grid = WeekGridShowing(m_frame->GetActiveView(), wednesday, "Standup", 2);
    ASSERT_NE(grid, nullptr);
    const std::vector<RECT> boxes = DrawnBoxes(grid, "Standup");
    ASSERT_EQ(boxes.size(), 2u) << "Monday's and Wednesday's boxes drawn";
    ASSERT_EQ(boxes[0].top, boxes[1].top);
    const int day = (boxes[1].left - boxes[0].left) / 2;
    const int hour = HourHeight(grid);
    ASSERT_GT(hour, 0) << "the ruler's hours drawn";
    EXPECT_EQ(DragAnswering(grid, boxes[1], day, c.hoursLower * hour, kRepeatAll),
              std::vector<std::string>{"Repeating Event"});
    ASSERT_TRUE(m_frame->SaveAll());
    // Tuesdays and Thursdays now, at the clock times of the stored zone.
    std::multiset<Span> expected;
    for (int64_t d : {wednesday - 8, wednesday - 6, wednesday - 1, wednesday + 1})
      expected.insert(Expected(c.stored, d, c.droppedStart, c.droppedEnd));
    const std::multiset<Span> stored = StoredOccurrences(File(), "Standup", wednesday - 9, wednesday + 2);
    EXPECT_EQ(stored, expected) << "stored:" << Text(stored, c.desktop)
                                << "\nexpected:" << Text(expected, c.desktop);
    m_tz.reset();
  }
}

// What the desktop's Find (Ctrl+F from `focus`) lists for `text`: its lines that name 2027.
std::vector<std::string> ListedByFind(HWND focus, const std::string& text) {
  constexpr int kFindResults = 20141;  // the Find dialog's list of what it found
  std::vector<std::string> listed;
  DialogScript::expect({"Find",
                        [text](HWND) {
                          Headless::typeText(text);
                          Headless::pressKey(VK_RETURN);
                        },
                        0});
  DialogScript::expect({"Find",
                        [&](HWND dialog) {
                          HWND list = FindById(dialog, kFindResults);
                          ASSERT_NE(list, nullptr);
                          skarn::TextRecorder::start();
                          ::InvalidateRect(list, nullptr, TRUE);
                          ::UpdateWindow(list);
                          for (const auto& run : skarn::TextRecorder::stop())
                            if (run.text.find("2027") != std::string::npos) listed.push_back(run.text);
                        },
                        IDCANCEL});
  ::SetFocus(focus);
  deskapp_test::PumpAsTheProgram();
  Headless::chord({VK_CONTROL}, 'F');
  deskapp_test::PumpAsTheProgram();
  EXPECT_EQ(DialogScript::pending(), 0u) << "Ctrl+F opened Find";
  DialogScript::clear();
  return listed;
}

// The desktop's Find (Ctrl+F) lists a series' meeting at the time the grid draws it: a "GMT" series
// at 17:00 GMT is drawn at 7:00 PM in Berlin once the clocks went forward, beside a 7:00 PM series
// of the desktop's own zone, and Find says 7:00 PM too.
class FindDesktopTest : public ClockTimeSheetDesktopTest {
 protected:
  // The desktop starts on 29 March 2027: the desktop's Find dates a series from the day it started.
  void SetUp() override {
    skarn::Clock::setVirtual((kMonday * 86400 + 12 * 3600) * 1000);
    ClockTimeSheetDesktopTest::SetUp();
  }
  static inline const int64_t kMonday = deskapp_test::Day(2027, 3, 29);
};

TEST_F(FindDesktopTest, CtrlFListsASeriesMeetingAtTheTimeTheGridDrawsIt) {
  ASSERT_NO_FATAL_FAILURE(InZone(kBerlin, kMonday));
  {
    // A GMT series from a week before the clocks went forward, and a 7:00 PM series of the
    // desktop's zone from the Monday after (both boxes show the repeat mark, so their texts sit
    // alike in them).
    CDateTable table;
    CDateRecord series(&table), evening(&table);
    series.SetField(eDateStart, Mktime("GMT", kMonday - 9, 17 * 60));
    series.SetField(eDateEnd, Mktime("GMT", kMonday - 9, 18 * 60));
    series.SetTimeZone("GMT");
    series.SetSummary("Import call");
    series.SetRepInfo(CRepDaily(1, kNoEnd));
    ASSERT_EQ(table.AppendRecord(series), 0);
    evening.SetField(eDateStart, Mktime(kBerlin, kMonday, 19 * 60));
    evening.SetField(eDateEnd, Mktime(kBerlin, kMonday, 20 * 60));
    evening.SetTimeZone(kBerlin);
    evening.SetSummary("Mark");
    evening.SetRepInfo(CRepDaily(1, kNoEnd));
    ASSERT_EQ(table.AppendRecord(evening), 0);
    ASSERT_EQ(SaveTable(&table, File().c_str()), 0);
  }
  DialogScript::expect({"Revert to the last saved Date Book?", {}, IDOK});
  m_frame->SendMessage(WM_COMMAND, kRevert, 0);
  PumpMessages();
  ASSERT_EQ(DialogScript::pending(), 0u);

  // What the grid shows: the series' Monday box at the height of the 7:00 PM one.
  ::SendMessage(m_frame->GetActiveView()->m_hWnd, kSelectView, 100, 0);
  PumpMessages();
  HWND grid = deskapp_test::VisibleChildOfClass(m_frame->GetActiveView()->m_hWnd, "DayWnd");
  ASSERT_NE(grid, nullptr);
  ::SendMessage(::GetParent(grid), kPaneSetDate, 2027, MAKELPARAM(29, 3));
  PumpMessages();
  for (int i = 0; i < 48 && DrawnBoxes(grid, "Mark").empty(); ++i)
    ::SendMessage(grid, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(FindById(grid, 1669)));
  const std::vector<RECT> call = DrawnBoxes(grid, "Import call"), mark = DrawnBoxes(grid, "Mark");
  ASSERT_EQ(call.size(), 1u);
  ASSERT_EQ(mark.size(), 1u);
  EXPECT_EQ(call[0].top, mark[0].top) << "the series is drawn at 7:00 PM";

  // What Find lists.
  const std::vector<std::string> listed = ListedByFind(grid, "Import");
  ASSERT_EQ(listed.size(), 1u) << ::testing::PrintToString(listed);
  EXPECT_NE(listed[0].find("3/29/2027 7:00 PM"), std::string::npos) << listed[0];
}

// A series imported with GMT times, shown in a Berlin desktop, its description edited with All or
// Future: the end date stays the series' own day, so its last meeting stays.
TEST_F(ClockTimeSheetDesktopTest, ADescriptionEditedKeepsTheLastMeetingOfAGmtSeries) {
  const struct {
    const char* name;
    int64_t first, last, edited;
    int start;  // GMT, minutes
    CRepInfo rule;
  } cases[] = {
      {"weekly on Wednesday", Day(2026, 9, 30), Day(2026, 12, 23), Day(2026, 12, 16), 7 * 60,
       CRepWeekly(1 << 3, 1, Day(2026, 12, 23) * 86400)},
      {"daily", Day(2027, 3, 20), Day(2027, 4, 8), Day(2027, 4, 1), 17 * 60,
       CRepDaily(1, Day(2027, 4, 8) * 86400)},
  };
  for (const auto& c : cases) {
    for (const int answer : {kRepeatAll, kRepeatFuture}) {
      SCOPED_TRACE(std::string(c.name) + (answer == kRepeatAll ? ", All" : ", Future"));
      ASSERT_NO_FATAL_FAILURE(InZone(kBerlin, c.edited));
      ASSERT_NO_FATAL_FAILURE(WriteSeries("Import", "GMT", c.first, c.start, c.start + 60, c.rule, {}));
      ASSERT_NO_FATAL_FAILURE(SelectOccurrenceOf(c.edited));
      RunSheet(true, {[](HWND) { Headless::typeText(" t"); }}, answer);
      ASSERT_TRUE(m_frame->SaveAll());
      std::multiset<Span> edited, kept;
      for (int64_t day = c.first; day <= c.last; day += c.rule.GetRepeatType() == 2 ? 7 : 1) {
        const Span meeting{day, (day * 24 * 60 + c.start) * 60, (day * 24 * 60 + c.start + 60) * 60};
        (answer == kRepeatAll || day >= c.edited ? edited : kept).insert(meeting);
      }
      const std::multiset<Span> stored = StoredOccurrences(File(), "Import t", c.first, c.last + 14);
      EXPECT_EQ(stored, edited) << "stored:" << Text(stored, "GMT") << "\nexpected:" << Text(edited, "GMT");
      EXPECT_EQ(StoredOccurrences(File(), "Import", c.first, c.last + 14), kept);
      m_tz.reset();
    }
  }
}

// Future from a meeting on the day the clocks skip the series' time: every later meeting keeps the
// series' clock times; the edited one stays as that day shows it. By a description edited in the
// sheet, and by the box dragged sideways at the height it was drawn at.
TEST_F(ClockTimeSheetDesktopTest, FutureFromADayTheClocksSkipKeepsTheSeriesClockTimes) {
  const int64_t change = Day(2027, 3, 14), change2029 = Day(2029, 3, 11);
  const struct {
    const char* name;
    int64_t first, edited, last;
    int start, end;  // minutes
    CRepInfo rule;
    bool dragged;
  } cases[] = {
      {"daily 2:30-3:30, description", change - 4, change, change + 5, 150, 210, CRepDaily(1, kNoEnd), false},
      {"monthly 0:30-2:00, description", Day(2029, 1, 11), change2029, Day(2029, 7, 11), 30, 120,
       CRepMonthlyByDate(1, kNoEnd), false},
      {"daily 2:30-3:30, dragged a day on", change - 4, change, change + 5, 150, 210, CRepDaily(1, kNoEnd),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(InZone(kYork, c.edited));
    ASSERT_NO_FATAL_FAILURE(WriteSeries("Early", kYork, c.first, c.start, c.end, c.rule, {}));
    const bool monthly = c.rule.GetRepeatType() == 4;
    const auto meetings = [&](int64_t from, int64_t to) {
      std::vector<int64_t> days;
      for (int64_t day = from; day <= to; ++day) {
        int y = 0, m = 0, d = 0, ey = 0, em = 0, ed = 0;
        skarn::civil::civilFromDays(day, y, m, d);
        skarn::civil::civilFromDays(c.first, ey, em, ed);
        if (!monthly || d == ed) days.push_back(day);
      }
      return days;
    };
    // Where the day shows the edited meeting: its start after the gap, as long as its clock times.
    const __int64 shownStart = Mktime(kYork, c.edited, c.start + 60);
    const Span shownSpan{c.edited, shownStart, shownStart + (c.end - c.start) * 60};
    std::multiset<Span> before, after;
    for (int64_t day : meetings(c.first, c.edited - 1)) before.insert(Expected(kYork, day, c.start, c.end));
    if (!c.dragged) {
      ASSERT_NO_FATAL_FAILURE(SelectOccurrenceOf(c.edited));
      RunSheet(true, {[](HWND) { Headless::typeText(" t"); }}, kRepeatFuture);
      if (monthly) {
        after.insert({c.edited, Mktime(kYork, c.edited, c.start), Mktime(kYork, c.edited, c.end + 60)});
      } else {
        after.insert(shownSpan);
      }
      for (int64_t day : meetings(c.edited + 1, c.last)) after.insert(Expected(kYork, day, c.start, c.end));
    } else {
      ::SendMessage(m_frame->GetActiveView()->m_hWnd, kSelectView, 101, 0);
      PumpMessages();
      HWND grid = deskapp_test::VisibleChildOfClass(m_frame->GetActiveView()->m_hWnd, "WeekWnd");
      ASSERT_NE(grid, nullptr);
      int y = 0, m = 0, d = 0;
      skarn::civil::civilFromDays(c.edited, y, m, d);
      ::SendMessage(::GetParent(grid), kPaneSetDate, static_cast<WPARAM>(y), MAKELPARAM(d, m));
      PumpMessages();
      std::vector<RECT> boxes = DrawnBoxes(grid, "Early");
      for (int i = 0; i < 48 && boxes.size() < 7; ++i) {
        ::SendMessage(grid, WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(FindById(grid, 1669)));
        boxes = DrawnBoxes(grid, "Early");
      }
      ASSERT_EQ(boxes.size(), 7u) << "a week of mornings drawn";
      size_t low = 0;  // the change day's box is drawn an hour lower
      for (size_t i = 1; i < boxes.size(); ++i)
        if (boxes[i].top > boxes[low].top) low = i;
      ASSERT_LT(low + 1, boxes.size());
      EXPECT_EQ(DragAnswering(grid, boxes[low], boxes[low + 1].left - boxes[low].left, 0, kRepeatFuture),
                std::vector<std::string>{"Repeating Event"});
      // Every meeting from the edited one on, a day later.
      for (int64_t day = c.edited + 1; day <= c.last; ++day)
        after.insert(Expected(kYork, day, c.start, c.end));
    }
    ASSERT_TRUE(m_frame->SaveAll());
    const std::string text = c.dragged ? "Early" : "Early t";
    std::multiset<Span> stored = StoredOccurrences(File(), text, c.edited, c.last);
    EXPECT_EQ(stored, after) << "stored:" << Text(stored, kYork) << "\nexpected:" << Text(after, kYork);
    stored = StoredOccurrences(File(), "Early", c.first, c.edited - 1);
    EXPECT_EQ(stored, before) << "stored:" << Text(stored, kYork) << "\nexpected:" << Text(before, kYork);
    m_tz.reset();
  }
}

// The last meeting of a weekly series moved to another date with Future: the part moved is that one
// meeting, on the day it was put; nothing is added after it.
TEST_F(ClockTimeSheetDesktopTest, TheLastMeetingMovedWithFutureIsOneMeeting) {
  const struct {
    int64_t to;
    std::vector<int64_t> days;
  } cases[] = {
      {Day(2027, 2, 8), {Day(2027, 2, 2), Day(2027, 2, 8), Day(2027, 2, 9), Day(2027, 2, 16)}},
      {Day(2027, 2, 25), {Day(2027, 2, 2), Day(2027, 2, 9), Day(2027, 2, 16), Day(2027, 2, 25)}},
  };
  const char* const utc = "UTC";
  for (const auto& c : cases) {
    SCOPED_TRACE(DateText(c.to));
    const int64_t last = Day(2027, 2, 23);
    ASSERT_NO_FATAL_FAILURE(InZone(utc, last));
    ASSERT_NO_FATAL_FAILURE(WriteSeries("Weekly", utc, Day(2027, 2, 2), 9 * 60, 10 * 60,
                                        CRepWeekly(1 << 2, 1, last * 86400), {}));
    ASSERT_NO_FATAL_FAILURE(SelectOccurrenceOf(last));
    const int64_t to = c.to;
    RunSheet(true, {[to](HWND sheet) {
               ::SetFocus(FindById(sheet, kDate));
               Headless::typeText(DateText(to));
               Headless::pressKey(VK_TAB);
             }},
             kRepeatFuture);
    ASSERT_TRUE(m_frame->SaveAll());
    std::multiset<Span> expected;
    for (int64_t day : c.days) expected.insert(Expected(utc, day, 9 * 60, 10 * 60));
    const std::multiset<Span> stored =
        StoredOccurrences(File(), "Weekly", Day(2027, 1, 25), Day(2027, 3, 31));
    EXPECT_EQ(stored, expected) << "stored:" << Text(stored, utc) << "\nexpected:" << Text(expected, utc);
    m_tz.reset();
  }
}

// A clock time as a person types it: with its half of the day ("6:05a"), or without it where the
// field reads it as meant (from 8:00 to 7:55 in the evening: "9:15", "12:30", "7:15" for 19:15).
std::string Typed(int minutes, bool withHalf) {
  const int hour = minutes / 60, minute = minutes % 60;
  const int shown = hour % 12 == 0 ? 12 : hour % 12;
  char text[16];
  if (!withHalf && hour >= 8 && hour < 20)
    std::snprintf(text, sizeof text, "%d:%02d", shown, minute);
  else
    std::snprintf(text, sizeof text, "%d:%02d%c", shown, minute, hour < 12 ? 'a' : 'p');
  return text;
}

// Random edits of random series over the nights the clocks change in the three zones: random clock
// times typed, random days left out, a random scope, way of setting the date and order. The clock
// times shown are kept, nothing outside the edit's scope moves, the days left out stay left out.
TEST_F(ClockTimeSheetDesktopTest, RandomEditsKeepTheClockTimesShownAndTheRestOfTheSeries) {
  const unsigned seed = 90u + unsigned(::testing::UnitTest::GetInstance()->random_seed());
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  // Clock times away from the hours the clocks skip or show twice (the oracle reads those otherwise).
  auto clock = [&] {
    static const int hours[] = {0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    return hours[pick(int(std::size(hours)))] * 60 + 5 * pick(12);
  };
  const size_t changeNights[] = {0, 1, 3, 4, 6, 7};
  for (int i = 0; i < 16; ++i) {
    Case c{kNights[changeNights[pick(6)]],
           Scope(pick(4)),
           DateWay(pick(5)),
           pick(2) ? TimeWay::typedWithHalf : TimeWay::typedWithoutHalf,
           pick(2) == 0,
           "",
           "",
           {}};
    int start = clock(), end = clock();
    while (end == start) end = clock();
    c.start = Typed(start, c.timeWay == TimeWay::typedWithHalf);
    c.end = Typed(end, c.timeWay == TimeWay::typedWithHalf);
    for (int64_t day : {-4, -3, 0, 1, 2, 3})
      if (pick(4) == 0) c.leftOut.insert(c.night.day + day);
    SCOPED_TRACE("edit " + std::to_string(i + 1));
    ASSERT_NO_FATAL_FAILURE(Run(c));
  }
}

// ---- what a person sees of a series moved or ended ----

// The texts the Repeat page paints in its band ("Starting ...").
std::vector<std::string> PaintedTexts(HWND page) {
  skarn::TextRecorder::start();
  ::RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  std::vector<std::string> texts;
  for (const auto& run : skarn::TextRecorder::stop()) texts.push_back(run.text);
  return texts;
}

// A weekly "GMT" series of hour-long meetings from `first` (a GMT day) at `start` (GMT minutes),
// opened from its first meeting as drawn on `drawn` in `desktop`, `onRepeatPage` run on its Repeat
// page and OK; then its meetings up to `lastDay` are to be those of `days` (GMT days).
void ClockTimeSheetDesktopTest::EditGmtSeriesOnTheRepeatPage(const char* desktop, int64_t first, int start,
                                                             int64_t drawn,
                                                             std::function<void(HWND)> onRepeatPage,
                                                             const std::vector<int64_t>& days,
                                                             int64_t lastDay) {
  ASSERT_NO_FATAL_FAILURE(InZone(desktop, drawn));
  const int gmtWeekday = int((first % 7 + 11) % 7);
  ASSERT_NO_FATAL_FAILURE(WriteSeries("Import", "GMT", first, start, start + 60,
                                      CRepWeekly(BYTE(1 << gmtWeekday), 1, kNoEnd), {}));
  ASSERT_NO_FATAL_FAILURE(SelectOccurrenceOf(drawn));
  RunSheet(true,
           {[](HWND sheet) {
              ClickSheetTab(sheet, 1);
              PumpMessages();
            },
            onRepeatPage},
           0);
  ASSERT_TRUE(m_frame->SaveAll());
  std::multiset<Span> expected;
  for (int64_t day : days) expected.insert({day, (day * 1440 + start) * 60, (day * 1440 + start + 60) * 60});
  const std::multiset<Span> stored = StoredOccurrences(File(), "Import", first - 7, lastDay);
  EXPECT_EQ(stored, expected) << "stored:" << Text(stored, desktop)
                              << "\nexpected:" << Text(expected, desktop);
  m_tz.reset();
}

// A weekly "GMT" series opened from its first meeting, the Repeat page read, an end date typed on
// it and OK: the page speaks of the weekday and date the meeting is drawn on, and the meetings
// drawn on or before the day typed stay, west and east of GMT.
TEST_F(ClockTimeSheetDesktopTest, ATypedEndDateKeepsTheMeetingsDrawnUpToThatDay) {
  const struct {
    const char* desktop;
    int64_t first;  // the first meeting's day in GMT
    int start;      // its GMT start, minutes; an hour long
    int64_t drawn;  // the day it is drawn on
    const char* starting;
    const char* every;
    int weekday;                // the weekday ticked (0 Sunday)
    std::vector<int64_t> kept;  // the GMT days of the meetings left
  } cases[] = {
      // 2:00 GMT on Wednesdays is 9:00 PM on Tuesdays in New York: the one drawn on the 29th stays.
      {kYork,
       Day(2026, 12, 9),
       2 * 60,
       Day(2026, 12, 8),
       "Starting Tuesday, December 8, 2026",
       "Every Tuesday",
       2,
       {Day(2026, 12, 9), Day(2026, 12, 16), Day(2026, 12, 23), Day(2026, 12, 30)}},
      // 20:00 GMT on Tuesdays is 7:00 AM on Wednesdays in Sydney: the one drawn on the 30th goes.
      {kSydney,
       Day(2026, 12, 8),
       20 * 60,
       Day(2026, 12, 9),
       "Starting Wednesday, December 9, 2026",
       "Every Wednesday",
       3,
       {Day(2026, 12, 8), Day(2026, 12, 15), Day(2026, 12, 22)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desktop);
    std::vector<std::string> band;
    std::string sentence;
    DWORD ticked = 0;
    ASSERT_NO_FATAL_FAILURE(EditGmtSeriesOnTheRepeatPage(
        c.desktop, c.first, c.start, c.drawn,
        [&](HWND sheet) {
          band = PaintedTexts(sheet);
          sentence = WindowTextOf(FindById(sheet, 6007));
          if (auto* picker = dynamic_cast<CTuvoUICellPicker*>(
                  CWnd::FromHandlePermanent(FindById(sheet, kWeekdayPicker))))
            ticked = picker->GetCellsMask();
          ::SetFocus(FindById(sheet, kDate));
          Headless::typeText(DateText(Day(2026, 12, 29)));
          Headless::pressKey(VK_TAB);
        },
        c.kept, c.first + 60));
    EXPECT_NE(std::find(band.begin(), band.end(), c.starting), band.end()) << ::testing::PrintToString(band);
    EXPECT_EQ(sentence, c.every);
    EXPECT_EQ(ticked, DWORD(1u << c.weekday)) << "the weekday drawn ticked (the week begins on Sunday)";
  }
}

// A weekday ticked on the Repeat page of a "GMT" series opened from its first meeting is the weekday
// the new meetings are drawn on, west and east of GMT.
TEST_F(ClockTimeSheetDesktopTest, AWeekdayTickedForAGmtSeriesIsTheDayItIsDrawnOn) {
  const struct {
    const char* desktop;
    int64_t first;                  // the first meeting's day in GMT
    int start;                      // its GMT start, minutes; an hour long
    int64_t drawn;                  // the day it is drawn on
    int ticked;                     // the weekday ticked (0 Sunday)
    std::vector<int64_t> meetings;  // GMT days
  } cases[] = {
      // Tuesdays at 9:00 PM in New York, Thursdays ticked: Wednesdays and Fridays in GMT.
      {kYork,
       Day(2026, 12, 9),
       2 * 60,
       Day(2026, 12, 8),
       4,
       {Day(2026, 12, 9), Day(2026, 12, 11), Day(2026, 12, 16), Day(2026, 12, 18)}},
      // Wednesdays at 7:00 AM in Sydney, Fridays ticked: Tuesdays and Thursdays in GMT.
      {kSydney,
       Day(2026, 12, 8),
       20 * 60,
       Day(2026, 12, 9),
       5,
       {Day(2026, 12, 8), Day(2026, 12, 10), Day(2026, 12, 15), Day(2026, 12, 17)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desktop);
    ASSERT_NO_FATAL_FAILURE(EditGmtSeriesOnTheRepeatPage(
        c.desktop, c.first, c.start, c.drawn, [&c](HWND sheet) { ClickWeekday(sheet, c.ticked); }, c.meetings,
        c.first + 9));
  }
}

// A daily 1:30-2:30 series drawn 1:30-3:30 on the night the clocks skip 2:30, that box dragged
// straight down to 10:00 and answered All: every meeting lasts the hour the series does.
TEST_F(ClockTimeSheetDesktopTest, ABoxDraggedToAnotherHeightOnAChangeNightKeepsTheSeriesLength) {
  const struct {
    const char* zone;
    int64_t change;  // the day the clocks go forward
  } cases[] = {{kBerlin, Day(2027, 3, 28)}, {kSydney, Day(2027, 10, 3)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    ASSERT_NO_FATAL_FAILURE(InZone(c.zone, c.change));
    ASSERT_NO_FATAL_FAILURE(WriteSeries("Early", c.zone, c.change - 10, 90, 150, CRepDaily(1, kNoEnd), {}));
    HWND grid = WeekGridShowing(m_frame->GetActiveView(), c.change, "Early", 7);
    ASSERT_NE(grid, nullptr);
    const std::vector<RECT> boxes = DrawnBoxes(grid, "Early");
    ASSERT_EQ(boxes.size(), 7u) << "a week of mornings drawn";
    const int hour = HourHeight(grid);
    ASSERT_GT(hour, 0);
    // The change day's box is the one drawn taller.
    size_t tall = 0;
    for (size_t i = 1; i < boxes.size(); ++i)
      if (boxes[i].bottom - boxes[i].top > boxes[tall].bottom - boxes[tall].top) tall = i;
    // 8.5 hours lower: 10:00.
    EXPECT_EQ(DragAnswering(grid, boxes[tall], 0, hour * 17 / 2, kRepeatAll),
              std::vector<std::string>{"Repeating Event"});
    ASSERT_TRUE(m_frame->SaveAll());
    std::multiset<Span> expected;
    for (int64_t day = c.change - 3; day <= c.change + 3; ++day)
      expected.insert(Expected(c.zone, day, 600, 660));
    const std::multiset<Span> stored = StoredOccurrences(File(), "Early", c.change - 3, c.change + 3);
    EXPECT_EQ(stored, expected) << "stored:" << Text(stored, c.zone)
                                << "\nexpected:" << Text(expected, c.zone);
    m_tz.reset();
  }
}

// An every-other-week series on Mondays and Fridays, its first Monday dragged to the Wednesday at
// the same height and answered All: every meeting moves two days, Fridays to Sundays of the week
// after, and no other meeting comes or goes.
TEST_F(ClockTimeSheetDesktopTest, AnEveryOtherWeekSeriesOfTwoWeekdaysMovesWhole) {
  const int64_t monday = Day(2027, 3, 1);
  for (const char* zone : {kYork, kSydney}) {
    SCOPED_TRACE(zone);
    ASSERT_NO_FATAL_FAILURE(InZone(zone, monday));
    ASSERT_NO_FATAL_FAILURE(
        WriteSeries("Review", zone, monday, 9 * 60, 10 * 60, CRepWeekly(1 << 1 | 1 << 5, 2, kNoEnd), {}));
    HWND grid = WeekGridShowing(m_frame->GetActiveView(), monday, "Review", 2);
    ASSERT_NE(grid, nullptr);
    const std::vector<RECT> boxes = DrawnBoxes(grid, "Review");
    ASSERT_EQ(boxes.size(), 2u) << "Monday's and Friday's boxes drawn";
    const int day = (boxes[1].left - boxes[0].left) / 4;
    EXPECT_EQ(DragAnswering(grid, boxes[0], 2 * day, 0, kRepeatAll),
              std::vector<std::string>{"Repeating Event"});
    ASSERT_TRUE(m_frame->SaveAll());
    std::multiset<Span> expected;
    for (int64_t d : {Day(2027, 3, 3), Day(2027, 3, 7), Day(2027, 3, 17), Day(2027, 3, 21), Day(2027, 3, 31),
                      Day(2027, 4, 4), Day(2027, 4, 14)})
      expected.insert(Expected(zone, d, 9 * 60, 10 * 60));
    const std::multiset<Span> stored = StoredOccurrences(File(), "Review", monday - 2, Day(2027, 4, 15));
    EXPECT_EQ(stored, expected) << "stored:" << Text(stored, zone) << "\nexpected:" << Text(expected, zone);
    m_tz.reset();
  }
}

// The desktop started in a zone far from a "GMT" series' own: Ctrl+F lists the meeting drawn today
// (not the next week's east of GMT, nor yesterday's west of it).
class FindTodayDesktopTest : public ClockTimeSheetDesktopTest {
 protected:
  void SetUp() override {}
  // The desktop in `zone`, started at `gmtMinutes` of `gmtDay`.
  void Start(const char* zone, int64_t gmtDay, int gmtMinutes) {
    skarn::Clock::setVirtual((gmtDay * 86400 + gmtMinutes * 60) * 1000);
    m_tz.emplace("SKARN_TZ", zone);
    ClockTimeSheetDesktopTest::SetUp();
  }
  void WriteWeekly(const char* description, int64_t first, int start) {
    CDateTable table;
    CDateRecord series(&table);
    series.SetField(eDateStart, (first * 1440 + start) * 60);
    series.SetField(eDateEnd, (first * 1440 + start + 60) * 60);
    series.SetTimeZone("GMT");
    series.SetSummary(description);
    const int weekday = int((first % 7 + 11) % 7);
    series.SetRepInfo(CRepWeekly(BYTE(1 << weekday), 1, kNoEnd));
    ASSERT_EQ(table.AppendRecord(series), 0);
    ASSERT_EQ(SaveTable(&table, File().c_str()), 0);
    DialogScript::expect({"Revert to the last saved Date Book?", {}, IDOK});
    m_frame->SendMessage(WM_COMMAND, kRevert, 0);
    PumpMessages();
    ASSERT_EQ(DialogScript::pending(), 0u);
  }
};

// Chatham (+13:45): 12:00 GMT on Tuesdays is drawn at 1:45 AM on Wednesdays; the desktop started on
// Wednesday 10 March 2027 at 9:45 AM.
TEST_F(FindTodayDesktopTest, EastOfTheSeriesZoneFindListsTodaysMeeting) {
  ASSERT_NO_FATAL_FAILURE(Start("Pacific/Chatham", Day(2027, 3, 9), 20 * 60));
  ASSERT_NO_FATAL_FAILURE(WriteWeekly("Import call", Day(2027, 3, 2), 12 * 60));
  const std::vector<std::string> listed = ListedByFind(DayGrid(), "Import");
  ASSERT_EQ(listed.size(), 1u) << ::testing::PrintToString(listed);
  EXPECT_NE(listed[0].find("3/10/2027 1:45 AM"), std::string::npos) << listed[0];
}

// New York: 2:00 GMT on Wednesdays is drawn at 9:00 or 10:00 PM on Tuesdays; the desktop started on
// Wednesday 10 March 2027 at noon, after that week's meeting was drawn.
TEST_F(FindTodayDesktopTest, WestOfTheSeriesZoneFindListsTheNextMeetingNotYesterdays) {
  ASSERT_NO_FATAL_FAILURE(Start(kYork, Day(2027, 3, 10), 17 * 60));
  ASSERT_NO_FATAL_FAILURE(WriteWeekly("Import call", Day(2027, 3, 3), 2 * 60));
  const std::vector<std::string> listed = ListedByFind(DayGrid(), "Import");
  ASSERT_EQ(listed.size(), 1u) << ::testing::PrintToString(listed);
  EXPECT_NE(listed[0].find("3/16/2027 10:00 PM"), std::string::npos) << listed[0];
}

}  // namespace clock_time_sheet_desktop_test
