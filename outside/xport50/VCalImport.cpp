#include "outside/xport50/VCalImport.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "outside/tabula/Recurrence.h"
#include "outside/tabula/Zone.h"
#include "outside/xport50/CalendarContext.h"
#include "outside/xport50/CalendarLimits.h"
#include "outside/xport50/LibIcal.h"
#include "outside/xport50/LineFeed.h"
#include "outside/xport50/VCalParts.h"
#include "outside/xport50/VCalRules.h"
#include "outside/xport50/VCalText.h"
#include "outside/xport50/VTimeZoneRules.h"
#include "outside/xport50/ZoneCatalog.h"
#include "platform/base/TimeZone.h"
#include "platform/base/Utf.h"

namespace skarn::xport {

namespace {

using skarn::tabula::Recurrence;
using skarn::tabula::RepeatKind;
using skarn::tabula::RepeatRule;
using skarn::tabula::Zone;
using namespace vcal;

// ---- events --------------------------------------------------------------------------------

// What a vCalendar event says that libical's conversion leaves out.
struct VCalExtras {
  std::vector<std::string> exdates;
  std::string zone;                     // X-SKARN-TZID
  std::string weekStart;                // X-SKARN-WKST
  std::vector<std::string> categories;  // split at unescaped ";"
  // The texts as the file has them (libical's conversion drops blanks after an escaped ";").
  std::optional<std::string> summary, description, location;
  std::vector<std::string> alarmTimes;  // the run times of every DALARM and AALARM
};

std::string unescapeVCal(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size() && std::strchr(";,\\", value[i + 1])) ++i;
    out += value[i];
  }
  return out;
}

int weekdayNumber(std::string_view name) {
  static constexpr const char* kNames[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
  for (int i = 0; i < 7; ++i)
    if (equalsNoCase(name, kNames[i])) return i;
  return -1;
}

// The property a libical error message names ("No value for SUMMARY property", "Can't parse as
// RECUR value in RRULE property"); empty when it names none.
std::string propertyOfError(std::string_view message) {
  size_t at = message.find(" property");
  if (at == std::string_view::npos) return "";
  size_t begin = message.rfind(' ', at - 1);
  return std::string(message.substr(begin == std::string_view::npos ? 0 : begin + 1,
                                    at - (begin == std::string_view::npos ? 0 : begin + 1)));
}

// Properties whose loss changes when an event is or whether it repeats; an error in any other
// (an empty SUMMARY, a damaged ATTENDEE) leaves that value empty and the event is imported.
bool placesTheEvent(const std::string& property) {
  static constexpr const char* kNames[] = {"DTSTART", "DTEND",  "DURATION",      "RRULE",  "RDATE",
                                           "EXDATE",  "EXRULE", "RECURRENCE-ID", "TRIGGER"};
  return property.empty() || std::any_of(std::begin(kNames), std::end(kNames),
                                         [&](const char* name) { return equalsNoCase(property, name); });
}

bool damaged(icalcomponent* c, std::string& message) {
  for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
       p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY)) {
    icalparameter* type = icalproperty_get_first_parameter(p, ICAL_XLICERRORTYPE_PARAMETER);
    icalparameter_xlicerrortype kind = type ? icalparameter_get_xlicerrortype(type) : ICAL_XLICERRORTYPE_NONE;
    if (kind == ICAL_XLICERRORTYPE_VALUEPARSEERROR || kind == ICAL_XLICERRORTYPE_COMPONENTPARSEERROR ||
        kind == ICAL_XLICERRORTYPE_VCALPROPPARSEERROR) {
      const char* text = icalproperty_get_xlicerror(p);
      std::string why = text ? trim(text) : "a value could not be read";
      if (kind == ICAL_XLICERRORTYPE_VALUEPARSEERROR && !placesTheEvent(propertyOfError(why))) continue;
      message = why;
      return true;
    }
  }
  for (icalcomponent* sub = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); sub;
       sub = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
    if (damaged(sub, message)) return true;
  return false;
}

void addCategory(const std::string& raw, std::vector<std::string>& out) {
  std::string name = trim(recordText(raw.c_str()));
  if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
}

// A vCalendar list: values separated by ";", a backslash escaping the next character.
std::vector<std::string> splitVCalList(const std::string& value) {
  std::vector<std::string> items(1);
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      items.back() += value[++i];
    } else if (value[i] == ';') {
      items.emplace_back();
    } else {
      items.back() += value[i];
    }
  }
  return items;
}

struct Alarm {
  bool set = false;
  int advance = 0;
  int unit = 0;
};

// Seconds before the start become the Date Book's alarm: days, hours or minutes, whichever holds
// it whole (minutes rounded up); an alarm after the start rings at the start.
Alarm alarmFromSeconds(int64_t before) {
  Alarm a;
  a.set = true;
  if (before <= 0) return a;
  if (before % 86400 == 0 && before / 86400 <= 99) {
    a.advance = int(before / 86400);
    a.unit = 2;
  } else if (before % 3600 == 0 && before / 3600 <= 99) {
    a.advance = int(before / 3600);
    a.unit = 1;
  } else {
    a.advance = int(std::min<int64_t>((before + 59) / 60, 99 * 60 * 24));
    a.unit = 0;
  }
  return a;
}

