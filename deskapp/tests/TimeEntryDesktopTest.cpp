// The start time of an event set in the event sheet of the running desktop in two ways, one after
// the other, by injected keys and clicks: typed with and without a/p, stepped with "+" and "=", "-",
// Up and Down, a time of either half of the day pasted, chosen in Select Time, or spaces over the
// selected field. The field shows the time that is stored, whatever way came first.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "deskapp/CDesktopApplication.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "deskapp/tests/RunningDesktop.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/TabulaGlue.h"
#include "platform/base/Clock.h"
#include "platform/base/Locale.h"
#include "platform/base/tests/ScopedEnv.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "platform/ui/TextClipboard.h"
#include "platform/ui/TextRecorder.h"
#include "sharekit/HostMessages.h"
#include "sharekit/RecordFunctions.h"
#include "testing/MessagePump.h"
#include "testing/PrivateLocales.h"
#include "testing/TestHome.h"

namespace time_entry_desktop_test {

namespace fs = std::filesystem;
using deskapp_test::ClickCentre;
using deskapp_test::Day;
using deskapp_test::WindowTextOf;
using skarn::DialogScript;
using skarn::Headless;
using skarn::testing::PumpMessages;

constexpr UINT kRevert = 32902;        // File > Revert
constexpr UINT kSelectView = 0x1D82;   // the Date Book view: show the pane of a view key
constexpr UINT kPaneSetDate = 0x1D69;  // a pane: show a day (wParam year, lParam day | month << 16)
constexpr int kMonthView = 102;
constexpr int kTimed = 1102, kStart = 1129, kEnd = 1130, kSelectTime = 6018;
constexpr int kHours = 5115, kMinutes = 5116;  // Select Time's lists

// A winter day in London, where the clock shows GMT: a clock time on it is the day's instant plus
// its minutes.
const char* const kLondon = "Europe/London";
const int64_t kDay = Day(2027, 1, 20);
const char* const kDescription = "Planning";

HWND FindById(HWND parent, int id) {
  return deskapp_test::VisibleChild(parent, id);
}

// ---- the ways of setting the start ----

// The start or the end chosen from the keyboard as a person comes to it: Tab from the Time
// choice (once more for the end), which selects all of it.
void IntoField(HWND sheet, int field) {
  ::SetFocus(FindById(sheet, kTimed));
  Headless::pressKey(VK_TAB);
  if (field == kEnd) Headless::pressKey(VK_TAB);
}

void Typed(HWND sheet, int field, const char* keys) {
  IntoField(sheet, field);
  Headless::typeText(keys);
}

void Pasted(HWND sheet, int field, const char* text) {
  skarn::TextClipboard::setText(text);
  IntoField(sheet, field);
  Headless::chord({VK_SHIFT}, VK_INSERT);
}

// The hour stepped by an arrow key with the caret on it.
void HourStepped(HWND sheet, int field, int key) {
  IntoField(sheet, field);
  Headless::pressKey(VK_HOME);
  Headless::pressKey(key);
}

struct Way {
  const char* name;
  std::function<void(HWND, int)> sheetStep;  // on the sheet, with the field
  std::function<void(HWND)> dialogStep;      // Select Time's, when the way opens it
};

// A click on a list's entry, scrolled into sight.
void ClickEntry(HWND dialog, int list, int index) {
  HWND box = ::GetDlgItem(dialog, list);
  ::SendMessage(box, LB_SETTOPINDEX, index, 0);
  RECT item{};
  ASSERT_NE(::SendMessage(box, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)), LB_ERR);
  POINT centre{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ::ClientToScreen(box, &centre);
  Headless::click(centre.x, centre.y);
}

enum WayIndex {
  kTypedA,
  kTypedP,
  kTypedBare,
  kPlus,
  kMinus,
  kUp,
  kDown,
  kPasteAm,
  kPastePm,
  kSelect,
  kSpace,
  kWays
};

const Way kWayList[kWays] = {
    {"\"11:45a\" typed", [](HWND s, int f) { Typed(s, f, "11:45a"); }, {}},
    {"\"12:15p\" typed", [](HWND s, int f) { Typed(s, f, "12:15p"); }, {}},
    {"\"7:15\" typed", [](HWND s, int f) { Typed(s, f, "7:15"); }, {}},  // before the work day: evening
    {"\"+=\"", [](HWND s, int f) { Typed(s, f, "+="); }, {}},
    {"\"--\"", [](HWND s, int f) { Typed(s, f, "--"); }, {}},
    {"Up on the hour", [](HWND s, int f) { HourStepped(s, f, VK_UP); }, {}},
    {"Down on the hour", [](HWND s, int f) { HourStepped(s, f, VK_DOWN); }, {}},
    {"\"2:30 AM\" pasted", [](HWND s, int f) { Pasted(s, f, "2:30 AM"); }, {}},
    {"\"2:30 PM\" pasted", [](HWND s, int f) { Pasted(s, f, "2:30 PM"); }, {}},
    {"12:30 AM in Select Time", [](HWND s, int) { ClickCentre(FindById(s, kSelectTime)); },
     [](HWND dialog) {
       ClickEntry(dialog, kHours, 0);  // "12a"
       ClickEntry(dialog, kMinutes, 6);
     }},
    {"two spaces", [](HWND s, int f) { Typed(s, f, "  "); }, {}},
};

struct Expected {
  const char* shown;
  int clock;  // hhmm
};

// What the start shows and stores after the way of the row, then the way of the column, the event
// opening at 11:45 AM (worked out by hand from the keys: a step of 15 minutes per "+", "=", "-" or
// space; the hour stepped within its half of the day; "7:15" typed before the work day's 8:00 is
// evening; a typed text stays as it is, a pasted one shows at once in the field's form).
// clang-format off
const Expected kAfter[kWays][kWays] = {
    //             "11:45a"             "12:15p"              "7:15"          "+="                  "--"                  Up                    Down                  paste AM          paste PM           Select Time          spaces
    /* 11:45a */ {{"11:45 AM", 1145}, {"12:15 PM", 1215}, {"7:15", 1915}, {"12:15 PM", 1215}, {"11:15 AM", 1115}, {"12:45 AM",   45}, {"10:45 AM", 1045}, {"02:30 AM", 230}, {"02:30 PM", 1430}, {"12:30 AM", 30}, {"12:15 PM", 1215}},
    /* 12:15p */ {{"11:45 AM", 1145}, {"12:15 PM", 1215}, {"7:15", 1915}, {"12:45 PM", 1245}, {"11:45 AM", 1145}, {"01:15 PM", 1315}, {"11:15 PM", 2315}, {"02:30 AM", 230}, {"02:30 PM", 1430}, {"12:30 AM", 30}, {"12:45 PM", 1245}},
    /* 7:15 */   {{"11:45 AM", 1145}, {"12:15 PM", 1215}, {"7:15", 1915}, {"07:45 PM", 1945}, {"06:45 PM", 1845}, {"08:15 PM", 2015}, {"06:15 PM", 1815}, {"02:30 AM", 230}, {"02:30 PM", 1430}, {"12:30 AM", 30}, {"07:45 PM", 1945}},
    /* += */     {{"11:45 AM", 1145}, {"12:15 PM", 1215}, {"7:15", 1915}, {"12:45 PM", 1245}, {"11:45 AM", 1145}, {"01:15 PM", 1315}, {"11:15 PM", 2315}, {"02:30 AM", 230}, {"02:30 PM", 1430}, {"12:30 AM", 30}, {"12:45 PM", 1245}},
    /* -- */     {{"11:45 AM", 1145}, {"12:15 PM", 1215}, {"7:15", 1915}, {"11:45 AM", 1145}, {"10:45 AM", 1045}, {"12:15 AM",   15}, {"10:15 AM", 1015}, {"02:30 AM", 230}, {"02:30 PM", 1430}, {"12:30 AM", 30}, {"11:45 AM", 1145}},
    /* Up */     {{"11:45 AM", 1145}, {"12:15 PM", 1215}, {"7:15", 1915}, {"01:15 AM",  115}, {"12:15 AM",   15}, {"01:45 AM",  145}, {"11:45 AM", 1145}, {"02:30 AM", 230}, {"02:30 PM", 1430}, {"12:30 AM", 30}, {"01:15 AM",  115}},
    /* Down */   {{"11:45 AM", 1145}, {"12:15 PM", 1215}, {"7:15", 1915}, {"11:15 AM", 1115}, {"10:15 AM", 1015}, {"11:45 AM", 1145}, {"09:45 AM",  945}, {"02:30 AM", 230}, {"02:30 PM", 1430}, {"12:30 AM", 30}, {"11:15 AM", 1115}},
    /* 2:30 AM */{{"11:45 AM", 1145}, {"12:15 PM", 1215}, {"7:15", 1915}, {"03:00 AM",  300}, {"02:00 AM",  200}, {"03:30 AM",  330}, {"01:30 AM",  130}, {"02:30 AM", 230}, {"02:30 PM", 1430}, {"12:30 AM", 30}, {"03:00 AM",  300}},
    /* 2:30 PM */{{"11:45 AM", 1145}, {"12:15 PM", 1215}, {"7:15", 1915}, {"03:00 PM", 1500}, {"02:00 PM", 1400}, {"03:30 PM", 1530}, {"01:30 PM", 1330}, {"02:30 AM", 230}, {"02:30 PM", 1430}, {"12:30 AM", 30}, {"03:00 PM", 1500}},
    /* Select */ {{"11:45 AM", 1145}, {"12:15 PM", 1215}, {"7:15", 1915}, {"01:00 AM",  100}, {"12:00 AM",    0}, {"01:30 AM",  130}, {"11:30 AM", 1130}, {"02:30 AM", 230}, {"02:30 PM", 1430}, {"12:30 AM", 30}, {"01:00 AM",  100}},
    /* spaces */ {{"11:45 AM", 1145}, {"12:15 PM", 1215}, {"7:15", 1915}, {"12:45 PM", 1245}, {"11:45 AM", 1145}, {"01:15 PM", 1315}, {"11:15 PM", 2315}, {"02:30 AM", 230}, {"02:30 PM", 1430}, {"12:30 AM", 30}, {"12:45 PM", 1245}},
};
// clang-format on

struct Stored {
  bool found = false;
  __int64 start = 0, end = 0;
};

Stored StoredEvent(const fs::path& file) {
  CDateTable table;
  Stored out;
  if (OpenTable(&table, file.c_str()) != 0) return out;
  CDateRecord record(&table, 1);
  CDbIterator walk(&table);
  for (int rc = walk.FindFirst(&record, 1); rc == 0; rc = walk.FindNext(&record, 1)) {
    CString text;
    record.GetSummary(text);
    if (!IsRecordValid(&record) || text != kDescription) continue;
    out = {true, record.GetStartTime(), record.GetEndTime()};
  }
  return out;
}

std::string Gmt(__int64 t) {
  const std::time_t at = static_cast<std::time_t>(t);
  std::tm fields{};
  ::gmtime_r(&at, &fields);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &fields);
  return text;
}

