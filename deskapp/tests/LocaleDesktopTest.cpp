// The running desktop under the person's locale (LC_ALL), installed on the machine or not: times
// typed, stepped and chosen in the event sheet read on the locale's clock, the date field shows
// and reads its dates, and the Date Book's panes and the To Do list write their dates and times, as
// people of each country read them. The locale the desktop starts with is the one the environment
// names.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "deskapp/CDesktopApplication.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "deskapp/tests/RunningDesktop.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/CTodoTable.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/Clock.h"
#include "platform/base/Locale.h"
#include "platform/base/tests/ScopedEnv.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "platform/ui/TextRecorder.h"
#include "sharekit/HostMessages.h"
#include "sharekit/RecordFunctions.h"
#include "testing/MessagePump.h"
#include "testing/PrivateLocales.h"
#include "testing/TestHome.h"
#include "testing/TestOutput.h"

namespace locale_desktop_test {

namespace fs = std::filesystem;
using deskapp_test::ClickCentre;
using deskapp_test::WindowTextOf;
using skarn::DialogScript;
using skarn::Headless;
using skarn::testing::PumpMessages;

constexpr UINT kNewItem = 32923;       // the host's New Item command (Ctrl+N)
constexpr UINT kRevert = 32902;        // File > Revert
constexpr UINT kSelectView = 0x1D82;   // the Date Book view: show the pane of a view key
constexpr UINT kPaneSetDate = 0x1D69;  // a pane: show a day (wParam year, lParam day | month << 16)
constexpr int kDayView = 100, kWeekView = 101, kMonthView = 102, kYearView = 103;
constexpr int kDescription = 6017, kTimed = 1102, kStart = 1129, kEnd = 1130, kDate = 1126;
constexpr int kSelectTime = 6018, kHours = 5115, kSelectStart = 5113;

// What a person of the locale sees, written by hand. The day is Friday 5 March 2027.
struct Sheet {                              // the event sheet
  const char *typed, *start, *end;          // typed into the start; the start and the end then (an hour on)
  const char *upOnce, *upTwice;             // the start's hour stepped up once, then again
  const char *firstHour, *hour14, *chosen;  // Select Time's hour list at 0 and 14; its start at 14
  const char *typedDate, *date, *starting;  // typed into the date; the date field; the Repeat page's band
};
struct Panes {                                // the Date Book's panes
  const char *dayHeading, *longDate, *ruler;  // the day pane's heading, the grid's, its hours after noon
  const char *weekRange, *weekColumn;         // the week pane's heading (short dates), the day's column
  const char *monthTime, *friday, *march;     // the month pane's event time and day name; the year's
  const char* calendar;                       // the day pane's calendar: the month and the days' heads
};
struct Forms {
  const char* name;  // as the environment names it
  Sheet sheet;
  Panes panes;
};

const Forms kLocales[] = {
    {"C",
     {"10:00p", "10:00 PM", "11:00 PM", "11:00 PM", "12:00 PM", "12a", "2", "2:00 PM", "3/5/2027", "3/5/2027",
      "Starting Friday, March 5, 2027"},
     {"Fri, Mar 5, 2027", "Friday, March 5, 2027", "|12|pm|1|2|3|", "2/28/2027 to 3/6/2027", "Fri 5", "10p",
      "Friday", "March", "|March 2027|Su|Mo|Tu|We|Th|Fr|Sa|"}},
    {"en_US.UTF-8",
     {"10:00p", "10:00 PM", "11:00 PM", "11:00 PM", "12:00 PM", "12a", "2", "02:00 PM", "03/05/2027",
      "03/05/2027", "Starting Friday, March 5, 2027"},
     {"Fri, Mar 5, 2027", "Friday, March 5, 2027", "|12|pm|1|2|3|", "02/28/2027 to 03/06/2027", "Fri 5",
      "10p", "Friday", "March", "|March 2027|Su|Mo|Tu|We|Th|Fr|Sa|"}},
    {"en_GB.UTF-8",
     {"22:00", "22:00", "23:00", "23:00", "00:00", "00", "14", "14:00", "05/03/2027", "05/03/2027",
      "Starting Friday 5 March 2027"},
     {"Fri 5 Mar 2027", "Friday 5 March 2027", "|12|13|14|15|", "28/02/2027 to 06/03/2027", "Fri 5", "22:00",
      "Friday", "March", "|March 2027|Su|Mo|Tu|We|Th|Fr|Sa|"}},
    {"de_DE.UTF-8",
     {"22:00", "22:00", "23:00", "23:00", "00:00", "00", "14", "14:00", "05.03.2027", "05.03.2027",
      "Starting Freitag, 5. März 2027"},
     {"Fr 5 Mär 2027", "Freitag, 5. März 2027", "|12|13|14|15|", "28.02.2027 to 06.03.2027", "Fr 5", "22:00",
      "Freitag", "März", "|März 2027|So|Mo|Di|Mi|Do|Fr|Sa|"}},
    {"es_ES.UTF-8",
     {"22:00", "22:00", "23:00", "23:00", "00:00", "00", "14", "14:00", "05/03/2027", "05/03/2027",
      "Starting viernes, 5 de marzo de 2027"},
     {"vie 5 mar 2027", "viernes, 5 de marzo de 2027", "|12|13|14|15|", "28/02/2027 to 06/03/2027", "vie 5",
      "22:00", "viernes", "marzo", "|marzo 2027|do|lu|ma|mi|ju|vi|sá|"}},
};

void PrintTo(const Forms& forms, std::ostream* out) {
  *out << forms.name;
}

// A locale, whether the machine has it installed (else it has no locale but the C library's own),
// and the variable that names it (the others unset, or LANG naming another locale).
using Row = std::tuple<Forms, bool, const char*>;

// Every locale named by LC_ALL, not installed and installed (C is the C library's own); two named
// by LC_TIME and LANG.
std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (const Forms& forms : kLocales)
    for (const bool installed : {false, true})
      if (!installed || std::string(forms.name) != "C") rows.emplace_back(forms, installed, "LC_ALL");
  rows.emplace_back(kLocales[3], false, "LC_TIME");
  rows.emplace_back(kLocales[4], true, "LANG");
  return rows;
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  const auto& [forms, installed, variable] = info.param;
  std::string name = std::string(variable) + "_" + forms.name + (installed ? "_installed" : "_not_installed");
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// The person's environment before the desktop starts: the locale named, and the machine's locales
// only those the row installs.
class LocaleEnvironment {
 public:
  LocaleEnvironment(const char* name, bool installed, const char* variable)
      : m_locales(skarn::testing::TestHome::current()->path() / "locales"),
        m_all("LC_ALL", variable == std::string("LC_ALL") ? name : nullptr),
        m_time("LC_TIME", variable == std::string("LC_TIME") ? name : nullptr),
        m_lang("LANG", variable == std::string("LANG") ? name : "en_US.UTF-8") {
    const std::string base = std::string(name).substr(0, std::string(name).find('.'));
    m_installed = installed && m_locales.install(base);
    skarn::Locale::reset();
  }
  bool installed() const { return m_installed; }