class EventMapper {
 public:
  EventMapper(const CalendarContext& ctx, VCalReadResult& out) : m_ctx(ctx), m_out(out) {}

  // False when the event cannot be imported (it is reported; the others are read on).
  bool map(icalcomponent* ev, const VCalExtras* extras);
  // Overrides of single occurrences (RECURRENCE-ID) leave an exception in their series.
  void linkOverrides();

 private:
  bool fail(icalcomponent* ev, const std::string& why);
  void mapTexts(icalcomponent* ev, VCalEvent& e, const VCalExtras* extras);
  void mapAlarm(icalcomponent* ev, VCalEvent& e, const Zone& zone, const VCalExtras* extras);
  // Maps the repeat rule; `held` gets the extra dates (RDATE) that are occurrences of it.
  void mapRepeat(icalcomponent* ev, VCalEvent& e, const Zone& zone, const VCalExtras* extras,
                 std::set<int64_t>& held);
  std::vector<TimeValue> extraDateValues(icalcomponent* ev) const;
  std::set<int64_t> heldExtraDates(icalcomponent* ev, const Recurrence& series, int startDay,
                                   int lastDay) const;
  std::vector<int> exceptionDays(icalcomponent* ev, const Zone& zone, const VCalExtras* extras,
                                 const std::set<int64_t>& held);
  bool untimedLastDay(icalcomponent* ev, int firstDay, int& lastDay) const;
  void keepSpan(VCalEvent& e, const Zone& zone, int lastDay, bool ruleRefused);
  std::vector<VCalEvent> extraDates(icalcomponent* ev, const VCalEvent& e, const Zone& zone,
                                    const std::set<int64_t>& held);

  const CalendarContext& m_ctx;
  VCalReadResult& m_out;
  std::map<std::string, size_t> m_masters;                     // UID -> event index
  std::vector<std::pair<std::string, TimeValue>> m_overrides;  // UID, RECURRENCE-ID
};

bool EventMapper::fail(icalcomponent* ev, const std::string& why) {
  const char* summary = icalcomponent_get_summary(ev);
  m_out.refusals.push_back(VCalRefusal{recordText(summary), "", "not imported: " + why});
  return false;
}

void EventMapper::mapTexts(icalcomponent* ev, VCalEvent& e, const VCalExtras* extras) {
  auto pick = [&](const std::optional<std::string> VCalExtras::*own, const char* converted) {
    if (extras && extras->*own) return recordText(unescapeVCal(*(extras->*own)).c_str());
    return recordText(converted);
  };
  e.summary = pick(&VCalExtras::summary, icalcomponent_get_summary(ev));
  e.note = pick(&VCalExtras::description, icalcomponent_get_description(ev));
  e.location = pick(&VCalExtras::location, icalcomponent_get_location(ev));
  // libical gives one iCalendar category per property; a vCalendar list is split here.
  if (extras) {
    for (const std::string& name : extras->categories) addCategory(name, e.categories);
  } else {
    for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(ev, ICAL_CATEGORIES_PROPERTY))
      if (const char* name = icalproperty_get_categories(p)) addCategory(name, e.categories);
  }
  if (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_CLASS_PROPERTY)) {
    icalproperty_class c = icalproperty_get_class(p);
    e.isPrivate = c == ICAL_CLASS_PRIVATE || c == ICAL_CLASS_CONFIDENTIAL;
  }
}

