// Printing the Date Book: the entry list of a range (occurrences, order, privacy), the ranges the
// views start a job with, the date and time labels, and whole jobs printed through the view base's
// print loop to a PDF file that pdftotext reads back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "agendo/data/CDateEvent.h"
#include "agendo/dialogs/DatePrintDialog.h"
#include "agendo/dialogs/DatePrintItems.h"
#include "agendo/dialogs/DatePrintJob.h"
#include "agendo/dialogs/DialogResources.h"
#include "agendo/tests/AgendoFakes.h"
#include "outside/tuvoui/CTuvoUICompDoc.h"
#include "platform/base/Launcher.h"
#include "platform/base/Locale.h"
#include "platform/base/PathMap.h"
#include "platform/ui/Dialogs.h"
#include "testing/TestOutput.h"
#include "testing/fakes/deskapp/TestHost.h"

using namespace agendo_test;

namespace {

namespace fs = std::filesystem;
// Repeat end given to every daily repeat in these tests.
constexpr __int64 kNoEnd = 0x749EAFFF;

// New York: GMT-5 in winter, GMT-4 from 8 March to 1 November 2026.
__int64 Est(int y, int m, int d, int h = 0, int mi = 0) {
  // New York standard time is moved to GMT by adding 5 hours; e.g. Est(2026, 3, 4, 9) is Gmt(2026,
  // 3, 4, 14).
  return Gmt(y, m, d, h + 5, mi);
}
__int64 Edt(int y, int m, int d, int h = 0, int mi = 0) {
  // Daylight time adds 4 hours; e.g. Edt(2026, 3, 14, 23, 59) is Gmt(2026, 3, 14, 27, 59), that is
  // 03:59 on the 15th.
  return Gmt(y, m, d, h + 4, mi);
}

// Descriptions of the entries in their printed order.
std::vector<std::string> texts(const std::vector<DatePrintEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.emplace_back(e.description.GetString());
  return out;
}

// A view as the Date Book's answers the print loop with its job.
class CPrintingView : public CTuvoUICompView {
 public:
  CPrintingView() : CTuvoUICompView(IDD_PAGE_NOTE) {}
  // The settings are copied before collecting, so a test can read what the dialog handed the job
  // even after the job changes them.
  BOOL CollectPrintRecords() override {
    m_collected = m_job.m_settings;
    return m_job.Collect(*this, m_table, m_hidePrivate, FALSE);
  }
  BOOL TwoColumnPrintFormat() override { return m_job.TwoColumns(); }
  CRecordPrintItem* GetRecordPrintItem(int n) override { return m_job.RecordItem(*this, n); }
  CPageHeader* GetPageHeader() override { return m_job.PageHeader(*this); }
  CPageFooter* GetPageFooter(int page) override { return m_job.PageFooter(*this, page, "Book"); }
  CString GetPrintRangeLabelForRec(int n, int brief) override { return m_job.RangeLabel(*this, n, brief); }
  void PrintRecords(CDC* pDC, CRect& body) override { m_job.PrintRecords(*this, pDC, body); }
  // With a view key of 0 the system print dialog is left as it is.
  void CustomizePrintDialog(PRINTDLG& pd) override {
    if (m_viewKey)
      CustomizeDatePrintDialog(pd, ::GetModuleHandle(nullptr), m_job.m_settings, m_viewKey, m_currentDate);
  }
  CDatePrintJob m_job;
  DatePrintSettings m_collected;  // the settings as the job began
  // Tests set 100 to 103 to preset the dialog's range for a view.
  int m_viewKey = 0;              // 0: the plain print dialog
  CTimeTz m_currentDate;
  CDateTable* m_table = nullptr;
  BOOL m_hidePrivate = FALSE;
};

// A bare document the view is attached to, titled "Date Book" in the job tests.
class CPrintingDoc : public CTuvoUICompDoc {};

class DatePrintTest : public AgendoTest {
 protected:
  // The locale is reset after every test so a 24-hour clock set by one test cannot leak into the
  // next.
  void TearDown() override {
    skarn::Locale::reset();
    AgendoTest::TearDown();
  }
  static void use24Hours() {
    // LOCALE_ITIME "1" selects the 24-hour clock, and the time format drops the AM/PM marker.
    skarn::Locale::set(LOCALE_ITIME, "1");
    skarn::Locale::set(LOCALE_STIMEFORMAT, "HH:mm:ss");
  }
  // Adds a record and gives it a daily repeat every 1 day from its start; untimed events get an
  // empty zone, timed ones New York.
  CDateRecord* AddRepeating(const char* text, __int64 start, __int64 end, BOOL untimed = FALSE) {
    CDateRecord* r = AddRecord(text, start, end, untimed, untimed ? "" : "America/New_York");
    EventFor(r, r->GetStartTime())->SetRepeatDaily(1, kNoEnd);
    return r;
  }
};

TEST_F(DatePrintTest, TheEntryListHoldsEveryOccurrenceInOrderWithUntimedFirstAndPrivacyKept) {
  AddRecord("Standup", Est(2026, 3, 4, 9), Est(2026, 3, 4, 9, 15), FALSE, "America/New_York");
  AddRepeating("Daily", Est(2026, 3, 3, 9), Est(2026, 3, 3, 10));
  AddRecord("Holiday", Gmt(2026, 3, 4), Gmt(2026, 3, 4), TRUE);
  AddRepeating("Untimed daily", Gmt(2026, 3, 1), Gmt(2026, 3, 1), TRUE);
  CDateRecord* secret =
      AddRecord("Secret", Est(2026, 3, 5, 8), Est(2026, 3, 5, 9), FALSE, "America/New_York");
  secret->SetBool(eDatePrivate, TRUE, 0);
  AddRecord("After the range", Est(2026, 3, 6, 0), Est(2026, 3, 6, 1), FALSE, "America/New_York");

  // The range runs from local midnight on 4 March to 23:59:59 on 5 March; "After the range" starts
  // at midnight on the 6th and is left out.
  auto all = CollectDatePrintEntries(&m_table, Est(2026, 3, 4), Est(2026, 3, 5, 23, 59) + 59, FALSE);
  // Equal starts keep the walk's order: plain events before repeating ones.
  EXPECT_EQ(texts(all), (std::vector<std::string>{"Holiday", "Untimed daily", "Standup", "Daily",
                                                  "Untimed daily", "Secret", "Daily"}));
  // Untimed occurrences stay untimed and sit at local midnight of their own day.
  EXPECT_TRUE(all[1].untimed);
  // "Untimed daily" started on 1 March at GMT midnight, yet its occurrences sit at New York
  // midnight of 4 and 5 March.
  EXPECT_EQ(all[1].start, Est(2026, 3, 4));
  EXPECT_EQ(all[4].start, Est(2026, 3, 5));
  EXPECT_EQ(all[3].start, Est(2026, 3, 4, 9));
  // Each repeat occurrence keeps the record's one-hour length.
  EXPECT_EQ(all[3].duration, 3600);
  EXPECT_EQ(all[6].start, Est(2026, 3, 5, 9));
  // Only the first entry made from a record says so.
  EXPECT_EQ(all[1].first + all[4].first, 1);
  EXPECT_EQ(all[3].first + all[6].first, 1);

  // Hiding private records drops "Secret" only; the rest keep their order.
  auto shown = CollectDatePrintEntries(&m_table, Est(2026, 3, 4), Est(2026, 3, 5, 23, 59) + 59, TRUE);
  EXPECT_EQ(texts(shown), (std::vector<std::string>{"Holiday", "Untimed daily", "Standup", "Daily",
                                                    "Untimed daily", "Daily"}));
  // A range whose end comes before its start gives no entries.
  EXPECT_TRUE(CollectDatePrintEntries(&m_table, Est(2026, 3, 5), Est(2026, 3, 4), FALSE).empty());
}

TEST_F(DatePrintTest, UntimedRepeatsListOnTheirOwnDayInAZoneEastOfGreenwich) {
  // Tokyo is east of Greenwich, so the event's GMT midnight falls at 09:00 local; the list still
  // places each occurrence at local midnight of its own day.
  skarn::testing::ScopedEnv tokyo{"SKARN_TZ", "Asia/Tokyo"};
  AddRepeating("Untimed daily", Gmt(2026, 3, 1), Gmt(2026, 3, 1), TRUE);
  // The range bounds are built after the zone is set, so they are Tokyo local times.
  CTimeTz from(2026, 3, 4, 0, 0, 0), to(2026, 3, 5, 23, 59, 59);
  auto entries = CollectDatePrintEntries(&m_table, from.GetTime(), to.GetTime(), FALSE);
  ASSERT_EQ(entries.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    CTimeTz day(entries[size_t(i)].start);
    EXPECT_EQ(day.GetDay(), 4 + i);
    EXPECT_EQ(day.GetHour(), 0);
    EXPECT_TRUE(entries[size_t(i)].untimed);
  }
}

TEST_F(DatePrintTest, JobsStartWithTheRangeOfTheViewTheyArePrintedFrom) {
  // Cases for 10 March 2004, a Wednesday: 100 gives that day, 101 a seven-day week starting Sunday
  // 7 March with week start 0 or Monday 8 March with 1, 102 the month, and 103 the whole year.
  struct Case {
    int viewKey;
    int weekStart;
    int from[3];
    int to[3];
  } cases[] = {
      {100, 0, {2004, 3, 10}, {2004, 3, 10}}, {101, 1, {2004, 3, 8}, {2004, 3, 14}},
      {101, 0, {2004, 3, 7}, {2004, 3, 13}},  {102, 0, {2004, 3, 1}, {2004, 3, 31}},
      {102, 0, {2004, 3, 1}, {2004, 3, 31}},  {103, 0, {2004, 1, 1}, {2004, 12, 31}},
  };
  for (const Case& c : cases) {
    // The trace value joins the key and week start, e.g. 1011 for view 101 with week start 1.
    SCOPED_TRACE(c.viewKey * 10 + c.weekStart);
    __int64 start = 0, end = 0;
    InitialPrintRange(c.viewKey, CTimeTz(2004, 3, 10, 15, 30, 0), c.weekStart, start, end);
    EXPECT_EQ(start, CTimeTz(c.from[0], c.from[1], c.from[2], 0, 0, 0).GetTime());
    EXPECT_EQ(end, CTimeTz(c.to[0], c.to[1], c.to[2], 23, 59, 59).GetTime());
  }
  // A week across the spring change still ends on its seventh day.
  __int64 start = 0, end = 0;
  InitialPrintRange(101, CTimeTz(2026, 3, 10, 12, 0, 0), 0, start, end);
  // Sunday 8 March begins before the change, so the start is Gmt(2026, 3, 8, 5) and the end is
  // 03:59:59 GMT on the 15th: a span an hour shorter than seven days.
  EXPECT_EQ(start, Est(2026, 3, 8));
  EXPECT_EQ(end, Edt(2026, 3, 14, 23, 59) + 59);
}

TEST_F(DatePrintTest, TimeLabelsAreShortInBothClocks) {
  // Labels always show minutes, put "a" or "p" after each time and end with a colon; 11:45 to
  // 13:00 crosses noon, so the suffix changes.
  EXPECT_EQ(CDateRecordPrintItem::TimeLabel(Est(2026, 1, 5, 9), Est(2026, 1, 5, 10, 30)), "9:00a - 10:30a:");
  EXPECT_EQ(CDateRecordPrintItem::TimeLabel(Est(2026, 1, 5, 11, 45), Est(2026, 1, 5, 13)), "11:45a - 1:00p:");
  use24Hours();
  // On the 24-hour clock the labels carry no suffix.
  EXPECT_EQ(CDateRecordPrintItem::TimeLabel(Est(2026, 1, 5, 14), Est(2026, 1, 5, 15, 30)), "14:00 - 15:30:");
}

TEST_F(DatePrintTest, ItemsGroupByDayAndLetTheNoteStandInForAMissingDescription) {
  DatePrintEntry first;
  first.start = Est(2026, 3, 4, 9);
  first.duration = 3600;
  first.description = "Call";
  first.location = "Office";
  first.zone = "Europe/Berlin";
  first.note = "Agenda";
  // The second entry copies the first and differs only in its later start and its empty
  // description.
  DatePrintEntry second = first;
  second.start = Est(2026, 3, 4, 11);
  second.description = "";
  CFont font;
  // No previous entry means the item opens a group, headed by the weekday and the short date.
  CDateRecordPrintItem opening(&font, &font, &font, first, nullptr, TRUE);
  EXPECT_TRUE(opening.StartsGroup());
  EXPECT_EQ(opening.GroupHeader().GetHeaderText(),
            "Wednesday " + CIntlTime(CTimeTz(first.start)).FormatDate(CIntlTime::kShortDate));
  EXPECT_EQ(opening.HeaderItem().GetLabel(), "9:00a - 10:00a:");
  // The data line is the description, the location in parentheses, then a line break and the zone.
  EXPECT_EQ(opening.HeaderItem().GetData(), "Call (Office) \r\nEurope/Berlin");
  EXPECT_TRUE(opening.PrintsNotes());
  // With a previous entry on the same day, no group is started and the group header is empty.
  CDateRecordPrintItem next(&font, &font, &font, second, &first, TRUE);
  EXPECT_FALSE(next.StartsGroup());
  EXPECT_EQ(next.GroupHeader().GetHeaderText(), "");
  // With no description the note takes its place, so it is not printed again as a separate note.
  EXPECT_EQ(next.HeaderItem().GetData(), "Agenda");
  EXPECT_FALSE(next.PrintsNotes());
}

// Whole jobs through the view's print command and the print dialog ("Print to PDF").
class DatePrintJobTest : public DatePrintTest {
 protected:
  void SetUp() override {
    // The view is created as a child of the test host with a context naming the document, so it is
    // attached to m_doc before any print command.
    DatePrintTest::SetUp();
    skarn::DialogScript::clear();
    skarn::Launcher::setRecording(true);  // no printers but "Print to PDF"
    m_doc = new CPrintingDoc;
    m_doc->m_bAutoDelete = TRUE;
    m_doc->SetTitle("Date Book");
    m_view = new CPrintingView;
    m_view->m_table = &m_table;
    CCreateContext context;
    context.m_pCurrentDoc = m_doc;
    ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 300, 200), &m_host, 0xE900, &context));
  }
  void TearDown() override {
    skarn::Launcher::setRecording(false);
    DatePrintTest::TearDown();
  }
  // The text of each printed page; none when nothing was printed.
  std::vector<std::string> printPages(const char* keepAs, const char* thenMessage = nullptr,
                                      std::function<void(HWND)> inDialog = nullptr) {
    char folder[MAX_PATH];
    // The PDF appears in the Documents folder under the document's title; any leftover from an
    // earlier run is deleted so an old file cannot pass as new.
    EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, folder, CSIDL_PERSONAL, TRUE));
    fs::path pdf = fs::path(skarn::PathMap::toLinux(folder)) / "Date Book.pdf";
    fs::remove(pdf);
    // The Print dialog is answered with OK after inDialog runs, and an expected message box after
    // it with OK too.
    skarn::DialogScript::expect({"Print", inDialog, IDOK});
    if (thenMessage) skarn::DialogScript::expect({thenMessage, nullptr, IDOK});
    m_view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    // Every scripted dialog must have been shown, or the job took a different path.
    EXPECT_EQ(skarn::DialogScript::pending(), 0u);
    if (!fs::exists(pdf)) return {};
    fs::copy_file(pdf, skarn::testing::TestOutputPath("agendo", keepAs),
                  fs::copy_options::overwrite_existing);
    // Recording is turned off just for pdftotext so the tool really runs, then turned back on for
    // the rest of the test.
    skarn::Launcher::setRecording(false);
    std::string text;
    EXPECT_EQ(skarn::Launcher::run("pdftotext", {"-layout", pdf.string(), "-"}, &text), 0);
    skarn::Launcher::setRecording(true);
    std::vector<std::string> pages;
    // pdftotext ends each page with a form feed, so the text is split there; anything after the
    // last form feed is dropped.
    size_t start = 0;
    for (size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
      pages.push_back(text.substr(start, ff - start));
    return pages;
  }
  void setRange(__int64 start, __int64 end, int printNotes) {
    // The settings are set directly on the job, so a dialog answered with OK keeps this range and
    // notes choice.
    m_view->m_job.m_settings.rangeStart = start;
    m_view->m_job.m_settings.rangeEnd = end;
    m_view->m_job.m_settings.printNotes = printNotes;
  }

  skarn::testing::TestHost m_host;
  CPrintingDoc* m_doc = nullptr;
  CPrintingView* m_view = nullptr;
};

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(DatePrintJobTest, AWeekPrintsDayGroupsTimesUntimedEventsNotesAndTheRangeInTheHeader) {
  CDateRecord* call =
      AddRecord("Call the bank", Est(2026, 1, 5, 9), Est(2026, 1, 5, 10, 30), FALSE, "America/New_York");
  call->SetField(eDateNote, CString("Ask about the loan"), 0);
  AddRecord("Holiday", Gmt(2026, 1, 5), Gmt(2026, 1, 5), TRUE);
  AddRepeating("Gym", Est(2026, 1, 6, 18), Est(2026, 1, 6, 19));
  AddRecord("Next week", Est(2026, 1, 12, 9), Est(2026, 1, 12, 10), FALSE, "America/New_York");
  // Sunday 4 January to Saturday 10 January 2026, with notes printed.
  setRange(Est(2026, 1, 4), Est(2026, 1, 10, 23, 59) + 59, TRUE);

  std::vector<std::string> pages = printPages("agendo-print-week.pdf");
  ASSERT_EQ(pages.size(), 1u);
  const std::string& page = pages[0];
  EXPECT_TRUE(has(page, "Date Book for")) << page;
  EXPECT_TRUE(has(page, "January 4, 2026 - January 10, 2026")) << page;
  EXPECT_TRUE(has(page, "Monday 1/5/2026")) << page;
  EXPECT_TRUE(has(page, "9:00a - 10:30a:")) << page;
  EXPECT_TRUE(has(page, "Call the bank")) << page;
  EXPECT_TRUE(has(page, "Ask about the loan")) << page;
  // Only the event with a note prints a note line.
  EXPECT_EQ(page.find("Note"), page.rfind("Note")) << page;
  EXPECT_TRUE(has(page, "Holiday")) << page;
  // The holiday comes first on its day and prints no time.
  EXPECT_LT(page.find("Holiday"), page.find("Call the bank"));
  // The daily repeat prints on every day of the week from its first.
  size_t gyms = 0;
  // "Gym" starts on Tuesday 6 January, so Tuesday through Saturday gives five occurrences.
  for (size_t at = page.find("6:00p - 7:00p:"); at != std::string::npos;
       at = page.find("6:00p - 7:00p:", at + 1))
    ++gyms;
  EXPECT_EQ(gyms, 5u) << page;
  EXPECT_TRUE(has(page, "Saturday 1/10/2026")) << page;
  // The event on the 12th lies after the range and is left out.
  EXPECT_FALSE(has(page, "Next week")) << page;
  EXPECT_TRUE(has(page, "Page 1")) << page;
}