 private:
  // Goes last: the locale of the tests' own environment again.
  struct ResetAfter {
    ~ResetAfter() { skarn::Locale::reset(); }
  } m_resetAfter;
  skarn::testing::PrivateLocales m_locales;
  skarn::testing::ScopedEnv m_all, m_time, m_lang;
  bool m_installed = false;
};

class LocaleDesktopTest : public ::testing::TestWithParam<Row>, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    const auto& [locale, installed, variable] = GetParam();
    m_environment.emplace(locale.name, installed, variable);
    if (installed && !m_environment->installed()) GTEST_SKIP() << "no locale compiler here";
    skarn::Clock::setVirtual(1796904000000);  // 2026-12-10 12:00 GMT
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    m_asMainWindow = true;  // the modules ask the main window for the current user
    StartDesktop({"Ann"}, {{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"},
                           {"UiModule2", "TaskList.dll", DESKTOP_CREATOR_TODO, "ToDo", "todo.dat"}});
    PumpMessages();
    m_frame->MoveWindow(0, 0, 1024, 768);
    PumpMessages();
  }
  void TearDown() override {
    DialogScript::clear();
    if (m_frame) {
      if (AfxGetApp()->m_pMainWnd == m_frame) AfxGetApp()->m_pMainWnd = nullptr;
      if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
      PumpMessages();
      CoUninitialize();
    }
    skarn::Clock::useRealTime();
  }
  ~LocaleDesktopTest() override {
    // The desktop goes before the locale of the tests' environment comes back.
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    m_environment.reset();
  }

