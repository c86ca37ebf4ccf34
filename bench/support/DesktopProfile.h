// A user with real data for the benchmarks that start the desktop program: a temporary home of
// their own where the program's first start sets the user "Ann" up, then her Date Book, To Do and
// Address Book tables are written by the tables' own writers (10,000 events over two years, 2,000
// to-dos, 5,000 addresses). The alarm application and the file-types question stay out of it.
#pragma once

#include <filesystem>
#include <string>

#include "bench/support/BenchSupport.h"

namespace skarn::bench {

class DesktopProfile {
 public:
  static constexpr int kEvents = 10000;
  static constexpr int kTasks = 2000;
  static constexpr int kAddresses = 5000;
  // 2026-01-06 00:00 GMT: a day whose events all run from 8:00 to 9:00 GMT (each day's events share
  // one hour between 8 and 18 o'clock, which changes from day to day).
  static constexpr long long kMorningMeetingsDay = 1767657600;

  DesktopProfile();

  // Points this process's SKARN_HOME and USER at the profile, runs the program's first start
  // (headless) and writes the tables; false with the reason when any of it failed.
  bool setUp(const std::string& program, std::string& error);
  // The tables still hold every record (each start loads them, each close saves them).
  bool kept(std::string& error) const;
  const std::filesystem::path& home() const { return m_home.path(); }
  // The Date Book's file size in MB.
  double dateBookMB() const;

 private:
  TempFolder m_home;
  std::filesystem::path m_events, m_tasks, m_addresses;
};

}  // namespace skarn::bench