class TimeEntryDesktopTest : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    m_asMainWindow = true;
    StartDesktop({"Ann"}, {{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"}});
    PumpMessages();
    m_frame->MoveWindow(0, 0, 1024, 768);
    skarn::Clock::setVirtual((kDay * 86400 + 12 * 3600) * 1000);
    m_tz.emplace("SKARN_TZ", kLondon);
    ::SendMessage(m_frame->GetActiveView()->m_hWnd, WM_TIMECHANGE, 0, 0);
    PumpMessages();
  }
  void TearDown() override {
    DialogScript::clear();
    m_tz.reset();
    skarn::Clock::useRealTime();
    if (AfxGetApp()->m_pMainWnd == m_frame) AfxGetApp()->m_pMainWnd = nullptr;
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    PumpMessages();
    CoUninitialize();
  }

  fs::path File() const {
    return skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "Agendo" / "date.dat";
  }

  // The book holding one event from 11:45 AM to 12:45 PM, as another program leaves it, with the
  // day pane showing it selected.
  void BookWithTheEvent() {
    {
      CDateTable table;
      CDateRecord record(&table);
      const __int64 start = kDay * 86400 + (11 * 60 + 45) * 60;
      record.SetField(eDateStart, start);
      record.SetField(eDateEnd, start + 3600);
      record.SetTimeZone(kLondon);
      record.SetSummary(kDescription);
      ASSERT_EQ(table.AppendRecord(record), 0);
      ASSERT_EQ(SaveTable(&table, File().c_str()), 0);
    }
    DialogScript::expect({"Revert to the last saved Date Book?", {}, IDOK});
    m_frame->SendMessage(WM_COMMAND, kRevert, 0);
    PumpMessages();
    ASSERT_EQ(DialogScript::pending(), 0u) << "File > Revert asked";
    ::SendMessage(m_frame->GetActiveView()->m_hWnd, kSelectView, 100, 0);
    PumpMessages();
    HWND grid = deskapp_test::VisibleChildOfClass(m_frame->GetActiveView()->m_hWnd, "DayWnd");
    ASSERT_NE(grid, nullptr);
    int y = 0, m = 0, d = 0;
    skarn::civil::civilFromDays(kDay, y, m, d);
    ::SendMessage(::GetParent(grid), kPaneSetDate, static_cast<WPARAM>(y), MAKELPARAM(d, m));
    PumpMessages();
    ::SetFocus(grid);
    Headless::pressKey(VK_UP);
    PumpMessages();
  }

  // Edit Event on the event, the two ways in the field, then OK. Returns what the start and end
  // showed.
  std::pair<std::string, std::string> EditWith(int field, const Way& first, const Way& second) {
    return EditWith(field, {&first, &second});
  }
  std::pair<std::string, std::string> EditWith(int field, std::initializer_list<const Way*> ways) {
    std::pair<std::string, std::string> shown;
    for (const Way* way : ways) {
      DialogScript::expect({"Edit Event", [way, field](HWND sheet) { way->sheetStep(sheet, field); }, 0});
      if (way->dialogStep) {
        DialogScript::expect({"Select Time", way->dialogStep, 0});
        DialogScript::expect({"Select Time", {}, IDOK});  // once the dialog took the clicks
      }
    }
    DialogScript::expect(
        {"Edit Event",
         [&shown](HWND sheet) {
           shown = {WindowTextOf(FindById(sheet, kStart)), WindowTextOf(FindById(sheet, kEnd))};
         },
         IDOK});
    std::vector<std::string> unexpected;
    DialogScript::expect({"", [&](HWND box) { unexpected.push_back(WindowTextOf(box)); }, IDCANCEL});
    Headless::pressKey(VK_RETURN);
    PumpMessages();
    EXPECT_EQ(DialogScript::pending(), 1u) << "the sheet ran every step";
    EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
    DialogScript::clear();
    return shown;
  }

  // Every run of text the month pane of the event's day draws, one after another.
  std::string MonthPaneText() {
    HWND view = m_frame->GetActiveView()->m_hWnd;
    ::SendMessage(view, kSelectView, kMonthView, 0);
    PumpMessages();
    int y = 0, m = 0, d = 0;
    skarn::civil::civilFromDays(kDay, y, m, d);
    for (HWND pane = ::GetWindow(view, GW_CHILD); pane; pane = ::GetWindow(pane, GW_HWNDNEXT))
      if (::IsWindowVisible(pane))
        ::SendMessage(pane, kPaneSetDate, static_cast<WPARAM>(y), MAKELPARAM(d, m));
    PumpMessages();
    skarn::TextRecorder::start();
    ::RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    std::string text = "|";
    for (const auto& run : skarn::TextRecorder::stop()) text += run.text + "|";
    return text;
  }

  std::optional<skarn::testing::ScopedEnv> m_tz;
};

// Every way of setting the start, then every way again, one sheet each: the start shows the time
// written by hand for the pair and the record stores it, the event keeping its hour.
TEST_F(TimeEntryDesktopTest, TheStartShownIsTheStartStoredForEveryPairOfWaysInBothOrders) {
  for (int first = 0; first < kWays; ++first)
    for (int second = 0; second < kWays; ++second) {
      const Expected& want = kAfter[first][second];
      SCOPED_TRACE(std::string(kWayList[first].name) + ", then " + kWayList[second].name);
      ASSERT_NO_FATAL_FAILURE(BookWithTheEvent());
      const auto shown = EditWith(kStart, kWayList[first], kWayList[second]);
      ASSERT_TRUE(m_frame->SaveAll());
      EXPECT_EQ(shown.first, want.shown) << "the start shown (end " << shown.second << ")";
      const Stored stored = StoredEvent(File());
      ASSERT_TRUE(stored.found);
      const __int64 start = kDay * 86400 + (want.clock / 100 * 60 + want.clock % 100) * 60;
      EXPECT_EQ(Gmt(stored.start), Gmt(start)) << "the start stored";
      EXPECT_EQ(Gmt(stored.end), Gmt(start + 3600)) << "the end stored, an hour on";
    }
}

// The end field, the same edit, set in the pairs that cross noon or take a half of the day from the
// text, in both orders, and with a/p pressed alone after a step or a paste; the start stays at
// 11:45 AM, so an end earlier on the clock is the next day's.
TEST_F(TimeEntryDesktopTest, TheEndShownIsTheEndStoredForPairsOfWaysInBothOrders) {
  const Way designatorA{"\"a\" typed", [](HWND s, int f) { Typed(s, f, "a"); }, {}};
  const Way designatorP{"\"p\" typed", [](HWND s, int f) { Typed(s, f, "p"); }, {}};
  const Way typed1150a{"\"11:50a\" typed", [](HWND s, int f) { Typed(s, f, "11:50a"); }, {}};
  const Way typed1210p{"\"12:10p\" typed", [](HWND s, int f) { Typed(s, f, "12:10p"); }, {}};
  const Way typed10p{"\"10p\" typed", [](HWND s, int f) { Typed(s, f, "10p"); }, {}};
  const Way typed9a{"\"9a\" typed", [](HWND s, int f) { Typed(s, f, "9a"); }, {}};
  const Way& plus = kWayList[kPlus];
  const Way& minus = kWayList[kMinus];
  const Way& up = kWayList[kUp];
  const Way& bare = kWayList[kTypedBare];
  const Way& pasteAm = kWayList[kPasteAm];
  const Way& pastePm = kWayList[kPastePm];
  const Way& spaces = kWayList[kSpace];
  const struct {
    const Way& first;
    const Way& second;
    Expected end;
    bool nextDay;
  } rows[] = {
      // The end opens at 12:45 PM.
      {typed1150a, plus, {"12:20 PM", 1220}, false},
      {plus, typed1150a, {"11:50 AM", 1150}, false},
      {typed1210p, minus, {"11:40 AM", 1140}, true},
      {minus, typed1210p, {"12:10 PM", 1210}, false},
      {typed10p, pasteAm, {"02:30 AM", 230}, true},
      {pasteAm, typed10p, {"10:00 PM", 2200}, false},
      {typed9a, pastePm, {"02:30 PM", 1430}, false},
      {pastePm, typed9a, {"09:00 AM", 900}, true},
      {bare, up, {"08:15 PM", 2015}, false},
      {up, bare, {"7:15", 1915}, false},
      {spaces, up, {"02:15 PM", 1415}, false},
      {up, spaces, {"02:15 PM", 1415}, false},
      {pasteAm, designatorP, {"02:30 PM", 1430}, false},
      {pastePm, designatorA, {"02:30 AM", 230}, true},
      {plus, designatorA, {"01:15 AM", 115}, true},
      {typed10p, designatorA, {"10:00 AM", 1000}, true},
  };
  const __int64 start = kDay * 86400 + (11 * 60 + 45) * 60;
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.first.name) + ", then " + row.second.name + " in the end");
    ASSERT_NO_FATAL_FAILURE(BookWithTheEvent());
    const auto shown = EditWith(kEnd, row.first, row.second);
    ASSERT_TRUE(m_frame->SaveAll());
    EXPECT_EQ(shown.first, "11:45 AM") << "the start shown";
    EXPECT_EQ(shown.second, row.end.shown) << "the end shown";
    const Stored stored = StoredEvent(File());
    ASSERT_TRUE(stored.found);
    const int64_t day = row.nextDay ? kDay + 1 : kDay;
    EXPECT_EQ(Gmt(stored.start), Gmt(start)) << "the start stored";
    EXPECT_EQ(Gmt(stored.end), Gmt(day * 86400 + (row.end.clock / 100 * 60 + row.end.clock % 100) * 60))
        << "the end stored";
  }
}