  fs::path File() const {
    return skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "Agendo" / "date.dat";
  }
  fs::path ToDoFile() const {
    return skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "ToDo" / "todo.dat";
  }

  void ShowPane(int view, int year, int month, int day) {
    ::SendMessage(m_frame->GetActiveView()->m_hWnd, kSelectView, view, 0);
    PumpMessages();
    HWND pane = ::GetWindow(m_frame->GetActiveView()->m_hWnd, GW_CHILD);
    for (HWND child = pane; child; child = ::GetWindow(child, GW_HWNDNEXT))
      if (::IsWindowVisible(child)) ::SendMessage(child, kPaneSetDate, year, MAKELPARAM(day, month));
    PumpMessages();
  }

  // Every run of text the desktop's window draws, one after another; its picture kept.
  std::string DrawnText(const std::string& picture) {
    EXPECT_TRUE(Headless::renderToPng(
        m_hwnd, skarn::testing::TestOutputPath("deskapp", "locale-" + picture + ".png").string()));
    return DrawnText(m_hwnd);
  }
  static std::string DrawnText(HWND window) {
    skarn::TextRecorder::start();
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    std::string text = "|";
    for (const auto& run : skarn::TextRecorder::stop()) text += run.text + "|";
    return text;
  }

  std::optional<LocaleEnvironment> m_environment;
};

void TypeIntoStart(HWND sheet, const std::string& text) {
  ::SetFocus(deskapp_test::VisibleChild(sheet, kTimed));
  Headless::pressKey(VK_TAB);  // into the start, its text selected
  Headless::typeText(text);
}

std::string ListEntry(HWND list, int index) {
  char text[32] = {};
  ::SendMessage(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
  return text;
}

// The start stored for the event, as a wall-clock time of the tests' zone ("22:00"), and its length.
std::string StoredStart(const fs::path& file, const std::string& description, int* minutes) {
  CDateTable table;
  if (OpenTable(&table, file.c_str()) != 0) return "no book";
  CDateRecord record(&table, 1);
  CDbIterator walk(&table);
  for (int rc = walk.FindFirst(&record, 1); rc == 0; rc = walk.FindNext(&record, 1)) {
    CString text;
    record.GetSummary(text);
    if (!IsRecordValid(&record) || description != text.GetString()) continue;
    const CTimeTz start(record.GetStartTime());
    *minutes = int((record.GetEndTime() - record.GetStartTime()) / 60);
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d", start.GetYear(), start.GetMonth(),
                  start.GetDay(), start.GetHour(), start.GetMinute());
    return out;
  }
  return "not stored";
}