void EventMapper::mapAlarm(icalcomponent* ev, VCalEvent& e, const Zone& zone, const VCalExtras* extras) {
  // An untimed event's alarm counts from the start of its day on the desktop.
  int64_t anchor = e.untimed ? Zone::local()->fromWall(int64_t(zone.dayOf(e.start)) * 86400) : e.start;
  // Seconds before the anchor of every alarm that can be read.
  std::vector<int64_t> befores;
  int mails = 0;
  if (extras) {
    for (const std::string& text : extras->alarmTimes) {
      TimeValue at = timeValue(icaltime_from_string(text.c_str()), nullptr, m_ctx);
      if (at.ok) befores.push_back(anchor - at.instant);
    }
  } else {
    for (icalcomponent* alarm = icalcomponent_get_first_component(ev, ICAL_VALARM_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(ev, ICAL_VALARM_COMPONENT)) {
      icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
      if (!trigger) continue;
      if (icalproperty* action = icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY);
          action && icalproperty_get_action(action) == ICAL_ACTION_EMAIL)
        ++mails;
      icaltriggertype t = icalproperty_get_trigger(trigger);
      if (!icaltime_is_null_time(t.time)) {
        TimeValue at = timeValue(t.time, tzidOf(trigger), m_ctx);
        if (at.ok) befores.push_back(anchor - at.instant);
      } else {
        int64_t offset = icaldurationtype_as_int(t.duration);
        icalparameter* related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
        bool fromEnd = related && icalparameter_get_related(related) == ICAL_RELATED_END;
        befores.push_back((fromEnd && !e.untimed ? e.start - e.end : 0) - offset);
      }
    }
  }
  if (befores.empty()) return;
  // The record holds one alarm: the earliest rings, the others are reported as not kept.
  Alarm a = alarmFromSeconds(*std::max_element(befores.begin(), befores.end()));
  e.alarm = a.set;
  e.alarmAdvance = a.advance;
  e.alarmUnit = a.unit;
  if (befores.size() > 1)
    m_out.refusals.push_back(
        VCalRefusal{e.summary, "", std::to_string(befores.size() - 1) + " further alarm(s) not kept"});
  if (*std::max_element(befores.begin(), befores.end()) < 0)
    m_out.refusals.push_back(VCalRefusal{e.summary, "", "an alarm after the start rings at the start"});
  if (mails > 0)
    m_out.refusals.push_back(VCalRefusal{e.summary, "", "an e-mail alarm rings on the desktop instead"});
}

// The days an EXDATE leaves out. A time names its day, also when it is not the occurrence's own
// time (readers place occurrences at a doubled or skipped clock time differently), except on a
// day whose own occurrence the event gives again by its instant (RDATE, `held`): that pair only
// moves another reader's occurrence to the series' own time, as our export writes round clock
// changes, and the day keeps its occurrence.
std::vector<int> EventMapper::exceptionDays(icalcomponent* ev, const Zone& zone, const VCalExtras* extras,
                                            const std::set<int64_t>& held) {
  std::set<int> heldDays;
  for (int64_t instant : held) heldDays.insert(zone.dayOf(instant));
  std::vector<int> days;
  auto add = [&](const TimeValue& v) {
    if (!v.ok) return;
    if (!v.isDate && heldDays.contains(zone.dayOf(v.instant)) && !held.contains(v.instant)) return;
    days.push_back(v.isDate ? v.day : zone.dayOf(v.instant));
  };
  if (extras) {
    for (const std::string& text : extras->exdates)
      add(timeValue(icaltime_from_string(text.c_str()), nullptr, m_ctx));
    return days;
  }
  for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_EXDATE_PROPERTY); p;
       p = icalcomponent_get_next_property(ev, ICAL_EXDATE_PROPERTY))
    add(timeValue(icalproperty_get_exdate(p), tzidOf(p), m_ctx));
  return days;
}

void EventMapper::mapRepeat(icalcomponent* ev, VCalEvent& e, const Zone& zone, const VCalExtras* extras,
                            std::set<int64_t>& held) {
  icalproperty* rrule = icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY);
  if (!rrule) return;
  const char* ruleText = icalproperty_get_value_as_string(rrule);
  auto refuseRule = [&](const std::string& why) {
    m_out.refusals.push_back(
        VCalRefusal{e.summary, ruleText ? ruleText : "", why + "; only its first occurrence is imported"});
  };
  if (icalcomponent_get_next_property(ev, ICAL_RRULE_PROPERTY))
    return refuseRule("more than one repeat rule");
  if (icalcomponent_get_first_property(ev, ICAL_EXRULE_PROPERTY)) return refuseRule("an exception rule");
  icalrecurrencetype r = icalproperty_get_rrule(rrule);
  if (extras && !extras->weekStart.empty()) {
    int wd = weekdayNumber(extras->weekStart);
    if (wd >= 0) r.week_start = icalrecurrencetype_weekday(wd + 1);
  }
  RuleMapping mapped = mapRule(r, e, zone);
  if (!mapped.rule) return refuseRule(mapped.refusal);
  RepeatRule rule = *mapped.rule;
  int startDay = zone.dayOf(e.start);

  Recurrence series(rule, e.start, e.end, std::shared_ptr<const Zone>(&zone, [](const Zone*) {}));
  if (series.nextDay(startDay) != startDay) return refuseRule("the start is not one of its occurrences");

  // The end: the COUNT-th occurrence (exceptions count, as the rule makes them), or the last day
  // an occurrence starts on or before UNTIL.
  int lastDay = Recurrence::kNoDay;
  if (r.count > 0) {
    int day = startDay;
    for (int n = 1; n < r.count && day != Recurrence::kNoDay; ++n) day = series.nextDay(day + 1);
    lastDay = day;
    if (r.count == 1) return;  // one occurrence: no repeat at all
  } else if (!icaltime_is_null_time(r.until)) {
    // libical's vCalendar conversion writes every rule end in GMT; a rule of local times ends at
    // a local time (the vCalendar rule's end is in the start's terms).
    icalproperty* dtstart = icalcomponent_get_first_property(ev, ICAL_DTSTART_PROPERTY);
    if (m_ctx.vcal && dtstart && !icaltime_is_utc(icalproperty_get_dtstart(dtstart))) r.until.zone = nullptr;
    TimeValue until = timeValue(r.until, nullptr, m_ctx);
    if (!until.ok) return refuseRule("an end date that cannot be read");
    if (until.isDate) {
      lastDay = until.day;
    } else {
      lastDay = zone.dayOf(until.instant);
      if (series.startOn(lastDay) > until.instant) --lastDay;
    }
    if (lastDay <= startDay) return;  // nothing after the first occurrence
  }
  if (lastDay != Recurrence::kNoDay) rule.end = zone.dayStart(lastDay);
  held = heldExtraDates(ev, series, startDay, lastDay);
  for (int day : exceptionDays(ev, zone, extras, held))
    if (day >= startDay) rule.exceptions.push_back(zone.dayStart(day));
  std::sort(rule.exceptions.begin(), rule.exceptions.end());
  rule.exceptions.erase(std::unique(rule.exceptions.begin(), rule.exceptions.end()), rule.exceptions.end());
  e.rule = rule;
}

