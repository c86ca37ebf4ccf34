#include "outside/xport50/VCalExport.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "outside/tabula/Recurrence.h"
#include "outside/tabula/Zone.h"
#include "outside/xport50/LibIcal.h"

namespace skarn::xport {

namespace {

using skarn::tabula::Recurrence;
using skarn::tabula::RepeatKind;
using skarn::tabula::Zone;

constexpr const char* kDayNames[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

std::string gmtStamp(int64_t instant) {
  int64_t day = Zone::floorDiv(instant, 86400), seconds = instant - day * 86400;
  int y = 0, m = 0, d = 0;
  Recurrence::civil(int(day), y, m, d);
  char text[24];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", y, m, d, int(seconds / 3600),
                int(seconds / 60 % 60), int(seconds % 60));
  return text;
}

// A local (floating) time: the wall clock of the event's zone, which a reader expands a rule in.
std::string wallStamp(int64_t wall) {
  std::string text = gmtStamp(wall);
  text.pop_back();
  return text;
}

// The times of a timed event: local times of its zone, or GMT times for an event whose start falls
// in the hour a clock change repeats (a local time there would name two instants).
std::string eventStamp(const Zone& zone, bool inGmt, int64_t instant) {
  return inGmt ? gmtStamp(instant) : wallStamp(zone.toWall(instant));
}

bool startsInRepeatedHour(const Zone& zone, const VCalEvent& e) {
  return zone.fromWall(zone.toWall(e.start)) != e.start || zone.fromWall(zone.toWall(e.end)) != e.end;
}

std::string dateStamp(int day) {
  int y = 0, m = 0, d = 0;
  Recurrence::civil(day, y, m, d);
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", y, m, d);
  return text;
}

// vCalendar escapes: a backslash and the value separator.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == ';') out += '\\';
    out += c;
  }
  return out;
}

// Quoted-printable also for a ";": libical's vCalendar lexer drops the blanks after a ";" in a
// plain value, but reads an encoded value to the end of its line as it stands.
bool needsQuotedPrintable(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\r' || c == '\n' || c == ';') return true;
  return false;
}

void addText(VObject* event, const char* name, const std::string& text) {
  if (text.empty()) return;
  std::string value = escaped(text);
  VObject* prop = addPropValue(event, name, value.c_str());
  if (needsQuotedPrintable(value)) {
    addProp(prop, VCQuotedPrintableProp);
    addPropValue(prop, "CHARSET", "UTF-8");
  }
}

std::string ruleText(const VCalEvent& e, const Recurrence& series, const Zone& zone) {
  const auto& r = *e.rule;
  int startDay = zone.dayOf(e.start);
  std::string text;
  std::string interval = std::to_string(r.interval);
  std::string weekday = kDayNames[Recurrence::weekday(startDay)];
  int y = 0, m = 0, d = 0;
  Recurrence::civil(startDay, y, m, d);
  auto position = [](int weekIndex) {
    return weekIndex >= 4 ? std::string("1-") : std::to_string(weekIndex + 1) + "+";
  };
  switch (r.kind) {
    case RepeatKind::Daily:
      text = "D" + interval;
      break;
    case RepeatKind::Weekly:
      text = "W" + interval;
      for (int i = 0; i < 7; ++i)
        if (r.dayMask & (1 << i)) text += std::string(" ") + kDayNames[i];
      break;
    case RepeatKind::MonthlyByDay:
      text = "MP" + interval + " " + position(r.weekIndex) + " " + weekday;
      break;
    case RepeatKind::MonthlyByDate:
      text = "MD" + interval + " " + std::to_string(d);
      break;
    case RepeatKind::YearlyByDate:
      text = "YM" + interval + " " + std::to_string(m);
      break;
    case RepeatKind::YearlyByDay:  // the start's month every interval years
      text = "MP" + std::to_string(12 * r.interval) + " " + position(r.weekIndex) + " " + weekday;
      break;
    default:
      return "";
  }
  if (r.end == skarn::tabula::kNoDate) return text + " #0";
  int lastDay = zone.dayOf(r.end);
  return text + " " +
         (e.untimed ? gmtStamp(zone.dayStart(lastDay))
                    : eventStamp(zone, startsInRepeatedHour(zone, e), series.startOn(lastDay)));
}