TEST_F(DatePrintJobTest, AnEmptyRangePrintsAPageWithoutRecordsAndAnInvertedOneNothing) {
  AddRecord("Elsewhere", Est(2026, 2, 1, 9), Est(2026, 2, 1, 10), FALSE, "America/New_York");
  // No record falls on 5 January, yet the job still prints one page with its header.
  setRange(Est(2026, 1, 5), Est(2026, 1, 5, 23, 59) + 59, FALSE);
  std::vector<std::string> pages = printPages("agendo-print-empty.pdf");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(has(pages[0], "Date Book for")) << pages[0];
  EXPECT_FALSE(has(pages[0], "Elsewhere")) << pages[0];

  setRange(Est(2026, 1, 6), Est(2026, 1, 5), FALSE);
  // An inverted range makes the job show the invalid date message, print nothing and set errorFlag
  // to 1.
  EXPECT_TRUE(printPages("agendo-print-refused.pdf", "You have entered an invalid date.").empty());
  EXPECT_EQ(m_view->m_job.m_settings.errorFlag, 1);
}

std::string textOf(HWND dialog, int id) {
  // Dialog texts longer than 63 characters are cut short.
  char text[64] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

void click(HWND dialog, int id) {
  // Checks the radio button and then sends the click the button itself would send, so the dialog's
  // handler runs as for a real click.
  CheckRadioButton(dialog, IDC_PRINT_TODAY, IDC_PRINT_MONTHS, id);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

TEST_F(DatePrintJobTest, TheDialogPresetsTheRangeAndOptionOfTheView) {
  CTimeTz now(CIntlTime().GetTime());
  // Noon of today, so the last case checks the default option for the day view without depending
  // on a fixed date.
  CTimeTz today(now.GetYear(), now.GetMonth(), now.GetDay(), 12, 0, 0);
  struct Case {
    int viewKey;
    short weekStart;
    CTimeTz date;
    const char* from;
    const char* fromDay;
    const char* to;
    const char* toDay;
    int option;  // 0: none
    BOOL notesEnabled;
  } cases[] = {
      {100, 0, CTimeTz(2004, 3, 10, 12, 0, 0), "3/10/2004", "Wednesday", "3/10/2004", "Wednesday",
       IDC_PRINT_DATES, TRUE},
      {101, 1, CTimeTz(2004, 3, 10, 12, 0, 0), "3/8/2004", "Monday", "3/14/2004", "Sunday", IDC_PRINT_DATES,
       TRUE},
      {102, 0, CTimeTz(2004, 2, 10, 12, 0, 0), "2/1/2004", "Sunday", "2/29/2004", "Sunday", IDC_PRINT_MONTHS,
       FALSE},
      {103, 0, CTimeTz(2004, 3, 10, 12, 0, 0), "1/1/2004", "Thursday", "12/31/2004", "Friday", 0, TRUE},
      {100, 0, today, nullptr, nullptr, nullptr, nullptr, IDC_PRINT_TODAY, TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.viewKey);
    // The global week start is set before each print so the week view's range starts on the
    // intended day.
    g_nWeekStart = c.weekStart;
    m_view->m_viewKey = c.viewKey;
    m_view->m_currentDate = c.date;
    std::string from, fromDay, to, toDay;
    int option = 0;
    BOOL notesEnabled = FALSE, pagesHidden = FALSE;
    skarn::DialogScript::expect({"Print",
                                 [&](HWND dialog) {
                                   from = textOf(dialog, IDC_PRINT_FROM);
                                   fromDay = textOf(dialog, IDC_PRINT_FROM_DAY);
                                   to = textOf(dialog, IDC_PRINT_TO);
                                   toDay = textOf(dialog, IDC_PRINT_TO_DAY);
                                   for (int id : {IDC_PRINT_TODAY, IDC_PRINT_DATES, IDC_PRINT_MONTHS})
                                     if (IsDlgButtonChecked(dialog, id)) option = id;
                                   notesEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_PRINT_NOTES));
                                   pagesHidden = !IsWindowVisible(GetDlgItem(dialog, 1058));
                                 },
                                 IDCANCEL});
    m_view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    EXPECT_EQ(skarn::DialogScript::pending(), 0u);
    // The last case has no expected dates since today varies; only its option and notes state are
    // checked.
    if (c.from) {
      EXPECT_EQ(from, c.from);
      EXPECT_EQ(fromDay, c.fromDay);
      EXPECT_EQ(to, c.to);
      EXPECT_EQ(toDay, c.toDay);
    }
    EXPECT_EQ(option, c.option);
    EXPECT_EQ(notesEnabled, c.notesEnabled);
    EXPECT_TRUE(pagesHidden);
  }
}

