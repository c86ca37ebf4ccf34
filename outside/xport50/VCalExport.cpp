#include "outside/xport50/VCalExport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "platform/base/Clock.h"
#include "outside/tabula/Recurrence.h"
#include "outside/tabula/Zone.h"
#include "outside/xport50/LibIcal.h"

namespace skarn::xport {

namespace {

using skarn::tabula::Recurrence;
using skarn::tabula::RepeatKind;
using skarn::tabula::Zone;

constexpr const char* kDayNames[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
constexpr int64_t kYear = 366 * 86400;

struct ComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

// A wall or GMT time (seconds counted as GMT seconds since 1970) as libical's time.
icaltimetype timeOf(int64_t seconds, bool utc) {
  const int64_t day = Zone::floorDiv(seconds, 86400), clock = seconds - day * 86400;
  int y = 0, m = 0, d = 0;
  Recurrence::civil(int(day), y, m, d);
  icaltimetype t = icaltime_null_time();
  t.year = y;
  t.month = m;
  t.day = d;
  t.hour = int(clock / 3600);
  t.minute = int(clock / 60 % 60);
  t.second = int(clock % 60);
  if (utc) t.zone = icaltimezone_get_utc_timezone();
  return t;
}

icaltimetype dateOf(int day) {
  icaltimetype t = timeOf(int64_t(day) * 86400, false);
  t.is_date = 1;
  t.hour = t.minute = t.second = 0;
  return t;
}

// Zones whose clock is GMT's are written as GMT times.
bool isGmtZone(const Zone& zone) {
  const auto& offsets = zone.intervalOffsets();
  return std::all_of(offsets.begin(), offsets.end(), [](int32_t offset) { return offset == 0; });
}

// How an event's times are written: local times of a named zone (with TZID and the zone's
// VTIMEZONE), or GMT times.
struct TimeStyle {
  std::shared_ptr<const Zone> zone;
  bool utc = false;

  // A start, end or excluded time: a local time with TZID, or a GMT time.
  icalproperty* stamp(icalproperty* (*make)(icaltimetype), int64_t instant) const {
    if (utc) return make(timeOf(instant, true));
    icalproperty* prop = make(timeOf(zone->toWall(instant), false));
    icalproperty_add_parameter(prop, icalparameter_new_tzid(zone->name().c_str()));
    return prop;
  }
};

// True when the instant's local time names it alone: not a time the clock shows twice (the hour a
// clock change repeats, which readers resolve differently), nor one it skips.
bool localTimeIsPlain(const Zone& zone, int64_t instant, int64_t wall) {
  if (zone.toWall(instant) != wall || zone.fromWall(wall) != instant) return false;
  for (int64_t aside : {instant - 86400, instant + 86400}) {
    const int64_t other = wall - (zone.toWall(aside) - aside);
    if (other != instant && zone.toWall(other) == wall) return false;
  }
  return true;
}

bool repeats(const VCalEvent& e) {
  return e.rule && e.rule->kind != RepeatKind::None;
}

// A repeating event keeps its zone's local times, so that a reader expands its rule at the Date
// Book's clock time (occurrences whose local time is not plain are given apart, below); a single
// event whose local time is not plain is written in GMT.
TimeStyle styleOf(const VCalEvent& e) {
  TimeStyle style;
  style.zone = Zone::named(e.zone);
  const Zone& zone = *style.zone;
  style.utc = isGmtZone(zone) || (!repeats(e) && (!localTimeIsPlain(zone, e.start, zone.toWall(e.start)) ||
                                                  !localTimeIsPlain(zone, e.end, zone.toWall(e.end))));
  return style;
}

// The offset text of a TZOFFSETFROM/TO.
icalproperty* offsetProperty(bool from, int32_t offset) {
  return from ? icalproperty_new_tzoffsetfrom(offset) : icalproperty_new_tzoffsetto(offset);
}

// A VTIMEZONE with the zone's changes from `from` on (the zone table ends in 2040): one
// observance for the offset at `from`, then one for each kind of change (from one offset to
// another), its first change as DTSTART and the later ones as RDATEs.
icalcomponent* timeZoneComponent(const Zone& zone, int64_t from) {
  icalcomponent* vtimezone = icalcomponent_new_vtimezone();
  icalcomponent_add_property(vtimezone, icalproperty_new_tzid(zone.name().c_str()));
  const auto& starts = zone.intervalStarts();
  const auto& offsets = zone.intervalOffsets();
  size_t first = 0;
  while (first + 1 < starts.size() && starts[first + 1] <= from) ++first;
  auto observance = [](bool daylight, int32_t before, int32_t after, int64_t wall) {
    icalcomponent* part = daylight ? icalcomponent_new_xdaylight() : icalcomponent_new_xstandard();
    icalcomponent_add_property(part, icalproperty_new_dtstart(timeOf(wall, false)));
    icalcomponent_add_property(part, offsetProperty(true, before));
    icalcomponent_add_property(part, offsetProperty(false, after));
    return part;
  };
  const int32_t opening = offsets[first];
  // The smallest offset the zone keeps in these years is its standard time.
  const int32_t standard = *std::min_element(offsets.begin() + long(first), offsets.end());
  icalcomponent_add_component(
      vtimezone, observance(opening != standard, opening, opening, std::max(from, int64_t(0)) + opening));
  std::map<std::pair<int32_t, int32_t>, icalcomponent*> changes;
  for (size_t i = first + 1; i < starts.size(); ++i) {
    const int32_t before = offsets[i - 1], after = offsets[i];
    const int64_t wall = starts[i] + before;  // the change as the clock before it reads
    auto& part = changes[{before, after}];
    if (!part) {
      part = observance(after != standard, before, after, wall);
      icalcomponent_add_component(vtimezone, part);
      continue;
    }
    icaldatetimeperiodtype date{};
    date.time = timeOf(wall, false);
    date.period = icalperiodtype_null_period();
    icalcomponent_add_property(part, icalproperty_new_rdate(date));
  }
  return vtimezone;
}

std::string ruleText(const VCalEvent& e, const Recurrence& series) {
  const auto& r = *e.rule;
  const int startDay = series.firstDay();
  int y = 0, m = 0, d = 0;
  Recurrence::civil(startDay, y, m, d);
  const std::string weekday = kDayNames[Recurrence::weekday(startDay)];
  const std::string position = r.weekIndex >= 4 ? std::string("-1") : std::to_string(r.weekIndex + 1);
  std::string text;
  switch (r.kind) {
    case RepeatKind::Daily:
      text = "FREQ=DAILY";
      break;
    case RepeatKind::Weekly: {
      text = "FREQ=WEEKLY";
      std::string days;
      for (int i = 0; i < 7; ++i)
        if (r.dayMask & (1 << i)) days += std::string(days.empty() ? "" : ",") + kDayNames[i];
      if (!days.empty()) text += ";BYDAY=" + days;
      text += std::string(";WKST=") + kDayNames[r.weekStart % 7];
      break;
    }
    case RepeatKind::MonthlyByDay:
      text = "FREQ=MONTHLY;BYDAY=" + position + weekday;
      break;
    case RepeatKind::MonthlyByDate:
      text = "FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(d);
      break;
    case RepeatKind::YearlyByDate:
      text = "FREQ=YEARLY;BYMONTH=" + std::to_string(m) + ";BYMONTHDAY=" + std::to_string(d);
      break;
    case RepeatKind::YearlyByDay:
      text = "FREQ=YEARLY;BYMONTH=" + std::to_string(m) + ";BYDAY=" + position + weekday;
      break;
    default:
      return "";
  }
  if (r.interval > 1) text += ";INTERVAL=" + std::to_string(r.interval);
  if (r.end != skarn::tabula::kNoDate) {
    // The last occurrence's start: a date for a date event, else (as with every TZID start) GMT.
    const int lastDay = series.dayOf(r.end);
    char until[24];
    if (e.untimed) {
      Recurrence::civil(lastDay, y, m, d);
      std::snprintf(until, sizeof until, "%04d%02d%02d", y, m, d);
    } else {
      const icaltimetype t = timeOf(series.startOn(lastDay), true);
      std::snprintf(until, sizeof until, "%04d%02d%02dT%02d%02d%02dZ", t.year, t.month, t.day, t.hour,
                    t.minute, t.second);
    }
    text += std::string(";UNTIL=") + until;
  }
  return text;
}

// An occurrence whose local time the clock shows twice or skips is placed differently by readers:
// it is excluded by its local time (which a reader resolves as it resolves the rule's instance)
// and given again by its instant in GMT.
void addUnplainOccurrences(icalcomponent* event, const Recurrence& series, int firstDay,
                           const std::set<int>& excluded, const TimeStyle& style) {
  for (int day = series.nextDay(firstDay); day != Recurrence::kNoDay; day = series.nextDay(day + 1)) {
    if (excluded.contains(day)) continue;
    const int64_t wall = int64_t(day) * 86400 + series.startClock();
    const int64_t instant = series.startOn(day);
    if (localTimeIsPlain(series.zone(), instant, wall)) continue;
    icalproperty* exdate = icalproperty_new_exdate(timeOf(wall, false));
    icalproperty_add_parameter(exdate, icalparameter_new_tzid(style.zone->name().c_str()));
    icalcomponent_add_property(event, exdate);
    icaldatetimeperiodtype date{};
    date.time = timeOf(instant, true);
    date.period = icalperiodtype_null_period();
    icalcomponent_add_property(event, icalproperty_new_rdate(date));
  }
}

// The alarm: a display alarm the advance before the start (a date event's start is its 00:00).
icalcomponent* alarmComponent(const VCalEvent& e) {
  icalcomponent* alarm = icalcomponent_new_valarm();
  icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
  icalcomponent_add_property(
      alarm, icalproperty_new_description(e.summary.empty() ? "Reminder" : e.summary.c_str()));
  icaldurationtype before = icaldurationtype_null_duration();
  before.is_neg = 1;
  const int advance = std::max(0, e.alarmAdvance);
  switch (e.alarmUnit) {
    case 1:
      before.hours = unsigned(advance);
      break;
    case 2:
      before.days = unsigned(advance);
      break;
    default:
      before.minutes = unsigned(advance);
      break;
  }
  if (advance == 0) before.is_neg = 0;
  icaltriggertype trigger{};
  trigger.time = icaltime_null_time();
  trigger.duration = before;
  icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
  return alarm;
}

// Text values: libical escapes them; line breaks are written as "\n".
std::string plainLines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::string uidOf(const VCalEvent& e, size_t index) {
  const size_t hash = std::hash<std::string>{}(e.summary + '\n' + e.note + '\n' + e.location);
  char text[96];
  std::snprintf(text, sizeof text, "%lld-%zu-%zx@skarn-desktop", static_cast<long long>(e.start), index,
                hash);
  return text;
}

icalcomponent* eventComponent(const VCalEvent& e, size_t index, int64_t now) {
  icalcomponent* event = icalcomponent_new_vevent();
  icalcomponent_add_property(event, icalproperty_new_uid(uidOf(e, index).c_str()));
  icalcomponent_add_property(event, icalproperty_new_dtstamp(timeOf(now, true)));
  std::optional<Recurrence> series;
  const bool repeats = e.rule && e.rule->kind != RepeatKind::None;
  const auto zone = e.untimed ? Zone::gmt() : Zone::named(e.zone);
  if (repeats) series.emplace(*e.rule, e.start, e.end, zone);
  // A rule's first occurrence is its start, as readers take DTSTART to be.
  int firstDay = zone->dayOf(e.start);
  if (series) {
    const int day = series->nextDay(series->firstDay());
    if (day != Recurrence::kNoDay) firstDay = day;
  }
  const TimeStyle style = styleOf(e);
  if (e.untimed) {
    icalcomponent_add_property(event, icalproperty_new_dtstart(dateOf(firstDay)));
    icalcomponent_add_property(event, icalproperty_new_dtend(dateOf(firstDay + 1)));
  } else {
    const int64_t start = series ? series->startOn(firstDay) : e.start;
    const int64_t end = series ? series->endOn(firstDay) : e.end;
    icalcomponent_add_property(event, style.stamp(icalproperty_new_dtstart, start));
    icalcomponent_add_property(event, style.stamp(icalproperty_new_dtend, end));
  }
  if (!e.summary.empty())
    icalcomponent_add_property(event, icalproperty_new_summary(plainLines(e.summary).c_str()));
  if (!e.note.empty())
    icalcomponent_add_property(event, icalproperty_new_description(plainLines(e.note).c_str()));
  if (!e.location.empty())
    icalcomponent_add_property(event, icalproperty_new_location(plainLines(e.location).c_str()));
  for (const std::string& name : e.categories)
    icalcomponent_add_property(event, icalproperty_new_categories(name.c_str()));
  icalcomponent_add_property(event,
                             icalproperty_new_class(e.isPrivate ? ICAL_CLASS_PRIVATE : ICAL_CLASS_PUBLIC));
  if (series) {
    const std::string rule = ruleText(e, *series);
    if (!rule.empty()) {
      icalcomponent_add_property(event, icalproperty_new_rrule(icalrecurrencetype_from_string(rule.c_str())));
      // One EXDATE line for each excluded occurrence.
      std::set<int> days;
      for (int64_t ex : e.rule->exceptions) days.insert(zone->dayOf(ex));
      for (int day : days) {
        icalcomponent_add_property(event, e.untimed
                                              ? icalproperty_new_exdate(dateOf(day))
                                              : style.stamp(icalproperty_new_exdate, series->startOn(day)));
      }
      if (!e.untimed && !style.utc) addUnplainOccurrences(event, *series, firstDay, days, style);
    }
  }
  if (e.alarm) icalcomponent_add_component(event, alarmComponent(e));
  return event;
}

}  // namespace

std::string writeCalendarText(const std::vector<VCalEvent>& events) {
  std::lock_guard<std::mutex> lock(LibIcal::mutex());
  LibIcal::prepare();
  ComponentPtr calendar(icalcomponent_new_vcalendar());
  icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Dornwell//Skarn Desktop//EN"));
  icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
  // Each zone a time is written in, from a year before its first event.
  std::map<std::string, int64_t> zones;
  for (const VCalEvent& e : events) {
    if (e.untimed) continue;
    const TimeStyle style = styleOf(e);
    if (style.utc) continue;
    auto [it, added] = zones.emplace(style.zone->name(), e.start - kYear);
    if (!added) it->second = std::min(it->second, e.start - kYear);
  }
  for (const auto& [name, from] : zones)
    icalcomponent_add_component(calendar.get(), timeZoneComponent(*Zone::named(name), from));
  const int64_t now = skarn::Clock::nowSeconds();
  for (size_t i = 0; i < events.size(); ++i)
    icalcomponent_add_component(calendar.get(), eventComponent(events[i], i, now));
  char* text = icalcomponent_as_ical_string_r(calendar.get());
  if (!text) return "";
  std::string out(text);
  icalmemory_free_buffer(text);
  return out;
}

}  // namespace skarn::xport
