// What an installer writes before the desktop's first start, written on first use instead: the
// data folder setting ("Core" "Path"), a registration ("UiModule<n>" under the desktop
// configuration key) for each module library that is installed beside the program, the first user,
// named after the login, and the synchronisation manager installed beside the program ("Core"
// "QuindlePath"), which Tools > Users and "Edit Users..." start. The program also sets the alarms
// up (Parts::alarms): the classes of the alarm application, the alarm service and the Date Book's alarm
// source for the closed desktop (source 65 of the alarm application's list), "Alarms" "AppName", and alarms
// always available with the alarm application started at login.
//
// A module library counts as installed when it loads and exports InitDLL. The registrations name
// the desktop's own modules first; when none is installed, the small module of the test support
// ("TestModule.dll", when it is there) is registered so the desktop still starts.
#pragma once

#include <vector>

#include "platform/base/Base.h"

class CFirstUseSetup {
 public:
  struct ModuleEntry {
    const char* module;
    DWORD creator;
    const char* directory;
    const char* file;
  };

  // The data folder the setup writes when none is set.
  static constexpr const char* kDataPath = "C:\\Tuvo\\";
  // The alarm application, found beside the desktop ("Alarms" "AppName").
  static constexpr const char* kAlarmApplication = "AlertApp.exe";
  // The synchronisation manager, found beside the desktop ("Core" "QuindlePath").
  static constexpr const char* kSyncManager = "SyncMgr.exe";
  // The alarm source that serves the Date Book's alarms while the desktop is closed.
  static constexpr int kClosedDesktopAlarmSource = 65;

  // What a run sets up: the desktop (data folder, modules, first user), the alarms, or both.
  enum Parts : unsigned { desktop = 1, alarms = 2, everything = 3 };

  // TRUE when a piece is missing: no data folder (setting or folder), no module registration or no
  // user; for the alarms, no "Alarms" "AppName" or no registered alarm application.
  static BOOL IsNeeded(unsigned parts = desktop);
  // Writes what is missing (what is there stays). FALSE when a write failed; `report` then says
  // what.
  static BOOL Run(CString* report = nullptr, unsigned parts = desktop);
  // "Core" "DesktopPath" and "DesktopExe": where the running program is, unless already set.
  static BOOL SeedProgramLocation();
  // "Core" "QuindlePath", unless already set: the synchronisation manager installed beside the
  // program (kSyncManager), started so that it serves the desktop. FALSE when none is installed.
  static BOOL SeedSyncManagerPath();
  // The command line that starts the synchronisation manager in `folder` (a Windows-form path).
  static CString SyncManagerCommand(const CString& folder);

  // The modules the setup looks for, in registration order.
  static const std::vector<ModuleEntry>& KnownModules();
  static const ModuleEntry& FallbackModule();
  // The login name the first user is named after ("User" when none can be read).
  static CString LoginName();
  static BOOL HasModuleRegistrations();
  static BOOL MakeFolder(const CString& folder);

 private:
  static BOOL IsInstalledModule(const char* module);
  static BOOL RegisterModules(CString* report);
  static BOOL AddFirstUser(CString* report);
  static BOOL SetUpDesktop(CString* report);
  static BOOL SetUpAlarms(CString* report);
  static BOOL RegisterAlarmApplication(CString* report);
  static BOOL RegisterLibrary(const char* library, CString* report);
  static void ListClosedDesktopSource();
};
