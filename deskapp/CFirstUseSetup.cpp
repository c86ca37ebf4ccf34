/*
 * Writes the settings, registry keys, first user and folder that the desktop and its alarms need,
 * each piece only when it is absent. Run drives two steps: SetUpDesktop (first user, data folder
 * setting and folder, module registrations, synchronisation manager path) and, only while IsNeeded
 * still finds the alarms missing, SetUpAlarms. The desktop steps all run even after one fails. The
 * alarm settings are written only once all three alarm registrations succeeded. Each step may add
 * a line to the optional report, and IsNeeded checks the same pieces without writing anything.
 */
#include "deskapp/CFirstUseSetup.h"

#include <cstdlib>
#include <string>

#include "deskapp/CAlarmsPage.h"

#include "outside/tuvoui/CUserMgr.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoutility/ProfileReaders.h"
#include "outside/userstore/UserStore.h"
#include "platform/base/ModuleLocator.h"
#include "platform/com/Activation.h"
#include "sharekit/CRegistryHelper.h"
#include "sharekit/HostMessages.h"

namespace {

constexpr const char* kModuleKeyPrefix = "UiModule";
constexpr const char* kAlarms = "Alarms";
// The alarm application's class, registered as a local server by its "/RegServer".
constexpr const char* kAlarmApplicationServer =
    "CLSID\\{72440244-25C1-11D4-80D7-00C04FA03755}\\LocalServer32";
constexpr const char* kAlarmServiceLibrary = "AlertSvc.dll";
constexpr const char* kDateAlarmSourceLibrary = "DateAlarmSource.dll";
// Thirty seconds for "/RegServer" to exit. After that the registration counts as failed, because
// the exit code is never read.
constexpr DWORD kRegistrationWaitMs = 30000;
// "Alarms" "Startup": the alarm application runs always, started at login.
constexpr int kAlarmsAlwaysAvailable = 2;

// A null report drops the text; each note ends in a newline.
void Note(CString* report, const CString& text) {
  if (report) *report += text + "\n";
}

// The running program's folder and file name.
BOOL ProgramLocation(CString* folder, CString* file) {
  char module[MAX_PATH] = {};
  // sizeof gives the buffer's size in characters, as it holds char. On failure both outputs stay
  // untouched.
  if (!::GetModuleFileName(nullptr, module, sizeof module)) return FALSE;
  const CString path = module;
  // Without a backslash the folder is empty and the whole path is the file name: "desk.exe" gives
  // folder "" and file "desk.exe".
  const int slash = path.ReverseFind('\\');
  *folder = slash >= 0 ? path.Left(slash) : CString();
  *file = slash >= 0 ? path.Mid(slash + 1) : path;
  return TRUE;
}

BOOL IsAlarmApplicationRegistered() {
  HKEY key = nullptr;
  // Only the key's existence is checked, not the server path it holds.
  if (::RegOpenKeyEx(HKEY_CLASSES_ROOT, kAlarmApplicationServer, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return FALSE;
  ::RegCloseKey(key);
  return TRUE;
}

}  // namespace

const std::vector<CFirstUseSetup::ModuleEntry>& CFirstUseSetup::KnownModules() {
  static const std::vector<ModuleEntry> modules = {
      {"Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"},
      // The address and memo tables lie in the user's folder itself, where the synchronisation
      // manager hands them to the conduits.
      {"Address.dll", DESKTOP_CREATOR_ADDRESS, "", "address.dat"},
      {"TaskList.dll", DESKTOP_CREATOR_TODO, "ToDo", "todo.dat"},
      {"Jotter.dll", DESKTOP_CREATOR_MEMO, "", "memo.dat"},
  };
  return modules;
}

const CFirstUseSetup::ModuleEntry& CFirstUseSetup::FallbackModule() {
  static const ModuleEntry module{"TestModule.dll", 0x74657374 /* "test" */, "TestModule", "test.dat"};
  return module;
}

CString CFirstUseSetup::LoginName() {
  // USER is tried before LOGNAME; an unset or empty variable falls through to the next.
  for (const char* variable : {"USER", "LOGNAME"})
    if (const char* name = std::getenv(variable); name && *name) return name;
  return "User";
}

BOOL CFirstUseSetup::HasModuleRegistrations() {
  HKEY root = nullptr;
  // When the configuration root cannot be opened there are no registrations, so IsNeeded answers
  // TRUE and the setup tries to write them.
  if (QMXRegOpenKeyEx(nullptr, 0, KEY_READ, &root, nullptr) != ERROR_SUCCESS) return FALSE;
  BOOL found = FALSE;
  char name[256];
  // Stops at the first subkey whose first 8 characters match "UiModule" without regard to case
  // ("uimodule3" counts, "UiMod" does not), or at the first enumeration error, including the end
  // of the list.
  for (DWORD index = 0; !found; ++index) {
    DWORD length = sizeof name;
    if (::RegEnumKeyEx(root, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    found = CString(name).Left(8).CompareNoCase(kModuleKeyPrefix) == 0;
  }
  ::RegCloseKey(root);
  return found;
}

BOOL CFirstUseSetup::IsNeeded(unsigned parts) {
  // The alarms are missing when either the name setting is empty or the class key is absent; only
  // with both present does the check go on.
  if ((parts & alarms) &&
      (TUIGetProfileString(kAlarms, "AppName", "").IsEmpty() || !IsAlarmApplicationRegistered()))
    return TRUE;
  // Without the desktop part only the alarm check matters, and it found nothing missing.
  if (!(parts & desktop)) return FALSE;
  CString dataPath = TUIGetProfileString("Core", "Path", "");
  if (dataPath.IsEmpty() || ::GetFileAttributes(dataPath) == INVALID_FILE_ATTRIBUTES ||
      !HasModuleRegistrations())
    return TRUE;
  // A damaged list is not set up again: the start says what is wrong with it.
  CUserMgr users;
  const int read = users.ReadUsers();
  // Only an absent list or one without users asks for setup; a list read with users, or a damaged
  // one, does not.
  return read == CUserMgr::kNoList || read == CUserMgr::kNoUsers;
}

BOOL CFirstUseSetup::IsInstalledModule(const char* module) {
  // Loading runs the library's initialisation code. It is freed at once, the test being only
  // whether the init export exists.
  HMODULE library = ::LoadLibrary(module);
  if (!library) return FALSE;
  BOOL hasInit = ::GetProcAddress(library, MODULE_EXPORT_INIT) != nullptr;
  ::FreeLibrary(library);
  return hasInit;
}

BOOL CFirstUseSetup::RegisterModules(CString* report) {
  std::vector<ModuleEntry> installed;
  for (const ModuleEntry& entry : KnownModules())
    if (IsInstalledModule(entry.module)) installed.push_back(entry);
  // The test module is tried only when none of the known modules is installed, so it never joins a
  // list of real modules.
  if (installed.empty() && IsInstalledModule(FallbackModule().module)) installed.push_back(FallbackModule());
  if (installed.empty()) {
    Note(report, "no module library is installed beside the program");
    return FALSE;
  }
  HKEY root = nullptr;
  CString rootPath = "Software\\Kelvory\\Desktop";
  // An existing key is opened, and the numbered subkeys below are created or overwritten in it.
  if (::RegCreateKeyEx(HKEY_LOCAL_MACHINE, rootPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root,
                       nullptr) != ERROR_SUCCESS) {
    Note(report, "the desktop configuration key cannot be written");
    return FALSE;
  }
  CRegistryHelper registry;
  BOOL written = TRUE;
  int number = 1;
  for (const ModuleEntry& entry : installed) {
    CString keyName;
    // Numbers follow the installed list: with only Address.dll and Jotter.dll installed they
    // become "UiModule1" and "UiModule2".
    keyName.Format("%s%d", kModuleKeyPrefix, number++);
    HKEY key = nullptr;
    // The number is already taken, so a key that cannot be made leaves a gap; the remaining
    // modules still get the following numbers.
    if (::RegCreateKeyEx(root, keyName, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
      written = FALSE;
      continue;
    }
    // Each write comes first in its &&, so every value is attempted even after an earlier failure.
    written = registry.WriteDwordValue(key, "Creator", entry.creator) && written;
    written = registry.WriteStringValue(key, "Module", entry.module) && written;
    written = registry.WriteStringValue(key, "Directory", entry.directory) && written;
    written = registry.WriteStringValue(key, "File0", entry.file) && written;
    ::RegCloseKey(key);
    Note(report, CString("registered ") + entry.module);
  }
  ::RegCloseKey(root);
  if (!written) Note(report, "a module registration could not be written");
  return written;
}

BOOL CFirstUseSetup::AddFirstUser(CString* report) {
  CUserMgr users;
  const int read = users.ReadUsers();
  // A list read with a handheld user needs nothing. A list read without one falls through and gets
  // a user added.
  if (read == CUserMgr::kRead && users.GetFirstUser(CUserMgr::kHandheldUser)) return TRUE;
  // A damaged list stays as it is, for the start to report precisely; no user is added over it.
  if (read == CUserMgr::kListDamaged) return TRUE;
  CString name = LoginName();
  // A login name the store rejects as a name is retried once as "User". A name that already exists
  // counts as success, so a repeated run still writes the setting.
  int result = UserStoreAddUser(name, 0);
  if (result == kUserStoreBadName) {
    name = "User";
    result = UserStoreAddUser(name, 0);
  }
  if (result != 0 && result != kUserStoreNameExists) {
    Note(report, "the first user could not be added");
    return FALSE;
  }
  // The setting gets the name actually added, so after the fallback it holds "User".
  TUIWriteProfileString("Preferences", "DesktopUser", name);
  Note(report, "first user " + name);
  return TRUE;
}

// Makes every missing level of the folder ("C:\Tuvo\" makes "C:\" and "C:\Tuvo").
BOOL CFirstUseSetup::MakeFolder(const CString& folder) {
  // Each prefix ending in a backslash is made in turn: "C:\Tuvo\Data" makes "C:\" and "C:\Tuvo\",
  // then the full path below. A failed CreateDirectory is not reported; only the final check
  // decides.
  for (int at = folder.Find('\\'); at >= 0; at = folder.Find('\\', at + 1)) {
    CString level = folder.Left(at + 1);
    if (::GetFileAttributes(level) == INVALID_FILE_ATTRIBUTES) ::CreateDirectory(level, nullptr);
  }
  if (::GetFileAttributes(folder) == INVALID_FILE_ATTRIBUTES) ::CreateDirectory(folder, nullptr);
  DWORD attributes = ::GetFileAttributes(folder);
  // TRUE only when the full path exists and is a folder; a file of that name gives FALSE.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL CFirstUseSetup::SeedProgramLocation() {
  CString folder, file;
  if (!ProgramLocation(&folder, &file)) return FALSE;
  // Each setting is written only when it is empty, so earlier values are never overwritten.
  if (TUIGetProfileString("Core", "DesktopPath", "").IsEmpty())
    TUIWriteProfileString("Core", "DesktopPath", folder);
  if (TUIGetProfileString("Core", "DesktopExe", "").IsEmpty())
    TUIWriteProfileString("Core", "DesktopExe", file);
  return TRUE;
}

CString CFirstUseSetup::SyncManagerCommand(const CString& folder) {
  // Started by the desktop the manager keeps its window, which answers the desktop's requests.
  return "\"" + folder + "\\" + kSyncManager + "\" --serve";
}

BOOL CFirstUseSetup::SeedSyncManagerPath() {
  // An existing setting counts as success without checking that the program is there.
  if (!TUIGetProfileString("Core", "QuindlePath", "").IsEmpty()) return TRUE;
  CString folder, file;
  // Only a manager found beside the running program is written. Otherwise the setting stays empty
  // and the answer is FALSE.
  if (!ProgramLocation(&folder, &file) ||
      !skarn::ModuleLocator::findProgram((folder + "\\" + kSyncManager).GetString()))
    return FALSE;
  return TUIWriteProfileString("Core", "QuindlePath", SyncManagerCommand(folder));
}

BOOL CFirstUseSetup::Run(CString* report, unsigned parts) {
  BOOL done = TRUE;
  // The desktop result replaces the initial TRUE, and the alarm result is combined with it, so
  // either one failing makes the run fail.
  if (parts & desktop) done = SetUpDesktop(report);
  // IsNeeded(alarms) checks only the alarm pieces, so alarms already set up are not set up again.
  if ((parts & alarms) && IsNeeded(alarms)) done = SetUpAlarms(report) && done;
  return done;
}

BOOL CFirstUseSetup::SetUpDesktop(CString* report) {
  // The user list first: writing it makes the data root that the data folder lies in.
  BOOL done = AddFirstUser(report);
  // Only an empty setting is filled with kDataPath. The value is read back afterwards, so the code
  // below uses either the old value or the new one.
  if (TUIGetProfileString("Core", "Path", "").IsEmpty() &&
      !TUIWriteProfileString("Core", "Path", kDataPath)) {
    Note(report, "the data folder setting cannot be written");
    done = FALSE;
  }
  CString dataPath = TUIGetProfileString("Core", "Path", "");
  // An empty path here means the write failed, which is already reported, so no folder is
  // attempted.
  if (!dataPath.IsEmpty() && !MakeFolder(dataPath)) {
    Note(report, "the data folder " + dataPath + " cannot be made");
    done = FALSE;
  }
  // Registrations are written only when none exist at all; any one "UiModule" key blocks them all.
  if (!HasModuleRegistrations()) done = RegisterModules(report) && done;
  // A missing manager does not fail the desktop setup. Only success is noted, and done stays as it
  // is.
  if (TUIGetProfileString("Core", "QuindlePath", "").IsEmpty() && SeedSyncManagerPath())
    Note(report, CString("registered ") + kSyncManager);
  return done;
}

// ---- Alarms ------------------------------------------------------------------------------------------

// Runs "AlertApp.exe /RegServer" (installed beside the desktop) and waits for it.
BOOL CFirstUseSetup::RegisterAlarmApplication(CString* report) {
  // The command line is a writable string because CreateProcess may modify its buffer. The quoted
  // bare name is looked up by the usual search, which starts in the running program's folder.
  std::string commandLine = std::string("\"") + kAlarmApplication + "\" /RegServer";
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcess(nullptr, commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                       nullptr, &startup, &process)) {
    Note(report, CString("the alarm application ") + kAlarmApplication + " cannot be started");
    return FALSE;
  }
  ::CloseHandle(process.hThread);
  // Starts at 1 so a process that does not exit within the wait counts as failed. Its handle is
  // closed but the process is left running.
  DWORD exitCode = 1;
  if (::WaitForSingleObject(process.hProcess, kRegistrationWaitMs) == WAIT_OBJECT_0)
    ::GetExitCodeProcess(process.hProcess, &exitCode);
  ::CloseHandle(process.hProcess);
  // Success needs both a zero exit code and the class key present afterwards.
  if (exitCode != 0 || !IsAlarmApplicationRegistered()) {
    Note(report, "the alarm application could not be registered");
    return FALSE;
  }
  Note(report, CString("registered ") + kAlarmApplication);
  return TRUE;
}

// Registers the classes of an in-process server installed beside the program.
BOOL CFirstUseSetup::RegisterLibrary(const char* library, CString* report) {
  HMODULE module = ::LoadLibrary(library);
  // A library that fails to load or lacks DllRegisterServer counts as not registered and is noted
  // so.
  auto registerServer =
      module ? reinterpret_cast<HRESULT (*)()>(::GetProcAddress(module, "DllRegisterServer")) : nullptr;
  const BOOL registered = registerServer && SUCCEEDED(registerServer());
  if (module) ::FreeLibrary(module);
  Note(report, registered ? CString("registered ") + library : CString(library) + " could not be registered");
  return registered;
}

// The alarm application's list of alarm sources it loads itself: the Date Book's source for the
// closed desktop. A list that is there stays as it is.
void CFirstUseSetup::ListClosedDesktopSource() {
  // Any positive count leaves the list alone. Otherwise entry 0 is written and the count of 1
  // comes last, so the list is only counted once its entry is written.
  if (TUIGetProfileInt(kAlarms, "AlarmComponentCount", 0) > 0) return;
  TUIWriteProfileInt("AlarmComponent0", "ComponentID", kClosedDesktopAlarmSource);
  TUIWriteProfileString("AlarmComponent0", "Name", "Date Book alarms");
  TUIWriteProfileString("AlarmComponent0", "Clsid_Addin", "DateAlarmSource.Addin");
  TUIWriteProfileString("AlarmComponent0", "Clsid_Notification", "DateAlarmSource.Notify");
  TUIWriteProfileInt(kAlarms, "AlarmComponentCount", 1);
}

BOOL CFirstUseSetup::SetUpAlarms(CString* report) {
  SeedProgramLocation();
  // COM is initialised around the two DllRegisterServer calls only. It is uninitialised only when
  // initialisation succeeded, which includes S_FALSE, as that also needs a matching uninitialise.
  const HRESULT com = ::CoInitialize(nullptr);
  BOOL done = RegisterLibrary(kAlarmServiceLibrary, report);
  done = RegisterLibrary(kDateAlarmSourceLibrary, report) && done;
  if (SUCCEEDED(com)) ::CoUninitialize();
  done = RegisterAlarmApplication(report) && done;
  // A failed registration stops here, before any alarm setting is written, so this run writes no
  // "AppName".
  if (!done) return FALSE;
  ListClosedDesktopSource();
  TUIWriteProfileString(kAlarms, "AppName", kAlarmApplication);
  // Alarms ring whether the desktop is open or not, as the Options' "Always available" does.
  if (TUIGetProfileInt(kAlarms, "Startup", -1) == -1) {
    TUIWriteProfileInt(kAlarms, "Startup", kAlarmsAlwaysAvailable);
    // A failed shortcut only adds a note; the setup still succeeds.
    if (!CAlarmsPage::CreateShortcut())
      Note(report, "the alarm application's start at login could not be set");
  }
  Note(report, "alarms set up");
  return TRUE;
}
