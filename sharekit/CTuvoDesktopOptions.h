// The desktop-wide option set that the desktop application and its modules share. App-wide values
// live in the settings profile (sections "Preferences", "Core" and "Agendo", read and written
// through TuvoCmn's settings functions); the password flag is kept per handheld user in the file
// "xtrauser.dat" of the user's data folder (see README.md).
//
// Loading the per-user file raises CArchiveException* (endOfFile) when the file is cut short or
// empty: LoadPerUserOptions, LoadOptions and the user constructor pass it on, with the password
// flag as it was and (for LoadOptions and the user constructor) the app-wide values loaded all the
// same. Callers catch it:
//
//   try {
//     options.SetUser(user);
//     options.LoadOptions();
//   } catch (CArchiveException* e) {   // damaged "xtrauser.dat": keep going with what was loaded
//     e->Delete();
//   }
#pragma once

#include "platform/base/Base.h"

class CUser;

constexpr const char* DESKTOP_PER_USER_FILE = "xtrauser.dat";

class CTuvoDesktopOptions : public CObject {
  DECLARE_SERIAL(CTuvoDesktopOptions)

 public:
  // The constructor defaults; reads nothing.
  CTuvoDesktopOptions();
  // The same defaults (the auto-save interval left to the profile), then SetUser, the per-user
  // file and the app-wide values. A damaged per-user file raises CArchiveException*.
  explicit CTuvoDesktopOptions(CUser* user);
  ~CTuvoDesktopOptions() override = default;

  // Builds the path of the per-user file from "Core"/"Path" (read afresh, default "\\") and the
  // user's data folder. The data directory field is not touched. The user must not be null.
  void SetUser(CUser* user);

  void LoadOptions();
  // TRUE when the per-user file was written (the profile reports no failure).
  BOOL SaveOptions();
  void LoadAppWideOptions();
  void SaveAppWideOptions();
  // A file that cannot be opened means no password is required; a short file raises
  // CArchiveException* and leaves the flag unchanged.
  void LoadPerUserOptions();
  // Replaces the file atomically; FALSE (old file untouched) when it cannot be written.
  BOOL SavePerUserOptions();

  // The per-user file: the version tag "1" as an archive string, then the flag as a DWORD.
  void Serialize(CArchive& ar) override;

  BOOL IsPasswordRequired() const { return m_bPasswordRequired; }
  void SetPasswordRequired(BOOL required) { m_bPasswordRequired = required; }
  void SetDefaultUserOptions() { m_bPasswordRequired = FALSE; }
  BOOL IsConfirmOnDelete() const { return m_bConfirmOnDelete; }
  void SetConfirmOnDelete(BOOL confirm) { m_bConfirmOnDelete = confirm; }
  BOOL IsAutoArchive() const { return m_bAutoArchive; }
  void SetAutoArchive(BOOL archive) { m_bAutoArchive = archive; }
  BOOL IsAutoSave() const { return m_bAutoSave; }
  int GetAutoSaveInterval() const { return m_nAutoSaveInterval; }
  // Any interval of 10 minutes or less becomes 10.
  void SetAutoSave(BOOL on, int minutes);
  BOOL IsAlarmSet() const { return m_bAlarmSet; }
  void SetAlarmSet(BOOL set) { m_bAlarmSet = set; }
  BOOL IsShowingPrivate() const { return m_bShowPrivate; }
  void SetShowingPrivate(BOOL show) { m_bShowPrivate = show; }
  BOOL IsMaskingPrivate() const { return m_bMaskPrivate; }
  void SetMaskingPrivate(BOOL mask) { m_bMaskPrivate = mask; }
  int GetWorkDayBegins() const { return m_nWorkDayBegins; }
  void SetWorkDayBegins(int hour) { m_nWorkDayBegins = hour; }
  int GetWorkWeekBegins() const { return m_nWorkWeekBegins; }
  void SetWorkWeekBegins(int day) { m_nWorkWeekBegins = day; }
  int GetAlarmAdvance() const { return m_nAlarmAdvance; }
  void SetAlarmAdvance(int amount) { m_nAlarmAdvance = amount; }
  int GetAlarmAdvUnit() const { return m_nAlarmAdvUnit; }
  void SetAlarmAdvUnit(int unit) { m_nAlarmAdvUnit = unit; }
  CString GetStartupApp() const { return m_strStartupApp; }
  void SetStartupApp(const char* name) { m_strStartupApp = name; }
  CString GetDataDir() const { return m_strDataDir; }
  void SetDataDir(const char* folder) { m_strDataDir = folder; }
  BOOL GetTodoShowCompleted() const { return m_bTodoShowCompleted; }
  void SetTodoShowCompleted(BOOL show) { m_bTodoShowCompleted = show; }
  BOOL GetTodoShowDueItemsOnly() const { return m_bTodoShowDueItemsOnly; }
  void SetTodoShowDueItemsOnly(BOOL dueOnly) { m_bTodoShowDueItemsOnly = dueOnly; }
  BOOL GetTodoMarkCompletionDate() const { return m_bTodoMarkCompletionDate; }
  void SetTodoMarkCompletionDate(BOOL mark) { m_bTodoMarkCompletionDate = mark; }
  BOOL GetVerifyDatFileFlag() const { return m_bVerifyDatFile; }
  void SetVerifyDatFileFlag(BOOL verify) { m_bVerifyDatFile = verify; }

  // The path SetUser built (empty before).
  CString GetPerUserFilePath() const { return m_strPerUserFile; }

 protected:
  // The per-user file's path from "Core"/"Path" (read afresh, default "\") and a user's
  // data-folder name. The data directory field is not touched.
  void SetUserFolder(const CString& folderName);

 private:
  BOOL m_bPasswordRequired = FALSE;
  BOOL m_bConfirmOnDelete = TRUE;
  BOOL m_bAutoArchive = TRUE;
  BOOL m_bAutoSave = TRUE;
  int m_nAutoSaveInterval = 0;
  BOOL m_bAlarmSet = FALSE;
  BOOL m_bShowPrivate = FALSE;
  BOOL m_bMaskPrivate = FALSE;
  int m_nWorkDayBegins = 0;
  int m_nWorkWeekBegins = 0;
  int m_nAlarmAdvance = 5;
  int m_nAlarmAdvUnit = 0;
  CString m_strStartupApp;
  CString m_strDataDir;
  CString m_strPerUserFile;
  // Not loaded or saved here: the To Do module keeps them in the shared instance.
  BOOL m_bTodoShowCompleted = FALSE;
  BOOL m_bTodoShowDueItemsOnly = FALSE;
  BOOL m_bTodoMarkCompletionDate = FALSE;
  BOOL m_bVerifyDatFile = FALSE;
};
