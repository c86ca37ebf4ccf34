// The month load and the lines of the month grid's cells: which events show on which day, in
// which order, with which time text and description.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agendo/tests/AgendoFakes.h"
#include "agendo/views/MonthLoad.h"
#include "outside/tuvoui/CCalendar.h"

using namespace agendo_test;

namespace {

// Adds five hours to a wall-clock time, so records hold the GMT instant of a time in a zone five
// hours behind GMT; no daylight-saving shift is applied. For example, hour 22 is passed to Gmt as
// hour 27.
__int64 Est(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h + 5, mi);
}

// January 2026 with the week starting on Sunday: 28 December 2025 .. 7 February 2026, cells of
// 100 x 100 pixels.
class MonthCellsTest : public AgendoTest {
 protected:
  void SetUp() override {
    AgendoTest::SetUp();
    LayOut(1, 2026);
  }
  // Rebuilds all 42 cells from the calendar for the month and week start, clearing the entries of
  // any earlier load. Cell i sits at column i % 7 and row i / 7, so cell 9 spans x 200 to 300 and
  // y 100 to 200.
  void LayOut(int month, int year) {
    const CCalendar calendar(month, year, g_nWeekStart);
    for (int i = 0; i < 42; ++i) {
      CMonthCell& cell = m_cells[size_t(i)];
      cell.Clear();
      cell.m_index = i;
      cell.m_shownMonth = month;
      calendar.GetDayAt(i, cell.m_year, cell.m_month, cell.m_day);
      cell.m_rect = CRect(i % 7 * 100, i / 7 * 100, i % 7 * 100 + 100, i / 7 * 100 + 100);
    }
  }
  // Adds entries to the cells from the table, subject to m_filter; calling it twice without LayOut
  // would add the entries again.
  void Load() { LoadMonthEntries(&m_table, m_filter, m_cells); }
  const CMonthCell& Cell(int year, int month, int day) {
    const int index = MonthCellOf(m_cells, year, month, day);
    // A date outside the grid fails the test but still returns cell 0, so callers never index with
    // -1.
    EXPECT_GE(index, 0) << year << "-" << month << "-" << day << " is not in the grid";
    return m_cells[size_t(std::max(index, 0))];
  }
  // Each line as drawn: its time text followed by its description.
  std::vector<std::string> Shown(int year, int month, int day) {
    const CMonthCell& cell = Cell(year, month, day);
    std::vector<std::string> out;
    // Both texts are built with m_paint, so changing its flags changes Shown without a reload.
    for (int k = 0; k < static_cast<int>(cell.m_entries.size()); ++k)
      out.push_back(std::string(cell.GetTimeText(k, m_paint).GetString()) +
                    cell.GetLineDescription(k, m_paint).GetString());
    return out;
  }
  size_t EntryCount() {
    size_t n = 0;
    for (const CMonthCell& cell : m_cells) n += cell.m_entries.size();
    return n;
  }

  MonthCells m_cells;
  EventLoadFilter m_filter;
  MonthCellPaint m_paint;
};

using Lines = std::vector<std::string>;

TEST(MonthTimeTextTest, TwelveHourTextsDropZeroMinutesAndMarkTheHalfOfTheDay) {
  // The zone applies only for the lifetime of this variable.
  skarn::testing::ScopedEnv tz{"SKARN_TZ", "America/New_York"};
  const struct {
    int hour, minute;
    const char* text;
  } cases[] = {{9, 0, "9a "}, {21, 30, "9:30p "}, {12, 0, "12p "}, {0, 5, "12:05a "}, {23, 59, "11:59p "}};
  for (const auto& c : cases)
    EXPECT_STREQ(MonthTimeText(Est(2026, 1, 14, c.hour, c.minute)).GetString(), c.text)
        << c.hour << ":" << c.minute;
}

TEST_F(MonthCellsTest, AnEventOverMidnightShowsOnBothDaysWithDotsOnTheJoiningSide) {
  AddRecord("Name", Est(2026, 1, 14, 22), Est(2026, 1, 15, 1));
  AddRecord("Late", Est(2026, 1, 20, 22), Est(2026, 1, 21, 0));  // ends exactly at midnight
  Load();
  EXPECT_EQ(Shown(2026, 1, 14), (Lines{"10p Name..."}));
  // The first day's line ends in dots and the next day's begins with them; an event ending exactly
  // at midnight adds no line to the next day.
  EXPECT_EQ(Shown(2026, 1, 15), (Lines{"10p ...Name"}));
  EXPECT_EQ(Shown(2026, 1, 20), (Lines{"10p Late"}));
  EXPECT_EQ(Shown(2026, 1, 21), Lines{});
}

