// The running desktop under the person's locale, installed or not: the texts it writes itself (the
// import question, the print's date-range heading) show dates and times as the locale writes them,
// and dates typed into the event sheet and the print dialog are read as people type them (two-digit
// years, the whole date replaced). Page Setup reads margins with the decimal comma the program's
// numbers show, and with a point.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "deskapp/DeskAppResource.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "deskapp/tests/RunningDesktop.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/Clock.h"
#include "platform/base/Launcher.h"
#include "platform/base/Locale.h"
#include "platform/base/tests/ScopedEnv.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "sharekit/HostMessages.h"
#include "sharekit/RecordFunctions.h"
#include "testing/MessagePump.h"
#include "testing/PrivateLocales.h"
#include "testing/TestHome.h"

namespace locale_texts_test {

namespace fs = std::filesystem;
using deskapp_test::ClickCentre;
using deskapp_test::VisibleChild;
using deskapp_test::WindowTextOf;
using skarn::DialogScript;
using skarn::Headless;
using skarn::testing::PumpMessages;

constexpr UINT kNewItem = 32923;  // the host's New Item command (Ctrl+N)
constexpr int kDescription = 6017, kDate = 1126;
constexpr int kPrintFrom = 5120, kPrintTo = 5122;
constexpr int kQuestionText = 4071;  // the import question's text

// What a person of the locale reads and types, written by hand.
struct Texts {
  const char* name;      // as LC_ALL names it
  const char* question;  // the import question of an event on Tuesday 5 January 2027, 18:00-19:00
  const char* heading;   // the print's heading for 5 to 7 January 2027
  const char* from;      // the print's first date typed (four-digit year) and its last (two digits)
  const char* to;
  const char* sheetDate;  // typed into the event sheet's date, two-digit year 31
  const char* sheetShown;
  int rightToYear;  // Right presses from the date's first field to its year
};

const Texts kTexts[] = {
    {"C", "Tuesday, January 5, 2027\n06:00 PM - 07:00 PM\n\nTrip", "January 5, 2027 - January 7, 2027",
     "1/5/2027", "1/7/27", "3/5/31", "3/5/2031", 2},
    {"de_DE.UTF-8", "Dienstag, 5. Januar 2027\n18:00 - 19:00\n\nTrip", "5. Januar 2027 - 7. Januar 2027",
     "05.01.2027", "7.1.27", "5.3.31", "05.03.2031", 2},
    {"sv_SE.UTF-8", "2027 januari 5, tisdag\n18:00 - 19:00\n\nTrip", "2027 januari 5 - 2027 januari 7",
     "2027-01-05", "27-1-7", "31-3-5", "2031-03-05", 0},
};

// A locale and whether the machine has it installed.
struct Row {
  Texts texts;
  bool installed;
};

void PrintTo(const Row& row, std::ostream* out) {
  *out << row.texts.name << (row.installed ? " installed" : " not installed");
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  std::string name =
      std::string(info.param.texts.name) + (info.param.installed ? "_installed" : "_not_installed");
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// C as it is; German installed and not (its forms then come from the desktop's own data); Swedish,
// whose dates put the year first, installed.
std::vector<Row> Rows() {
  return {{kTexts[0], false}, {kTexts[1], false}, {kTexts[1], true}, {kTexts[2], true}};
}

// The desktop started under a locale that LC_ALL names, the machine's locales only those the test
// installs (with their numbers when asked).
class LocaleDesktop : protected deskapp_test::RunningDesktop {
 protected:
  // False (the test skipped) when the machine cannot install the locale.
  bool StartIn(const char* name, bool installed, bool numbers = false) {
    m_locales.emplace(skarn::testing::TestHome::current()->path() / "locales");
    m_all.emplace("LC_ALL", name);
    const std::string base = std::string(name).substr(0, std::string(name).find('.'));
    if (installed && !m_locales->install(base, numbers)) return false;
    skarn::Locale::reset();
    skarn::Clock::setVirtual(1796904000000);  // 2026-12-10 12:00 GMT
    m_com = CoInitialize(nullptr) == S_OK;
    EXPECT_TRUE(m_com);
    m_asMainWindow = true;
    StartDesktop({"Ann"}, {{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"}});
    PumpMessages();
    m_frame->MoveWindow(0, 0, 1024, 768);
    PumpMessages();
    return true;
  }
  // The desktop goes before the locale and the clock of the tests' environment come back.
  ~LocaleDesktop() {
    if (m_frame && AfxGetApp()->m_pMainWnd == m_frame) AfxGetApp()->m_pMainWnd = nullptr;
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    PumpMessages();
    if (m_com) CoUninitialize();
    skarn::Clock::useRealTime();
    m_all.reset();
    m_locales.reset();
    skarn::Locale::reset();
  }

  // The calendar file of one event of New York's wall clock, handed over as a file manager hands it.
  std::string HandOver(const char* file, const char* start, const char* end, const char* summary,
                       int answer) {
    std::ofstream(skarn::testing::TestHome::current()->driveC() / file, std::ios::binary)
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Calendar//EN\r\nBEGIN:VEVENT\r\nUID:" << file
        << "\r\nDTSTART;TZID=America/New_York:" << start << "\r\nDTEND;TZID=America/New_York:" << end
        << "\r\nSUMMARY:" << summary << "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    std::string question = "(not asked)";
    DialogScript::expect({"Import Event",
                          [&](HWND dialog) { question = WindowTextOf(::GetDlgItem(dialog, kQuestionText)); },
                          answer});
    m_frame->RouteItems({CString(("C:\\" + std::string(file)).c_str())});
    PumpMessages();
    EXPECT_EQ(DialogScript::pending(), 0u);
    return question;
  }

  fs::path DateBook() const {
    return skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "Agendo" / "date.dat";
  }

 private:
  std::optional<skarn::testing::PrivateLocales> m_locales;
  std::optional<skarn::testing::ScopedEnv> m_all;
  bool m_com = false;
};

class LocaleTextsDesktopTest : public ::testing::TestWithParam<Row>, protected LocaleDesktop {
 protected:
  void SetUp() override {
    if (!StartIn(GetParam().texts.name, GetParam().installed)) GTEST_SKIP() << "no locale compiler here";
  }
};

// The days of the Date Book's valid stored events, as YYYY-MM-DD: a timed event's in the tests'
// zone, an untimed one's (stored at midnight GMT of its day) in GMT.
std::vector<std::string> StoredDays(const fs::path& file) {
  std::vector<std::string> days;
  CDateTable table;
  if (OpenTable(&table, file.c_str()) != 0) return days;
  CDateRecord record(&table, 1);
  CDbIterator walk(&table);
  for (int rc = walk.FindFirst(&record, 1); rc == 0; rc = walk.FindNext(&record, 1)) {
    if (!IsRecordValid(&record)) continue;
    const CTimeTz start =
        record.IsTrue(eDateUntimed) ? CTimeTz(record.GetStartTime(), "GMT") : CTimeTz(record.GetStartTime());
    char day[16];
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", start.GetYear(), start.GetMonth(), start.GetDay());
    days.push_back(day);
  }
  return days;
}

std::string PdfText(const fs::path& pdf) {
  std::string text;
  EXPECT_EQ(skarn::Launcher::run("pdftotext", {"-layout", pdf.string(), "-"}, &text), 0);
  return text;
}

// A date typed into the event sheet with a two-digit year (31) is that year of this century; a year
// the Date Book cannot hold (69: 2069) is refused with a message, and the date typed before stays
// and is stored. A calendar handed over then asks with the event's day and times in the locale's
// forms; the Date Book printed from the 5th to the 7th of January, both dates typed into the print
// dialog's fields after a click on each (the last with a two-digit year), is headed by that range
// as the locale writes dates.
TEST_P(LocaleTextsDesktopTest, TypedDatesAndTheTextsTheDesktopWritesAreInTheLocalesForms) {
  const Texts& texts = GetParam().texts;
  std::string shown, afterRefusal;
  DialogScript::expect({"New Event",
                        [&](HWND sheet) {
                          ::SetFocus(VisibleChild(sheet, kDescription));
                          Headless::typeText("Far trip");
                        },
                        0});
  // Keys typed in one step are handled before the next step runs.
  DialogScript::expect({"New Event",
                        [&](HWND sheet) {
                          ::SetFocus(VisibleChild(sheet, kDate));
                          Headless::typeText(texts.sheetDate);
                          Headless::pressKey(VK_TAB);
                        },
                        0});
  DialogScript::expect({"New Event",
                        [&](HWND sheet) {
                          shown = WindowTextOf(VisibleChild(sheet, kDate));
                          ::SetFocus(VisibleChild(sheet, kDate));
                          for (int i = 0; i < texts.rightToYear; ++i) Headless::pressKey(VK_RIGHT);
                          Headless::typeText("69");
                          Headless::pressKey(VK_TAB);
                        },
                        0});
  DialogScript::expect({"2069 is not a year", {}, IDOK});
  DialogScript::expect(
      {"New Event", [&](HWND sheet) { afterRefusal = WindowTextOf(VisibleChild(sheet, kDate)); }, IDOK});
  ::SendMessage(m_hwnd, WM_COMMAND, kNewItem, 0);
  PumpMessages();
  EXPECT_EQ(DialogScript::pending(), 0u) << "every step ran";
  EXPECT_EQ(shown, texts.sheetShown);
  const auto boxes = DialogScript::takeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u) << "the refusal was said";
  EXPECT_EQ(boxes[0].first, "New Event");
  EXPECT_EQ(boxes[0].second, "2069 is not a year this date can have.\nEnter a year from 1970 to 2031.");
  EXPECT_EQ(afterRefusal, texts.sheetShown);
  ASSERT_TRUE(m_frame->SaveAll());
  EXPECT_EQ(StoredDays(DateBook()), std::vector<std::string>{"2031-03-05"});

  EXPECT_EQ(HandOver("trip.ics", "20270105T180000", "20270105T190000", "Trip", IDOK), texts.question);
  HandOver("call.ics", "20270107T090000", "20270107T100000", "Call", IDOK);

  const fs::path documents = fs::path(std::getenv("SKARN_HOME")) / "Documents";
  std::error_code ignored;
  fs::remove_all(documents, ignored);
  std::string from, to;
  const auto typeInto = [](int id, const char* date) {
    return [id, date](HWND dialog) {
      ClickCentre(::GetDlgItem(dialog, id));
      Headless::typeText(date);
    };
  };
  DialogScript::expect({"Print", typeInto(kPrintFrom, texts.from), 0});
  DialogScript::expect({"Print", typeInto(kPrintTo, texts.to), 0});
  DialogScript::expect({"Print",
                        [&](HWND dialog) {
                          from = WindowTextOf(::GetDlgItem(dialog, kPrintFrom));
                          to = WindowTextOf(::GetDlgItem(dialog, kPrintTo));
                        },
                        IDOK});
  ::SendMessage(m_hwnd, WM_COMMAND, ID_FILE_PRINT, 0);
  PumpMessages();
  EXPECT_EQ(DialogScript::pending(), 0u) << "the print dialog took its steps";
  EXPECT_TRUE(DialogScript::takeMessageBoxes().empty()) << "both dates were read";
  EXPECT_EQ(from, texts.from) << "the date typed replaced the one shown";
  EXPECT_EQ(to, texts.to);
  std::vector<fs::path> pdfs;
  for (const auto& entry : fs::directory_iterator(documents, ignored))
    if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path());
  ASSERT_EQ(pdfs.size(), 1u);
  const std::string printed = PdfText(pdfs.front());
  EXPECT_NE(printed.find(texts.heading), std::string::npos) << printed;
  EXPECT_NE(printed.find("Call"), std::string::npos) << printed;
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleTextsDesktopTest, ::testing::ValuesIn(Rows()), RowName);

// File > Page Setup under a locale whose numbers put a comma before the decimals (fr_FR installed,
// its numbers as the program's start gives them): the margins show with a comma, a margin typed
// with a point or a comma is kept, and one that is no number is named.
class PageSetupDesktopTest : public ::testing::Test, protected LocaleDesktop {
 protected:
  void SetUp() override {
    m_numbers = std::setlocale(LC_NUMERIC, nullptr);
    if (!StartIn("fr_FR.UTF-8", true, true) || !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
      GTEST_SKIP() << "no locale compiler here";
  }
  void TearDown() override { std::setlocale(LC_NUMERIC, m_numbers.c_str()); }

  // Page Setup's next opening from the File menu's command: the left margin shown, then `left`
  // typed over it and OK pressed.
  void TypeLeftMargin(const char* left) {
    DialogScript::expect({"Page Setup",
                          [this, left](HWND dialog) {
                            m_shown.push_back(WindowTextOf(::GetDlgItem(dialog, edt4)));
                            ::SetFocus(::GetDlgItem(dialog, edt4));
                            ::SendDlgItemMessage(dialog, edt4, EM_SETSEL, 0, -1);
                            Headless::typeText(left);
                          },
                          0});
    DialogScript::expect({"Page Setup", {}, IDOK});
  }
  void OpenPageSetup() {
    ::SendMessage(m_hwnd, WM_COMMAND, ID_FILE_PAGE_SETUP_COMMAND, 0);
    PumpMessages();
  }

  std::vector<std::string> m_shown;  // the left margin each time the dialog showed it

 private:
  std::string m_numbers;
};

TEST_F(PageSetupDesktopTest, MarginsAreReadWithACommaOrAPointAndOneNotUnderstoodIsNamed) {
  std::string top;
  TypeLeftMargin("0.5");
  OpenPageSetup();
  TypeLeftMargin("0,75");
  OpenPageSetup();
  TypeLeftMargin("x1");
  DialogScript::expect({"The left margin, \"x1\", is not a number", {}, IDOK});
  DialogScript::expect({"Page Setup",
                        [&](HWND dialog) {
                          m_shown.push_back(WindowTextOf(::GetDlgItem(dialog, edt4)));
                          top = WindowTextOf(::GetDlgItem(dialog, edt5));
                        },
                        IDCANCEL});
  OpenPageSetup();
  DialogScript::expect({"Page Setup",
                        [&](HWND dialog) { m_shown.push_back(WindowTextOf(::GetDlgItem(dialog, edt4))); },
                        IDCANCEL});
  OpenPageSetup();
  EXPECT_EQ(DialogScript::pending(), 0u);
  EXPECT_EQ(top, "0,25") << "the margins show the locale's comma";
  EXPECT_EQ(m_shown, (std::vector<std::string>{"0,25", "0,50", "0,75", "x1", "0,75"}))
      << "each margin kept shows the next time; the one refused stays to be typed again";
}

}  // namespace locale_texts_test