// The event's extra dates (RDATE), each as the file gives it (a period by its start).
std::vector<TimeValue> EventMapper::extraDateValues(icalcomponent* ev) const {
  std::vector<TimeValue> values;
  for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_RDATE_PROPERTY); p;
       p = icalcomponent_get_next_property(ev, ICAL_RDATE_PROPERTY)) {
    icaldatetimeperiodtype when = icalproperty_get_rdate(p);
    icaltimetype at = icaltime_is_null_time(when.time) ? when.period.start : when.time;
    values.push_back(timeValue(at, tzidOf(p), m_ctx));
  }
  return values;
}

// The extra dates that are times the series itself has: its own occurrences, from its first to
// its last day.
std::set<int64_t> EventMapper::heldExtraDates(icalcomponent* ev, const Recurrence& series, int startDay,
                                              int lastDay) const {
  std::set<int64_t> held;
  for (const TimeValue& v : extraDateValues(ev)) {
    if (!v.ok || v.isDate) continue;
    const int day = series.zone().dayOf(v.instant);
    if (day < startDay || (lastDay != Recurrence::kNoDay && day > lastDay)) continue;
    if (series.nextDay(day) == day && series.startOn(day) == v.instant) held.insert(v.instant);
  }
  return held;
}

// Extra dates of an event (RDATE) become events of their own with its texts and length; the
// series they belong to is kept as it is. Those its series holds (`held`) add nothing.
std::vector<VCalEvent> EventMapper::extraDates(icalcomponent* ev, const VCalEvent& e, const Zone& zone,
                                               const std::set<int64_t>& held) {
  std::vector<VCalEvent> extras;
  for (const TimeValue& v : extraDateValues(ev)) {
    if (!v.ok) {
      m_out.refusals.push_back(VCalRefusal{e.summary, "", "an extra date (RDATE) that cannot be read"});
      continue;
    }
    VCalEvent extra = e;
    extra.rule.reset();
    if (e.untimed) {
      extra.start = extra.end = int64_t(v.isDate ? v.day : Zone::gmt()->dayOf(v.instant)) * 86400;
    } else {
      // A date alone takes the series' time of day.
      extra.start = v.isDate ? zone.fromWall(int64_t(v.day) * 86400 +
                                             (zone.toWall(e.start) - int64_t(zone.dayOf(e.start)) * 86400))
                             : v.instant;
      extra.end = extra.start + (e.end - e.start);
    }
    if (extra.start == e.start || held.contains(extra.start)) continue;  // an occurrence of the series
    extras.push_back(std::move(extra));
  }
  if (!extras.empty())
    m_out.refusals.push_back(VCalRefusal{
        e.summary, "",
        std::to_string(extras.size()) + " extra date(s) (RDATE) imported as events of their own"});
  return extras;
}

// The last day of an all-day event: the day before its DTEND date, or its first day plus a
// DURATION's days less one. False when the end cannot be read.
bool EventMapper::untimedLastDay(icalcomponent* ev, int firstDay, int& lastDay) const {
  lastDay = firstDay;
  if (icalproperty* dtend = icalcomponent_get_first_property(ev, ICAL_DTEND_PROPERTY)) {
    TimeValue end = timeValue(icalproperty_get_dtend(dtend), tzidOf(dtend), m_ctx);
    if (!end.ok) return false;
    int endDay = end.isDate ? end.day : Zone::gmt()->dayOf(end.instant - 1);
    if (end.isDate) --endDay;  // DTEND's date is the first day after the event
    lastDay = std::max(firstDay, endDay);
  } else if (icalproperty* duration = icalcomponent_get_first_property(ev, ICAL_DURATION_PROPERTY)) {
    icaldurationtype d = icalproperty_get_duration(duration);
    if (icaldurationtype_is_bad_duration(d)) return false;
    int64_t days = d.is_neg ? 0 : int64_t(d.weeks) * 7 + d.days;
    lastDay = int(std::min<int64_t>(firstDay + std::max<int64_t>(days - 1, 0), firstDay + 36525));
  }
  return true;
}