// The minutes of the field chosen with a click, its text selected before, then keys typed.
void MinutesClicked(HWND sheet, int field, const char* keys) {
  IntoField(sheet, field);
  HWND edit = FindById(sheet, field);
  const LRESULT at = ::SendMessage(edit, EM_POSFROMCHAR, 3, 0);  // the first digit of the minutes
  POINT point{LOWORD(at) + 2, HIWORD(at) + 4};
  ::ClientToScreen(edit, &point);
  Headless::click(point.x, point.y);
  Headless::typeText(keys);
}

// The clocks of the locales: their own forms, written by hand.
enum Clock { kTwelveHour, kTwentyFourHour, kTwentyFourHourDot, kClocks };

struct LocaleRow {
  const char* name;
  bool installed;
  Clock clock;
};
// Finnish and Japanese are not among the locales the program knows without the machine's data:
// not installed, they keep the English forms of the C locale.
const LocaleRow kLocaleRows[] = {
    {"C", false, kTwelveHour},
    {"en_US.UTF-8", false, kTwelveHour},
    {"en_US.UTF-8", true, kTwelveHour},
    {"en_GB.UTF-8", false, kTwentyFourHour},
    {"en_GB.UTF-8", true, kTwentyFourHour},
    {"de_DE.UTF-8", false, kTwentyFourHour},
    {"de_DE.UTF-8", true, kTwentyFourHour},
    {"fr_FR.UTF-8", false, kTwentyFourHour},
    {"fr_FR.UTF-8", true, kTwentyFourHour},
    {"es_ES.UTF-8", false, kTwentyFourHour},
    {"es_ES.UTF-8", true, kTwentyFourHour},
    {"fi_FI.UTF-8", false, kTwelveHour},
    {"fi_FI.UTF-8", true, kTwentyFourHourDot},
    {"ja_JP.UTF-8", false, kTwelveHour},
    {"ja_JP.UTF-8", true, kTwentyFourHour},
};

