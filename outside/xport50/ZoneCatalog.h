// Time-zone names other programs write, through ICU: Windows zone names ("W. Europe Standard
// Time") to tz database names, and the tz zones that share a standard offset (the candidates a
// VTIMEZONE block's rules are matched against).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace skarn::xport {

class ZoneCatalog {
 public:
  // The tz name of a Windows zone name; empty when ICU knows no such name.
  static std::string fromWindowsName(std::string_view windowsName);
  // The tz zones (canonical locations) whose standard offset is `seconds` east of GMT.
  static std::vector<std::string> withStandardOffset(int seconds);
};

}  // namespace skarn::xport
