// The vCard and vCalendar associations: what registering writes, and a failed write reported.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "deskapp/DesktopFileTypes.h"
#include "platform/base/FaultInjection.h"
#include "platform/base/MimeApps.h"

namespace {

// Program path given to RegisterFileTypes; the expected open commands and icon values below hold
// it inside quotes, exactly as written here.
constexpr const char* kProgram = "Z:\\opt\\skarn\\DeskApp.exe";

// Reads the unnamed default value of a key under HKEY_CLASSES_ROOT into a 512-byte buffer. A key
// that cannot be opened yields the text "(missing)", so a failed comparison shows a readable value
// instead of an empty string.
CString DefaultValue(const char* key) {
  HKEY handle = nullptr;
  if (::RegOpenKeyEx(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return "(missing)";
  char value[512] = {};
  DWORD size = sizeof value;
  ::RegQueryValueEx(handle, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
  ::RegCloseKey(handle);
  return value;
}

// Creates the key under HKEY_CLASSES_ROOT if needed and sets its default value as REG_SZ. The size
// passed counts the terminating null: "OtherProgram.Card" has 17 characters and is written as 18
// bytes.
void SetDefaultValue(const char* key, const char* value) {
  HKEY handle = nullptr;
  ::RegCreateKeyEx(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr);
  ::RegSetValueEx(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                  static_cast<DWORD>(strlen(value) + 1));
  ::RegCloseKey(handle);
}

TEST(DesktopFileTypes, RegisteringWritesEveryTypeAndMakesThemOurs) {
  // With .vcf pointing at another program, the types must read as not ours before registering.
  SetDefaultValue(".vcf", "OtherProgram.Card");
  EXPECT_FALSE(DesktopFileTypes::AreFileTypesOurs());
  ASSERT_TRUE(DesktopFileTypes::RegisterFileTypes(kProgram));
  EXPECT_TRUE(DesktopFileTypes::AreFileTypesOurs());
  struct Case {
    const char* key;
    const char* value;
  };
  // Default values after registering: each extension maps to a program identifier, which holds the
  // description, the quoted open command with /FileExt, the icon index after a comma, and the DDE
  // open command with its application and topic.
  const Case cases[] = {
      {".vcf", "TuvoDesktop.VCard"},
      {".vcs", "TuvoDesktop.VCal"},
      {".ics", "TuvoDesktop.ICal"},
      {"TuvoDesktop.VCard", "vCard Document"},
      {"TuvoDesktop.ICal", "iCalendar Document"},
      {"TuvoDesktop.ICal\\Shell\\Open\\command", "\"Z:\\opt\\skarn\\DeskApp.exe\" /FileExt"},
      {"TuvoDesktop.VCal\\DefaultIcon", "\"Z:\\opt\\skarn\\DeskApp.exe\",2"},
      {"TuvoDesktop.VCard\\Shell\\Open\\command", "\"Z:\\opt\\skarn\\DeskApp.exe\" /FileExt"},
      {"TuvoDesktop.VCal\\Shell\\Open\\ddeexec", "[open(\"%1\")]"},
      {"TuvoDesktop.VCal\\Shell\\Open\\ddeexec\\Application", "DeskApp"},
      {"TuvoDesktop.VCal\\Shell\\Open\\ddeexec\\Topic", "system"},
  };
  for (const Case& c : cases) EXPECT_STREQ(DefaultValue(c.key), c.value) << c.key;
  // The Linux desktop's defaults name the menu entry for the types it declares.
  for (const char* type : DesktopFileTypes::MimeTypes())
    EXPECT_EQ(skarn::MimeApps::defaultFor(type), "skarn-desktop.desktop") << type;
  // Another letter case is still ours; an iCalendar type of another program is not.
  SetDefaultValue(".vcs", "tuvodesktop.vcal");
  // A program identifier in another letter case still counts as ours.
  EXPECT_TRUE(DesktopFileTypes::AreFileTypesOurs());
  SetDefaultValue(".ics", "OtherProgram.Calendar");
  EXPECT_FALSE(DesktopFileTypes::AreFileTypesOurs());
  // Registering again restores every association before the user's defaults file is edited below.
  ASSERT_TRUE(DesktopFileTypes::RegisterFileTypes(kProgram));
  // Another program made the user's default for calendars since, in a group of its own: the last
  // line of the type holds, and the desktop is not the default.
  const std::filesystem::path applications =
      std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "applications";
  std::filesystem::create_directories(applications);
  // The entry file makes other-calendar.desktop an installed application. Opening the defaults
  // file in append mode puts the new group after what registering wrote.
  std::ofstream(applications / "other-calendar.desktop")
      << "[Desktop Entry]\nType=Application\nName=Other\nExec=true %F\n";
  std::ofstream(skarn::MimeApps::userFile(), std::ios::binary | std::ios::app)
      << "[Default Applications]\ntext/calendar=other-calendar.desktop\n";
  EXPECT_EQ(skarn::MimeApps::defaultFor("text/calendar"), "other-calendar.desktop") << "the last line holds";
  EXPECT_FALSE(DesktopFileTypes::AreFileTypesOurs());
  // A list that names the other program first and the desktop second still does not count as ours.
  // Registering again must make the types ours once more.
  const std::string other =
      "[Default Applications]\ntext/x-vcalendar=other-calendar.desktop;skarn-desktop.desktop;\n";
  std::ofstream(skarn::MimeApps::userFile(), std::ios::binary | std::ios::trunc) << other;
  EXPECT_FALSE(DesktopFileTypes::AreFileTypesOurs());
  ASSERT_TRUE(DesktopFileTypes::RegisterFileTypes(kProgram));
  EXPECT_TRUE(DesktopFileTypes::AreFileTypesOurs());
}

TEST(DesktopFileTypes, AFailedWriteIsReportedAndLeavesTheOldAssociation) {
  SetDefaultValue(".vcf", "OtherProgram.Card");
  skarn::ScopedFaultReset reset;
  // Every rename now fails, so RegisterFileTypes must report the failure.
  skarn::FaultInjection::failAlways(skarn::FaultInjection::Op::Rename);
  EXPECT_FALSE(DesktopFileTypes::RegisterFileTypes(kProgram));
  // Injected failures are cleared before the checks below, so the checks themselves see no faults.
  skarn::FaultInjection::reset();
  EXPECT_STREQ(DefaultValue(".vcf"), "OtherProgram.Card");
  EXPECT_FALSE(DesktopFileTypes::AreFileTypesOurs());
  EXPECT_FALSE(std::filesystem::exists(skarn::MimeApps::userFile()))
      << "no default written after the failure";
}

}  // namespace
