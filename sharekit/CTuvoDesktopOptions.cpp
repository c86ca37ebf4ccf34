/*
 * Keeps the desktop options in two stores: app-wide values in the settings profile's
 * "Preferences", "Core" and "Agendo" sections, and the password flag in a small per-user archive
 * file. SetUser or SetUserFolder must run before the per-user load or save, because they build
 * that file's path. Until then the path is empty, so loading sets the flag to FALSE and saving
 * returns FALSE. LoadOptions reads the per-user file first and the profile second, and SaveOptions
 * writes in the same order. Serialize alone fixes the file's layout.
 */
#include "sharekit/CTuvoDesktopOptions.h"

#include "outside/tuvocmn/Settings.h"
#include "outside/tuvoui/CUser.h"
#include "sharekit/ArchiveFile.h"

IMPLEMENT_SERIAL(CTuvoDesktopOptions, CObject, 1)

namespace {

constexpr const char* kPreferences = "Preferences";
constexpr const char* kCore = "Core";
constexpr const char* kAgendo = "Agendo";
// Size of the buffer for profile strings; readText forces the last byte to a terminator, so stored
// text is cut to 260 characters.
constexpr DWORD kProfileTextSize = 261;
constexpr int kMinAutoSaveInterval = 10;
// Written ahead of the flag in the per-user file; on loading, the tag is read and not compared.
constexpr const char* kVersionTag = "1";

int readInt(const char* section, const char* name, int defaultValue) {
  // Starts at the default, so the default is what comes back if GetSettingInt leaves the value
  // untouched.
  int value = defaultValue;
  GetSettingInt(section, name, &value, defaultValue);
  return value;
}

CString readText(const char* section, const char* name, const char* defaultText) {
  char buffer[kProfileTextSize] = {};
  DWORD size = kProfileTextSize;
  GetSettingString(section, name, buffer, &size, defaultText);
  buffer[kProfileTextSize - 1] = '\0';
  return buffer;
}

// Raises short intervals to the minimum: 5 and 10 both give 10, while 15 stays 15.
int clampInterval(int minutes) {
  return minutes <= kMinAutoSaveInterval ? kMinAutoSaveInterval : minutes;
}

// Appends a name and then a trailing backslash unless one is already there. Example: "" +
// "C:\Data" gives "C:\Data\", then + "Bob" gives "C:\Data\Bob\".
void appendFolder(CString& path, const CString& name) {
  path += name;
  if (path.IsEmpty() || path[path.GetLength() - 1] != '\\') path += '\\';
}

}  // namespace

CTuvoDesktopOptions::CTuvoDesktopOptions() = default;

CTuvoDesktopOptions::CTuvoDesktopOptions(CUser* user) {
  // The path must exist before LoadOptions, or the per-user file would be skipped as missing.
  SetUser(user);
  LoadOptions();
}

void CTuvoDesktopOptions::SetUser(CUser* user) {
  SetUserFolder(user->GetFolderName());
}

void CTuvoDesktopOptions::SetUserFolder(const CString& folderName) {
  CString path;
  // Reads "Core"/"Path" from the profile itself, not m_strDataDir, so a data directory set but not
  // yet saved has no effect here.
  appendFolder(path, readText(kCore, "Path", "\\"));
  appendFolder(path, folderName);
  path += DESKTOP_PER_USER_FILE;
  m_strPerUserFile = path;
}

void CTuvoDesktopOptions::SetAutoSave(BOOL on, int minutes) {
  m_bAutoSave = on;
  m_nAutoSaveInterval = clampInterval(minutes);
}

void CTuvoDesktopOptions::LoadOptions() {
  try {
    // If the per-user file throws, the profile values are still loaded before the exception is
    // rethrown, so callers get both the error and the app-wide values.
    LoadPerUserOptions();
  } catch (CException*) {
    LoadAppWideOptions();
    throw;
  }
  LoadAppWideOptions();
}

BOOL CTuvoDesktopOptions::SaveOptions() {
  // Writes the per-user file first; the profile is written whatever that result was, and only the
  // per-user result is returned.
  const BOOL written = SavePerUserOptions();
  SaveAppWideOptions();
  return written;
}

