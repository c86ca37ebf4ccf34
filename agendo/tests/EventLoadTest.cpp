#include <gtest/gtest.h>

#include <string>

#include "agendo/tests/AgendoFakes.h"
#include "agendo/views/EventLoad.h"

using namespace agendo_test;

namespace {

__int64 Est(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h + 5, mi);
}

class EventLoadTest : public AgendoTest {
 protected:
  CDateRecord* Series(const char* text, __int64 start, __int64 end) {
    CDateRecord* r = AddRecord(text, start, end, FALSE, "America/New_York");
    EventFor(r, start)->SetRepeatDaily(1, 0x749EAFFF);
    return r;
  }
  // Each day's events as "text" or "text+" for a continued part, "text@hh:mm" for timed ones.
  std::vector<std::vector<std::string>> Load(const CTimeTz& first, int days) {
    auto lists = LoadEventDays(&m_table, m_filter, first, days);
    std::vector<std::vector<std::string>> out;
    for (auto& list : lists) {
      out.emplace_back();
      for (CDateEvent* e : list) {
        std::string text = std::string(e->GetDescription().GetString());
        if (e->m_bEndAnchored) text += "+";
        if (!e->IsUntimed())
          text += "@" + std::to_string(e->GetStartHour()) + ":" + std::to_string(e->GetStartMinute());
        out.back().push_back(text);
        delete e;
      }
    }
    return out;
  }
  std::vector<std::string> Day(int y, int m, int d) { return Load(CTimeTz(y, m, d, 0, 0, 0), 1)[0]; }
  EventLoadFilter m_filter;
};

using Names = std::vector<std::string>;

TEST_F(EventLoadTest, DayLoadTakesWhatTouchesTheDay) {
  AddRecord("Overnight", Est(2026, 2, 9, 22), Est(2026, 2, 10, 1));
  AddRecord("Ends at midnight", Est(2026, 2, 9, 20), Est(2026, 2, 10));
  AddRecord("Zero at midnight", Est(2026, 2, 10), Est(2026, 2, 10));
  AddRecord("Lunch", Est(2026, 2, 10, 12), Est(2026, 2, 10, 13));
  AddRecord("Holiday B", Gmt(2026, 2, 10), Gmt(2026, 2, 10), TRUE, "GMT");
  AddRecord("Holiday A", Gmt(2026, 2, 10), Gmt(2026, 2, 10), TRUE, "GMT");
  AddRecord("Tomorrow", Est(2026, 2, 11, 9), Est(2026, 2, 11, 10));
  AddRecord("Gone", Est(2026, 2, 10, 9), Est(2026, 2, 10, 10))->SetStatus(eStatusDeleted);
  AddRecord("Stored away", Est(2026, 2, 10, 9), Est(2026, 2, 10, 10))->SetArchiveBit(TRUE);
  // Untimed first in record-id order, then the timed ones as the table gives them.
  EXPECT_EQ(Day(2026, 2, 10),
            (Names{"Holiday B", "Holiday A", "Overnight+@22:0", "Zero at midnight@0:0", "Lunch@12:0"}));
}

// An occurrence that starts and ends on the day shows once; one that began the day before shows
// as its continued part; an exception day shows only the tail of the day before.
TEST_F(EventLoadTest, SeriesOccurrencesShowOnceAndExceptionsAreLeftOut) {
  Series("Morning", Est(2026, 2, 1, 8), Est(2026, 2, 1, 9));
  CDateRecord* late = Series("Late", Est(2026, 2, 1, 23), Est(2026, 2, 2, 1));
  late->AddException(Est(2026, 2, 11));
  EXPECT_EQ(Day(2026, 2, 10), (Names{"Morning@8:0", "Late+@23:0", "Late@23:0"}));
  EXPECT_EQ(Day(2026, 2, 11), (Names{"Morning@8:0", "Late+@23:0"}));
  EXPECT_EQ(Day(2026, 1, 31), Names{});
}

