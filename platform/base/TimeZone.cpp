#include "platform/base/TimeZone.h"

#include "platform/base/CivilDate.h"
#include "platform/base/SystemTimeWatch.h"

#include <date/tz.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

namespace skarn {
namespace {

using std::chrono::seconds;

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kFirstSecond = -62135596800LL;  // 0001-01-01 00:00:00
constexpr int64_t kLastSecond = 253402300799LL;   // 9999-12-31 23:59:59

// Old names mapped to the names current tz databases use. Several distributions ship these old
// names only in an optional package, while stored records and our zone table still use them.
constexpr std::pair<std::string_view, std::string_view> kOldNames[] = {
    {"Africa/Asmera", "Africa/Nairobi"},
    {"Africa/Harare", "Africa/Maputo"},
    {"America/Buenos_Aires", "America/Argentina/Buenos_Aires"},
    {"America/Godthab", "America/Nuuk"},
    {"America/Indianapolis", "America/Indiana/Indianapolis"},
    {"America/Montreal", "America/Toronto"},
    {"Asia/Calcutta", "Asia/Kolkata"},
    {"Asia/Chongqing", "Asia/Shanghai"},
    {"Asia/Katmandu", "Asia/Kathmandu"},
    {"Asia/Kuala_Lumpur", "Asia/Singapore"},
    {"Asia/Muscat", "Asia/Dubai"},
    {"Asia/Rangoon", "Asia/Yangon"},
    {"Asia/Saigon", "Asia/Ho_Chi_Minh"},
    {"Asia/Ujung_Pandang", "Asia/Makassar"},
    {"Atlantic/Reykjavik", "Africa/Abidjan"},
    {"Europe/Amsterdam", "Europe/Brussels"},
    {"Europe/Copenhagen", "Europe/Berlin"},
    {"Europe/Kiev", "Europe/Kyiv"},
    {"Europe/Luxembourg", "Europe/Brussels"},
    {"Europe/Oslo", "Europe/Berlin"},
    {"Europe/Stockholm", "Europe/Berlin"},
    {"Indian/Antananarivo", "Africa/Nairobi"},
    {"Pacific/Midway", "Pacific/Pago_Pago"},
    {"US/Eastern", "America/New_York"},
    {"US/Central", "America/Chicago"},
    {"US/Mountain", "America/Denver"},
    {"US/Pacific", "America/Los_Angeles"},
};

using skarn::civil::floorDiv;

const date::time_zone* locate(std::string_view name) {
  try {
    return date::locate_zone(name);
  } catch (const std::exception&) {
    return nullptr;
  }
}

bool isUtcName(std::string_view name) {
  return name == "UTC" || name == "GMT" || name == "Etc/UTC" || name == "Etc/GMT";
}

constexpr const char* kZoneFolder = "zoneinfo/";

struct Lookup {
  bool found = false;
  const date::time_zone* zone = nullptr;
};

class ZoneCache {
 public:
  static ZoneCache& instance() {
    static ZoneCache cache;
    return cache;
  }

  Lookup find(std::string_view name) {
    std::lock_guard lock(m_mutex);
    auto it = m_byName.find(name);
    if (it != m_byName.end()) return it->second;
    Lookup result;
    if (!name.empty()) {
      result.zone = locate(name);
      if (!result.zone && TimeZone::currentName(name) != name)
        result.zone = locate(TimeZone::currentName(name));
      result.found = result.zone != nullptr || isUtcName(name);
    }
    m_byName.emplace(std::string(name), result);
    return result;
  }

  // The system's zone, read again when it was forgotten (the system's zone changed) or another file
  // names it now (SystemTimeWatch.h).
  std::pair<const date::time_zone*, std::string> system() {
    const std::string file = SystemTimeWatch::zoneFile();
    uint64_t generation;
    {
      std::lock_guard lock(m_mutex);
      if (m_systemKnown && file == m_systemFile) return {m_systemZone, m_systemName};
      generation = m_generation;
    }
    auto [zone, name] = readSystemZone(file);
    {
      std::lock_guard lock(m_mutex);
      // Forgotten meanwhile: what was read may be older than the change.
      if (generation == m_generation) {
        m_systemKnown = true;
        m_systemFile = file;
        m_systemZone = zone;
        m_systemName = name;
      }
    }
    SystemTimeWatch::follow(file);
    return {zone, name};
  }

  void forgetSystem() {
    std::lock_guard lock(m_mutex);
    m_systemKnown = false;
    ++m_generation;
  }

  // A link into the zone database names the zone by its path ("../usr/share/zoneinfo/Europe/Berlin");
  // the system's own file may also be a copy, which the zone database's search tells apart.
  std::pair<const date::time_zone*, std::string> readSystemZone(const std::string& file) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(file, error).string();
    const size_t at = error ? std::string::npos : target.rfind(kZoneFolder);
    if (at != std::string::npos) {
      std::string name = target.substr(at + std::strlen(kZoneFolder));
      if (Lookup l = find(name); l.found) return {l.zone, name};
    }
    if (file == SystemTimeWatch::kSystemZoneFile) {
      try {
        const date::time_zone* zone = date::current_zone();
        return {zone, std::string(zone->name())};
      } catch (const std::exception&) {
      }
    }
    return {nullptr, "UTC"};
  }

