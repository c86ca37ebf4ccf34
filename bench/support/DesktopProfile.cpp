/*
 * Builds a desktop profile in a temporary folder of its own: setUp points SKARN_HOME there, runs
 * the program once headless so it creates its data files, checks from that run's output that each
 * module registered and that it exited with 0, then overwrites the event, task and address files
 * it found with generated tables. kept reopens those files and compares their record counts with
 * the constants, and dateBookMB reports the event file's size. Every generated field depends only
 * on the record index, so each profile holds the same records.
 */
#include "bench/support/DesktopProfile.h"

#include <stdlib.h>

#include <chrono>

#include "bench/support/DesktopProcess.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/Tabula50.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/Profile.h"

namespace fs = std::filesystem;

namespace skarn::bench {

namespace {

const __int64 kJan2026 = 1767225600;  // 2026-01-01 00:00 GMT
constexpr __int64 kDay = 86400;
constexpr auto kFirstStartPatience = std::chrono::seconds(120);

// Searches the whole tree and returns the first regular file of that name met in traversal, or an
// empty path when there is none.
fs::path FindFile(const fs::path& root, const std::string& name) {
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && entry.path().filename() == name) return entry.path();
  return {};
}

// A year before and after 2026-01-01, a dozen or so events a day, all of a day's at the same hour
// between 8 and 18 o'clock.
bool WriteEvents(const fs::path& path) {
  CDateTable table;
  table.GetCategoryManager()->Add("Business");
  table.GetCategoryManager()->Add("Personal");
  // Index i lands on day i%730-365 from the base, at hour 8+i%10; the day five after the base
  // takes the indices with i%730 == 370, and since 730 is a multiple of 10 they all have i%10 ==
  // 0, so every event that day starts at 8 o'clock and carries a note.
  static_assert(DesktopProfile::kMorningMeetingsDay == kJan2026 + 5 * kDay && (5 + 365) % 10 == 0);
  CDateRecord r(&table, 1);
  for (int i = 0; i < DesktopProfile::kEvents; ++i) {
    table.AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT);
    // For example, i = 735 gives 735%730-365 = -360 days and hour 8+5 = 13.
    const __int64 start = kJan2026 + __int64(i % 730 - 365) * kDay + (8 + i % 10) * 3600;
    // Even indices go to category 1 and odd ones to category 2.
    r.ReplaceCatID(0, 1 + i % 2, 1);
    r.SetField(eDateStart, start, 0);
    r.SetField(eDateEnd, start + 3600, 0);
    r.SetSummary(("Meeting with the team #" + std::to_string(i)).c_str());
    if (i % 10 == 0) r.SetNote("Bring the quarterly figures and the room key.");
    r.SetBool(eDateAlarm, i % 3 == 0, 0);
    r.SetField(eDateAlarmAdvance, 15, 0);
    r.SetField(eDateAlarmUnit, 0, 0);
  }
  return SaveTable(&table, path.string().c_str(), TRUE, FALSE) == 0;
}

bool WriteTasks(const fs::path& path) {
  CTodoTable table;
  table.GetCategoryManager()->Add("Errands");
  CTodoRecord r(&table, 1);
  for (int i = 0; i < DesktopProfile::kTasks; ++i) {
    table.AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT);
    r.SetDescription(("Task number " + std::to_string(i) + " of the spring list").c_str());
    r.SetPriority(1 + i % 5);
    // Only odd-numbered tasks get a due date, within the first 120 days after the base, and every
    // fourth task (index a multiple of 4) is marked completed.
    if (i % 2) r.SetDueDate(kJan2026 + __int64(i % 120) * kDay);
    if (i % 4 == 0) r.SetCompleted(TRUE);
  }
  return SaveTable(&table, path.string().c_str(), TRUE, FALSE) == 0;
}