void CTuvoDesktopOptions::LoadAppWideOptions() {
  m_bAutoArchive = readInt(kPreferences, "Archive", 1);
  m_bAutoSave = readInt(kPreferences, "AutoSave", 1);
  // Clamped on loading too, so a stored interval under 10 comes back as 10.
  m_nAutoSaveInterval = clampInterval(readInt(kPreferences, "AutoSaveInterval", 15));
  m_bConfirmOnDelete = readInt(kPreferences, "ConfirmDelete", 1);
  m_strStartupApp = readText(kPreferences, "Startup", "");
  m_bShowPrivate = readInt(kPreferences, "Private", 1);
  m_bMaskPrivate = readInt(kPreferences, "Mask", 0);
  // The default here is empty, while SetUserFolder falls back to "\" for the same key.
  m_strDataDir = readText(kCore, "Path", "");
  m_bAlarmSet = readInt(kAgendo, "AlarmOn", 0);
  m_nWorkDayBegins = readInt(kAgendo, "WorkDayBegins", 8);
  m_nWorkWeekBegins = readInt(kAgendo, "WorkWeekBegins", 0);
  m_nAlarmAdvance = readInt(kAgendo, "AlarmTime", 5);
  m_nAlarmAdvUnit = readInt(kAgendo, "AlarmUnit", 0);
}

void CTuvoDesktopOptions::SaveAppWideOptions() {
  WriteSettingInt(kPreferences, "Archive", m_bAutoArchive);
  WriteSettingInt(kPreferences, "AutoSave", m_bAutoSave);
  WriteSettingInt(kPreferences, "AutoSaveInterval", m_nAutoSaveInterval);
  WriteSettingInt(kPreferences, "ConfirmDelete", m_bConfirmOnDelete);
  WriteSettingString(kPreferences, "Startup", m_strStartupApp);
  WriteSettingInt(kPreferences, "Private", m_bShowPrivate);
  WriteSettingInt(kPreferences, "Mask", m_bMaskPrivate);
  WriteSettingString(kCore, "Path", m_strDataDir);
  WriteSettingInt(kAgendo, "WorkDayBegins", m_nWorkDayBegins);
  WriteSettingInt(kAgendo, "WorkWeekBegins", m_nWorkWeekBegins);
  WriteSettingInt(kAgendo, "AlarmOn", m_bAlarmSet);
  WriteSettingInt(kAgendo, "AlarmTime", m_nAlarmAdvance);
  WriteSettingInt(kAgendo, "AlarmUnit", m_nAlarmAdvUnit);
}

void CTuvoDesktopOptions::LoadPerUserOptions() {
  CFile file;
  // Either no path was built yet or the file cannot be opened; both mean no password.
  if (m_strPerUserFile.IsEmpty() || !file.Open(m_strPerUserFile, CFile::modeRead)) {
    m_bPasswordRequired = FALSE;
    return;
  }
  CArchive ar(&file, CArchive::load, 4096);
  // A short file throws from inside Serialize, and the exception leaves this method.
  Serialize(ar);
  ar.Close();
  file.Close();
}

BOOL CTuvoDesktopOptions::SavePerUserOptions() {
  if (m_strPerUserFile.IsEmpty()) return FALSE;
  // Hands the writing to saveArchived with Serialize as the writer and returns its result.
  return skarn::sharekit::saveArchived(m_strPerUserFile, [this](CArchive& ar) { Serialize(ar); });
}

void CTuvoDesktopOptions::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // Layout: the tag as an archive CString, then the flag widened to a DWORD.
    ar << CString(kVersionTag) << static_cast<DWORD>(m_bPasswordRequired);
    return;
  }
  CString tag;
  DWORD required = 0;
  ar >> tag >> required;
  // Assigned only after both reads succeed, so a read that throws leaves the old flag. Any nonzero
  // DWORD counts as required.
  m_bPasswordRequired = static_cast<BOOL>(required);
}
