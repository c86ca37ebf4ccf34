// Dates worked out by hand for the calendar tests: civil dates to seconds without the repeat
// engine's helpers, and the occurrences of a record as "YYYY-MM-DD" texts.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "outside/tabula/Zone.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/xport50/VCalEvent.h"

namespace xport_test {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
inline int64_t daysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// A GMT instant.
inline int64_t gmt(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
  return daysFromCivil(y, m, d) * 86400 + h * 3600 + mi * 60 + s;
}

inline std::string dateText(int64_t days) {
  // Inverse of daysFromCivil.
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = int(doy - (153 * mp + 2) / 5 + 1);
  const int m = int(mp < 10 ? mp + 3 : mp - 9);
  const int y = int(yoe + era * 400 + (m <= 2));
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
  return text;
}

// The first `count` occurrence dates of a record, exception days left out.
inline std::vector<std::string> occurrences(CDateRecord& record, int count) {
  std::vector<std::string> dates;
  CString zoneName;
  record.GetTimeZone(zoneName);
  auto zone =
      record.IsUntimed() ? skarn::tabula::Zone::gmt() : skarn::tabula::Zone::named(zoneName.GetString());
  __int64 from = record.GetStartTime();
  for (int guard = 0; int(dates.size()) < count && guard < 1000; ++guard) {
    __int64 next = 0;
    if (record.CalcNextOccurrance(from, next) != 0) break;
    if (!record.IsException(next))
      dates.push_back(dateText(skarn::tabula::Zone::floorDiv(zone->toWall(next), 86400)));
    from = zone->fromWall(zone->toWall(next) + 86400);
  }
  return dates;
}

}  // namespace xport_test

namespace skarn::xport {

// Failures show the fields that differ.
inline void PrintTo(const VCalEvent& e, std::ostream* os) {
  *os << "{summary=\"" << e.summary << "\" note=\"" << e.note << "\" location=\"" << e.location
      << "\" cats=[";
  for (const auto& c : e.categories) *os << c << "|";
  *os << "] private=" << e.isPrivate << " untimed=" << e.untimed << " start=" << e.start << " end=" << e.end
      << " zone=" << e.zone << " alarm=" << e.alarm << "/" << e.alarmAdvance << "/" << e.alarmUnit;
  if (e.rule) {
    *os << " rule=" << int(e.rule->kind) << "/" << e.rule->interval << "/end " << e.rule->end << "/mask "
        << int(e.rule->dayMask) << "/wi " << int(e.rule->weekIndex) << "/ws " << int(e.rule->weekStart)
        << " ex=";
    for (auto x : e.rule->exceptions) *os << x << ",";
  }
  *os << "}";
}

}  // namespace skarn::xport
