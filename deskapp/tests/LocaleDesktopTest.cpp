// The running desktop under the person's locale (LC_ALL), installed on the machine or not: times
// typed, stepped and chosen in the event sheet read on the locale's clock, the date field shows
// and reads its dates, and the Date Book's panes write their dates and times, as people of each
// country read them. The locale the desktop starts with is the one the environment names.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "deskapp/CDesktopApplication.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "deskapp/tests/RunningDesktop.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/Clock.h"
#include "platform/base/Locale.h"
#include "platform/base/tests/ScopedEnv.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "platform/ui/TextRecorder.h"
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
constexpr UINT kSelectView = 0x1D82;   // the Date Book view: show the pane of a view key
constexpr UINT kPaneSetDate = 0x1D69;  // a pane: show a day (wParam year, lParam day | month << 16)
constexpr int kDayView = 100, kMonthView = 102;
constexpr int kDescription = 6017, kTimed = 1102, kStart = 1129, kEnd = 1130, kDate = 1126;
constexpr int kSelectTime = 6018, kHours = 5115, kSelectStart = 5113;

// What a person of the locale sees, written by hand. The day is Friday 5 March 2027.
struct Row {
  const char* name;    // LC_ALL
  bool installed;      // the machine has the locale (else no locale at all but C)
  const char* typed;   // typed into the start of a new event
  const char* start;   // the start field then
  const char* end;     // the end field (the sheet keeps the hour the event lasts)
  const char* upOnce;  // the start's hour stepped up once, then again
  const char* upTwice;
  const char* firstHour;  // Select Time's hour list: the first entry and the one of 14:00
  const char* hour14;
  const char* chosen;     // Select Time's start after choosing 14
  const char* typedDate;  // the day typed into the date field
  const char* dateShown;  // the date field's text
  const char* dayPane;    // the day pane's heading
  const char* monthTime;  // the month pane's time of the event
  const char* friday;     // the month pane's name of the day
  const char* longDate;   // the day's heading over its grid
  const char* ruler;      // the grid's hour labels after noon
};

const Row kRows[] = {
    {"C", false, "10:00p", "10:00 PM", "11:00 PM", "11:00 PM", "12:00 PM", "12a", "2", "2:00 PM", "3/5/2027",
     "3/5/2027", "Fri, Mar 5, 2027", "10p", "Friday", "Friday, March 5, 2027", "|12|pm|1|2|3|"},
    {"en_US.UTF-8", false, "10:00p", "10:00 PM", "11:00 PM", "11:00 PM", "12:00 PM", "12a", "2", "02:00 PM",
     "03/05/2027", "03/05/2027", "Fri, Mar 5, 2027", "10p", "Friday", "Friday, March 5, 2027",
     "|12|pm|1|2|3|"},
    {"en_GB.UTF-8", true, "22:00", "22:00", "23:00", "23:00", "00:00", "00", "14", "14:00", "05/03/2027",
     "05/03/2027", "Fri 5 Mar 2027", "22:00", "Friday", "Friday 5 March 2027", "|12|13|14|15|"},
    {"de_DE.UTF-8", false, "22:00", "22:00", "23:00", "23:00", "00:00", "00", "14", "14:00", "05.03.2027",
     "05.03.2027", "Fr 5 Mär 2027", "22:00", "Freitag", "Freitag, 5. März 2027", "|12|13|14|15|"},
    {"de_DE.UTF-8", true, "22:00", "22:00", "23:00", "23:00", "00:00", "00", "14", "14:00", "05.03.2027",
     "05.03.2027", "Fr 5 Mär 2027", "22:00", "Freitag", "Freitag, 5. März 2027", "|12|13|14|15|"},
    {"es_ES.UTF-8", false, "22:00", "22:00", "23:00", "23:00", "00:00", "00", "14", "14:00", "05/03/2027",
     "05/03/2027", "vie 5 mar 2027", "22:00", "viernes", "viernes, 5 de marzo de 2027", "|12|13|14|15|"},
    {"es_ES.UTF-8", true, "22:00", "22:00", "23:00", "23:00", "00:00", "00", "14", "14:00", "05/03/2027",
     "05/03/2027", "vie 5 mar 2027", "22:00", "viernes", "viernes, 5 de marzo de 2027", "|12|13|14|15|"},
};

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name + (info.param.installed ? "_installed" : "_not_installed");
}

