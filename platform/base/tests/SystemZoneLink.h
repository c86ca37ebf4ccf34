// The system's time zone of a test: a link under the test's home that names it, in place of
// /etc/localtime, for the life of the object (SKARN_ZONE_FILE set and SKARN_TZ unset, so this
// process and the programs it starts take the system's zone from the link). moveTo replaces the
// link as the system's tools do (a new link renamed over the old).
#pragma once

#include <filesystem>

#include "platform/base/SystemTimeWatch.h"
#include "platform/base/TimeZone.h"
#include "platform/base/tests/ScopedEnv.h"
#include "testing/TestHome.h"

namespace skarn::testing {

class SystemZoneLink {
 public:
  // `folder`: where under the test's home the link lies (a second link names another zone for the
  // programs started after it).
  explicit SystemZoneLink(const char* zone, const char* folder = "etc")
      : m_folder(TestHome::current()->path() / folder), m_link(m_folder / "localtime") {
    std::filesystem::create_directories(m_folder);
    moveTo(zone);
  }

  void moveTo(const char* zone) {
    const std::filesystem::path next = m_folder / "localtime.next";
    std::filesystem::create_symlink(std::filesystem::path("/usr/share/zoneinfo") / zone, next);
    std::filesystem::rename(next, m_link);
  }

 private:
  std::filesystem::path m_folder;
  std::filesystem::path m_link;
  ScopedEnv m_file{SystemTimeWatch::kZoneFileVariable, m_link.c_str()};
  ScopedEnv m_named{TimeZone::kEnvironmentVariable, nullptr};
};

}  // namespace skarn::testing