TEST_F(EventLoadTest, FiltersHidePrivateAndOtherCategories) {
  m_table.GetCategoryManager()->Add("Work");
  const int work = m_table.GetCategoryManager()->GetIDbyName("Work");
  AddRecord("Work", Est(2026, 2, 10, 9), Est(2026, 2, 10, 10))->ReplaceCatID(0, work, TRUE);
  AddRecord("Home", Est(2026, 2, 10, 11), Est(2026, 2, 10, 12));
  AddRecord("Secret", Est(2026, 2, 10, 13), Est(2026, 2, 10, 14))->SetBool(eDatePrivate, TRUE, 0);
  EXPECT_EQ(Day(2026, 2, 10), (Names{"Work@9:0", "Home@11:0", "Secret@13:0"}));
  m_filter.hidePrivate = TRUE;
  EXPECT_EQ(Day(2026, 2, 10), (Names{"Work@9:0", "Home@11:0"}));
  m_filter.category = work;
  EXPECT_EQ(Day(2026, 2, 10), (Names{"Work@9:0"}));
}

// The week shows events that began before it (as the day grid does) and splits overnight events
// into two columns; the last day's overnight event shows only its first part.
TEST_F(EventLoadTest, WeekLoadShowsEventsRunningInFromBeforeTheWeek) {
  AddRecord("Conference", Est(2026, 2, 6, 9), Est(2026, 2, 9, 17));
  AddRecord("Night", Est(2026, 2, 10, 22), Est(2026, 2, 11, 2));
  AddRecord("Last night", Est(2026, 2, 14, 22), Est(2026, 2, 15, 2));
  const auto week = Load(CTimeTz(2026, 2, 8, 0, 0, 0), 7);
  ASSERT_EQ(week.size(), 7u);
  EXPECT_EQ(week[0], Names{"Conference+@9:0"});
  EXPECT_EQ(week[1], Names{"Conference+@9:0"});
  EXPECT_EQ(week[2], Names{"Night@22:0"});
  EXPECT_EQ(week[3], Names{"Night+@22:0"});
  EXPECT_EQ(week[6], Names{"Last night@22:0"});
}

TEST_F(EventLoadTest, WeeksBeginOnTheConfiguredDay) {
  struct Case {
    int y, m, d, weekStart, firstD, column;
  } cases[] = {
      {2026, 2, 15, 0, 15, 0},  // a Sunday in a Sunday week is the first column
      {2026, 2, 15, 1, 9, 6},   // and in a Monday week the seventh
      {2026, 2, 9, 1, 9, 0},
      {2026, 2, 14, 0, 8, 6},
  };
  for (const Case& c : cases) {
    const CTimeTz first = FirstDayOfWeek(CTimeTz(c.y, c.m, c.d, 15, 0, 0), c.weekStart);
    EXPECT_EQ(first.GetDay(), c.firstD) << c.d << " " << c.weekStart;
    EXPECT_EQ(first.GetHour(), 0);
    EXPECT_EQ(WeekColumnOf(first, c.y, c.m, c.d), c.column) << c.d << " " << c.weekStart;
  }
}

// After the clocks go forward the week's days are still counted as calendar days.
TEST_F(EventLoadTest, ColumnOfADateCountsCalendarDays) {
  const CTimeTz first(2026, 3, 8, 0, 0, 0);  // clocks go forward at 02:00
  EXPECT_EQ(WeekColumnOf(first, 2026, 3, 9), 1);
  EXPECT_EQ(WeekColumnOf(first, 2026, 3, 14), 6);
  EXPECT_EQ(WeekColumnOf(first, 2026, 3, 15), -1);
  EXPECT_EQ(WeekColumnOf(first, 2026, 3, 7), -1);
  // The old arithmetic, (day - first) / 86400 seconds, put the 9th in column 0.
  EXPECT_EQ((CTimeTz(2026, 3, 9, 0, 0, 0).GetTime() - first.GetTime()) / 86400, 0);
}

TEST_F(EventLoadTest, TheLastWeekOf2031StopsAtTheEndOfTheRange) {
  AddRecord("New year's eve", Est(2031, 12, 31, 20), Est(2031, 12, 31, 21));
  const auto week = Load(CTimeTz(2031, 12, 28, 0, 0, 0), 7);
  EXPECT_EQ(week[3], Names{"New year's eve@20:0"});
  EXPECT_EQ(week[4], Names{});
}

}  // namespace
