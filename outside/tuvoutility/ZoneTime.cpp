/*
 * Resolves zone names to TimeZone values and converts between seconds and wall-clock fields with
 * them. localtime_tz and mktime_tz both go through zoneByName, which reads the system zone name
 * that tzuSetSystemTimezone keeps in one mutex-guarded string. Both conversions work on a local
 * copy of the fields and write to the caller only on success, so a failure leaves the output
 * untouched.
 */
#include "outside/tuvoutility/ZoneTime.h"

#include <cctype>
#include <mutex>
#include <string>

#include "platform/base/Unicode.h"

namespace {

struct SystemZone {
  std::mutex lock;
  std::string name;
};

SystemZone& systemZone() {
  static SystemZone zone;
  return zone;
}

// The name is taken by value so it can be upper-cased in place; "gmt" or "Utc" therefore also map
// to the UTC zone.
bool isGmt(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name == "GMT" || name == "UTC";
}

}  // namespace

namespace skarn {

std::optional<TimeZone> zoneByName(LPCSTR zone) {
  std::string name = zone ? zone : "";
  if (name.empty()) {
    // The system zone; a name the tz database does not know counts as the local zone.
    name = tzuGetSystemTimezone();
    if (name.empty()) return TimeZone::local();
    if (isGmt(name)) return TimeZone::utc();
    auto found = TimeZone::find(name);
    return found ? found : TimeZone::local();
  }
  // Unlike the system name, an explicit unknown name is not replaced by the local zone: the result
  // is nullopt, and the callers return their failure value.
  if (isGmt(name)) return TimeZone::utc();
  return TimeZone::find(name);
}

}  // namespace skarn

std::tm* localtime_tz(__int64 time, LPCSTR zone, std::tm* out) {
  if (out == nullptr) return nullptr;
  auto found = skarn::zoneByName(zone);
  if (!found) return nullptr;
  std::tm fields{};
  if (!found->toLocal(time, fields)) return nullptr;
  *out = fields;
  return out;
}

__int64 mktime_tz(std::tm* fields, LPCSTR zone) {
  if (fields == nullptr) return -1;
  auto found = skarn::zoneByName(zone);
  if (!found) return -1;
  std::tm copy = *fields;
  auto time = found->toUtc(copy);
  if (!time) return -1;
  *fields = copy;
  return *time;
}

LPCSTR tzuGetSystemTimezone() {
  // The text stays valid until the next tzuSetSystemTimezone, as the callers expect.
  static thread_local std::string copy;
  SystemZone& zone = systemZone();
  std::lock_guard guard(zone.lock);
  copy = zone.name;
  return copy.c_str();
}

void tzuSetSystemTimezone(LPCSTR zone) {
  SystemZone& system = systemZone();
  std::lock_guard guard(system.lock);
  system.name = zone ? zone : "";
}

const char* tzuWindowsTZToHHString(const TIME_ZONE_INFORMATION* info) {
  static thread_local std::string name;
  name.clear();
  if (info == nullptr) return name.c_str();
  size_t length = 0;
  while (length < 32 && info->StandardName[length] != 0) ++length;
  name = skarn::utf16ToUtf8(std::u16string_view(info->StandardName, length));
  return name.c_str();
}
