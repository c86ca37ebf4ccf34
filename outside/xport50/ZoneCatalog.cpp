/*
 * Maps zone names through ICU's C calendar API: a Windows zone name becomes a tz ID through a
 * fixed 128-unit buffer, and a standard offset lists the canonical-location zones that have it.
 * Both methods are static, keep no state and answer empty on any ICU failure.
 */
#include "outside/xport50/ZoneCatalog.h"

#include <unicode/ucal.h>
#include <unicode/uenum.h>
#include <unicode/ustring.h>

namespace skarn::xport {

namespace {

std::u16string utf16(std::string_view ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

std::string narrow(const UChar* text, int32_t length) {
  std::string out;
  for (int32_t i = 0; i < length; ++i) out += text[i] < 0x80 ? char(text[i]) : '?';
  return out;
}

}  // namespace

std::string ZoneCatalog::fromWindowsName(std::string_view windowsName) {
  if (windowsName.empty() || windowsName.size() > 128) return "";
  std::u16string id = utf16(windowsName);
  UChar result[128];
  UErrorCode status = U_ZERO_ERROR;
  int32_t length =
      ucal_getTimeZoneIDForWindowsID(id.data(), int32_t(id.size()), nullptr, result, 128, &status);
  // A length of 128 or more means the ID filled or overran the buffer, so it is answered as no
  // match rather than cut short.
  if (U_FAILURE(status) || length <= 0 || length >= 128) return "";
  return narrow(result, length);
}

std::vector<std::string> ZoneCatalog::withStandardOffset(int seconds) {
  std::vector<std::string> zones;
  UErrorCode status = U_ZERO_ERROR;
  // ICU takes offsets in milliseconds, so 3600 seconds east of GMT becomes 3600000.
  int32_t offset = seconds * 1000;
  UEnumeration* ids =
      ucal_openTimeZoneIDEnumeration(UCAL_ZONE_TYPE_CANONICAL_LOCATION, nullptr, &offset, &status);
  if (U_FAILURE(status) || !ids) return zones;
  int32_t length = 0;
  while (const char* id = uenum_next(ids, &length, &status)) {
    if (U_FAILURE(status)) break;
    zones.emplace_back(id, size_t(length));
  }
  uenum_close(ids);
  return zones;
}

}  // namespace skarn::xport