void addEvent(VObject* calendar, const VCalEvent& e) {
  VObject* event = addProp(calendar, VCEventProp);
  auto zone = e.untimed ? Zone::gmt() : Zone::named(e.zone);
  if (e.untimed) {
    int day = zone->dayOf(e.start);
    addPropValue(event, VCDTstartProp, dateStamp(day).c_str());
    addPropValue(event, VCDTendProp, dateStamp(day + 1).c_str());
  } else {
    // Local times of the event's zone, so that a reader expands a rule at the clock time the Date
    // Book keeps across clock changes (a GMT time would move by the hour).
    const bool inGmt = startsInRepeatedHour(*zone, e);
    addPropValue(event, VCDTstartProp, eventStamp(*zone, inGmt, e.start).c_str());
    addPropValue(event, VCDTendProp, eventStamp(*zone, inGmt, e.end).c_str());
    if (!e.zone.empty()) addPropValue(event, "X-SKARN-TZID", e.zone.c_str());
  }
  addText(event, VCSummaryProp, e.summary);
  addText(event, VCDescriptionProp, e.note);
  addText(event, VCLocationProp, e.location);
  if (!e.categories.empty()) {
    std::string names;
    for (const std::string& name : e.categories) names += (names.empty() ? "" : ";") + escaped(name);
    VObject* prop = addPropValue(event, VCCategoriesProp, names.c_str());
    if (needsQuotedPrintable(names)) addPropValue(prop, "CHARSET", "UTF-8");
  }
  addPropValue(event, VCClassProp, e.isPrivate ? "PRIVATE" : "PUBLIC");
  if (e.alarm) {
    static constexpr int64_t kUnitSeconds[] = {60, 3600, 86400};
    int64_t anchor = e.untimed ? Zone::local()->fromWall(int64_t(zone->dayOf(e.start)) * 86400) : e.start;
    int64_t before =
        int64_t(e.alarmAdvance) * kUnitSeconds[e.alarmUnit >= 0 && e.alarmUnit <= 2 ? e.alarmUnit : 0];
    // The writer lays out an alarm from its parts: run time, snooze, repeat count, text.
    VObject* alarm = addProp(event, VCDAlarmProp);
    addPropValue(alarm, VCRunTimeProp, gmtStamp(anchor - before).c_str());
    addPropValue(alarm, VCRepeatCountProp, "0");
  }
  if (e.rule && e.rule->kind != RepeatKind::None) {
    Recurrence series(*e.rule, e.start, e.end, zone);
    std::string rule = ruleText(e, series, *zone);
    if (!rule.empty()) addPropValue(event, VCRRuleProp, rule.c_str());
    if (e.rule->kind == RepeatKind::Weekly && e.rule->weekStart != 1)
      addPropValue(event, "X-SKARN-WKST", kDayNames[e.rule->weekStart % 7]);
    std::string dates;
    for (int64_t ex : e.rule->exceptions) {
      int day = zone->dayOf(ex);
      dates += (dates.empty() ? "" : ";") +
               (e.untimed ? gmtStamp(zone->dayStart(day))
                          : eventStamp(*zone, startsInRepeatedHour(*zone, e), series.startOn(day)));
    }
    if (!dates.empty()) addPropValue(event, VCExpDateProp, dates.c_str());
  }
}

}  // namespace

std::string writeVCalendarText(const std::vector<VCalEvent>& events) {
  std::lock_guard<std::mutex> lock(LibIcal::mutex());
  LibIcal::prepare();
  std::unique_ptr<VObject, void (*)(VObject*)> calendar(newVObject(VCCalProp), cleanVObject);
  addPropValue(calendar.get(), VCProdIdProp, "-//Dornwell//Skarn Desktop//EN");
  addPropValue(calendar.get(), VCVersionProp, "1.0");
  for (const VCalEvent& e : events) addEvent(calendar.get(), e);
  int length = 0;
  char* text = writeMemVObject(nullptr, &length, calendar.get());
  if (!text) return "";
  std::string out(text, size_t(length > 0 ? length : 0));
  std::free(text);
  if (!out.empty() && out.back() == '\0') out.pop_back();
  return out;
}

}  // namespace skarn::xport