// Times typed or pasted into the start (or the end) of the 11:45 to 12:45 event: what the field
// shows and what OK stores, on each clock.
struct LocaleWay {
  Way way;
  int field;
  Expected on[kClocks];
  bool beeps;
};
// clang-format off
const LocaleWay kLocaleWays[] = {
    // A 24-hour time typed on a 12-hour clock is that time; once the person moves on, it shows in
    // the clock's form.
    {{"\"14:30\" typed", [](HWND s, int f) { Typed(s, f, "14:30"); }, {}}, kStart,
     {{"14:30", 1430}, {"14:30", 1430}, {"14:30", 1430}}, false},
    {{"\"22:15\" typed, then Tab", [](HWND s, int f) { Typed(s, f, "22:15"); Headless::pressKey(VK_TAB); }, {}}, kStart,
     {{"10:15 PM", 2215}, {"22:15", 2215}, {"22:15", 2215}}, false},
    {{"\"14\" typed, then Tab", [](HWND s, int f) { Typed(s, f, "14"); Headless::pressKey(VK_TAB); }, {}}, kStart,
     {{"02:00 PM", 1400}, {"14", 1400}, {"14", 1400}}, false},
    {{"\"1450\" typed", [](HWND s, int f) { Typed(s, f, "1450"); }, {}}, kStart,
     {{"14:50", 1450}, {"14:50", 1450}, {"14.50", 1450}}, false},
    // Pasted with a designator, on either clock, and shown at once in the clock's form.
    {{"\"2:30 PM\" pasted", [](HWND s, int f) { Pasted(s, f, "2:30 PM"); }, {}}, kStart,
     {{"02:30 PM", 1430}, {"14:30", 1430}, {"14.30", 1430}}, false},
    {{"\"11:00 pm\" pasted", [](HWND s, int f) { Pasted(s, f, "11:00 pm"); }, {}}, kEnd,
     {{"11:00 PM", 2300}, {"23:00", 2300}, {"23.00", 2300}}, false},
    // ":" on every clock, the locale's own separator too; elsewhere "." is no key of the field.
    {{"\"2:30\" typed", [](HWND s, int f) { Typed(s, f, "2:30"); }, {}}, kStart,
     {{"2:30", 1430}, {"2:30", 230}, {"2:30", 230}}, false},
    {{"\"1.15\" typed", [](HWND s, int f) { Typed(s, f, "1.15"); }, {}}, kStart,
     {{"11:5", 1150}, {"11:5", 1150}, {"1.15", 115}}, false},
    // No minutes begin with 7: typed first over the minutes it begins a whole time; typed after
    // the separator it is refused with a beep.
    {{"the minutes clicked, \"7\" typed", [](HWND s, int f) { MinutesClicked(s, f, "7"); }, {}}, kStart,
     {{"7", 1900}, {"7", 700}, {"7", 700}}, false},
    {{"\"9:7\" typed", [](HWND s, int f) { Typed(s, f, "9:7"); }, {}}, kStart,
     {{"9:", 900}, {"9:", 900}, {"9:", 900}}, true},
};
// clang-format on

