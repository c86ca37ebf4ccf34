#include <gtest/gtest.h>

#include <set>

#include "agendo/data/CDayCountArray.h"
#include "agendo/data/DayEventLists.h"
#include "agendo/tests/AgendoFakes.h"
#include "outside/tuvoui/DateFunctions.h"
#include "platform/base/Locale.h"

using namespace agendo_test;

namespace {

__int64 Est(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h + 5, mi);
}
__int64 Edt(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h + 4, mi);
}

struct FakePicker : IEventDayPicker {
  int range[6] = {2026, 2, 1, 2026, 2, 28};
  std::set<int> marks;  // yyyymmdd
  int redraws = 0;
  void RemoveEvent(int y, int m, int d) override { marks.erase(y * 10000 + m * 100 + d); }
  void ResetEventArray() override { marks.clear(); }
  void GetDateRange(int* fy, int* fm, int* fd, int* ly, int* lm, int* ld) const override {
    *fy = range[0], *fm = range[1], *fd = range[2], *ly = range[3], *lm = range[4], *ld = range[5];
  }
  void AddEvent(int y, int m, int d) override { marks.insert(y * 10000 + m * 100 + d); }
  void Redraw() override { ++redraws; }
};

class DayEventListsTest : public AgendoTest {
 protected:
  void SetUp() override {
    AgendoTest::SetUp();
    m_pane.table = &m_table;
  }
  void TearDown() override {
    skarn::Locale::reset();
    AgendoTest::TearDown();
  }
  std::vector<CString> Listed(int y, int m, int d) {
    const CTimeTz day(y, m, d, 12, 0, 0);
    CPtrList list;
    CollectDayRecords(&m_pane, &day, &list);
    std::vector<CString> out;
    for (POSITION p = list.GetHeadPosition(); p;) {
      CString text;
      static_cast<CDateRecord*>(list.GetNext(p))->GetSummary(text);
      out.push_back(text);
    }
    FreeDayRecords(&list);
    return out;
  }
  std::set<int> Marked(int fy, int fm, int fd, int ly, int lm, int ld) {
    FakePicker picker;
    const int range[6] = {fy, fm, fd, ly, lm, ld};
    std::copy(range, range + 6, picker.range);
    MarkEventDays(&m_pane, &picker, nullptr, TRUE);
    EXPECT_EQ(picker.redraws, 1);
    return picker.marks;
  }
  CDateRecord* Series(const char* text, __int64 start, __int64 end) {
    CDateRecord* r = AddRecord(text, start, end, FALSE, "America/New_York");
    EventFor(r, start)->SetRepeatDaily(1, 0x749EAFFF);
    return r;
  }
  FakePane m_pane;
};

TEST_F(DayEventListsTest, EventsAreListedOnEveryDayTheyTouch) {
  AddRecord("Overnight", Est(2026, 2, 10, 22), Est(2026, 2, 11, 2));
  AddRecord("Ends at midnight", Est(2026, 2, 10, 20), Est(2026, 2, 11));
  AddRecord("Zero at midnight", Est(2026, 2, 11), Est(2026, 2, 11));
  AddRecord("Holiday", Gmt(2026, 2, 11), Gmt(2026, 2, 11), TRUE, "GMT");
  AddRecord("Gone", Est(2026, 2, 11, 9), Est(2026, 2, 11, 10))->SetStatus(eStatusDeleted);
  AddRecord("Stored away", Est(2026, 2, 11, 9), Est(2026, 2, 11, 10))->SetArchiveBit(TRUE);
  Series("Late series", Est(2026, 2, 9, 23), Est(2026, 2, 10, 1));
  Series("Morning series", Est(2026, 2, 9, 8), Est(2026, 2, 9, 9));

  EXPECT_EQ(Listed(2026, 2, 10), (std::vector<CString>{"Morning series", "Ends at midnight", "Overnight",
                                                       "Late series", "Late series"}));
  // Untimed first, then by start clock: the tails of the day before sort by their own start.
  EXPECT_EQ(Listed(2026, 2, 11), (std::vector<CString>{"Holiday", "Zero at midnight", "Morning series",
                                                       "Overnight", "Late series", "Late series"}));
}

TEST_F(DayEventListsTest, CategoryAndPrivacyFiltersApplyToListsAndMarks) {
  m_table.GetCategoryManager()->Add("Work");
  const int work = m_table.GetCategoryManager()->GetIDbyName("Work");
  AddRecord("Work", Est(2026, 2, 10, 9), Est(2026, 2, 10, 10))->ReplaceCatID(0, work, TRUE);
  AddRecord("Home", Est(2026, 2, 12, 9), Est(2026, 2, 12, 10));
  CDateRecord* secret = AddRecord("Secret", Est(2026, 2, 14, 9), Est(2026, 2, 14, 10));
  secret->SetBool(eDatePrivate, TRUE, 0);

  EXPECT_EQ(Marked(2026, 2, 1, 2026, 2, 28), (std::set<int>{20260210, 20260212, 20260214}));
  m_pane.category = work;
  EXPECT_EQ(Listed(2026, 2, 12), std::vector<CString>{});
  EXPECT_EQ(Marked(2026, 2, 1, 2026, 2, 28), (std::set<int>{20260210}));
  m_pane.category = -3;
  m_pane.maskPrivate = TRUE;
  EXPECT_EQ(Marked(2026, 2, 1, 2026, 2, 28), (std::set<int>{20260210, 20260212}));
}