TEST_F(DatePrintJobTest, TheDialogStoresTheChosenRangeAndKeepsItsOptionWhileDatesAreTyped) {
  m_view->m_viewKey = 100;
  m_view->m_currentDate = CTimeTz(2004, 11, 10, 12, 0, 0);
  BOOL switchedToDates = FALSE, stayedOnMonths = FALSE;
  // Months from November to February: four months, whole months, no notes.
  auto months = [&](HWND dialog) {
    click(dialog, IDC_PRINT_TODAY);
    SetDlgItemText(dialog, IDC_PRINT_FROM, "11/20/2004");
    switchedToDates = IsDlgButtonChecked(dialog, IDC_PRINT_DATES) == BST_CHECKED;
    click(dialog, IDC_PRINT_MONTHS);
    SetDlgItemText(dialog, IDC_PRINT_TO, "2/3/2005");
    stayedOnMonths = IsDlgButtonChecked(dialog, IDC_PRINT_MONTHS) == BST_CHECKED;
  };
  printPages("agendo-print-months.pdf", nullptr, months);
  EXPECT_TRUE(switchedToDates);
  EXPECT_TRUE(stayedOnMonths);
  const DatePrintSettings& s = m_view->m_collected;
  // The typed dates are widened to whole months, 1 November 2004 to 28 February 2005, four months,
  // and notes are switched off.
  EXPECT_EQ(s.monthFormat, 1);
  EXPECT_EQ(s.months, 4);
  EXPECT_EQ(s.printNotes, 0);
  EXPECT_EQ(s.rangeStart, CTimeTz(2004, 11, 1, 0, 0, 0).GetTime());
  EXPECT_EQ(s.rangeEnd, CTimeTz(2005, 2, 28, 23, 59, 59).GetTime());

  // An unreadable date keeps the dialog open with the message; the corrected one is taken.
  auto badDate = [&](HWND dialog) {
    click(dialog, IDC_PRINT_DATES);
    SetDlgItemText(dialog, IDC_PRINT_TO, "soon");
  };
  skarn::DialogScript::expect({"Print", badDate, IDOK});
  skarn::DialogScript::expect({"Please enter a valid date", nullptr, IDOK});
  skarn::DialogScript::expect(
      {"Print", [](HWND dialog) { SetDlgItemText(dialog, IDC_PRINT_TO, "11/12/2004"); }, IDOK});
  m_view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  // The second job replaces the first job's settings: a plain list with notes from 10 to 12
  // November.
  EXPECT_EQ(s.monthFormat, 0);
  EXPECT_EQ(s.printNotes, 1);
  EXPECT_EQ(s.rangeStart, CTimeTz(2004, 11, 10, 0, 0, 0).GetTime());
  EXPECT_EQ(s.rangeEnd, CTimeTz(2004, 11, 12, 23, 59, 59).GetTime());
}