// Every way, in every locale named by LC_ALL, installed on the machine and not, on one running
// desktop: the field shows the time OK stores.
TEST_F(TimeEntryDesktopTest, TheTimeShownIsTheTimeStoredInEveryLocale) {
  const fs::path home = skarn::testing::TestHome::current()->path();
  struct ResetAfter {
    ~ResetAfter() { skarn::Locale::reset(); }
  } resetAfter;
  const __int64 opening = kDay * 86400 + (11 * 60 + 45) * 60;
  for (const bool installed : {false, true}) {
    skarn::testing::PrivateLocales locales(home / (installed ? "installed" : "none"));
    if (installed && !locales.install(std::vector<std::string>{"en_US", "en_GB", "de_DE", "fr_FR", "es_ES",
                                                               "fi_FI", "ja_JP"}))
      GTEST_SKIP() << "no locale compiler or no source for the locales";
    for (const LocaleRow& locale : kLocaleRows) {
      if (locale.installed != installed) continue;
      skarn::testing::ScopedEnv all("LC_ALL", locale.name);
      skarn::Locale::reset();
      for (const LocaleWay& row : kLocaleWays) {
        const Expected& want = row.on[locale.clock];
        SCOPED_TRACE(std::string(locale.name) + (installed ? " installed, " : " not installed, ") +
                     row.way.name);
        ASSERT_NO_FATAL_FAILURE(BookWithTheEvent());
        Headless::takeBeeps();
        const auto shown = EditWith(row.field, {&row.way});
        EXPECT_EQ(!Headless::takeBeeps().empty(), row.beeps) << "a beep";
        ASSERT_TRUE(m_frame->SaveAll());
        EXPECT_EQ(row.field == kStart ? shown.first : shown.second, want.shown) << "the time shown";
        const Stored stored = StoredEvent(File());
        ASSERT_TRUE(stored.found);
        const __int64 clock = kDay * 86400 + (want.clock / 100 * 60 + want.clock % 100) * 60;
        EXPECT_EQ(Gmt(stored.start), Gmt(row.field == kStart ? clock : opening)) << "the start stored";
        EXPECT_EQ(Gmt(stored.end), Gmt(row.field == kStart ? clock + 3600 : clock)) << "the end stored";
      }
      // The month pane writes the last event's time (9:00) on the same clock.
      const char* const monthTime[kClocks] = {"|9a", "|09:00", "|09.00"};
      const std::string month = MonthPaneText();
      EXPECT_NE(month.find(monthTime[locale.clock]), std::string::npos) << locale.name << " " << month;
    }
  }
}

