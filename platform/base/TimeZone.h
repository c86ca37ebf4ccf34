// Time zones from the system tz database: conversion between seconds since 1970-01-01 00:00 GMT
// and wall-clock time in a named zone, and the local zone of this system.
//
// The local zone is the zone named by SKARN_TZ when set, else by TZ (as the C library reads it: a
// zone name, with or without a leading colon, or a file of the zone database), both read at every
// call; else the system's zone (cached until refreshSystemZone, which _tzset calls), else UTC. Old zone names
// that newer tz databases ship only as optional links (Asia/Calcutta, Europe/Kiev ...) are resolved through a
// table of our own.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace date {
class time_zone;
}

namespace skarn {

class TimeZone {
 public:
  static constexpr const char* kEnvironmentVariable = "SKARN_TZ";
  static constexpr const char* kSystemVariable = "TZ";

  // The zone of a tz database name (or an old name our table knows); nullopt when unknown.
  static std::optional<TimeZone> find(std::string_view name);
  static TimeZone local();
  // The zone the environment names (SKARN_TZ, else TZ); nullopt when neither names a known zone.
  static std::optional<TimeZone> configured();
  static TimeZone utc();
  // The current name of an old zone name, or the name unchanged.
  static std::string_view currentName(std::string_view name);
  // Forgets the cached system zone, so the next local() looks it up again.
  static void refreshSystemZone();

  // The name the zone was found by.
  const std::string& name() const { return m_name; }

  // Breaks a time down into this zone's wall-clock time: tm_year since 1900, tm_mon 0..11,
  // tm_mday, tm_hour, tm_min, tm_sec, tm_wday (0 Sunday), tm_yday, tm_isdst (0 or 1).
  // False outside years 1..9999.
  bool toLocal(int64_t utcSeconds, std::tm& out) const;
  // Composes wall-clock fields into a time, as mktime does: out-of-range fields roll over and the
  // fields are rewritten normalised. tm_isdst < 0 lets the zone decide (a time skipped by a change
  // to summer time is read with the offset before the change, so 02:30 becomes 03:30; a repeated
  // time takes its first, summer-time occurrence); 0 reads the time as standard time, > 0 as summer
  // time. nullopt outside years 1..9999.
  std::optional<int64_t> toUtc(std::tm& fields) const;
  // Offset from GMT in seconds (local = GMT + offset) and the abbreviation ("EST") at a time.
  int offsetSeconds(int64_t utcSeconds) const;
  std::string abbreviation(int64_t utcSeconds) const;

  // The daylight-saving changes of a year, as local wall-clock times before the change. Both are
  // nullopt for zones without summer time that year.
  struct YearRules {
    int standardOffsetSeconds = 0;  // offset outside summer time
    int daylightDeltaSeconds = 0;   // added in summer time (usually 3600)
    std::optional<std::tm> toDaylight;
    std::optional<std::tm> toStandard;
  };
  YearRules rulesForYear(int year) const;

  bool operator==(const TimeZone& other) const { return m_zone == other.m_zone; }

 private:
  TimeZone(const date::time_zone* zone, std::string name) : m_zone(zone), m_name(std::move(name)) {}
  int daylightDelta(int year) const;

  const date::time_zone* m_zone;  // nullptr: UTC without a tz database
  std::string m_name;
};

}  // namespace skarn