TEST_F(MonthCellsTest, ADailySeriesOverMidnightShowsItsStartAndYesterdaysTail) {
  CDateRecord* night = AddRecord("Name", Est(2026, 1, 1, 23), Est(2026, 1, 2, 1));
  // Makes the record repeat every day from its first start.
  EventFor(night, Est(2026, 1, 1, 23))->SetRepeatDaily(1, 0x749EAFFF);
  Load();
  // Nothing shows before the first occurrence, and the first day has no tail because no earlier
  // night precedes it.
  EXPECT_EQ(Shown(2025, 12, 31), Lines{});
  EXPECT_EQ(Shown(2026, 1, 1), (Lines{"11p Name..."}));
  for (int day : {2, 14, 31})
    EXPECT_EQ(Shown(2026, 1, day), (Lines{"11p Name...", "...Name"})) << "day " << day;
  // Days of the next month that appear in the grid get the same two lines.
  EXPECT_EQ(Shown(2026, 2, 7), (Lines{"11p Name...", "...Name"}));

  // With the date table's repeated-line flag the second line shows its own time.
  m_paint.repeatedLine = TRUE;
  // Only the tail line changes: its time text becomes the event's end time.
  EXPECT_EQ(Shown(2026, 1, 14), (Lines{"11p Name...", "1a ...Name"}));
}

TEST_F(MonthCellsTest, AnEventOfMoreThanAYearShowsOneContinuedLineInEveryCell) {
  AddRecord("Sabbatical", Est(2025, 2, 1, 9), Est(2026, 9, 1, 17));
  Load();
  for (const CMonthCell& cell : m_cells) {
    // One entry per cell, marked as continued, rather than one for each day the event spans.
    ASSERT_EQ(cell.m_entries.size(), 1u) << "cell " << cell.m_index;
    EXPECT_TRUE(cell.m_entries[0]->m_continued);
  }
  EXPECT_EQ(Shown(2026, 1, 14), (Lines{"9a ...Sabbatical"}));
}

// An event that began before the grid: its first-day entry lies outside the 42 cells. Nothing of it
// may outlive the cells: every entry made is in a cell, and each record object is held only by the
// entries that show it.
TEST_F(MonthCellsTest, AnEventBegunBeforeTheGridShowsOnlyItsLaterDaysAndKeepsNothingElse) {
  AddRecord("Trip", Est(2025, 12, 20, 10), Est(2025, 12, 30, 12));
  // The live count is taken before loading, so only the entries this Load makes are counted.
  const int before = CMonthEntry::LiveCount();
  Load();
  EXPECT_EQ(Shown(2025, 12, 28), (Lines{"10a ...Trip"}));
  EXPECT_EQ(Shown(2025, 12, 30), (Lines{"10a ...Trip"}));
  EXPECT_EQ(Shown(2025, 12, 31), Lines{});
  // The three entries are the grid's first three cells, which the trip still covers.
  EXPECT_EQ(EntryCount(), 3u);
  EXPECT_EQ(CMonthEntry::LiveCount() - before, 3);
  // A use count of 3 means only the three entries hold the record.
  EXPECT_EQ(Cell(2025, 12, 28).m_entries[0]->m_record.use_count(), 3);
  for (CMonthCell& cell : m_cells) cell.Clear();
  // Clearing the cells releases every entry that Load made.
  EXPECT_EQ(CMonthEntry::LiveCount(), before);
}