// A new event: its start typed on the locale's clock, its hour stepped up twice and down twice
// again, Select Time's hours looked at and 14 chosen (then Cancel), its date typed in the locale's
// order; what OK stores is what the sheet showed; then the day, week, year and month panes and the
// To Do list show the day's date and the event's time.
TEST_P(LocaleDesktopTest, TimesAndDatesAreThePersonsLocales) {
  const Forms& forms = std::get<0>(GetParam());
  const std::string picture = RowName({GetParam(), 0});
  ::SendMessage(m_frame->GetActiveView()->m_hWnd, kSelectView, kDayView, 0);
  PumpMessages();
  struct Seen {
    std::string start, end, upOnce, upTwice, downAgain, firstHour, hour14, chosen, date, repeatPage;
    SYSTEMTIME day{};
  } seen;
  // Keys typed in one step are handled before the next step runs.
  auto field = [](HWND sheet, int id) { return deskapp_test::VisibleChild(sheet, id); };
  const std::vector<std::function<void(HWND)>> steps = {
      [&](HWND sheet) {
        ::SetFocus(field(sheet, kDescription));
        Headless::typeText("Late shift");
      },
      [&](HWND sheet) {
        TypeIntoStart(sheet, forms.sheet.typed);
        Headless::pressKey(VK_TAB);  // on to the end, which keeps the event's hour
      },
      [&](HWND sheet) {
        seen.start = WindowTextOf(field(sheet, kStart));
        seen.end = WindowTextOf(field(sheet, kEnd));
        ::SetFocus(field(sheet, kStart));
        Headless::pressKey(VK_HOME);  // the hour
        Headless::pressKey(VK_UP);
      },
      [&](HWND sheet) {
        seen.upOnce = WindowTextOf(field(sheet, kStart));
        Headless::pressKey(VK_UP);
      },
      [&](HWND sheet) {
        seen.upTwice = WindowTextOf(field(sheet, kStart));
        Headless::pressKey(VK_DOWN);
        Headless::pressKey(VK_DOWN);
      },
      [&](HWND sheet) {
        seen.downAgain = WindowTextOf(field(sheet, kStart));
        ClickCentre(field(sheet, kSelectTime));
      },
      [&](HWND sheet) {
        ::SetFocus(field(sheet, kDate));
        Headless::typeText(forms.sheet.typedDate);
        Headless::pressKey(VK_TAB);
      },
      [&](HWND sheet) {
        seen.date = WindowTextOf(field(sheet, kDate));
        ::SendMessage(field(sheet, kDate), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&seen.day));
        deskapp_test::ClickSheetTab(sheet, 1);  // Repeat
      },
      [&](HWND sheet) { seen.repeatPage = DrawnText(sheet); },
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    DialogScript::expect({"New Event", steps[i], 0});
    if (i != 5) continue;
    // Select Time: its hours looked at, 14 chosen from the keyboard, then Cancel.
    DialogScript::expect({"Select Time",
                          [&](HWND dialog) {
                            HWND hours = ::GetDlgItem(dialog, kHours);
                            seen.firstHour = ListEntry(hours, 0);
                            seen.hour14 = ListEntry(hours, 14);
                            ::SetFocus(hours);
                            Headless::pressKey(VK_HOME);
                            for (int k = 0; k < 14; ++k) Headless::pressKey(VK_DOWN);
                          },
                          0});
    DialogScript::expect(
        {"Select Time", [&](HWND dialog) { seen.chosen = WindowTextOf(::GetDlgItem(dialog, kSelectStart)); },
         IDCANCEL});
  }
  DialogScript::expect({"New Event", {}, IDOK});
  std::vector<std::string> unexpected;
  DialogScript::expect({"", [&](HWND box) { unexpected.push_back(WindowTextOf(box)); }, IDCANCEL});
  ::SendMessage(m_hwnd, WM_COMMAND, kNewItem, 0);
  PumpMessages();
  EXPECT_EQ(DialogScript::pending(), 1u) << "every step ran";
  EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
  DialogScript::clear();

  EXPECT_EQ(seen.start, forms.sheet.start);
  EXPECT_EQ(seen.end, forms.sheet.end);
  EXPECT_EQ(seen.upOnce, forms.sheet.upOnce);
  EXPECT_EQ(seen.upTwice, forms.sheet.upTwice);
  EXPECT_EQ(seen.downAgain, forms.sheet.start);
  EXPECT_EQ(seen.firstHour, forms.sheet.firstHour);
  EXPECT_EQ(seen.hour14, forms.sheet.hour14);
  EXPECT_EQ(seen.chosen, forms.sheet.chosen);
  EXPECT_EQ(seen.date, forms.sheet.date);
  EXPECT_NE(seen.repeatPage.find(std::string("|") + forms.sheet.starting + "|"), std::string::npos)
      << seen.repeatPage;
  EXPECT_EQ(seen.day.wYear * 10000 + seen.day.wMonth * 100 + seen.day.wDay, 20270305) << "the day typed";
  ASSERT_TRUE(m_frame->SaveAll());
  int minutes = 0;
  EXPECT_EQ(StoredStart(File(), "Late shift", &minutes), "2027-03-05 22:00");
  EXPECT_EQ(minutes, 60);

  ShowPane(kDayView, 2027, 3, 5);
  const std::string day = DrawnText("day-" + picture);
  EXPECT_NE(day.find(std::string("|") + forms.panes.dayHeading + "|"), std::string::npos) << day;
  EXPECT_NE(day.find(std::string("|") + forms.panes.longDate + "|"), std::string::npos) << day;
  EXPECT_NE(day.find(forms.panes.calendar), std::string::npos) << day;
  const std::string grid =
      DrawnText(deskapp_test::VisibleChildOfClass(m_frame->GetActiveView()->m_hWnd, "DayWnd"));
  EXPECT_NE(grid.find(forms.panes.ruler), std::string::npos) << grid;

  ShowPane(kWeekView, 2027, 3, 5);
  const std::string week = DrawnText("week-" + picture);
  EXPECT_NE(week.find(std::string("|") + forms.panes.weekRange + "|"), std::string::npos) << week;
  EXPECT_NE(week.find(std::string("|") + forms.panes.weekColumn + "|"), std::string::npos) << week;

  ShowPane(kYearView, 2027, 3, 5);
  const std::string year = DrawnText("year-" + picture);
  EXPECT_NE(year.find(std::string("|") + forms.panes.march + "|"), std::string::npos) << year;

  // The To Do list: an item due that day, as another program leaves it.
  {
    CTodoTable table;
    CTodoRecord record(&table);
    record.SetDescription("Pay rent");
    record.SetField(eTodoDueDate, __int64(deskapp_test::Day(2027, 3, 5)) * 86400);
    ASSERT_EQ(table.AppendRecord(record), 0);
    ASSERT_EQ(SaveTable(&table, ToDoFile().c_str()), 0);
  }
  ASSERT_TRUE(
      m_frame->ActivateComponent(m_components.FindByCreator(COMPONENT_KIND_MODULE, DESKTOP_CREATOR_TODO)));
  DialogScript::expect({"Revert", {}, IDOK});
  m_frame->SendMessage(WM_COMMAND, kRevert, 0);
  PumpMessages();
  const std::string toDo = DrawnText("todo-" + picture);
  EXPECT_EQ(DialogScript::pending(), 0u) << "File > Revert asked";
  DialogScript::clear();
  EXPECT_NE(toDo.find(std::string("|") + forms.sheet.date + "|"), std::string::npos) << toDo;
  EXPECT_NE(toDo.find(std::string("|") + forms.panes.longDate + "|"), std::string::npos) << toDo;
  ASSERT_TRUE(
      m_frame->ActivateComponent(m_components.FindByCreator(COMPONENT_KIND_MODULE, DESKTOP_CREATOR_DATE)));

  ShowPane(kMonthView, 2027, 3, 5);
  const std::string month = DrawnText("month-" + picture);
  EXPECT_NE(month.find(forms.panes.monthTime), std::string::npos) << month;
  EXPECT_NE(month.find(std::string("|") + forms.panes.friday + "|"), std::string::npos) << month;
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleDesktopTest, ::testing::ValuesIn(Rows()), RowName);

}  // namespace locale_desktop_test