  bool warnOnce(const std::string& name) {
    std::lock_guard lock(m_mutex);
    return m_warned.insert(name).second;
  }

 private:
  std::mutex m_mutex;
  std::map<std::string, Lookup, std::less<>> m_byName;
  bool m_systemKnown = false;
  uint64_t m_generation = 0;  // counts the times the system's zone was forgotten
  std::string m_systemFile;
  const date::time_zone* m_systemZone = nullptr;
  std::string m_systemName;
  std::set<std::string> m_warned;
};

date::sys_info infoAt(const date::time_zone* zone, int64_t utcSeconds) {
  return zone->get_info(date::sys_seconds{seconds{utcSeconds}});
}

void fillFields(int64_t localSeconds, bool daylight, std::tm& out) {
  int64_t days = floorDiv(localSeconds, kSecondsPerDay);
  int64_t secondOfDay = localSeconds - days * kSecondsPerDay;
  date::sys_days day{date::days{days}};
  date::year_month_day ymd{day};
  int year = static_cast<int>(ymd.year());
  date::sys_days janFirst{date::year{year} / date::January / 1};
  out = std::tm{};
  out.tm_year = year - 1900;
  out.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
  out.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
  out.tm_hour = static_cast<int>(secondOfDay / 3600);
  out.tm_min = static_cast<int>(secondOfDay / 60 % 60);
  out.tm_sec = static_cast<int>(secondOfDay % 60);
  out.tm_wday = static_cast<int>(((days + 4) % 7 + 7) % 7);
  out.tm_yday = static_cast<int>((day - janFirst).count());
  out.tm_isdst = daylight ? 1 : 0;
}

// Wall-clock fields (possibly out of range) as seconds of a local time line; nullopt when the year
// leaves the supported range.
std::optional<int64_t> localSecondsOf(const std::tm& f) {
  int64_t year = static_cast<int64_t>(f.tm_year) + 1900 + floorDiv(f.tm_mon, 12);
  int64_t month = f.tm_mon - floorDiv(f.tm_mon, 12) * 12 + 1;
  if (year < -1000 || year > 11000) return std::nullopt;
  date::sys_days first{date::year{static_cast<int>(year)} / date::month{static_cast<unsigned>(month)} / 1};
  int64_t days = first.time_since_epoch().count() + static_cast<int64_t>(f.tm_mday) - 1;
  return days * kSecondsPerDay + static_cast<int64_t>(f.tm_hour) * 3600 +
         static_cast<int64_t>(f.tm_min) * 60 + f.tm_sec;
}

}  // namespace

std::optional<TimeZone> TimeZone::find(std::string_view name) {
  Lookup l = ZoneCache::instance().find(name);
  if (!l.found) return std::nullopt;
  return TimeZone(l.zone, std::string(name));
}

namespace {

// The zone a file of the zone database names by its path, or through the links that lead to one.
std::string zoneNameOfFile(std::string path) {
  for (int hops = 0; hops < 8; ++hops) {
    if (const size_t at = path.rfind(kZoneFolder); at != std::string::npos) {
      std::string name = path.substr(at + std::strlen(kZoneFolder));
      return name.starts_with("posix/") ? name.substr(6) : name;
    }
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) return {};
    path = (target.is_absolute() ? target : std::filesystem::path(path).parent_path() / target).string();
  }
  return {};
}

// What a TZ value names, as the C library reads the common forms: a zone name ("Europe/Berlin"), the
// same after a colon, or a file of the zone database ("/usr/share/zoneinfo/Europe/Berlin", or a link
// into it). The file that names the system's zone (":/etc/localtime") is the system's zone, which
// the watch follows. Empty for anything else (a rule such as "CET-1CEST,M3.5.0,M10.5.0/3").
struct TzValue {
  bool system = false;
  std::string name;
};

TzValue readTz(std::string_view value) {
  if (value.starts_with(':')) value.remove_prefix(1);
  if (value.empty()) return {};
  if (!value.starts_with('/')) return {false, std::string(value)};
  if (value == SystemTimeWatch::kSystemZoneFile || value == SystemTimeWatch::zoneFile()) return {true, {}};
  return {false, zoneNameOfFile(std::string(value))};
}

}  // namespace

std::optional<TimeZone> TimeZone::configured() {
  const char* own = std::getenv(kEnvironmentVariable);
  if (own && *own) {
    if (auto zone = find(own)) return zone;
    if (ZoneCache::instance().warnOnce(own))
      std::fprintf(stderr, "skarn: unknown time zone %s=%s; ignored\n", kEnvironmentVariable, own);
  }
  const char* tz = std::getenv(kSystemVariable);
  if (tz && *tz) {
    const TzValue named = readTz(tz);
    if (named.system) return std::nullopt;
    if (auto zone = named.name.empty() ? std::nullopt : find(named.name)) return zone;
    if (ZoneCache::instance().warnOnce(std::string(kSystemVariable) + "=" + tz))
      std::fprintf(stderr, "skarn: time zone %s=%s not understood; ignored\n", kSystemVariable, tz);
  }
  return std::nullopt;
}