TEST_F(DatePrintJobTest, ARefusedRangeOpensTheNextDialogOnDates) {
  m_view->m_viewKey = 102;
  m_view->m_currentDate = CTimeTz(2004, 3, 10, 12, 0, 0);
  auto inverted = [](HWND dialog) {
    click(dialog, IDC_PRINT_DATES);
    SetDlgItemText(dialog, IDC_PRINT_FROM, "3/12/2004");
    SetDlgItemText(dialog, IDC_PRINT_TO, "3/11/2004");
  };
  // The refused range prints nothing and sets errorFlag; the next Print dialog opens on Dates and
  // clears the flag.
  EXPECT_TRUE(printPages("agendo-print-inverted.pdf", "You have entered an invalid date.", inverted).empty());
  EXPECT_EQ(m_view->m_job.m_settings.errorFlag, 1);
  int option = 0;
  // Starting at TRUE lets the check show the dialog really reported the notes box as disabled.
  BOOL notesEnabled = TRUE;
  skarn::DialogScript::expect({"Print",
                               [&](HWND dialog) {
                                 // Only the Dates button is read here, so any other checked option
                                 // shows up as 0.
                                 option = IsDlgButtonChecked(dialog, IDC_PRINT_DATES) ? IDC_PRINT_DATES : 0;
                                 notesEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_PRINT_NOTES));
                               },
                               IDCANCEL});
  m_view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  EXPECT_EQ(option, IDC_PRINT_DATES);
  EXPECT_FALSE(notesEnabled);  // printed from the month view
  EXPECT_EQ(m_view->m_job.m_settings.errorFlag, 0);
}

