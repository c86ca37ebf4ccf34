/*
 * Expands a span format one character at a time; a null format gives an empty string.
 */
#include "platform/base/TimeSpanFormat.h"

namespace skarn {

std::string formatTimeSpan(const char* format, long long days, long long hours, long long minutes,
                           long long seconds) {
  std::string out;
  auto two = [&](long long v) {
    // Only 0..9 gain a leading zero: 7 gives "07", while -3 and 125 are written as they are.
    if (v >= 0 && v < 10) out += '0';
    out += std::to_string(v);
  };
  for (const char* p = format; p && *p; ++p) {
    // A lone '%' that ends the format is copied as it stands.
    if (*p != '%' || !p[1]) {
      out += *p;
      continue;
    }
    switch (*++p) {
      case 'D':
        out += std::to_string(days);
        break;
      case 'H':
        two(hours);
        break;
      case 'M':
        two(minutes);
        break;
      case 'S':
        two(seconds);
        break;
      case '%':
        out += '%';
        break;
      default:
        out += '%';
        out += *p;
    }
  }
  return out;
}

}  // namespace skarn
