/*
 * Turns a libical recurrence rule into a Date Book RepeatRule for one event, or gives the reason
 * it cannot. mapRule first finds the start's day, month and weekday in the given zone. It then
 * refuses the parts no RepeatRule can hold and picks the kind by frequency. BY parts are allowed
 * only where they repeat what the start already implies.
 */
#include "outside/xport50/VCalRules.h"

#include <algorithm>
#include <vector>

namespace skarn::xport::vcal {

namespace {

using skarn::tabula::Recurrence;
using skarn::tabula::RepeatKind;
using skarn::tabula::RepeatRule;
using skarn::tabula::Zone;

// Counts entries up to libical's ICAL_RECURRENCE_ARRAY_MAX end mark, or the whole array if there
// is none.
int listLength(const short* values, int size) {
  int n = 0;
  while (n < size && values[n] != ICAL_RECURRENCE_ARRAY_MAX) ++n;
  return n;
}

// Shifts libical's 1-based weekday down by one to match the numbering compared with
// Recurrence::weekday.
int weekdayOf(short byDay) {
  return int(icalrecurrencetype_day_day_of_week(byDay)) - 1;
}  // 0 Sunday

RuleMapping refuse(std::string why) {
  return RuleMapping{std::nullopt, std::move(why)};
}

}  // namespace

RuleMapping mapRule(const icalrecurrencetype& r, const VCalEvent& ev, const Zone& zone) {
  int startDay = zone.dayOf(ev.start);
  int year = 0, month = 0, mday = 0;
  Recurrence::civil(startDay, year, month, mday);
  int startWeekday = Recurrence::weekday(startDay);

  int nSecond = listLength(r.by_second, ICAL_BY_SECOND_SIZE),
      nMinute = listLength(r.by_minute, ICAL_BY_MINUTE_SIZE),
      nHour = listLength(r.by_hour, ICAL_BY_HOUR_SIZE), nDay = listLength(r.by_day, ICAL_BY_DAY_SIZE),
      nMonthDay = listLength(r.by_month_day, ICAL_BY_MONTHDAY_SIZE),
      nYearDay = listLength(r.by_year_day, ICAL_BY_YEARDAY_SIZE),
      nWeekNo = listLength(r.by_week_no, ICAL_BY_WEEKNO_SIZE),
      nMonth = listLength(r.by_month, ICAL_BY_MONTH_SIZE),
      nSetPos = listLength(r.by_set_pos, ICAL_BY_SETPOS_SIZE);
  // Parts a RepeatRule has no field for are refused before the frequency is looked at.
  if (nSecond || nMinute || nHour) return refuse("repeats within a day");
  if (nYearDay || nWeekNo) return refuse("days of the year or week numbers");
  if (r.interval < 1) return refuse("no interval");
  if (r.rscale && *r.rscale) return refuse("another calendar scale");

  RepeatRule rule;
  rule.interval = r.interval;
  auto positionless = [&]() {
    for (int i = 0; i < nDay; ++i)
      if (icalrecurrencetype_day_position(r.by_day[i]) != 0) return false;
    return true;
  };
  // One weekday of one week of the month (BYDAY=2TU, BYDAY=-1MO, or BYDAY=TU;BYSETPOS=2): the
  // start's weekday in week 1-4 or the last; otherwise why not.
  auto weekOfMonth = [&](const std::string& kind, RepeatRule& into) -> std::string {
    if (nMonthDay || nDay != 1) return "a " + kind + " rule on several days";
    int position = icalrecurrencetype_day_position(r.by_day[0]);
    if (nSetPos) {
      if (position != 0 || nSetPos != 1) return "a " + kind + " rule on several days";
      position = r.by_set_pos[0];
    }
    if (position == 0) return "a " + kind + " rule on every such weekday";
    if (weekdayOf(r.by_day[0]) != startWeekday)
      return "a " + kind + " rule on another weekday than the start's";
    // Example: BYDAY=2TU on a Tuesday start gives weekIndex 1, and BYDAY=-1TU gives 4, the last
    // week. 5TU or -2TU are refused.
    if (position == -1)
      into.weekIndex = 4;
    else if (position >= 1 && position <= 4)
      into.weekIndex = uint8_t(position - 1);
    else
      return "a " + kind + " rule on the fifth or a counted-back weekday";
    return "";
  };
  auto dayMask = [&]() {
    uint8_t mask = 0;
    // One bit per weekday: MO,WE,FR sets bits 1, 3 and 5, a mask of 42.
    for (int i = 0; i < nDay; ++i) mask |= uint8_t(1 << weekdayOf(r.by_day[i]));
    return mask;
  };

  switch (r.freq) {
    case ICAL_DAILY_RECURRENCE:
      if (nMonthDay || nMonth || nSetPos) return refuse("a daily rule limited to some dates");
      if (nDay == 0) {
        rule.kind = RepeatKind::Daily;
      } else {
        // Every day of some weekdays is a weekly rule on those days.
        if (r.interval != 1 || !positionless()) return refuse("a daily rule on some weekdays every few days");
        rule.kind = RepeatKind::Weekly;
        rule.dayMask = dayMask();
      }
      break;
    case ICAL_WEEKLY_RECURRENCE:
      if (nMonthDay || nMonth || nSetPos || !positionless())
        return refuse("a weekly rule limited to some dates");
      rule.kind = RepeatKind::Weekly;
      // Without BYDAY the event repeats on its start's weekday. Without WKST the week starts on
      // day 1, which is Monday in this numbering.
      rule.dayMask = nDay ? dayMask() : uint8_t(1 << startWeekday);
      rule.weekStart = uint8_t(r.week_start == ICAL_NO_WEEKDAY ? 1 : int(r.week_start) - 1);
      break;
    case ICAL_MONTHLY_RECURRENCE: {
      if (nMonth) return refuse("a monthly rule in some months only");
      if (nDay == 0 && nSetPos == 0) {
        // BYMONTHDAY is allowed only as the start's own day, which MonthlyByDate already implies.
        // A start on the 15th with BYMONTHDAY=15 passes; BYMONTHDAY=16 is refused.
        if (nMonthDay > 1 || (nMonthDay == 1 && r.by_month_day[0] != mday))
          return refuse("a monthly rule on another day of the month");
        rule.kind = RepeatKind::MonthlyByDate;
        break;
      }
      std::string why = weekOfMonth("monthly", rule);
      if (!why.empty()) return refuse(why);
      rule.kind = RepeatKind::MonthlyByDay;
      // Every 12th month is the yearly rule of the same day (as the writer says it).
      if (rule.interval % 12 == 0) {
        rule.kind = RepeatKind::YearlyByDay;
        // Example: INTERVAL=24 on a monthly rule becomes a yearly rule every 2 years.
        rule.interval /= 12;
      }
      break;
    }
    case ICAL_YEARLY_RECURRENCE:
      // BYMONTH may only name the start's month, so it adds nothing to the yearly rule.
      if (nMonth > 1 || (nMonth == 1 && r.by_month[0] != month))
        return refuse("a yearly rule in another month");
      if (nDay || nSetPos) {
        // The start's weekday of a week of its month, every year (BYMONTH=11;BYDAY=4TH).
        if (nMonth != 1) return refuse("a yearly rule on weekdays of the whole year");
        std::string why = weekOfMonth("yearly", rule);
        if (!why.empty()) return refuse(why);
        rule.kind = RepeatKind::YearlyByDay;
        break;
      }
      if (nMonthDay > 1 || (nMonthDay == 1 && r.by_month_day[0] != mday))
        return refuse("a yearly rule on another day");
      rule.kind = RepeatKind::YearlyByDate;
      break;
    // Any other frequency, secondly, minutely or hourly included, is refused with this message.
    default:
      return refuse("repeats more often than daily");
  }
  // This check comes after the monthly interval is divided by 12, so a monthly INTERVAL of 786420
  // (65535 × 12) still maps.
  if (rule.interval > 0xFFFF) return refuse("an interval beyond 65535");
  return RuleMapping{rule, ""};
}

}  // namespace skarn::xport::vcal
