// Changes of the system's time made outside the program: the real-time clock set (by a time
// service, by hand, or as the machine resumes from suspend) and the system's time zone changed.
// A thread of its own sleeps until one of them happens, so a waiting program wakes for nothing
// else. It tells of a change: the real clock set (not while the program runs on a virtual clock,
// which the real one does not move), and the system's zone changed (after the cached system zone
// is forgotten; not while SKARN_TZ or TZ names the local zone, which the system's does not change).
//
// The system's zone is the one the file /etc/localtime names (a link into the zone database), or
// the file SKARN_ZONE_FILE names: tests change the zone through a link of their own. The system's
// tools replace the file whole, so the watch follows its folder.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace skarn {

class SystemTimeWatch {
 public:
  static constexpr const char* kZoneFileVariable = "SKARN_ZONE_FILE";
  static constexpr const char* kSystemZoneFile = "/etc/localtime";
  static constexpr const char* kThreadName = "time-watch";

  // Starts the watch; `changed` runs on the watch's thread after each change. Later calls do
  // nothing.
  static void start(std::function<void()> changed);
  // The file that names the system's zone.
  static std::string zoneFile();
  // Makes a running watch follow this file as one that names the system's zone (TimeZone calls
  // it whenever it reads the system's zone); nothing when the watch is not running.
  static void follow(const std::filesystem::path& zoneFile);
};

}  // namespace skarn
