#include <gtest/gtest.h>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/views/CRulerItem.h"
#include "agendo/views/DateHeaderCaption.h"
#include "outside/tuvoutility/TextMeasure.h"
#include "platform/base/Locale.h"
#include "platform/base/tests/ScopedEnv.h"

namespace {

TEST(HourRuler, LabelsFollowTheClockTheTopCellAndNoon) {
  struct Case {
    int hour;
    BOOL is24;
    RECT cell;
    const char* text;
    const char* suffix;
  } cases[] = {
      {8, FALSE, {0, 0, 55, 20}, "8 am", ""},       // top cell in view, short slot: one line
      {8, FALSE, {0, 0, 55, 40}, "8", "am"},        // tall slot: suffix below
      {9, FALSE, {0, 20, 55, 40}, "9", ""},         // not the top cell
      {12, FALSE, {0, 200, 55, 220}, "12 pm", ""},  // noon always carries it
      {0, FALSE, {0, -100, 55, -80}, "12", ""},     // midnight reads 12
      {13, FALSE, {0, 300, 55, 320}, "1", ""},
      {13, TRUE, {0, 0, 55, 20}, "13", ""},  // 24-hour clock: never a suffix
      {0, TRUE, {0, 0, 55, 20}, "0", ""},
      {9, FALSE, {0, -3, 55, 17}, "9 am", ""},  // 3 pixels above the top still counts
      {9, FALSE, {0, -4, 55, 16}, "9", ""},
  };
  for (const Case& c : cases) {
    const BOOL suffix = CHourRulerItem::ShowsSuffix(c.hour, c.cell, 0, c.is24);
    const HourLabel label = CHourRulerItem::MakeLabel(c.hour, suffix, 12, c.cell.bottom - c.cell.top, c.is24);
    EXPECT_EQ(label.text, c.text) << c.hour << " " << c.cell.top;
    EXPECT_EQ(label.suffix, c.suffix) << c.hour << " " << c.cell.top;
  }
}

TEST(HourRuler, SuffixMovesToASecondLineAtTwoLinesAndSixPixels) {
  EXPECT_EQ(CHourRulerItem::MakeLabel(8, TRUE, 12, 30, FALSE).suffix, "am");
  EXPECT_EQ(CHourRulerItem::MakeLabel(8, TRUE, 12, 29, FALSE).text, "8 am");
  EXPECT_EQ(CHourRulerItem::MakeLabel(15, TRUE, 12, 29, FALSE).text, "3 pm");
}

class WeekCaption : public ::testing::Test {
 protected:
  void SetUp() override {
    skarn::Locale::reset();
    m_weekStart = g_nWeekStart;
  }
  void TearDown() override {
    skarn::Locale::reset();
    g_nWeekStart = m_weekStart;
    skarn::TextMeasure::setMeasurer({});
  }
  skarn::testing::ScopedEnv m_tz{"SKARN_TZ", "America/New_York"};
  short m_weekStart = 0;
};

// A week is six calendar days long even when the clocks go back inside it; the epoch's first
// week ends on its first Saturday (Sunday weeks) or Sunday (Monday weeks).
TEST_F(WeekCaption, EndsSixCalendarDaysLaterExceptForTheEpochWeek) {
  struct Case {
    int y, m, d, weekStart, endY, endM, endD;
  } cases[] = {
      {2026, 11, 1, 0, 2026, 11, 7},  // clocks go back on 1 November
      {2026, 3, 8, 0, 2026, 3, 14},   // and forward on 8 March
      {2026, 3, 2, 1, 2026, 3, 8},   {1970, 1, 1, 0, 1970, 1, 3}, {1970, 1, 1, 1, 1970, 1, 4},
  };
  for (const Case& c : cases) {
    const CTimeTz end = GetWeekCaptionEnd(CTimeTz(c.y, c.m, c.d, 0, 0, 0), c.weekStart);
    EXPECT_EQ(end.GetYear() * 10000 + end.GetMonth() * 100 + end.GetDay(),
              c.endY * 10000 + c.endM * 100 + c.endD)
        << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(end.GetHour(), 0);
  }
}

TEST_F(WeekCaption, DayNamesAreLeftOutOfTheRange) {
  EXPECT_EQ(StripLeadingDayName("dddd, MMMM d, yyyy"), " MMMM d, yyyy");
  EXPECT_EQ(StripLeadingDayName("dddd', 'd MMMM"), "' 'd MMMM");
  EXPECT_EQ(StripLeadingDayName("dddd d MMMM yyyy"), " d MMMM yyyy");
  EXPECT_EQ(StripLeadingDayName("d MMMM yyyy"), "d MMMM yyyy");
  g_nWeekStart = 0;
  EXPECT_EQ(BuildWeekCaption(CTimeTz(2026, 11, 1, 0, 0, 0), 0),
            "November 1, 2026 - November 7, 2026 Week 44");
  skarn::Locale::set(LOCALE_SLONGDATE, "d MMMM yyyy");
  EXPECT_EQ(BuildWeekCaption(CTimeTz(2026, 11, 1, 0, 0, 0), 0), "1 November 2026 - 7 November 2026 Week 44");
  EXPECT_EQ(BuildHeaderCaption(0, CTimeTz(2026, 11, 1, 0, 0, 0), 0), "November, 2026");
}

// A caption too wide keeps "...Week n" at its end and cuts the date part, never inside a
// character; with no room for the tail only the tail shows.
TEST_F(WeekCaption, FittingKeepsTheWeekNumber) {
  skarn::TextMeasure::setMeasurer([](HDC, std::string_view text) { return int(text.size()) * 10; });
  const CString caption = "1 März 2026 - 7 März 2026 Week 10";
  struct Case {
    int width;
    const char* fitted;
  } cases[] = {
      {1000, "1 März 2026 - 7 März 2026 Week 10"},
      {200, "1 März 20...Week 10"},
      {150, "1 Mä...Week 10"},
      {140, "1 M...Week 10"},  // four bytes would cut the two-byte ä: it goes whole
      {100, "...Week 10"},
      {0, ""},
  };
  for (const Case& c : cases) {
    CString text = caption;
    FitWeekCaption(text, nullptr, c.width);
    EXPECT_EQ(text, c.fitted) << c.width;
  }
}

}  // namespace