TEST_F(DayEventListsTest, SeriesMarkEveryOccurrenceDayAndTheirTailsButNotExceptions) {
  CDateRecord* late = Series("Late", Est(2026, 2, 25, 23), Est(2026, 2, 26, 1));
  late->AddException(Est(2026, 2, 27));
  Series("Deleted series", Est(2026, 1, 1, 9), Est(2026, 1, 1, 10))->SetStatus(eStatusDeleted);
  const std::set<int> marks = Marked(2026, 2, 20, 2026, 3, 3);
  // From 25 February on: the occurrence of the 27th is an exception, but the 27th still holds the
  // tail of the 26th's.
  EXPECT_EQ(marks, (std::set<int>{20260225, 20260226, 20260227, 20260228, 20260301, 20260302, 20260303}));
  FakePicker one;
  one.marks = {20260210};
  const CTimeTz day(2026, 2, 10, 12, 0, 0);
  MarkEventDays(&m_pane, &one, &day, FALSE);
  EXPECT_EQ(one.marks, std::set<int>{});
}

TEST_F(DayEventListsTest, PickerRangesBefore1970) {
  AddRecord("First day", Est(1970, 1, 1, 9), Est(1970, 1, 1, 10));
  EXPECT_EQ(Marked(1969, 12, 28, 1970, 1, 31), (std::set<int>{19700101}));
  EXPECT_EQ(Marked(1969, 11, 28, 1970, 1, 31), (std::set<int>{}));
}

TEST_F(DayEventListsTest, TipTextsInTwelveAndTwentyFourHourClocks) {
  CDateRecord* r = AddRecord("Review", Est(2026, 2, 10, 14, 5), Est(2026, 2, 10, 15, 35));
  r->SetNote(CString('n', 600));
  EXPECT_EQ(GetEventTipText(r, FALSE),
            "Review\n02:05 PM - 03:35 PM\nDuration:  1hr 30min\n\n" + CString('n', 512) + "...");
  skarn::Locale::set(LOCALE_ITIME, "1");
  skarn::Locale::set(LOCALE_STIME, ".");
  r->SetNote("short");
  EXPECT_EQ(GetEventTipText(r, FALSE), "Review\n14.05 - 15.35\nDuration:  1hr 30min\n\nshort");
  r->SetBool(eDatePrivate, TRUE, 0);
  EXPECT_EQ(GetEventTipText(r, TRUE), "(Private)\n14.05 - 15.35\nDuration:  1hr 30min");
  CDateRecord* untimed = AddRecord("Holiday", Gmt(2026, 2, 10), Gmt(2026, 2, 10), TRUE, "GMT");
  EXPECT_EQ(GetEventTipText(untimed, FALSE), "Holiday");
}

TEST_F(DayEventListsTest, DayListsShowSixteenEventsAndMore) {
  for (int i = 0; i < 17; ++i) AddRecord("Slot", Est(2026, 2, 10, 6, i), Est(2026, 2, 10, 6, i + 1));
  AddRecord("Lines\r\nmore", Gmt(2026, 2, 10), Gmt(2026, 2, 10), TRUE, "GMT");
  const CTimeTz day(2026, 2, 10, 12, 0, 0);
  const CString text = GetDayEventsText(&m_pane, &day, FALSE);
  const CString header = GetLongDateString(CIntlTime(day), 1);
  EXPECT_EQ(text.Left(header.GetLength()), header);
  EXPECT_NE(text.Find("\n* Lines...\n06:00 AM - 06:01 AM  Slot\n"), -1);
  EXPECT_EQ(text.Right(7), "\n(more)");
  EXPECT_EQ(text.Find("06:15 AM -"), -1);  // the 16th slot and later are left out
  const CTimeTz empty(2026, 2, 11, 12, 0, 0);
  EXPECT_EQ(GetDayEventsText(&m_pane, &empty, FALSE), "");
}

TEST_F(DayEventListsTest, PrivateEventsInAMaskedListShowTheirTimesOnly) {
  CDateRecord* r = AddRecord("Doctor", Est(2026, 2, 10, 9), Est(2026, 2, 10, 10));
  r->SetBool(eDatePrivate, TRUE, 0);
  const CTimeTz day(2026, 2, 10, 12, 0, 0);
  CPtrList list;
  list.AddTail(r);
  const CString text = GetDayListText(&day, &list, TRUE);
  EXPECT_EQ(text.Mid(text.Find('\n')), "\n09:00 AM - 10:00 AM  (Private)");
}

TEST_F(DayEventListsTest, DayCountArrayCountsCalendarDaysAcrossDaylightSavingChanges) {
  CDayCountArray days;
  days.Init(Est(2026, 3, 1), Edt(2026, 3, 31));
  EXPECT_EQ(days.GetCount(), 31);
  EXPECT_EQ(days.Set(Edt(2026, 3, 9, 0, 30), 1), 8);
  EXPECT_EQ(days.Set(Edt(2026, 3, 31, 23, 59), 1), 30);
  EXPECT_EQ(days.Set(Est(2026, 2, 28), 1), 31);  // outside: the count, nothing stored
  days.Set(Edt(2026, 3, 10), 1);
  __int64 next = 0;
  ASSERT_TRUE(days.FindNextUnset(Edt(2026, 3, 8, 15), &next));
  EXPECT_EQ(next, Edt(2026, 3, 11));
  EXPECT_FALSE(days.FindNextUnset(Edt(2026, 3, 31, 9), &next));
  days.Free();
  EXPECT_EQ(days.GetCount(), 0);
}

}  // namespace