// An all-day event of several days is a Date Book event repeated daily up to its last day. One
// that repeats as well cannot be held: it keeps its first day and is reported.
void EventMapper::keepSpan(VCalEvent& e, const Zone& zone, int lastDay, bool ruleRefused) {
  int firstDay = zone.dayOf(e.start);
  if (e.rule || ruleRefused) {
    m_out.refusals.push_back(VCalRefusal{e.summary, "",
                                         "an all-day event of " + std::to_string(lastDay - firstDay + 1) +
                                             " days that repeats: only its first day is kept"});
    return;
  }
  e.rule = RepeatRule::make(RepeatKind::Daily, 1, zone.dayStart(lastDay));
}

bool EventMapper::map(icalcomponent* ev, const VCalExtras* extras) {
  m_ctx.floatingZone = extras && !extras->zone.empty() && TimeZone::find(extras->zone) ? extras->zone : "";
  std::string why;
  if (damaged(ev, why)) return fail(ev, why);
  icalproperty* dtstart = icalcomponent_get_first_property(ev, ICAL_DTSTART_PROPERTY);
  if (!dtstart) return fail(ev, "no start");
  TimeValue start = timeValue(icalproperty_get_dtstart(dtstart), tzidOf(dtstart), m_ctx);
  if (!start.ok) return fail(ev, start.error.empty() ? "a start date that cannot be read" : start.error);
  if (!start.unknownZone.empty())
    m_out.refusals.push_back(VCalRefusal{
        recordText(icalcomponent_get_summary(ev)), "",
        "the time zone \"" + start.unknownZone + "\" is not known: its times are read as the desktop's"});

  VCalEvent e;
  mapTexts(ev, e, extras);
  std::shared_ptr<const Zone> zone;
  int lastDay = start.day;  // an untimed event's last day
  if (start.isDate) {
    e.untimed = true;
    e.start = e.end = start.instant;
    zone = Zone::gmt();
    if (!untimedLastDay(ev, start.day, lastDay)) return fail(ev, "an end date that cannot be read");
  } else {
    e.start = start.instant;
    if (extras && !extras->zone.empty() && TimeZone::find(extras->zone)) e.zone = extras->zone;
    if (!start.zone.empty()) e.zone = start.zone;
    // A repeating time given in GMT keeps GMT's clock (its occurrences fall at one instant of the
    // day all year, on the days of GMT), unless a vCalendar file names the zone its clock keeps
    // (TZ and DAYLIGHT that match a tz zone over the events' years).
    if (start.isUtc && e.zone.empty() && icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY))
      e.zone = m_ctx.vcal && !m_ctx.vcalZoneName.empty() ? m_ctx.vcalZoneName : "GMT";
    // Nominal days of a duration count in the start's own zone: GMT for a GMT time.
    zone = start.isUtc && e.zone.empty() ? Zone::gmt() : Zone::named(e.zone);
    e.end = e.start;
    if (icalproperty* dtend = icalcomponent_get_first_property(ev, ICAL_DTEND_PROPERTY)) {
      TimeValue end = timeValue(icalproperty_get_dtend(dtend), tzidOf(dtend), m_ctx);
      if (!end.ok) return fail(ev, end.error.empty() ? "an end date that cannot be read" : end.error);
      e.end = end.isDate ? Zone::named(e.zone)->fromWall(int64_t(end.day) * 86400) : end.instant;
    } else if (icalproperty* duration = icalcomponent_get_first_property(ev, ICAL_DURATION_PROPERTY)) {
      icaldurationtype d = icalproperty_get_duration(duration);
      if (icaldurationtype_is_bad_duration(d)) return fail(ev, "a duration that cannot be read");
      int sign = d.is_neg ? -1 : 1;
      int64_t days = int64_t(d.weeks) * 7 + d.days;
      int64_t exact = int64_t(d.hours) * 3600 + int64_t(d.minutes) * 60 + d.seconds;
      e.end = zone->fromWall(zone->toWall(e.start) + sign * days * 86400) + sign * exact;
    }
    if (e.end < e.start) return fail(ev, "it ends before it starts");
    zone = Zone::named(e.zone);  // the repeat rule counts days in the event's zone
  }
  mapAlarm(ev, e, *zone, extras);
  std::vector<VCalEvent> moreDates;
  if (icalproperty* rid = icalcomponent_get_first_property(ev, ICAL_RECURRENCEID_PROPERTY)) {
    const char* uid = icalcomponent_get_uid(ev);
    m_overrides.emplace_back(uid ? uid : "",
                             timeValue(icalproperty_get_recurrenceid(rid), tzidOf(rid), m_ctx));
    // A cancelled occurrence is only the exception in its series.
    if (icalcomponent_get_status(ev) == ICAL_STATUS_CANCELLED) return true;
  } else {
    size_t refusedBefore = m_out.refusals.size();
    std::set<int64_t> held;
    mapRepeat(ev, e, *zone, extras, held);
    if (lastDay > start.day) keepSpan(e, *zone, lastDay, m_out.refusals.size() != refusedBefore);
    moreDates = extraDates(ev, e, *zone, held);
    if (const char* uid = icalcomponent_get_uid(ev); uid && e.rule) m_masters[uid] = m_out.events.size();
  }
  if (m_out.events.size() >= kMaxCalendarEvents) {
    m_out.result = kVCalTooLarge;
    m_out.message = "The calendar holds more events than the Date Book can take.";
    return false;
  }
  m_out.events.push_back(std::move(e));
  for (VCalEvent& extra : moreDates) m_out.events.push_back(std::move(extra));
  return true;
}