// The locale's designators, however long and however many bytes their letters take: a click on the
// designator of the start (11:45 in the morning) or of the end (12:45 in the afternoon) in the event
// sheet selects all of it, and Up there turns it to the other half of the day with all of the new one
// selected (the texts written by hand).
TEST_F(TimeEntryDesktopTest, AClickOnTheDesignatorSelectsAllOfItInEveryLocale) {
  struct ResetAfter {
    ~ResetAfter() { skarn::Locale::reset(); }
  } resetAfter;
  const struct {
    const char* am;
    const char* pm;
  } locales[] = {{"AM", "PM"}, {"πμ", "μμ"}, {"a.m.", "p.m."}, {"午前", "午後"}};
  const struct {
    int field;
    const char* clock;
    bool morning;
  } fields[] = {{kStart, "11:45 ", true}, {kEnd, "12:45 ", false}};
  for (const auto& locale : locales) {
    skarn::Locale::reset();
    skarn::Locale::set(LOCALE_ITIME, "0");
    skarn::Locale::set(LOCALE_STIMEFORMAT, "h:mm:ss tt");
    skarn::Locale::set(LOCALE_STIME, ":");
    skarn::Locale::set(LOCALE_S1159, locale.am);
    skarn::Locale::set(LOCALE_S2359, locale.pm);
    for (const auto& at : fields) {
      SCOPED_TRACE(std::string(at.clock) + locale.am);
      ASSERT_NO_FATAL_FAILURE(BookWithTheEvent());
      struct Seen {
        std::string text;
        DWORD start = 0, end = 0;
      } clicked, stepped;
      auto look = [](HWND edit, Seen& seen) {
        seen.text = WindowTextOf(edit);
        ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&seen.start),
                      reinterpret_cast<LPARAM>(&seen.end));
      };
      DialogScript::expect({"Edit Event",
                            [&](HWND sheet) {
                              IntoField(sheet, at.field);
                              HWND edit = FindById(sheet, at.field);
                              const LRESULT pos = ::SendMessage(edit, EM_POSFROMCHAR, 6, 0);
                              POINT point{LOWORD(pos) + 2, HIWORD(pos) + 4};
                              ::ClientToScreen(edit, &point);
                              Headless::click(point.x, point.y);
                              PumpMessages();
                              look(edit, clicked);
                              Headless::pressKey(VK_UP);
                              PumpMessages();
                              look(edit, stepped);
                            },
                            IDCANCEL});
      Headless::pressKey(VK_RETURN);
      PumpMessages();
      ASSERT_EQ(DialogScript::pending(), 0u) << "Enter opened the event";
      const std::string before = std::string(at.clock) + (at.morning ? locale.am : locale.pm);
      const std::string after = std::string(at.clock) + (at.morning ? locale.pm : locale.am);
      EXPECT_EQ(clicked.text, before);
      EXPECT_EQ(clicked.start, 6u);
      EXPECT_EQ(clicked.end, before.size()) << "the click";
      EXPECT_EQ(stepped.text, after);
      EXPECT_EQ(stepped.start, 6u);
      EXPECT_EQ(stepped.end, after.size()) << "Up";
    }
  }
}

}  // namespace time_entry_desktop_test