bool WriteAddresses(const fs::path& path) {
  static const char* const kLast[] = {"Okafor", "Lindqvist", "Moreau", "Tanaka", "Novak", "Brennan", "Silva"};
  static const char* const kFirst[] = {"Ada", "Bruno", "Chiara", "Dmitri", "Eun", "Farid", "Greta", "Hugo"};
  CAddrTable table;
  table.GetCategoryManager()->Add("Business");
  table.GetCategoryManager()->Add("Personal");
  const int business = table.GetCategoryManager()->GetIDbyName("Business");
  const int personal = table.GetCategoryManager()->GetIDbyName("Personal");
  for (int i = 0; i < DesktopProfile::kAddresses; ++i) {
    CAddrRecord r(&table);
    // Appending the index keeps each last name distinct, although the seven names repeat.
    r.SetField(eAddrLastName, (std::string(kLast[i % 7]) + std::to_string(i)).c_str());
    r.SetField(eAddrFirstName, kFirst[i % 8]);
    r.SetField(eAddrCompany, ("Harbour Works " + std::to_string(i % 97)).c_str());
    r.SetField(eAddrPhoneFirst, ("555-01" + std::to_string(i % 100)).c_str());
    r.SetField(eAddrAddress1, (std::to_string(1 + i % 200) + " Quay Street").c_str());
    r.SetField(eAddrAddress1 + 1, "Port Ellen");
    CDbCatMemberField categories;
    // Odd indices go to Business and even ones to Personal, by the IDs the category manager gave
    // those names.
    categories.Add(i % 2 ? business : personal);
    r.SetCatMemberField(categories);
    if (table.AppendRecord(r, 0, 1) != 0) return false;
  }
  return SaveTable(&table, path.string().c_str(), TRUE, FALSE) == 0;
}

// The user's own settings: no alarm application beside the desktop (it would outlive the run),
// no question about the file types at start.
void WriteSettings() {
  TUIWriteProfileInt("Alarms", "Startup", 0);
  TUIWriteProfileInt("Preferences", "CheckFileTypes", 0);
}

}  // namespace

DesktopProfile::DesktopProfile() : m_home("skarn-deskapp-profile") {}

bool DesktopProfile::setUp(const std::string& program, std::string& error) {
  ::setenv("SKARN_HOME", home().c_str(), 1);
  ::setenv("USER", "Ann", 1);
  WriteSettings();
  DesktopProcess first(program, {"SKARN_DISPLAY=headless",
                                 "SKARN_DESKAPP_SCREENSHOT=" + (home() / "first-start.png").string()});
  const int code = first.wait(std::chrono::duration_cast<std::chrono::milliseconds>(kFirstStartPatience));
  // The module check runs before the exit code is looked at, so a missing module is reported by
  // name even when the start also failed.
  for (const char* module : {"Agendo.dll", "TaskList.dll", "Address.dll", "Jotter.dll"})
    if (first.output().find(std::string("registered ") + module) == std::string::npos) {
      error = std::string(module) + " is not installed: " + first.output();
      return false;
    }
  if (code != 0) {
    error = "the first start failed: " + first.output();
    return false;
  }
  // Written once more after the first start has ended, so the following runs start with these two
  // values whatever that run left in the settings.
  WriteSettings();
  m_events = FindFile(home(), "date.dat");
  m_tasks = FindFile(home(), "todo.dat");
  m_addresses = FindFile(home(), "address.dat");
  if (m_events.empty() || m_tasks.empty() || m_addresses.empty()) {
    error = "the first start wrote no Date Book, To Do or Address Book file";
    return false;
  }
  // Stops at the first table that fails to be written; the files after it keep what the first
  // start wrote.
  if (!WriteEvents(m_events) || !WriteTasks(m_tasks) || !WriteAddresses(m_addresses)) {
    error = "the Date Book, To Do or Address Book data could not be written";
    return false;
  }
  return true;
}

bool DesktopProfile::kept(std::string& error) const {
  CDateTable events;
  CTodoTable tasks;
  CAddrTable addresses;
  // Each table is opened only after the previous one opened and had the expected count, so the
  // first mismatch ends the check.
  const bool ok =
      OpenTable(&events, m_events.string().c_str(), TRUE) == 0 && events.GetRecordCount() == kEvents &&
      OpenTable(&tasks, m_tasks.string().c_str(), TRUE) == 0 && tasks.GetRecordCount() == kTasks &&
      OpenTable(&addresses, m_addresses.string().c_str(), TRUE) == 0 &&
      addresses.GetRecordCount() == kAddresses;
  if (!ok) error = "the desktop did not keep the events, to-dos and addresses";
  return ok;
}

double DesktopProfile::dateBookMB() const {
  std::error_code ec;
  return double(fs::file_size(m_events, ec)) / 1e6;
}

}  // namespace skarn::bench