void EventMapper::linkOverrides() {
  for (const auto& [uid, when] : m_overrides) {
    auto master = m_masters.find(uid);
    if (master == m_masters.end() || !when.ok) continue;
    VCalEvent& series = m_out.events[master->second];
    auto zone = series.untimed ? Zone::gmt() : Zone::named(series.zone);
    int day = when.isDate ? when.day : zone->dayOf(when.instant);
    int64_t value = zone->dayStart(day);
    auto& ex = series.rule->exceptions;
    if (std::find(ex.begin(), ex.end(), value) == ex.end()) {
      ex.push_back(value);
      std::sort(ex.begin(), ex.end());
    }
  }
}

// ---- vCalendar 1.0 -------------------------------------------------------------------------

std::string vobjectText(VObject* o) {
  switch (vObjectValueType(o)) {
    case VCVT_STRINGZ:
      return vObjectStringZValue(o) ? vObjectStringZValue(o) : "";
    case VCVT_USTRINGZ: {
      char* s = fakeCString(vObjectUStringZValue(o));
      std::string text = s ? s : "";
      deleteStr(s);
      return text;
    }
    default:
      return "";
  }
}

std::optional<int> parseOffset(std::string_view s) {
  std::string t = trim(s);
  if (t.size() < 2 || (t[0] != '+' && t[0] != '-')) return std::nullopt;
  int sign = t[0] == '-' ? -1 : 1;
  std::string digits;
  for (char c : t.substr(1))
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  if (digits.empty() || digits.size() > 4) return std::nullopt;
  int hours = std::atoi(digits.substr(0, digits.size() <= 2 ? digits.size() : 2).c_str());
  int minutes = digits.size() > 2 ? std::atoi(digits.substr(2).c_str()) : 0;
  if (hours > 14 || minutes > 59) return std::nullopt;
  return sign * (hours * 3600 + minutes * 60);
}

std::vector<VCalExtras> vcalExtras(VObject* calendar, CalendarContext& ctx) {
  std::vector<VCalExtras> events;
  VObjectIterator top;
  initPropIterator(&top, calendar);
  while (moreIteration(&top)) {
    VObject* item = nextVObject(&top);
    const char* name = vObjectName(item);
    if (name && equalsNoCase(name, "TZ")) ctx.vcalOffset = parseOffset(vobjectText(item));
    if (name && equalsNoCase(name, "DAYLIGHT")) ctx.vcalDaylight.push_back(vobjectText(item));
    if (!name || !equalsNoCase(name, "VEVENT")) continue;
    VCalExtras extras;
    VObjectIterator props;
    initPropIterator(&props, item);
    while (moreIteration(&props)) {
      VObject* p = nextVObject(&props);
      const char* pn = vObjectName(p);
      if (!pn) continue;
      std::string value = vobjectText(p);
      if (equalsNoCase(pn, "EXDATE")) {
        for (const std::string& item : splitVCalList(value))
          for (size_t pos = 0; pos <= item.size();) {
            size_t comma = item.find(',', pos);
            std::string one = trim(std::string_view(item).substr(
                pos, comma == std::string::npos ? std::string::npos : comma - pos));
            if (!one.empty()) extras.exdates.push_back(one);
            if (comma == std::string::npos) break;
            pos = comma + 1;
          }
      } else if (equalsNoCase(pn, "DALARM") || equalsNoCase(pn, "AALARM")) {
        // The parser splits an alarm into its parts; the run time is the one kept.
        if (VObject* runTime = isAPropertyOf(p, "RUNTIME"))
          extras.alarmTimes.push_back(trim(vobjectText(runTime)));
      } else if (equalsNoCase(pn, "SUMMARY")) {
        extras.summary = value;
      } else if (equalsNoCase(pn, "DESCRIPTION")) {
        extras.description = value;
      } else if (equalsNoCase(pn, "LOCATION")) {
        extras.location = value;
      } else if (equalsNoCase(pn, "CATEGORIES")) {
        for (const std::string& item : splitVCalList(value)) extras.categories.push_back(item);
      } else if (equalsNoCase(pn, "X-SKARN-TZID")) {
        extras.zone = trim(value);
      } else if (equalsNoCase(pn, "X-SKARN-WKST")) {
        extras.weekStart = trim(value);
      }
    }
    events.push_back(std::move(extras));
  }
  return events;
}

