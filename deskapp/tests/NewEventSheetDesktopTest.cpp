// An event filled in through the event sheet in the running desktop, new or edited, in whatever
// order a person fills it: the times typed before or after the date, the date typed or picked in the
// calendar, on ordinary days, overnight and on the days the clocks change. What OK stores is what the sheet
// showed: the date, the clock times and the day a repeat rule names.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "deskapp/CDesktopApplication.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "deskapp/tests/RunningDesktop.h"
#include "outside/tabula/Zone.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/CRepInfo.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/CivilDate.h"
#include "platform/base/Clock.h"
#include "platform/base/tests/ScopedEnv.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "sharekit/HostMessages.h"
#include "sharekit/RecordFunctions.h"
#include "testing/MessagePump.h"
#include "testing/TestHome.h"

namespace new_event_sheet_desktop_test {

namespace fs = std::filesystem;
using skarn::DialogScript;
using skarn::Headless;
using skarn::testing::PumpMessages;

constexpr UINT kNewItem = 32923;       // the host's New Item command (Ctrl+N)
constexpr UINT kRevert = 32902;        // the desktop's File > Revert
constexpr UINT kSelectView = 0x1D82;   // the Date Book view: show the pane of a view key
constexpr UINT kPaneSetDate = 0x1D69;  // a pane: show a day (wParam year, lParam day | month << 16)
constexpr UINT kDateAt = 0x1D72;       // the calendar: local midnight of the day under a screen point
constexpr int kDescription = 6017, kTimed = 1102, kStart = 1129, kEnd = 1130, kDate = 1126;
constexpr int kCalendar = 6647, kKindPicker = 1000, kMonthlyBy = 6012, kSentence = 6007;

using deskapp_test::ClickCentre;
using deskapp_test::ClickSheetTab;
using deskapp_test::WindowTextOf;

HWND FindById(HWND parent, int id) {
  return deskapp_test::VisibleChild(parent, id);
}

using deskapp_test::Day;
using deskapp_test::DayText;
using deskapp_test::Weekday;

// Minutes after midnight of a time as a time field shows it or a person types it ("10p",
// "2:30a", "06:00 AM"); -1 when it reads as no time.
int ClockOf(const std::string& text) {
  int hour = -1, minute = 0;
  size_t i = 0;
  auto number = [&] {
    int n = -1;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
      n = (n < 0 ? 0 : n * 10) + (text[i] - '0');
    return n;
  };
  hour = number();
  if (i < text.size() && text[i] == ':') {
    ++i;
    minute = number();
  }
  if (hour < 0 || minute < 0) return -1;
  const size_t half = text.find_first_of("aApP", i);
  if (half != std::string::npos)
    hour = hour % 12 + (std::tolower(static_cast<unsigned char>(text[half])) == 'p' ? 12 : 0);
  return hour * 60 + minute;
}

// The instant a clock time on a day stands for in the Date Book: a time the clocks skip is read
// after the gap, one they show twice the first time.
__int64 OnTheClock(int64_t day, int clock, const char* zone) {
  return skarn::tabula::Zone::named(zone)->fromWall(day * 86400 + int64_t(clock) * 60);
}

// The start of an event shown from `clock` to `end` on a day: a time the clocks show twice is the
// first one, unless that would make the event last longer than its clock times say and the second
// would not (1:30-2:00 on the night New York's clocks go back lasts half an hour).
__int64 StartOnTheClock(int64_t day, int clock, int end, const char* zone) {
  const __int64 first = OnTheClock(day, clock, zone);
  const __int64 second = first + 3600;  // the hours shown twice here are whole hours
  const auto wall = skarn::tabula::Zone::named(zone);
  if (wall->toWall(second) != wall->toWall(first)) return first;
  const __int64 length = ((end - clock + 24 * 60) % (24 * 60)) * 60;
  const __int64 ends = OnTheClock(end < clock ? day + 1 : day, end, zone);
  return ends - first > length && ends - second <= length ? second : first;
}

bool ClockExists(int64_t day, int clock, const char* zone) {
  const auto wall = skarn::tabula::Zone::named(zone);
  const int64_t at = day * 86400 + int64_t(clock) * 60;
  return wall->toWall(wall->fromWall(at)) == at;
}

// How the date reaches the sheet and when.
enum class Order { timesThenTyped, timesThenPicked, typedThenTimes, pickedThenTimes };
enum class Repeat { none, daily, weekly, monthlyByDate, monthlyByWeekday };

struct Case {
  const char* zone;
  int64_t opened;  // the day the sheet opens on
  int64_t day;     // the day entered
  const char* start;
  const char* end;  // empty: the end is left as the sheet moves it
  Repeat repeat;
};

// What the sheet showed when OK was clicked.
struct Shown {
  int64_t day = -1;
  std::string start, end, sentence;
};

// The record stored with that description.
struct Record {
  bool found = false;
  std::string zone;
  __int64 start = 0, end = 0;
  int kind = 0, dayMask = 0, weekIndex = -1;
};

std::map<std::string, Record> StoredRecords(const fs::path& file) {
  CDateTable table;
  std::map<std::string, Record> out;
  if (OpenTable(&table, file.c_str()) != 0) return out;
  CDateRecord record(&table, 1);
  CDbIterator walk(&table);
  for (int rc = walk.FindFirst(&record, 1); rc == 0; rc = walk.FindNext(&record, 1)) {
    if (!IsRecordValid(&record)) continue;
    CString text, zone;
    record.GetSummary(text);
    record.GetTimeZone(zone);
    Record r;
    r.found = true;
    r.zone = zone.GetString();
    r.start = record.GetStartTime();
    r.end = record.GetEndTime();
    if (CRepInfo* rule = record.GetRepInfo()) {
      r.kind = rule->GetRepeatType();
      if (r.kind == 2) r.dayMask = rule->GetDayMask();
      if (r.kind == 3) r.weekIndex = int(rule->GetWeekIndex());
    }
    out[text.GetString()] = r;
  }
  return out;
}

class NewEventSheetDesktopTest : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    m_asMainWindow = true;  // the modules ask the main window for the current user
    StartDesktop({"Ann"}, {{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"}});
    PumpMessages();
    m_frame->MoveWindow(0, 0, 1024, 768);
    PumpMessages();
  }
  void TearDown() override {
    DialogScript::clear();
    if (AfxGetApp()->m_pMainWnd == m_frame) AfxGetApp()->m_pMainWnd = nullptr;
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    PumpMessages();
    CoUninitialize();
  }

  fs::path File() const {
    return skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "Agendo" / "date.dat";
  }

  // The day pane on `day`, where New Event makes its event.
  void ShowDay(int64_t day) {
    ::SendMessage(m_frame->GetActiveView()->m_hWnd, kSelectView, 100, 0);
    PumpMessages();
    HWND grid = deskapp_test::VisibleChildOfClass(m_frame->GetActiveView()->m_hWnd, "DayWnd");
    ASSERT_NE(grid, nullptr);
    int y = 0, m = 0, d = 0;
    skarn::civil::civilFromDays(day, y, m, d);
    ::SendMessage(::GetParent(grid), kPaneSetDate, static_cast<WPARAM>(y), MAKELPARAM(d, m));
    PumpMessages();
  }

  // The book holding only a plain event from 9:00 to 10:00 on `day`, as another program leaves it;
  // the day pane shows it selected.
  void BookWithEventOn(int64_t day, const char* zone, const std::string& description) {
    {
      CDateTable table;
      CDateRecord record(&table);
      int y = 0, m = 0, d = 0;
      skarn::civil::civilFromDays(day, y, m, d);
      const __int64 start = CTimeTz(y, m, d, 9, 0, 0, zone).GetTime();
      record.SetField(eDateStart, start);
      record.SetField(eDateEnd, start + 3600);
      record.SetTimeZone(zone);
      record.SetSummary(description.c_str());
      ASSERT_EQ(table.AppendRecord(record), 0);
      ASSERT_EQ(SaveTable(&table, File().c_str()), 0);
    }
    DialogScript::expect({"Revert to the last saved Date Book?", {}, IDOK});
    m_frame->SendMessage(WM_COMMAND, kRevert, 0);
    PumpMessages();
    ASSERT_EQ(DialogScript::pending(), 0u) << "File > Revert asked";
    ASSERT_NO_FATAL_FAILURE(ShowDay(day));
    HWND grid = deskapp_test::VisibleChildOfClass(m_frame->GetActiveView()->m_hWnd, "DayWnd");
    ::SetFocus(grid);
    Headless::pressKey(VK_UP);
    PumpMessages();
  }

  // New Event, or Edit Event on the selected event (Enter), the steps run one after the other in
  // the sheet, then OK. Anything else that comes up fails the case.
  void RunSheet(bool edit, std::vector<std::function<void(HWND)>> steps) {
    steps.push_back({});  // the input of the last step is handled before OK
    const char* title = edit ? "Edit Event" : "New Event";
    for (size_t i = 0; i < steps.size(); ++i)
      DialogScript::expect({title, steps[i], i + 1 == steps.size() ? IDOK : 0});
    std::vector<std::string> unexpected;
    DialogScript::expect({"", [&](HWND box) { unexpected.push_back(WindowTextOf(box)); }, IDCANCEL});
    if (edit)
      Headless::pressKey(VK_RETURN);
    else
      ::SendMessage(m_hwnd, WM_COMMAND, kNewItem, 0);
    PumpMessages();
    EXPECT_EQ(DialogScript::pending(), 1u) << "the sheet ran every step";
    EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
    DialogScript::clear();
  }
};

// The steps that fill the sheet for a case in an order, noting what it shows before OK.
std::vector<std::function<void(HWND)>> Filling(const Case& c, Order order, const std::string& description,
                                               bool edit, Shown& shown) {
  int y = 0, m = 0, d = 0;
  skarn::civil::civilFromDays(c.day, y, m, d);
  const std::function<void(HWND)> times = [&c](HWND sheet) {
    // Tab from the Time choice into the start, then into the end; each takes what is typed.
    ::SetFocus(FindById(sheet, kTimed));
    Headless::pressKey(VK_TAB);
    Headless::typeText(c.start);
    if (*c.end) {
      Headless::pressKey(VK_TAB);
      Headless::typeText(c.end);
    }
  };
  const bool picked = order == Order::timesThenPicked || order == Order::pickedThenTimes;
  const std::function<void(HWND)> date = [picked, y, m, d, &c](HWND sheet) {
    if (!picked) {
      ::SetFocus(FindById(sheet, kDate));
      Headless::typeText(std::to_string(m) + "/" + std::to_string(d) + "/" + std::to_string(y));
      Headless::pressKey(VK_TAB);
      return;
    }
    // A click on the day in the calendar, which shows the month the sheet opened on.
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
    ADD_FAILURE() << "no day " << DayText(c.day) << " in the calendar";
  };
  // An event edited has its description already.
  std::vector<std::function<void(HWND)>> steps = {[description, edit](HWND sheet) {
    if (edit) return;
    ::SetFocus(FindById(sheet, kDescription));
    Headless::typeText(description);
  }};
  if (order == Order::timesThenTyped || order == Order::timesThenPicked) {
    steps.push_back(times);
    steps.push_back(date);
  } else {
    steps.push_back(date);
    steps.push_back(times);
  }
  steps.push_back([&shown](HWND sheet) {
    SYSTEMTIME t{};
    ::SendMessage(FindById(sheet, kDate), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t));
    shown.day = Day(t.wYear, t.wMonth, t.wDay);
    shown.start = WindowTextOf(FindById(sheet, kStart));
    shown.end = WindowTextOf(FindById(sheet, kEnd));
  });
  if (c.repeat == Repeat::none) return steps;
  steps.push_back([&c](HWND sheet) {
    ClickSheetTab(sheet, 1);
    PumpMessages();
    HWND picker = FindById(sheet, kKindPicker);
    ASSERT_NE(picker, nullptr);
    RECT box{};
    ::GetWindowRect(picker, &box);
    const int cell = c.repeat == Repeat::daily ? 1 : c.repeat == Repeat::weekly ? 2 : 3;
    const int width = (box.right - box.left) / 5;
    Headless::click(box.left + cell * width + width / 2, (box.top + box.bottom) / 2);
  });
  if (c.repeat == Repeat::monthlyByWeekday)
    steps.push_back([](HWND sheet) {
      ::SetFocus(FindById(sheet, kMonthlyBy));
      Headless::pressKey(VK_HOME);  // "Day", the first entry
    });
  steps.push_back([&shown](HWND sheet) { shown.sentence = WindowTextOf(FindById(sheet, kSentence)); });
  return steps;
}

// The record against what the sheet showed: the day and the start as the fields read on that day,
// the end at the clock time of the end field on the start's day or the next (after a start the
// clocks skip, as long after it as the fields tell), and the repeat rule on the day shown.
void ExpectStoredAsShown(const Case& c, const Shown& shown, const Record& r) {
  ASSERT_TRUE(r.found) << "stored";
  EXPECT_EQ(r.zone, c.zone);
  const int start = ClockOf(shown.start), end = ClockOf(shown.end);
  ASSERT_GE(start, 0) << shown.start;
  ASSERT_GE(end, 0) << shown.end;
  EXPECT_EQ(CTimeTz(r.start, c.zone).DateToDays(), shown.day) << "the date shown";
  EXPECT_EQ(r.start, StartOnTheClock(shown.day, start, end, c.zone)) << "the start shown, " << shown.start;
  const int typedLength = (end - start + 24 * 60) % (24 * 60);
  if (ClockExists(shown.day, start, c.zone)) {
    // On the start's day or the next (the night the clocks go back, an end earlier on the clock
    // may be the same day's).
    const CTimeTz stored(r.end, c.zone);
    const int64_t endDay = shown.day + (end < start ? 1 : 0);
    const bool asShown = ((stored.DateToDays() == shown.day || stored.DateToDays() == shown.day + 1) &&
                          stored.GetHour() * 60 + stored.GetMinute() == end) ||
                         r.end == OnTheClock(endDay, end, c.zone);
    EXPECT_TRUE(asShown) << "the end shown, " << shown.end << ", stored " << DayText(stored.DateToDays())
                         << " " << stored.GetHour() << ":" << stored.GetMinute();
  } else {
    EXPECT_EQ((r.end - r.start) / 60, typedLength) << "the length the fields show after a skipped start";
  }
  EXPECT_GT(r.end, r.start) << "an event that lasts";
  EXPECT_LT(r.end - r.start, 24 * 3600) << "no end on another day than the fields show";

  int y = 0, m = 0, d = 0;
  skarn::civil::civilFromDays(shown.day, y, m, d);
  static const char* const kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
  const std::string weekday = kDays[Weekday(shown.day)];
  switch (c.repeat) {
    case Repeat::none:
      EXPECT_EQ(r.kind, 0);
      break;
    case Repeat::daily:
      EXPECT_EQ(r.kind, 1);
      break;
    case Repeat::weekly:
      EXPECT_EQ(r.kind, 2);
      EXPECT_EQ(r.dayMask, 1 << Weekday(shown.day)) << "the weekday of the date shown";
      EXPECT_EQ(shown.sentence, "Every " + weekday);
      break;
    case Repeat::monthlyByDate: {
      EXPECT_EQ(r.kind, 4);
      static const char* const suffix[] = {"th", "st", "nd", "rd"};
      const int last = d % 10;
      const bool teen = d / 10 == 1;
      EXPECT_EQ(shown.sentence,
                "The " + std::to_string(d) + (teen || last > 3 ? "th" : suffix[last]) + " of every month");
      break;
    }
    case Repeat::monthlyByWeekday: {
      EXPECT_EQ(r.kind, 3);
      static const char* const weeks[] = {"1st", "2nd", "3rd", "4th", "last"};
      const int week = (d - 1) / 7;
      EXPECT_EQ(r.weekIndex, week);
      EXPECT_EQ(shown.sentence, "The " + std::string(weeks[week]) + " " + weekday + " of every month");
      break;
    }
  }
}

// A new event and an event edited, filled in in every order, on an ordinary week, overnight (a weekly night
// shift on a Saturday repeats on Saturdays), on the nights and days the clocks change in New York, Berlin and
// Sydney, and with a time typed into the hour the clocks skip: the record holds the date, the times
// and the repeat day the sheet showed, never an end on another day.
TEST_F(NewEventSheetDesktopTest, TheStoredEventIsWhatTheSheetShowedInEveryOrderOfFilling) {
  using enum Repeat;
  const char* const york = "America/New_York";
  const char* const berlin = "Europe/Berlin";
  const char* const sydney = "Australia/Sydney";
  const Case cases[] = {
      // An ordinary week; a night shift on a Saturday, weekly and monthly.
      {york, Day(2027, 1, 20), Day(2027, 1, 13), "9a", "10:30a", weekly},
      {york, Day(2027, 1, 20), Day(2027, 1, 9), "10p", "6a", weekly},
      {york, Day(2027, 1, 20), Day(2027, 1, 9), "10p", "6a", monthlyByDate},
      {york, Day(2027, 1, 20), Day(2027, 1, 9), "10p", "6a", monthlyByWeekday},
      // The nights the clocks go forward and back, from a day of the other time.
      {york, Day(2027, 3, 20), Day(2027, 3, 13), "10p", "6a", none},
      {york, Day(2027, 11, 6), Day(2027, 11, 7), "10p", "6a", none},
      {york, Day(2027, 11, 13), Day(2027, 11, 6), "10p", "6a", daily},
      {york, Day(2027, 11, 13), Day(2027, 11, 7), "1:30a", "2a", daily},
      {berlin, Day(2027, 3, 20), Day(2027, 3, 27), "10p", "6a", none},
      {berlin, Day(2027, 10, 23), Day(2027, 10, 30), "10p", "6a", weekly},
      {sydney, Day(2027, 10, 9), Day(2027, 10, 2), "10p", "6a", weekly},
      {sydney, Day(2027, 4, 10), Day(2027, 4, 3), "10p", "6a", none},
      // The hour the clocks skip: a start and end in it, a start alone, and the date then moved
      // to an ordinary day.
      {york, Day(2027, 3, 20), Day(2027, 3, 14), "2:30a", "3a", none},
      {berlin, Day(2027, 3, 20), Day(2027, 3, 28), "2:30a", "3a", daily},
      {berlin, Day(2027, 3, 20), Day(2027, 3, 28), "2:30a", "", none},
      {berlin, Day(2027, 3, 28), Day(2027, 3, 29), "2:30a", "3a", daily},
      {sydney, Day(2027, 10, 9), Day(2027, 10, 3), "2:15a", "4a", none},
  };
  const struct {
    Order order;
    const char* name;
  } orders[] = {{Order::timesThenTyped, "times, then the date typed"},
                {Order::timesThenPicked, "times, then the date picked"},
                {Order::typedThenTimes, "the date typed, then times"},
                {Order::pickedThenTimes, "the date picked, then times"}};
  struct FixedClock {
    FixedClock() { skarn::Clock::setVirtual(1796904000000); }  // 2026-12-10 12:00 GMT
    ~FixedClock() { skarn::Clock::useRealTime(); }
  } clock;
  int n = 0;
  for (const char* zone : {york, berlin, sydney}) {
    skarn::testing::ScopedEnv tz("SKARN_TZ", zone);
    ::SendMessage(m_frame->GetActiveView()->m_hWnd, WM_TIMECHANGE, 0, 0);
    PumpMessages();
    for (const Case& c : cases) {
      if (std::string(c.zone) != zone) continue;
      for (const bool edit : {false, true})
        for (const auto& o : orders) {
          const std::string description = "Event " + std::to_string(++n);
          SCOPED_TRACE(description + ": " + zone + " " + DayText(c.day) + " " + c.start + "-" + c.end + ", " +
                       (edit ? "an event edited, " : "a new event, ") + o.name);
          if (edit)
            ASSERT_NO_FATAL_FAILURE(BookWithEventOn(c.opened, zone, description));
          else
            ASSERT_NO_FATAL_FAILURE(ShowDay(c.opened));
          Shown shown;
          RunSheet(edit, Filling(c, o.order, description, edit, shown));
          ASSERT_TRUE(m_frame->SaveAll());
          SCOPED_TRACE("shown " + DayText(shown.day) + " " + shown.start + "-" + shown.end + " \"" +
                       shown.sentence + "\"");
          const std::map<std::string, Record> stored = StoredRecords(File());
          const auto found = stored.find(description);
          ExpectStoredAsShown(c, shown, found == stored.end() ? Record{} : found->second);
        }
    }
  }
  ::SendMessage(m_frame->GetActiveView()->m_hWnd, WM_TIMECHANGE, 0, 0);
}

}  // namespace new_event_sheet_desktop_test