// The person's environment before the desktop starts: the locale named, and the machine's locales
// only those the row installs.
class LocaleEnvironment {
 public:
  explicit LocaleEnvironment(const Row& row)
      : m_locales(skarn::testing::TestHome::current()->path() / "locales"), m_all("LC_ALL", row.name) {
    const std::string name = row.name;
    if (row.installed) m_installed = m_locales.install(name.substr(0, name.find('.')));
    skarn::Locale::reset();
  }
  bool installed() const { return m_installed; }

 private:
  // Goes last: the locale of the tests' own environment again.
  struct ResetAfter {
    ~ResetAfter() { skarn::Locale::reset(); }
  } m_resetAfter;
  skarn::testing::PrivateLocales m_locales;
  skarn::testing::ScopedEnv m_all;
  bool m_installed = false;
};

class LocaleDesktopTest : public ::testing::TestWithParam<Row>, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    m_environment.emplace(GetParam());
    if (GetParam().installed && !m_environment->installed()) GTEST_SKIP() << "no locale compiler here";
    skarn::Clock::setVirtual(1796904000000);  // 2026-12-10 12:00 GMT
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    m_asMainWindow = true;  // the modules ask the main window for the current user
    StartDesktop({"Ann"}, {{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"}});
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
// again, Select Time's hours looked at (Cancel), and its date typed in the locale's order; what OK
// stores is what the sheet showed; then the day and month panes show the event's date and time.
TEST_P(LocaleDesktopTest, TimesAndDatesAreThePersonsLocales) {
  const Row& row = GetParam();
  ::SendMessage(m_frame->GetActiveView()->m_hWnd, kSelectView, kDayView, 0);
  PumpMessages();
  struct Seen {
    std::string start, end, upOnce, upTwice, downAgain, firstHour, hour14, chosen, date;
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
        TypeIntoStart(sheet, row.typed);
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
        Headless::typeText(row.typedDate);
        Headless::pressKey(VK_TAB);
      },
      [&](HWND sheet) {
        seen.date = WindowTextOf(field(sheet, kDate));
        ::SendMessage(field(sheet, kDate), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&seen.day));
      },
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

  EXPECT_EQ(seen.start, row.start);
  EXPECT_EQ(seen.end, row.end);
  EXPECT_EQ(seen.upOnce, row.upOnce);
  EXPECT_EQ(seen.upTwice, row.upTwice);
  EXPECT_EQ(seen.downAgain, row.start);
  EXPECT_EQ(seen.firstHour, row.firstHour);
  EXPECT_EQ(seen.hour14, row.hour14);
  EXPECT_EQ(seen.chosen, row.chosen);
  EXPECT_EQ(seen.date, row.dateShown);
  EXPECT_EQ(seen.day.wYear * 10000 + seen.day.wMonth * 100 + seen.day.wDay, 20270305) << "the day typed";
  ASSERT_TRUE(m_frame->SaveAll());
  int minutes = 0;
  EXPECT_EQ(StoredStart(File(), "Late shift", &minutes), "2027-03-05 22:00");
  EXPECT_EQ(minutes, 60);

  ShowPane(kDayView, 2027, 3, 5);
  const std::string day = DrawnText("day-" + RowName({row, 0}));
  EXPECT_NE(day.find(std::string("|") + row.dayPane + "|"), std::string::npos) << day;
  EXPECT_NE(day.find(std::string("|") + row.longDate + "|"), std::string::npos) << day;
  const std::string grid =
      DrawnText(deskapp_test::VisibleChildOfClass(m_frame->GetActiveView()->m_hWnd, "DayWnd"));
  EXPECT_NE(grid.find(row.ruler), std::string::npos) << grid;

  ShowPane(kMonthView, 2027, 3, 5);
  const std::string month = DrawnText("month-" + RowName({row, 0}));
  EXPECT_NE(month.find(row.monthTime), std::string::npos) << month;
  EXPECT_NE(month.find(std::string("|") + row.friday + "|"), std::string::npos) << month;
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleDesktopTest, ::testing::ValuesIn(kRows), RowName);

}  // namespace locale_desktop_test
