/*
 * Tests the English sentence built for a repeat rule, along with the template expander and the
 * ordinal helper it depends on. Each table case fixes the repeat kind, interval, weekday mask,
 * week index, start date and week start, then compares the sentence. Because g_nWeekStart is
 * global, the loop sets it for each case and resets it to 0 afterwards.
 */
#include "agendo/dialogs/RepeatSentence.h"

#include <gtest/gtest.h>

#include "agendo/data/AgendoGlobals.h"

namespace {

// One bit per weekday, with Sunday at bit 0, so Friday (day 5) is 0x20.
constexpr BYTE kSun = 0x01, kMon = 0x02, kTue = 0x04, kWed = 0x08, kFri = 0x20;

// The weekday mask matters for weekly rules, and weekIndex for monthly-by-day rules.
struct SentenceCase {
  int kind, interval;
  BYTE mask;
  int weekIndex;
  int year, month, day;
  short weekStart;
  const char* sentence;
};

TEST(RepeatSentence, EachKindAndInterval) {
  // An interval of 2 reads "other" and a larger one its ordinal ("3rd"). A single weekly day is
  // written in full ("Every Tuesday"), while several are abbreviated and joined with ", and". Day
  // order follows the week start, so Sunday goes last when weeks start on Monday. 24 May 2024 is
  // the fourth Friday, yet weekIndex 4 turns it into "last".
  const SentenceCase cases[] = {
      {kRepeatNone, 1, 0, 0, 2024, 5, 14, 0, ""},
      {kRepeatDaily, 1, 0, 0, 2024, 5, 14, 0, "Every day"},
      {kRepeatDaily, 2, 0, 0, 2024, 5, 14, 0, "Every other day"},
      {kRepeatDaily, 3, 0, 0, 2024, 5, 14, 0, "Every 3rd day"},
      {kRepeatDaily, 21, 0, 0, 2024, 5, 14, 0, "Every 21st day"},
      {kRepeatDaily, 14, 0, 0, 2024, 5, 14, 0, "Every 14th day"},
      {kRepeatWeekly, 1, kTue, 0, 2024, 5, 14, 0, "Every Tuesday"},
      {kRepeatWeekly, 2, kMon | kWed | kFri, 0, 2024, 5, 14, 0, "Every other Mon, Wed, and Fri"},
      {kRepeatWeekly, 1, kMon | kFri, 0, 2024, 5, 14, 0, "Every Mon, and Fri"},
      {kRepeatWeekly, 3, kMon | kWed, 0, 2024, 5, 13, 1, "Every 3rd week on Mon, and Wed"},
      {kRepeatWeekly, 1, kSun | kMon, 0, 2024, 5, 13, 0, "Every Sun, and Mon"},
      {kRepeatWeekly, 1, kSun | kMon, 0, 2024, 5, 13, 1, "Every Mon, and Sun"},  // Sunday ends the week
      {kRepeatMonthlyByDay, 1, 0, 0, 2024, 5, 14, 0, "The 2nd Tuesday of every month"},
      {kRepeatMonthlyByDay, 1, 0, 0, 2024, 5, 31, 0, "The last Friday of every month"},
      {kRepeatMonthlyByDay, 2, 0, 3, 2024, 5, 24, 0, "The 4th Friday of every other month"},
      {kRepeatMonthlyByDay, 3, 0, 4, 2024, 5, 24, 0, "The last Friday of every 3rd month"},
      {kRepeatMonthlyByDate, 1, 0, 0, 2024, 5, 15, 0, "The 15th of every month"},
      {kRepeatMonthlyByDate, 2, 0, 0, 2024, 5, 15, 0, "The 15th of every other month"},
      {kRepeatMonthlyByDate, 4, 0, 0, 2024, 5, 22, 0, "The 22nd of every 4th month"},
      {kRepeatYearly, 1, 0, 0, 2024, 3, 5, 0, "March 5 every year"},
      {kRepeatYearly, 2, 0, 0, 2024, 3, 5, 0, "March 5 every other year"},
      {kRepeatYearly, 5, 0, 0, 2024, 3, 5, 0, "March 5 every 5th year"},
  };
  for (const SentenceCase& c : cases) {
    g_nWeekStart = c.weekStart;
    // The 9:00 start time appears in none of the sentences; only the date counts.
    const CTimeTz start(c.year, c.month, c.day, 9, 0, 0);
    EXPECT_STREQ(BuildRepeatSentence(c.kind, c.interval, c.mask, c.weekIndex, start), c.sentence)
        << "kind " << c.kind << " interval " << c.interval;
  }
  g_nWeekStart = 0;
}

TEST(RepeatSentence, TemplateTokensAndOrdinals) {
  // %EVERY% and %DAY% give plain numbers, ".O" gives their ordinals, and %DAY.S% gives the day
  // string.
  EXPECT_STREQ(ExpandRepeatTemplate("%EVERY% / %EVERY.O% / %DAY% / %DAY.O% / %DAY.S%", 2, 23, "Mon"),
               "2 / 2nd / 23 / 23rd / Mon");
  // A token that is unknown or lacks its closing "%" is copied unchanged.
  EXPECT_STREQ(ExpandRepeatTemplate("%DAYS% %EVERYONE %DAY.S%", 1, 1, "Fri"), "%DAYS% %EVERYONE Fri")
      << "text that only begins like a token stays";
  // Substituted text is not scanned again, so a day string that looks like a token stays literal.
  EXPECT_STREQ(ExpandRepeatTemplate("Every %DAY.S%", 1, 1, "%DAY.S%"), "Every %DAY.S%")
      << "a day string is not expanded again";
  const struct {
    int n;
    const char* text;
  } ordinals[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {11, "11th"}, {12, "12th"}, {13, "13th"},
                  {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {30, "30th"}, {99, "99th"}};
  // 11, 12 and 13 take "th" even though they end in 1, 2 and 3.
  for (const auto& o : ordinals) EXPECT_STREQ(GetOrdinalText(o.n), o.text);
}

}  // namespace