TimeZone TimeZone::local() {
  if (auto zone = configured()) return *zone;
  auto [zone, name] = ZoneCache::instance().system();
  return TimeZone(zone, name);
}

TimeZone TimeZone::utc() {
  Lookup l = ZoneCache::instance().find("UTC");
  return TimeZone(l.zone, "UTC");
}

std::string_view TimeZone::currentName(std::string_view name) {
  for (auto& [old, current] : kOldNames)
    if (old == name) return current;
  return name;
}

void TimeZone::refreshSystemZone() {
  ZoneCache::instance().forgetSystem();
}

bool TimeZone::toLocal(int64_t utcSeconds, std::tm& out) const {
  if (utcSeconds < kFirstSecond || utcSeconds > kLastSecond) return false;
  if (!m_zone) {
    fillFields(utcSeconds, false, out);
    return true;
  }
  date::sys_info info = infoAt(m_zone, utcSeconds);
  fillFields(utcSeconds + info.offset.count(), info.save.count() != 0, out);
  return true;
}

std::optional<int64_t> TimeZone::toUtc(std::tm& fields) const {
  std::optional<int64_t> local = localSecondsOf(fields);
  if (!local) return std::nullopt;
  int64_t offset = 0;
  if (m_zone) {
    date::local_info li = m_zone->get_info(date::local_seconds{seconds{*local}});
    const date::sys_info& a = li.first;
    const date::sys_info& b = li.second;
    auto isDaylight = [](const date::sys_info& i) { return i.save.count() != 0; };
    int wanted = fields.tm_isdst;
    switch (li.result) {
      case date::local_info::unique:
        offset = a.offset.count();
        // Summer time asked for where none is in force: read the time one hour ahead, but only in
        // zones that have summer time that year.
        if (wanted > 0 && !isDaylight(a) && rulesForYear(fields.tm_year + 1900).toDaylight) offset += 3600;
        if (wanted == 0 && isDaylight(a)) offset -= daylightDelta(fields.tm_year + 1900);
        break;
      case date::local_info::nonexistent:  // a: before the change, b: after it
        if (wanted < 0)
          offset = a.offset.count();
        else
          offset = (isDaylight(b) == (wanted > 0)) ? b.offset.count() : a.offset.count();
        break;
      case date::local_info::ambiguous:  // a: the earlier occurrence
        if (wanted < 0)
          offset = a.offset.count();
        else
          offset = (isDaylight(a) == (wanted > 0)) ? a.offset.count() : b.offset.count();
        break;
    }
  }
  int64_t utc = *local - offset;
  std::tm normalised;
  if (!toLocal(utc, normalised)) return std::nullopt;
  fields = normalised;
  return utc;
}

int TimeZone::daylightDelta(int year) const {
  int delta = rulesForYear(year).daylightDeltaSeconds;
  return delta > 0 ? delta : 3600;
}

int TimeZone::offsetSeconds(int64_t utcSeconds) const {
  if (!m_zone) return 0;
  return static_cast<int>(infoAt(m_zone, utcSeconds).offset.count());
}

std::string TimeZone::abbreviation(int64_t utcSeconds) const {
  if (!m_zone) return m_name == "GMT" ? "GMT" : "UTC";
  return infoAt(m_zone, utcSeconds).abbrev;
}

TimeZone::YearRules TimeZone::rulesForYear(int year) const {
  YearRules rules;
  if (!m_zone) return rules;
  int64_t begin =
      date::sys_days{date::year{year} / date::January / 1}.time_since_epoch().count() * kSecondsPerDay;
  int64_t end =
      date::sys_days{date::year{year + 1} / date::January / 1}.time_since_epoch().count() * kSecondsPerDay;
  date::sys_info info = infoAt(m_zone, begin);
  // The database gives summer time as a flag, not an amount: amounts come from the changes.
  rules.standardOffsetSeconds = static_cast<int>(info.offset.count()) - (info.save.count() != 0 ? 3600 : 0);
  for (int guard = 0; guard < 16; ++guard) {
    int64_t change = info.end.time_since_epoch().count();
    if (change >= end) break;
    date::sys_info next = infoAt(m_zone, change);
    std::tm before;
    fillFields(change + info.offset.count(), info.save.count() != 0, before);
    if (next.save.count() != 0 && info.save.count() == 0) {
      rules.toDaylight = before;
      rules.daylightDeltaSeconds = static_cast<int>((next.offset - info.offset).count());
      rules.standardOffsetSeconds = static_cast<int>(info.offset.count());
    } else if (next.save.count() == 0 && info.save.count() != 0) {
      rules.toStandard = before;
      rules.standardOffsetSeconds = static_cast<int>(next.offset.count());
      rules.daylightDeltaSeconds = static_cast<int>((info.offset - next.offset).count());
    }
    info = next;
  }
  return rules;
}

}  // namespace skarn
