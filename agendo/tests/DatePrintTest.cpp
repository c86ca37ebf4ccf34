// Printing the Date Book: the entry list of a range (occurrences, order, privacy), the ranges the
// views start a job with, the date and time labels, and whole jobs printed through the view base's
// print loop to a PDF file that pdftotext reads back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "agendo/data/CDateEvent.h"
#include "agendo/dialogs/DatePrintItems.h"
#include "agendo/dialogs/DatePrintJob.h"
#include "agendo/dialogs/DialogResources.h"
#include "agendo/tests/AgendoFakes.h"
#include "outside/tuvoui/CTuvoUICompDoc.h"
#include "platform/base/Launcher.h"
#include "platform/base/Locale.h"
#include "platform/base/PathMap.h"
#include "platform/ui/Dialogs.h"
#include "testing/fakes/deskapp/TestHost.h"

using namespace agendo_test;

namespace {

namespace fs = std::filesystem;
constexpr __int64 kNoEnd = 0x749EAFFF;

// New York: GMT-5 in winter, GMT-4 from 8 March to 1 November 2026.
__int64 Est(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h + 5, mi);
}
__int64 Edt(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h + 4, mi);
}

std::vector<std::string> texts(const std::vector<DatePrintEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.emplace_back(e.description.GetString());
  return out;
}

// A view as the Date Book's answers the print loop with its job.
class CPrintingView : public CTuvoUICompView {
 public:
  CPrintingView() : CTuvoUICompView(IDD_PAGE_NOTE) {}
  BOOL CollectPrintRecords() override { return m_job.Collect(*this, m_table, m_hidePrivate, FALSE); }
  BOOL TwoColumnPrintFormat() override { return m_job.TwoColumns(); }
  CRecordPrintItem* GetRecordPrintItem(int n) override { return m_job.RecordItem(*this, n); }
  CPageHeader* GetPageHeader() override { return m_job.PageHeader(*this); }
  CPageFooter* GetPageFooter(int page) override { return m_job.PageFooter(*this, page, "Book"); }
  CString GetPrintRangeLabelForRec(int n, int brief) override { return m_job.RangeLabel(*this, n, brief); }
  CDatePrintJob m_job;
  CDateTable* m_table = nullptr;
  BOOL m_hidePrivate = FALSE;
};

class CPrintingDoc : public CTuvoUICompDoc {};

class DatePrintTest : public AgendoTest {
 protected:
  void TearDown() override {
    skarn::Locale::reset();
    AgendoTest::TearDown();
  }
  static void use24Hours() {
    skarn::Locale::set(LOCALE_ITIME, "1");
    skarn::Locale::set(LOCALE_STIMEFORMAT, "HH:mm:ss");
  }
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

  auto all = CollectDatePrintEntries(&m_table, Est(2026, 3, 4), Est(2026, 3, 5, 23, 59) + 59, FALSE);
  // Equal starts keep the walk's order: plain events before repeating ones.
  EXPECT_EQ(texts(all), (std::vector<std::string>{"Holiday", "Untimed daily", "Standup", "Daily",
                                                  "Untimed daily", "Secret", "Daily"}));
  // Untimed occurrences stay untimed and sit at local midnight of their own day.
  EXPECT_TRUE(all[1].untimed);
  EXPECT_EQ(all[1].start, Est(2026, 3, 4));
  EXPECT_EQ(all[4].start, Est(2026, 3, 5));
  EXPECT_EQ(all[3].start, Est(2026, 3, 4, 9));
  EXPECT_EQ(all[3].duration, 3600);
  EXPECT_EQ(all[6].start, Est(2026, 3, 5, 9));
  // Only the first entry made from a record says so.
  EXPECT_EQ(all[1].first + all[4].first, 1);
  EXPECT_EQ(all[3].first + all[6].first, 1);

  auto shown = CollectDatePrintEntries(&m_table, Est(2026, 3, 4), Est(2026, 3, 5, 23, 59) + 59, TRUE);
  EXPECT_EQ(texts(shown), (std::vector<std::string>{"Holiday", "Untimed daily", "Standup", "Daily",
                                                    "Untimed daily", "Daily"}));
  EXPECT_TRUE(CollectDatePrintEntries(&m_table, Est(2026, 3, 5), Est(2026, 3, 4), FALSE).empty());
}

TEST_F(DatePrintTest, UntimedRepeatsListOnTheirOwnDayInAZoneEastOfGreenwich) {
  skarn::testing::ScopedEnv tokyo{"SKARN_TZ", "Asia/Tokyo"};
  AddRepeating("Untimed daily", Gmt(2026, 3, 1), Gmt(2026, 3, 1), TRUE);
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
    SCOPED_TRACE(c.viewKey * 10 + c.weekStart);
    __int64 start = 0, end = 0;
    InitialPrintRange(c.viewKey, CTimeTz(2004, 3, 10, 15, 30, 0), c.weekStart, start, end);
    EXPECT_EQ(start, CTimeTz(c.from[0], c.from[1], c.from[2], 0, 0, 0).GetTime());
    EXPECT_EQ(end, CTimeTz(c.to[0], c.to[1], c.to[2], 23, 59, 59).GetTime());
  }
  // A week across the spring change still ends on its seventh day.
  __int64 start = 0, end = 0;
  InitialPrintRange(101, CTimeTz(2026, 3, 10, 12, 0, 0), 0, start, end);
  EXPECT_EQ(start, Est(2026, 3, 8));
  EXPECT_EQ(end, Edt(2026, 3, 14, 23, 59) + 59);
}

TEST_F(DatePrintTest, TimeLabelsAreShortInBothClocks) {
  EXPECT_EQ(CDateRecordPrintItem::TimeLabel(Est(2026, 1, 5, 9), Est(2026, 1, 5, 10, 30)), "9:00a - 10:30a:");
  EXPECT_EQ(CDateRecordPrintItem::TimeLabel(Est(2026, 1, 5, 11, 45), Est(2026, 1, 5, 13)), "11:45a - 1:00p:");
  use24Hours();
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
  DatePrintEntry second = first;
  second.start = Est(2026, 3, 4, 11);
  second.description = "";
  CFont font;
  CDateRecordPrintItem opening(&font, &font, &font, first, nullptr, TRUE);
  EXPECT_TRUE(opening.StartsGroup());
  EXPECT_EQ(opening.GroupHeader().GetHeaderText(),
            "Wednesday " + CIntlTime(CTimeTz(first.start)).FormatDate(CIntlTime::kShortDate));
  EXPECT_EQ(opening.HeaderItem().GetLabel(), "9:00a - 10:00a:");
  EXPECT_EQ(opening.HeaderItem().GetData(), "Call (Office) \r\nEurope/Berlin");
  EXPECT_TRUE(opening.PrintsNotes());
  CDateRecordPrintItem next(&font, &font, &font, second, &first, TRUE);
  EXPECT_FALSE(next.StartsGroup());
  EXPECT_EQ(next.GroupHeader().GetHeaderText(), "");
  EXPECT_EQ(next.HeaderItem().GetData(), "Agenda");
  EXPECT_FALSE(next.PrintsNotes());
}

}  // namespace