// The zone a vCalendar's TZ (the standard offset) and DAYLIGHT properties ("TRUE;-04;
// 20260308T020000;20261101T020000;EST;EDT", one a year) describe: the daylight offset between each
// start and end (local times), the standard offset otherwise.
void vcalZoneOf(CalendarContext& ctx) {
  if (!ctx.vcalOffset) return;
  struct Period {
    int64_t from, to;
    int offset;
  };
  std::vector<Period> periods;
  for (const std::string& daylight : ctx.vcalDaylight) {
    std::vector<std::string> parts = splitVCalList(daylight);
    if (parts.size() < 4 || !equalsNoCase(trim(parts[0]), "TRUE")) continue;
    std::optional<int> offset = parseOffset(parts[1]);
    icaltimetype from = icaltime_from_string(trim(parts[2]).c_str()),
                 to = icaltime_from_string(trim(parts[3]).c_str());
    if (!offset || !validTime(from) || !validTime(to)) continue;
    int64_t start = icaltime_is_utc(from) ? wallOf(from) : wallOf(from) - *ctx.vcalOffset;
    int64_t end = icaltime_is_utc(to) ? wallOf(to) : wallOf(to) - *offset;
    if (start < end) periods.push_back({start, end, *offset});
  }
  std::sort(periods.begin(), periods.end(), [](const Period& a, const Period& b) { return a.from < b.from; });
  std::vector<int64_t> starts{std::numeric_limits<int64_t>::min()};
  std::vector<int32_t> offsets{*ctx.vcalOffset};
  for (const Period& p : periods) {
    if (p.from <= starts.back()) continue;  // overlapping periods: the first is kept
    starts.push_back(p.from);
    offsets.push_back(p.offset);
    starts.push_back(p.to);
    offsets.push_back(*ctx.vcalOffset);
  }
  ctx.vcalZone = std::make_shared<const Zone>("", std::move(starts), std::move(offsets));
}

struct IcalComponentDeleter {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using IcalComponentPtr = std::unique_ptr<icalcomponent, IcalComponentDeleter>;

struct VObjectDeleter {
  void operator()(VObject* o) const { cleanVObject(o); }
};
using VObjectPtr = std::unique_ptr<VObject, VObjectDeleter>;

// A vCalendar text read into one calendar, part by part (see VCalParts.h): the entries of the later
// parts join the first part's calendar in order, and the per-event extras follow them. The
// calendar's own lines (zone, daylight) count once. Null when a part cannot be read.
icalcomponent* readVCalendar(const std::string& text, CalendarContext& ctx, std::vector<VCalExtras>& extras) {
  IcalComponentPtr whole;
  for (const std::string& part : vcalParts(text)) {
    VObjectPtr vobject(Parse_MIME(part.c_str(), static_cast<unsigned long>(part.size())));
    if (!vobject) return nullptr;
    CalendarContext partContext;
    std::vector<VCalExtras> more = vcalExtras(vobject.get(), whole ? partContext : ctx);
    extras.insert(extras.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    IcalComponentPtr calendar(icalvcal_convert(vobject.get()));
    if (!calendar) return nullptr;
    if (!whole) {
      whole = std::move(calendar);
      continue;
    }
    while (icalcomponent* entry = icalcomponent_get_first_component(calendar.get(), ICAL_ANY_COMPONENT)) {
      icalcomponent_remove_component(calendar.get(), entry);
      icalcomponent_add_component(whole.get(), entry);
    }
  }
  return whole.release();
}

void mapCalendar(icalcomponent* calendar, CalendarContext& ctx, const std::vector<VCalExtras>* extras,
                 VCalReadResult& out, ReadProgress& progress) {
  ctx.calendar = calendar;
  ctx.zones.clear();
  ctx.blocks.clear();
  // (Walked here, before the events: libical has one walk of a component's parts at a time.)
  for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT); c;
       c = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
    icalproperty* id = icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY);
    if (const char* text = id ? icalproperty_get_tzid(id) : nullptr) ctx.blocks.emplace(text, c);
  }
  yearsOfEvents(calendar, ctx.firstYear, ctx.lastYear);
  EventMapper mapper(ctx, out);
  size_t index = 0;
  for (icalcomponent* ev = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); ev;
       ev = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT), ++index) {
    const VCalExtras* own = extras && index < extras->size() ? &(*extras)[index] : nullptr;
    static const VCalExtras kNone;
    if (extras && !own) own = &kNone;
    mapper.map(ev, own);
    if (out.result != kVCalOK) return;
    if (!progress.eventMapped()) return;
  }
  mapper.linkOverrides();
}

}  // namespace

