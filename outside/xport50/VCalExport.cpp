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
#include <utility>

#include "platform/base/Clock.h"
#include "platform/base/Utf.h"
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

icalproperty* gmtRdate(int64_t instant) {
  icaldatetimeperiodtype date{};
  date.time = timeOf(instant, true);
  date.period = icalperiodtype_null_period();
  return icalproperty_new_rdate(date);
}

std::string textOf(icalcomponent* component) {
  char* text = icalcomponent_as_ical_string_r(component);
  std::string out = text ? text : "";
  icalmemory_free_buffer(text);
  return out;
}

// The instants in [from, to) that libical expands an event to, read back from its text with its
// zone as another program reads the file.
std::vector<int64_t> libicalInstants(icalcomponent* event, icalcomponent* zone, int64_t from, int64_t to) {
  const std::string text =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + textOf(zone) + textOf(event) + "END:VCALENDAR\r\n";
  std::vector<int64_t> instants;
  ComponentPtr calendar(icalparser_parse_string(text.c_str()));
  icalcomponent* read =
      calendar ? icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT) : nullptr;
  if (!read) return instants;
  icaltimezone* utc = icaltimezone_get_utc_timezone();
  icalcomponent_foreach_recurrence(
      read, icaltime_from_timet_with_zone(time_t(from), 0, utc),
      icaltime_from_timet_with_zone(time_t(to), 0, utc),
      [](icalcomponent*, struct icaltime_span* span, void* data) {
        static_cast<std::vector<int64_t>*>(data)->push_back(int64_t(span->start));
      },
      &instants);
  std::erase_if(instants, [&](int64_t t) { return t < from || t >= to; });
  std::sort(instants.begin(), instants.end());
  return instants;
}

// Occurrences near a local time the clock skips or shows twice. The Date Book places such times
// as RFC 5545 says (a skipped time by the offset before the change, a doubled one at its first
// showing); readers differ there: libical places a doubled time at its second showing, and after a
// skipped occurrence may place the next one at the clock time the skipped one moved to. So the
// event is expanded as libical reads it (from its start, as a reader does), and from each such
// occurrence up to the one after it an instant libical gives that the Date Book has not is
// excluded (EXDATE in GMT) and an occurrence it misses is given by its instant (RDATE). An
// excluded instant never is one of the Date Book's, so a reader that places these times right
// keeps every occurrence once.
void addUnplainOccurrences(icalcomponent* event, icalcomponent* zoneComponent, const Recurrence& series,
                           int firstDay, const std::set<int>& excluded) {
  // From half a day before such an occurrence to half a day after the next one (occurrences are a
  // day apart at least; readers place these a few hours apart at most).
  constexpr int64_t kMargin = 12 * 3600;
  const Zone& zone = series.zone();
  std::vector<std::pair<int64_t, int64_t>> windows;
  std::set<int64_t> own;
  for (int day = series.nextDay(firstDay); day != Recurrence::kNoDay; day = series.nextDay(day + 1)) {
    const int64_t instant = series.startOn(day);
    if (!excluded.contains(day)) own.insert(instant);
    if (localTimeIsPlain(zone, instant, int64_t(day) * 86400 + series.startClock())) continue;
    const int next = series.nextDay(day + 1);
    windows.emplace_back(instant - kMargin,
                         (next == Recurrence::kNoDay ? instant : series.startOn(next)) + kMargin);
  }
  if (windows.empty()) return;
  const std::vector<int64_t> read =
      libicalInstants(event, zoneComponent, series.startOn(firstDay) - kMargin, windows.back().second);
  std::set<int64_t> extra, missing;
  for (const auto& [from, to] : windows) {
    for (auto t = std::lower_bound(read.begin(), read.end(), from); t != read.end() && *t < to; ++t)
      if (!own.contains(*t)) extra.insert(*t);
    for (auto t = own.lower_bound(from); t != own.end() && *t < to; ++t)
      if (!std::binary_search(read.begin(), read.end(), *t)) missing.insert(*t);
  }
  for (int64_t t : extra) icalcomponent_add_property(event, icalproperty_new_exdate(timeOf(t, true)));
  for (int64_t t : missing) icalcomponent_add_property(event, gmtRdate(t));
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

icalcomponent* eventComponent(const VCalEvent& e, size_t index, int64_t now, icalcomponent* zoneComponent) {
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
  // The values are written into the text afterwards (withEscapedCategories).
  for (size_t i = 0; i < e.categories.size(); ++i)
    icalcomponent_add_property(event, icalproperty_new_categories("-"));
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
      if (!e.untimed && !style.utc && zoneComponent)
        addUnplainOccurrences(event, zoneComponent, *series, firstDay, days);
    }
  }
  if (e.alarm) icalcomponent_add_component(event, alarmComponent(e));
  return event;
}

// A TEXT value as RFC 5545 escapes it: backslash, semicolon and comma behind a backslash, a line
// break as "\n".
std::string escapedText(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\n' || c == '\r') {
      out += "\\n";
      continue;
    }
    if (c == '\\' || c == ';' || c == ',') out += '\\';
    out += c;
  }
  return out;
}

// A content line folded after at most 75 octets, never inside a character.
std::string foldedLine(std::string_view line) {
  constexpr size_t kMaxOctets = 75;
  std::string out;
  size_t width = 0;
  for (size_t at = 0; at < line.size();) {
    const size_t length = skarn::Utf::sequenceLength(line, at);
    if (width + length > kMaxOctets) {
      out += "\r\n ";
      width = 1;
    }
    out.append(line.substr(at, length));
    width += length;
    at += length;
  }
  return out + "\r\n";
}

// libical writes a CATEGORIES value with its commas and semicolons bare, so that every reader
// would take "Work, Home" for two categories. Each CATEGORIES line of the text (folded lines with
// it) is written here, in the order the names were given, with the value escaped.
std::string withEscapedCategories(std::string_view text, const std::vector<std::string>& names) {
  constexpr std::string_view kName = "CATEGORIES:";
  std::string out;
  out.reserve(text.size());
  size_t next = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    end = end == std::string_view::npos ? text.size() : end + 1;
    if (next < names.size() && text.substr(at, kName.size()) == kName) {
      while (end < text.size() && text[end] == ' ') {
        const size_t more = text.find('\n', end);
        end = more == std::string_view::npos ? text.size() : more + 1;
      }
      out += foldedLine(std::string(kName) + escapedText(names[next++]));
    } else {
      out.append(text.substr(at, end - at));
    }
    at = end;
  }
  return out;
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
  std::map<std::string, icalcomponent*> zoneComponents;
  for (const auto& [name, from] : zones) {
    icalcomponent* zone = timeZoneComponent(*Zone::named(name), from);
    zoneComponents[name] = zone;
    icalcomponent_add_component(calendar.get(), zone);
  }
  const int64_t now = skarn::Clock::nowSeconds();
  for (size_t i = 0; i < events.size(); ++i) {
    const VCalEvent& e = events[i];
    auto zone = e.untimed ? zoneComponents.end() : zoneComponents.find(styleOf(e).zone->name());
    icalcomponent_add_component(
        calendar.get(), eventComponent(e, i, now, zone == zoneComponents.end() ? nullptr : zone->second));
  }
  char* text = icalcomponent_as_ical_string_r(calendar.get());
  if (!text) return "";
  std::vector<std::string> categories;
  for (const VCalEvent& e : events)
    categories.insert(categories.end(), e.categories.begin(), e.categories.end());
  std::string out = withEscapedCategories(text, categories);
  icalmemory_free_buffer(text);
  return out;
}

}  // namespace skarn::xport