TEST_F(DatePrintTest, MonthCellsShowShortTimeRanges) {
  struct Case {
    // Zero minutes are dropped, the suffix appears only at the end, midnight shows as 12, and an
    // untimed entry prints "*"; e.g. 11:00 to 13:00 gives "11-1p".
    int h1, m1, h2, m2;
    BOOL untimed;
    BOOL hours24;
    const char* expected;
  } cases[] = {
      {9, 0, 10, 0, FALSE, FALSE, "9-10a"},     {9, 30, 10, 15, FALSE, FALSE, "9:30-10:15a"},
      {11, 0, 13, 0, FALSE, FALSE, "11-1p"},    {0, 0, 0, 30, FALSE, FALSE, "12-12:30a"},
      {14, 0, 15, 30, FALSE, TRUE, "14-15:30"}, {0, 0, 0, 0, TRUE, FALSE, "*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // The 24-hour clock applies only to its own case, since the locale is reset at the end of each
    // pass.
    if (c.hours24) use24Hours();
    DatePrintEntry e;
    e.start = Est(2026, 1, 5, c.h1, c.m1);
    // The duration is the span between the two local times in seconds, e.g. 9:30 to 10:15 gives
    // 2700.
    e.duration = Est(2026, 1, 5, c.h2, c.m2) - e.start;
    e.untimed = c.untimed;
    EXPECT_EQ(CDatePrintJob::ShortTimeRange(e, TRUE), c.expected);
    skarn::Locale::reset();
  }
}

TEST_F(DatePrintJobTest, MonthsPrintAsGridsWithTheCellsThatRanOutListedOnAnAddendum) {
  // A busy 3 February 2026 that cannot fit in its cell, and quieter days around it.
  for (int i = 0; i < 14; ++i) {
    std::string text = "Meeting number " + std::to_string(i + 1);
    // Fourteen one-hour meetings on 3 February, four minutes apart from 8:00 (the last at 8:52),
    // more than the day's cell can hold.
    AddRecord(text.c_str(), Est(2026, 2, 3, 8, i * 4), Est(2026, 2, 3, 9, i * 4), FALSE, "");
  }
  AddRecord("Dentist", Est(2026, 2, 10, 9), Est(2026, 2, 10, 10), FALSE, "");
  // One long word that cannot fit the cell's width, which the page shows cut short with "...".
  AddRecord("Supercalifragilisticexpialidociousness", Est(2026, 2, 12, 9), Est(2026, 2, 12, 10), FALSE, "");
  AddRecord("Spring fair", Gmt(2026, 3, 20), Gmt(2026, 3, 20), TRUE);
  AddRecord("Next year", Est(2027, 1, 2, 9), Est(2027, 1, 2, 10), FALSE, "");
  // Month format with three months prints February, March and April as grids.
  m_view->m_job.m_settings.monthFormat = 1;
  m_view->m_job.m_settings.months = 3;
  // The range starts in standard time and ends in daylight time on 30 April at 23:59:59.
  setRange(Est(2026, 2, 1), Edt(2026, 4, 30, 23, 59) + 59, FALSE);

  std::vector<std::string> pages = printPages("agendo-print-months.pdf");
  // Four pages: February's grid, the addendum for its full cell, then March and April.
  ASSERT_EQ(pages.size(), 4u);
  // February: its grid, the cell's " more " and the short lines of the other days.
  EXPECT_TRUE(has(pages[0], "February 2026")) << pages[0];
  EXPECT_TRUE(has(pages[0], "Sunday")) << pages[0];
  EXPECT_TRUE(has(pages[0], "more")) << pages[0];
  // "9-10a" is the Dentist's short time range in its cell.
  EXPECT_TRUE(has(pages[0], "9-10a")) << pages[0];
  EXPECT_TRUE(has(pages[0], "Dentist")) << pages[0];
  EXPECT_TRUE(has(pages[0], "Meeting")) << pages[0];
  EXPECT_TRUE(has(pages[0], "...")) << pages[0];
  EXPECT_FALSE(has(pages[0], "Meeting number 14")) << pages[0];
  // The addendum lists the meetings that did not fit, in the list format.
  EXPECT_TRUE(has(pages[1], "Addendum")) << pages[1];
  EXPECT_TRUE(has(pages[1], "February 2026")) << pages[1];
  EXPECT_TRUE(has(pages[1], "Meeting number 14")) << pages[1];
  EXPECT_TRUE(has(pages[1], "Tuesday 2/3/2026")) << pages[1];
  EXPECT_FALSE(has(pages[1], "Dentist")) << pages[1];
  EXPECT_TRUE(has(pages[2], "March 2026")) << pages[2];
  EXPECT_TRUE(has(pages[2], "Spring fair")) << pages[2];
  EXPECT_FALSE(has(pages[2], "Addendum")) << pages[2];
  EXPECT_TRUE(has(pages[3], "April 2026")) << pages[3];
  EXPECT_TRUE(has(pages[3], "User")) << pages[3];  // month pages carry the user's name
  EXPECT_FALSE(has(pages[3], "Next year")) << pages[3];

  // The February page as a picture: the grid's rules are drawn.
  fs::path png = skarn::testing::TestOutputPath("agendo", "agendo-print-month");
  skarn::Launcher::setRecording(false);
  EXPECT_EQ(skarn::Launcher::run(
                "pdftoppm",
                {"-png", "-r", "50", "-f", "1", "-l", "1", "-singlefile",
                 skarn::testing::TestOutputPath("agendo", "agendo-print-months.pdf").string(), png.string()},
                nullptr),
            0);
  skarn::Launcher::setRecording(true);
  EXPECT_TRUE(fs::exists(png.string() + ".png"));
}

}  // namespace