VCalReadResult readCalendarText(std::string_view text, VCalReadSteps* steps) {
  VCalReadResult out;
  auto refuse = [&](int result, std::string message) {
    out = VCalReadResult{};
    out.result = result;
    out.message = std::move(message);
    return out;
  };
  if (text.size() > kMaxCalendarBytes) return refuse(kVCalTooLarge, "The file is too large for a calendar.");
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Text behind a UTF-16 mark (of either byte order) is read as the same text in UTF-8.
  std::string decoded;
  if (const bool little = text.starts_with("\xFF\xFE"); little || text.starts_with("\xFE\xFF")) {
    decoded = skarn::Utf::utf16BytesToUtf8(text.substr(2), !little);
    text = decoded;
  }
  if (text.find('\0') != std::string_view::npos) return refuse(kVCalMalformed, "The file holds binary data.");
  // Past the bound on entries, those that fit are read and the events left out are reported.
  size_t eventsLeftOut = 0;
  bool cutInsideCalendar = false;
  std::string fitting;
  if (size_t cut = CalendarLimits::componentCut(text, eventsLeftOut, cutInsideCalendar);
      cut != std::string_view::npos) {
    fitting = std::string(text.substr(0, cut)) + (cutInsideCalendar ? "END:VCALENDAR\r\n" : "");
    // When what fits holds no event, nothing can be read: the calendar is refused with the first
    // bound it goes past (an event's parts, or the entries).
    if (eventsLeftOut > 0 && eventsIn(fitting) == 0)
      return refuse(kVCalTooLarge, CalendarLimits::exceeded(text));
    text = fitting;
  }
  if (std::string why = CalendarLimits::exceeded(text); !why.empty()) return refuse(kVCalTooLarge, why);
  switch (checkFrame(text)) {
    case Frame::NotCalendar:
      return refuse(kVCalNotCalendar, "The file is not a calendar.");
    case Frame::CutShort:
      return refuse(kVCalMalformed, "The calendar is cut short.");
    case Frame::Unbalanced:
      return refuse(kVCalMalformed, "The calendar's BEGIN and END lines do not match.");
    case Frame::Fine:
      break;
  }

  ReadProgress progress{steps, steps ? eventsIn(text) : 0};
  std::lock_guard<std::mutex> lock(LibIcal::mutex());
  LibIcal::prepare();
  std::string owned(text);
  CalendarContext ctx;
  if (isVCalendar10(text)) {
    ctx.vcal = true;
    owned = unfoldQuotedPrintable(owned);
    text = owned;
    // The vCalendar lexer reads a 0xFF byte as the end of its input and never comes back.
    if (text.find('\xFF') != std::string_view::npos)
      return refuse(kVCalMalformed, "The vCalendar file holds a byte it cannot be read with (0xFF).");
    if (!headsAreSound(text)) return refuse(kVCalMalformed, "A line of the vCalendar file is damaged.");
    if (!quotedPrintableIsSound(owned)) return refuse(kVCalMalformed, "A quoted-printable value is damaged.");
    std::vector<VCalExtras> extras;
    IcalComponentPtr calendar(readVCalendar(owned, ctx, extras));
    if (!calendar) return refuse(kVCalMalformed, "The vCalendar file could not be read.");
    vcalZoneOf(ctx);
    if (ctx.vcalZone && !ctx.vcalDaylight.empty()) {
      // A tz zone that keeps the same clock over the events' years holds their repeats too.
      int first = 0, last = 0;
      yearsOfEvents(calendar.get(), first, last);
      ctx.vcalZoneName = VTimeZoneRules::matchingTzName(*ctx.vcalZone, first, last);
    }
    mapCalendar(calendar.get(), ctx, &extras, out, progress);
  } else {
    IcalComponentPtr root(parseText(owned, progress));
    if (progress.stopped) return refuse(kVCalCancelled, "The import was cancelled.");
    if (!root) return refuse(kVCalMalformed, "The calendar file could not be read.");
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
      mapCalendar(root.get(), ctx, nullptr, out, progress);
    } else {
      bool any = false;
      for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
           c && out.result == kVCalOK && !progress.stopped;
           c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT)) {
        any = true;
        mapCalendar(c, ctx, nullptr, out, progress);
      }
      if (!any) return refuse(kVCalNotCalendar, "The file is not a calendar.");
    }
  }
  if (progress.stopped) return refuse(kVCalCancelled, "The import was cancelled.");
  if (out.result != kVCalOK) return refuse(out.result, out.message);
  if (eventsLeftOut > 0)
    out.refusals.push_back({"", "",
                            std::to_string(eventsLeftOut) +
                                " event(s) not imported: the calendar holds more than " +
                                std::to_string(CalendarLimits::kMaxComponents) +
                                " entries, and those past that many are left out",
                            true});
  return out;
}

}  // namespace skarn::xport