TEST_F(MonthCellsTest, PrivateEventsAreMaskedOrHiddenAndDeletedOrArchivedOnesNeverShow) {
  AddRecord("Doctor", Est(2026, 1, 14, 9), Est(2026, 1, 14, 10))->SetBool(eDatePrivate, TRUE, 0);
  AddRecord("Gone", Est(2026, 1, 14, 11), Est(2026, 1, 14, 12))->SetStatus(eStatusDeleted);
  AddRecord("Old", Est(2026, 1, 14, 13), Est(2026, 1, 14, 14))->SetArchiveBit(TRUE);
  Load();
  // maskPrivate is a paint flag and takes effect without a reload; hidePrivate below is a load
  // filter and needs a new layout and load.
  m_paint.maskPrivate = TRUE;
  EXPECT_EQ(Shown(2026, 1, 14), (Lines{"9a (Private)"}));
  m_paint.maskPrivate = FALSE;
  EXPECT_EQ(Shown(2026, 1, 14), (Lines{"9a Doctor"}));

  // LayOut clears the old entries before reloading under the new filter.
  LayOut(1, 2026);
  m_filter.hidePrivate = TRUE;
  Load();
  EXPECT_EQ(Shown(2026, 1, 14), Lines{});
}

TEST_F(MonthCellsTest, OnlyEventsOfTheChosenCategoryShow) {
  CDbCatMgr* categories = m_table.GetCategoryManager();
  ASSERT_NE(categories, nullptr);
  // A result of 0 means the category was added under id 7.
  ASSERT_EQ(categories->Add("Work", 7), 0);
  AddRecord("Standup", Est(2026, 1, 14, 9), Est(2026, 1, 14, 10))->ReplaceCatID(0, 7, 1);
  AddRecord("Gym", Est(2026, 1, 14, 18), Est(2026, 1, 14, 19));
  m_filter.category = 7;
  Load();
  EXPECT_EQ(Shown(2026, 1, 14), (Lines{"9a Standup"}));
  LayOut(1, 2026);
  // A negative category such as -3 is treated as no category filter, so both events show.
  m_filter.category = -3;
  Load();
  EXPECT_EQ(Shown(2026, 1, 14), (Lines{"9a Standup", "6p Gym"}));
}

TEST_F(MonthCellsTest, UntimedEventsComeFirstAndAMultiLineDescriptionShowsItsFirstLine) {
  // Untimed events are stored at midnight GMT in the GMT zone.
  CDateRecord* birthday = AddRecord("Birthday", Gmt(2020, 1, 14), Gmt(2020, 1, 14), TRUE, "GMT");
  EventFor(birthday, Gmt(2020, 1, 14))->SetRepeatYearlyByDate(1, 0x749EAFFF);
  AddRecord("Holiday", Gmt(2026, 1, 14), Gmt(2026, 1, 14), TRUE, "GMT");
  AddRecord("Lunch", Est(2026, 1, 15, 12), Est(2026, 1, 15, 13));
  AddRecord("Breakfast", Est(2026, 1, 15, 8, 30), Est(2026, 1, 15, 9));
  AddRecord("Off", Gmt(2026, 1, 15), Gmt(2026, 1, 15), TRUE, "GMT");
  AddRecord("Plan\r\nmore text", Est(2026, 1, 16, 9), Est(2026, 1, 16, 10));
  Load();
  // Two untimed events alone in a cell stand in record-id order, whatever came first.
  EXPECT_EQ(Shown(2026, 1, 14), (Lines{"* Birthday", "* Holiday"}));
  // Untimed events come before timed ones, and timed ones run by start time whatever order they
  // were added in.
  EXPECT_EQ(Shown(2026, 1, 15), (Lines{"* Off", "8:30a Breakfast", "12p Lunch"}));
  // Only the text before the line break shows, followed by dots.
  EXPECT_EQ(Shown(2026, 1, 16), (Lines{"9a Plan..."}));
}

TEST_F(MonthCellsTest, ACellWhoseLinesDoNotFitShowsTheOverflowArrow) {
  for (int k = 0; k < 5; ++k) AddRecord("Call", Est(2026, 1, 14, 8 + k), Est(2026, 1, 14, 8 + k, 30));
  Load();
  EXPECT_FALSE(Cell(2026, 1, 14).Overflows()) << "5 lines and the header fit 100 pixels";
  AddRecord("Call", Est(2026, 1, 14, 15), Est(2026, 1, 14, 16));
  // The sixth event needs a fresh layout before the reload, or the earlier five would be counted
  // twice.
  LayOut(1, 2026);
  Load();
  EXPECT_TRUE(Cell(2026, 1, 14).Overflows());
  EXPECT_FALSE(Cell(2026, 1, 13).Overflows()) << "an empty cell has no arrow";
}

}  // namespace
