#include "deskapp/DesktopFileTypes.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/base/MimeApps.h"
#include "platform/base/ModuleLocator.h"
#include "platform/ui/ApplicationEntries.h"

namespace {

constexpr DESKTOP_FILE_TYPE kFileTypes[] = {
    {".vcf", "TuvoDesktop.VCard", 1, "vCard Document", "/FileExt", "[open(\"%1\")]"},
    {".vcs", "TuvoDesktop.VCal", 2, "vCal Document", "/FileExt", "[open(\"%1\")]"},
    // iCalendar files are read like vCalendar files.
    {".ics", "TuvoDesktop.ICal", 2, "iCalendar Document", "/FileExt", "[open(\"%1\")]"},
};
// The name under which the desktop answers the shell's DDE requests.
constexpr const char* kDdeServerName = "DeskApp";
// What the Linux desktop opens files with: the menu entry, and the types it declares (calendars,
// which the desktop imports when it is handed them).
constexpr const char* kMenuEntry = "skarn-desktop.desktop";
constexpr const char* kMimeTypes[] = {"text/calendar", "text/x-vcalendar"};

// Creates the key (below parent) and sets its default value; FALSE when either fails.
BOOL SetDefaultValue(HKEY parent, const CString& subKey, const CString& value) {
  HKEY key = nullptr;
  if (::RegCreateKeyEx(parent, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return FALSE;
  LONG result = ::RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                                static_cast<DWORD>(value.GetLength() + 1));
  ::RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

BOOL RegisterRow(const DESKTOP_FILE_TYPE& row, const CString& executable) {
  const CString programId = row.programId;
  if (!SetDefaultValue(HKEY_CLASSES_ROOT, programId, row.description)) {
    ::RegDeleteKey(HKEY_CLASSES_ROOT, programId);
    return FALSE;
  }
  CString icon, open, command, ddeexec;
  icon.Format("\"%s\",%d", executable.GetString(), row.iconIndex);
  SetDefaultValue(HKEY_CLASSES_ROOT, programId + "\\DefaultIcon", icon);  // an icon is not essential
  open.Format("\"%s\" %s", executable.GetString(), row.openArguments);
  command.Format("%s\\%s\\%s", "Shell", "Open", "command");
  ddeexec.Format("%s\\%s\\%s", "Shell", "Open", "ddeexec");
  if (!SetDefaultValue(HKEY_CLASSES_ROOT, programId + "\\" + command, open)) return FALSE;
  if (!SetDefaultValue(HKEY_CLASSES_ROOT, programId + "\\" + ddeexec, row.ddeCommand) ||
      !SetDefaultValue(HKEY_CLASSES_ROOT, programId + "\\" + ddeexec + "\\Application", kDdeServerName) ||
      !SetDefaultValue(HKEY_CLASSES_ROOT, programId + "\\" + ddeexec + "\\Topic", "system"))
    return FALSE;
  if (!SetDefaultValue(HKEY_CLASSES_ROOT, row.extension, programId)) {
    ::RegDeleteKey(HKEY_CLASSES_ROOT, row.extension);
    return FALSE;
  }
  return TRUE;
}

// Every row's extension key names the row's program id.
BOOL AreRegistryTypesOurs() {
  for (const DESKTOP_FILE_TYPE& row : kFileTypes) {
    HKEY key = nullptr;
    if (::RegOpenKeyEx(HKEY_CLASSES_ROOT, row.extension, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
    char value[128] = {};
    DWORD size = sizeof value;
    DWORD type = 0;
    LONG result = ::RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    ::RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ || CString(value).CompareNoCase(row.programId) != 0)
      return FALSE;
  }
  return TRUE;
}

BOOL RegisterRows(const char* executable) {
  CString program = executable ? executable : "";
  if (program.IsEmpty()) {
    char module[520] = {};
    if (!::GetModuleFileName(nullptr, module, sizeof module)) return FALSE;
    program = module;
  }
  for (const DESKTOP_FILE_TYPE& row : kFileTypes)
    if (!RegisterRow(row, program)) return FALSE;
  return TRUE;
}

// The name the installed launcher has on PATH: it starts the installed desktop.
constexpr const char* kInstalledLauncher = "skarn-desktop";

// The menu entry the Linux desktop finds starts this desktop: the running program, or the
// installed launcher. An entry of the same name that starts another program is not ours.
BOOL IsMenuEntryOurs() {
  const std::optional<std::filesystem::path> program = skarn::ApplicationEntries::programOf(kMenuEntry);
  if (!program) return FALSE;
  if (program->filename() == kInstalledLauncher) return TRUE;
  std::error_code ec;
  return std::filesystem::equivalent(*program, skarn::ModuleLocator::programFile(), ec);
}

// The Linux desktop opens every type the menu entry declares with the menu entry: the default its
// lists give, of the entries it can start.
BOOL IsNamedDefault() {
  for (const char* type : kMimeTypes)
    if (skarn::MimeApps::defaultFor(type, skarn::ApplicationEntries::startable) != kMenuEntry) return FALSE;
  return TRUE;
}

// The menu entry the desktop writes for itself: the installed entry's keys, with the running
// program as the one it starts.
skarn::DesktopEntry OwnMenuEntry(const std::string& program) {
  std::string declared;
  for (const char* type : kMimeTypes) declared += std::string(type) + ";";
  skarn::DesktopEntry entry;
  entry.set("Type", "Application");
  entry.set("Name", "Skarn Desktop");
  entry.set("GenericName", "Personal Information Manager");
  entry.set("Comment", "Date Book, To Do list, addresses and memos, synchronised with a handheld");
  entry.set("Exec", skarn::DesktopEntry::joinExec({program}) + " %F");
  entry.set("Icon", "skarn-desktop");
  entry.set("Terminal", "false");
  entry.set("Categories", "Office;Calendar;ContactManagement;");
  entry.set("StartupWMClass", "Skarn Desktop");
  entry.set("MimeType", declared);
  return entry;
}

// The menu entry the Linux desktop finds starts this desktop: the one it finds already does (an
// installed copy's), or the user's own is written for the running program. FALSE, with the
// reason, when none can be.
BOOL MakeMenuEntryStartable(std::string* reason) {
  if (IsMenuEntryOurs()) return TRUE;
  const std::string program = skarn::ModuleLocator::programFile().string();
  if (program.empty()) {
    *reason = "the running program's file cannot be found";
    return FALSE;
  }
  if (!skarn::ApplicationEntries::install(kMenuEntry, OwnMenuEntry(program), reason)) return FALSE;
  if (IsMenuEntryOurs()) return TRUE;
  *reason = "the menu entry " + std::string(kMenuEntry) + " in " +
            skarn::ApplicationEntries::userFolder().string() + " cannot start " + program;
  return FALSE;
}

}  // namespace

namespace DesktopFileTypes {

std::span<const DESKTOP_FILE_TYPE> Table() {
  return kFileTypes;
}

const char* MenuEntry() {
  return kMenuEntry;
}

std::span<const char* const> MimeTypes() {
  return kMimeTypes;
}

BOOL AreFileTypesOurs() {
  return AreRegistryTypesOurs() && IsNamedDefault() && IsMenuEntryOurs();
}

BOOL RegisterFileTypes(const char* executable, CString* reason) {
  std::string why;
  BOOL done = AreRegistryTypesOurs() || RegisterRows(executable);
  if (!done)
    why = "the file associations could not be written";
  else
    done = MakeMenuEntryStartable(&why) &&
           (IsNamedDefault() || skarn::MimeApps::setDefault(kMenuEntry, kMimeTypes, &why));
  if (reason) *reason = why.c_str();
  return done;
}

}  // namespace DesktopFileTypes
